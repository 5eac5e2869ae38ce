// PNG through libpng. As with libjpeg, errors come back through a callback
// that longjmps; the job on the heap holds what must be freed.
#include <png.h>

#include <bit>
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

struct Job {
  png_structp png = nullptr;
  png_infop info = nullptr;
  std::string message;
  PixelImage pixels;
  std::vector<png_bytep> rows;
  std::unique_ptr<BoxScaler> scaler;
  std::vector<std::uint32_t> row;  // a decoded row on its way to the scaler

  ~Job() { png_destroy_read_struct(&png, info ? &info : nullptr, nullptr); }
};

void on_error(png_structp png, png_const_charp message) {
  static_cast<Job*>(png_get_error_ptr(png))->message = message;
  png_longjmp(png, 1);
}

// Warnings are about ancillary chunks (colour profiles and the like) that
// the picture shows well enough without.
void on_warning(png_structp, png_const_charp) {}

// Pictures keep colour premultiplied by alpha.
void premultiply(unsigned char* row, int width) {
  auto* pixel = reinterpret_cast<std::uint32_t*>(row);
  for (int x = 0; x < width; ++x) {
    std::uint32_t p = pixel[x];
    unsigned a = p >> 24;
    if (a == 255) continue;
    auto mul = [a](unsigned c) { return (c * a + 127) / 255; };
    pixel[x] =
        (a << 24) | (mul((p >> 16) & 0xFF) << 16) | (mul((p >> 8) & 0xFF) << 8) | mul(p & 0xFF);
  }
}

}  // namespace

DecodedPicture decode_png(std::FILE* file, const std::string& path, PictureBound bound) {
  auto job = std::make_unique<Job>();
  job->png = png_create_read_struct(PNG_LIBPNG_VER_STRING, job.get(), on_error, on_warning);
  if (!job->png) fail_picture(path, "the PNG decoder could not start");
  job->info = png_create_info_struct(job->png);
  if (!job->info) fail_picture(path, "the PNG decoder could not start");

  if (setjmp(png_jmpbuf(job->png))) {
    fail_picture(path, "it is not a readable PNG picture (" + job->message + ")");
  }

  png_structp png = job->png;
  png_infop info = job->info;
  // Text and metadata chunks are never shown, and libpng would first read a
  // chunk whole into memory at whatever length its header states: a file of
  // a few hundred bytes could make it allocate gigabytes. Skip them unread.
  static const png_byte unused_chunks[] = "tEXt\0zTXt\0iTXt\0iCCP\0sPLT\0eXIf\0";
  png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, nullptr, 0);
  png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, unused_chunks,
                              static_cast<int>(sizeof unused_chunks / 5));
  png_init_io(png, file);
  png_read_info(png, info);

  png_uint_32 width = png_get_image_width(png, info);
  png_uint_32 height = png_get_image_height(png, info);
  // libpng refuses more than a million pixels a side, so both fit an int.
  int w = static_cast<int>(width), h = static_cast<int>(height);
  bool interlaced = png_get_interlace_type(png, info) != PNG_INTERLACE_NONE;
  const std::optional<PixelSize> scaled = scaled_size(bound);
  bool crop = !scaled;
  PixelSize held = interlaced ? PixelSize{w, h}
                   : crop     ? cropped_size({w, h}, bound.size)
                              : held_size({w, h}, *scaled);
  bool shrink = !crop && (held.width != w || held.height != h);
  check_decoded_size(path, width, height, held.width, held.height);
  // Cut, the rows below the last one kept are never decompressed.
  check_pixels_read(path, width, height, interlaced || !crop ? h : held.height);

  int colour_type = png_get_color_type(png, info);
  bool alpha = (colour_type & PNG_COLOR_MASK_ALPHA) || png_get_valid(png, info, PNG_INFO_tRNS);
  // Whatever the stored form, read 8-bit samples in native-endian
  // 0xAARRGGBB words.
  png_set_expand(png);
  png_set_scale_16(png);
  if (!(colour_type & PNG_COLOR_MASK_COLOR)) png_set_gray_to_rgb(png);
  bool little = std::endian::native == std::endian::little;
  if (little) png_set_bgr(png);
  if (alpha) {
    if (!little) png_set_swap_alpha(png);
  } else {
    png_set_filler(png, 0xFF, little ? PNG_FILLER_AFTER : PNG_FILLER_BEFORE);
  }
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
  // Every row below is written as 4-byte pixels; a form the transforms
  // above did not bring to that must not overrun them.
  if (png_get_rowbytes(png, info) != static_cast<std::size_t>(width) * 4) {
    fail_picture(path, "its pixel format is not supported");
  }

  job->pixels = new_image(path, alpha, held.width, held.height);
  unsigned char* data = job->pixels.bytes();
  int stride = job->pixels.stride();
  if (shrink) {
    job->scaler = std::make_unique<BoxScaler>(w, h, job->pixels);
    job->row.resize(width);
    auto* row = reinterpret_cast<png_bytep>(job->row.data());
    for (png_uint_32 y = 0; y < height; ++y) {
      png_read_row(png, row, nullptr);
      if (alpha) premultiply(row, w);
      job->scaler->add_row(job->row.data());
    }
  } else if (interlaced) {
    job->rows.resize(height);
    for (png_uint_32 y = 0; y < height; ++y)
      job->rows[y] = data + static_cast<std::ptrdiff_t>(y) * stride;
    png_read_image(png, job->rows.data());
    if (alpha) {
      for (png_uint_32 y = 0; y < height; ++y) premultiply(job->rows[y], w);
    }
  } else {
    // Row by row, keeping the first held.width columns of the first
    // held.height rows; the rest of a cut picture is never seen, so it is
    // not read.
    if (held.width != w) job->row.resize(width);
    for (int y = 0; y < held.height; ++y) {
      unsigned char* stored = data + static_cast<std::ptrdiff_t>(y) * stride;
      auto* row = job->row.empty() ? stored : reinterpret_cast<png_bytep>(job->row.data());
      png_read_row(png, row, nullptr);
      if (row != stored) std::memcpy(stored, row, static_cast<std::size_t>(held.width) * 4);
      if (alpha) premultiply(stored, held.width);
    }
  }
  // Reading to the end notices a file cut off after the pixel data too.
  if (held.height == h) png_read_end(png, nullptr);

  return {static_cast<int>(width), static_cast<int>(height), std::move(job->pixels)};
}

}  // namespace splashlaunch
