// libjpeg reports a fault by calling error_exit, which must not return; a
// C++ exception cannot pass through its C frames, so it jumps back to the
// one setjmp here, as the decoder does.
#include <csetjmp>
#include <cstdio>
#include <cstdlib>

#include <jpeglib.h>

#include "app/failure.h"
#include "jpeg_writer.h"

namespace splashlaunch::check {

namespace {

struct ErrorManager {
  jpeg_error_mgr pub;
  std::jmp_buf jump;
  char words[JMSG_LENGTH_MAX];
};

void on_error_exit(j_common_ptr info) {
  auto* error = reinterpret_cast<ErrorManager*>(info->err);
  (*info->err->format_message)(info, error->words);
  std::longjmp(error->jump, 1);
}

// Everything the jump may leave behind lives here, so that nothing with a
// destructor sits between the setjmp and the longjmp.
struct Job {
  jpeg_compress_struct info;
  ErrorManager error;
  unsigned char* out = nullptr;
  unsigned long size = 0;
};

bool encode(Job* job, const RgbImage& image) {
  job->info.err = jpeg_std_error(&job->error.pub);
  job->error.pub.error_exit = on_error_exit;
  if (setjmp(job->error.jump)) return false;
  jpeg_create_compress(&job->info);
  jpeg_mem_dest(&job->info, &job->out, &job->size);
  job->info.image_width = static_cast<JDIMENSION>(image.width);
  job->info.image_height = static_cast<JDIMENSION>(image.height);
  job->info.input_components = 3;
  job->info.in_color_space = JCS_RGB;
  jpeg_set_defaults(&job->info);
  jpeg_set_quality(&job->info, 90, TRUE);
  jpeg_start_compress(&job->info, TRUE);
  std::size_t stride = static_cast<std::size_t>(image.width) * 3;
  while (job->info.next_scanline < job->info.image_height) {
    auto* row = const_cast<JSAMPROW>(image.rgb.data() + job->info.next_scanline * stride);
    jpeg_write_scanlines(&job->info, &row, 1);
  }
  jpeg_finish_compress(&job->info);
  return true;
}

}  // namespace

std::string jpeg_bytes(const RgbImage& image) {
  if (image.width <= 0 || image.height <= 0 ||
      image.rgb.size() != static_cast<std::size_t>(image.width) * image.height * 3) {
    throw Failure("The placeholder picture has no pixels to encode.");
  }
  Job job{};
  bool ok = encode(&job, image);
  std::string bytes = ok ? std::string(reinterpret_cast<const char*>(job.out), job.size) : "";
  std::string why = ok ? "" : job.error.words;
  jpeg_destroy_compress(&job.info);
  std::free(job.out);
  if (!ok) throw Failure("The placeholder picture could not be encoded: " + why + ".");
  return bytes;
}

}  // namespace splashlaunch::check
