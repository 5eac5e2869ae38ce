// JPEG through libjpeg-turbo. libjpeg reports errors by calling back, so a
// fault unwinds with longjmp to the one setjmp below and becomes a Failure
// there; everything the jump could skip lives in a heap job that the C++
// side cleans up.
#include <cstdio>
// jpeglib.h needs FILE and size_t declared first.
#include <jerror.h>
#include <jpeglib.h>

#include <bit>
#include <csetjmp>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/linux/picture_decoders.h"

namespace splashlaunch {

namespace {

struct ErrorManager {
  jpeg_error_mgr pub;
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
};

void on_error_exit(j_common_ptr info) {
  auto* error = reinterpret_cast<ErrorManager*>(info->err);
  info->err->format_message(info, error->message);
  std::longjmp(error->jump, 1);
}

// A warning means the data is damaged (most often a truncated file, which
// libjpeg would otherwise pad with grey). Only stray bytes between markers,
// which some cameras write, are let through.
void on_emit_message(j_common_ptr info, int level) {
  if (level >= 0 || info->err->msg_code == JWRN_EXTRANEOUS_DATA) return;
  auto* error = reinterpret_cast<ErrorManager*>(info->err);
  info->err->format_message(info, error->message);
  std::longjmp(error->jump, 1);
}

struct Job {
  jpeg_decompress_struct info{};
  ErrorManager error{};
  bool created = false;
  cairo_surface_t* surface = nullptr;
  std::vector<unsigned char> cmyk_row;

  ~Job() {
    if (created) jpeg_destroy_decompress(&info);
    if (surface) cairo_surface_destroy(surface);
  }
};

// Photoshop and most other writers of CMYK JPEGs store the inks inverted.
void cmyk_to_rgb24(const unsigned char* cmyk, unsigned char* out, int width, bool inverted) {
  auto* pixel = reinterpret_cast<std::uint32_t*>(out);
  for (int x = 0; x < width; ++x, cmyk += 4) {
    unsigned c = cmyk[0], m = cmyk[1], y = cmyk[2], k = cmyk[3];
    if (!inverted) c = 255 - c, m = 255 - m, y = 255 - y, k = 255 - k;
    unsigned r = c * k / 255, g = m * k / 255, b = y * k / 255;
    pixel[x] = 0xFF000000u | (r << 16) | (g << 8) | b;
  }
}

void choose_scale(jpeg_decompress_struct& info, std::optional<PixelSize> shown) {
  info.scale_denom = 8;
  info.scale_num = 8;
  if (shown && shown->width > 0 && shown->height > 0) {
    for (unsigned num = 1; num <= 8; ++num) {
      info.scale_num = num;
      jpeg_calc_output_dimensions(&info);
      if (info.output_width >= static_cast<JDIMENSION>(shown->width) &&
          info.output_height >= static_cast<JDIMENSION>(shown->height)) {
        break;
      }
    }
  }
  jpeg_calc_output_dimensions(&info);
}

}  // namespace

DecodedPicture decode_jpeg(std::FILE* file, const std::string& path,
                           std::optional<PixelSize> shown_size) {
  auto job = std::make_unique<Job>();
  jpeg_decompress_struct& info = job->info;
  info.err = jpeg_std_error(&job->error.pub);
  job->error.pub.error_exit = on_error_exit;
  job->error.pub.emit_message = on_emit_message;

  if (setjmp(job->error.jump)) {
    fail_picture(path,
                 std::string("it is not a readable JPEG picture (") + job->error.message + ")");
  }

  jpeg_create_decompress(&info);
  job->created = true;
  // A progressive picture keeps all its coefficients in memory; past this
  // libjpeg stops with "insufficient memory" instead of exhausting it.
  info.mem->max_memory_to_use = 512L * 1024 * 1024;
  jpeg_stdio_src(&info, file);
  jpeg_read_header(&info, TRUE);

  bool cmyk = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
  if (cmyk) {
    info.out_color_space = JCS_CMYK;
  } else {
    // Straight into cairo's native-endian 0xXXRRGGBB words.
    info.out_color_space = std::endian::native == std::endian::little ? JCS_EXT_BGRX : JCS_EXT_XRGB;
  }
  choose_scale(info, shown_size);
  check_decoded_size(path, info.output_width, info.output_height);

  int width = static_cast<int>(info.output_width);
  int height = static_cast<int>(info.output_height);
  job->surface = new_image_surface(path, CAIRO_FORMAT_RGB24, width, height);
  if (cmyk) job->cmyk_row.resize(static_cast<std::size_t>(width) * 4);

  jpeg_start_decompress(&info);
  unsigned char* data = cairo_image_surface_get_data(job->surface);
  int stride = cairo_image_surface_get_stride(job->surface);
  cairo_surface_flush(job->surface);
  while (info.output_scanline < info.output_height) {
    unsigned char* row = data + static_cast<std::ptrdiff_t>(info.output_scanline) * stride;
    if (cmyk) {
      JSAMPROW target = job->cmyk_row.data();
      jpeg_read_scanlines(&info, &target, 1);
      cmyk_to_rgb24(job->cmyk_row.data(), row, width, info.saw_Adobe_marker);
    } else {
      JSAMPROW target = row;
      jpeg_read_scanlines(&info, &target, 1);
    }
  }
  jpeg_finish_decompress(&info);
  cairo_surface_mark_dirty(job->surface);

  DecodedPicture decoded{static_cast<int>(info.image_width), static_cast<int>(info.image_height),
                         job->surface};
  job->surface = nullptr;
  return decoded;
}

}  // namespace splashlaunch
