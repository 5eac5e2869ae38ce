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
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "picture/picture_decoders.h"
#include "raster/picture_scaler.h"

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

// A progressive picture keeps all its coefficients in memory while it is
// decoded; past this it is refused rather than let exhaust memory.
constexpr long long max_coefficient_bytes = 512LL * 1024 * 1024;

struct Job {
  jpeg_decompress_struct info{};
  ErrorManager error{};
  bool created = false;
  PixelImage pixels;
  std::vector<unsigned char> cmyk_row;
  std::unique_ptr<BoxScaler> scaler;
  std::vector<std::uint32_t> row;  // a decoded row on its way to the scaler

  ~Job() {
    if (created) jpeg_destroy_decompress(&info);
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

std::string mebibytes(long long bytes) { return std::to_string(bytes / (1024 * 1024)) + " MiB"; }

[[noreturn]] void fail_coefficients_too_large(const std::string& path,
                                              const jpeg_decompress_struct& info, long long bytes) {
  std::string need = bytes > 0 ? ", and this one needs " + mebibytes(bytes) : "";
  fail_too_large(path, info.image_width, info.image_height,
                 "a progressive JPEG is held whole while it is decoded" + need + "; at most " +
                     mebibytes(max_coefficient_bytes));
}

// What libjpeg will allocate for the whole picture's coefficients when it
// has more than one scan; known from the header, before any of it is read.
long long coefficient_bytes(jpeg_decompress_struct& info) {
  if (!jpeg_has_multiple_scans(&info)) return 0;
  long long total = 0;
  for (int i = 0; i < info.num_components; ++i) {
    const jpeg_component_info& c = info.comp_info[i];
    auto round_up = [](long long n, long long m) { return (n + m - 1) / m * m; };
    total += round_up(c.width_in_blocks, c.h_samp_factor) *
             round_up(c.height_in_blocks, c.v_samp_factor) * DCTSIZE2 *
             static_cast<long long>(sizeof(JCOEF));
  }
  return total;
}

}  // namespace

DecodedPicture decode_jpeg(std::FILE* file, const std::string& path, PictureBound bound) {
  auto job = std::make_unique<Job>();
  jpeg_decompress_struct& info = job->info;
  info.err = jpeg_std_error(&job->error.pub);
  job->error.pub.error_exit = on_error_exit;
  job->error.pub.emit_message = on_emit_message;

  if (setjmp(job->error.jump)) {
    // libjpeg asks for backing store only when the coefficients pass the
    // memory limit; what the user needs to hear is that the picture is too
    // large, not how libjpeg found out.
    if (job->error.pub.msg_code == JERR_NO_BACKING_STORE) {
      fail_coefficients_too_large(path, job->info, 0);
    }
    fail_picture(path,
                 std::string("it is not a readable JPEG picture (") + job->error.message + ")");
  }

  jpeg_create_decompress(&info);
  job->created = true;
  info.mem->max_memory_to_use = max_coefficient_bytes;
  jpeg_stdio_src(&info, file);
  jpeg_read_header(&info, TRUE);

  bool cmyk = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
  if (cmyk) {
    info.out_color_space = JCS_CMYK;
  } else {
    // Straight into native-endian 0xXXRRGGBB words.
    info.out_color_space = std::endian::native == std::endian::little ? JCS_EXT_BGRX : JCS_EXT_XRGB;
  }
  const std::optional<PixelSize> scaled = scaled_size(bound);
  choose_scale(info, scaled);
  if (long long bytes = coefficient_bytes(info); bytes > max_coefficient_bytes) {
    fail_coefficients_too_large(path, info, bytes);
  }

  int width = static_cast<int>(info.output_width);
  int height = static_cast<int>(info.output_height);
  bool crop = !scaled;
  PixelSize held =
      crop ? cropped_size({width, height}, bound.size) : held_size({width, height}, *scaled);
  check_decoded_size(path, info.image_width, info.image_height, held.width, held.height);
  // Cut, the picture is read at its own size and only down to the last row
  // kept; a progressive one is read whole whatever is kept.
  check_pixels_read(path, info.image_width, info.image_height,
                    crop && !jpeg_has_multiple_scans(&info) ? held.height : info.image_height);
  job->pixels = new_image(path, false, held.width, held.height);
  if (!crop && (held.width != width || held.height != height)) {
    job->scaler = std::make_unique<BoxScaler>(width, height, job->pixels);
    job->row.resize(static_cast<std::size_t>(width));
  }
  if (cmyk) job->cmyk_row.resize(static_cast<std::size_t>(width) * 4);

  jpeg_start_decompress(&info);
  // Cut, only the columns kept are decoded; libjpeg may widen them to a
  // whole iMCU, so a row can come out wider than kept.
  int decoded_width = width;
  if (crop && held.width < width) {
    JDIMENSION x = 0;
    auto columns = static_cast<JDIMENSION>(held.width);
    jpeg_crop_scanline(&info, &x, &columns);
    decoded_width = static_cast<int>(info.output_width);
    if (!cmyk && decoded_width > held.width)
      job->row.resize(static_cast<std::size_t>(decoded_width));
  }
  // The pixels written into each row: the scaler's source width, or the
  // stored width.
  int row_width = job->scaler ? width : held.width;
  auto rows = static_cast<JDIMENSION>(crop ? held.height : height);
  unsigned char* data = job->pixels.bytes();
  int stride = job->pixels.stride();
  while (info.output_scanline < rows) {
    unsigned char* stored = data + static_cast<std::ptrdiff_t>(info.output_scanline) * stride;
    unsigned char* row =
        job->row.empty() ? stored : reinterpret_cast<unsigned char*>(job->row.data());
    if (cmyk) {
      JSAMPROW target = job->cmyk_row.data();
      jpeg_read_scanlines(&info, &target, 1);
      cmyk_to_rgb24(job->cmyk_row.data(), row, row_width, info.saw_Adobe_marker);
    } else {
      JSAMPROW target = row;
      jpeg_read_scanlines(&info, &target, 1);
    }
    if (job->scaler) {
      job->scaler->add_row(job->row.data());
    } else if (row != stored) {
      std::memcpy(stored, row, static_cast<std::size_t>(held.width) * 4);
    }
  }
  // Rows below what is kept are never seen, so they are not decoded; the
  // job's destructor frees what libjpeg holds.
  if (info.output_scanline < info.output_height) {
    jpeg_abort_decompress(&info);
  } else {
    jpeg_finish_decompress(&info);
  }

  return {static_cast<int>(info.image_width), static_cast<int>(info.image_height),
          std::move(job->pixels)};
}

}  // namespace splashlaunch
