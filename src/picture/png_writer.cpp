/*
 * Saves a PixelImage as PNG through libpng's simplified interface. write_png unpacks the 32-bit
 * pixels into bytes and undoes the premultiplied alpha; the two public functions each pass it a
 * lambda that sends those bytes to a path or an open stream. A false return from the lambda
 * becomes a Failure.
 */
#include "picture/png_writer.h"

#include <png.h>

#include <cstdint>
#include <vector>

#include "app/failure.h"

namespace splashlaunch {

namespace {

// Writes through `write`, one of libpng's simplified writers; `name` names
// the output in messages.
template <typename Write>
void write_png(const PixelImage& image, const std::string& name, Write write) {
  if (!image.valid()) throw Failure("The picture " + name + " has no pixels to write.");
  // libpng's simplified interface, from rows of bytes in R, G, B(, A) order,
  // alpha not premultiplied.
  int channels = image.alpha() ? 4 : 3;
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(image.width()) * image.height() *
                                  static_cast<std::size_t>(channels));
  std::uint8_t* out = bytes.data();
  for (int y = 0; y < image.height(); ++y) {
    const std::uint32_t* row = image.row(y);
    for (int x = 0; x < image.width(); ++x) {
      std::uint32_t p = row[x];
      unsigned a = p >> 24;
      // Red, green and blue in turn, out of a 0xAARRGGBB word.
      for (int shift : {16, 8, 0}) {
        // Adding a / 2 rounds to the nearest: c = 64 with a = 128 gives (16320 + 64) / 128 = 128.
        // A zero alpha is handled apart, as it would divide by zero.
        unsigned c = (p >> shift) & 0xFF;
        *out++ = static_cast<std::uint8_t>(channels == 3 || a == 255 ? c
                                           : a == 0                  ? 0
                                                                     : (c * 255 + a / 2) / a);
      }
      if (channels == 4) *out++ = static_cast<std::uint8_t>(a);
    }
  }
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  png.width = static_cast<png_uint_32>(image.width());
  png.height = static_cast<png_uint_32>(image.height());
  png.format = channels == 4 ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
  if (!write(&png, bytes.data())) {
    std::string why = png.message;
    png_image_free(&png);
    throw Failure("The picture " + name + " could not be written: " + why + ".");
  }
}

}  // namespace

void write_png_file(const PixelImage& image, const std::string& path) {
  write_png(image, quoted(path), [&](png_image* png, const void* bytes) {
    // The second 0 is the row stride, which libpng takes to mean rows packed without gaps, as they
    // are here.
    return png_image_write_to_file(png, path.c_str(), 0, bytes, 0, nullptr);
  });
}

void write_png_stream(const PixelImage& image, std::FILE* out, const std::string& name) {
  write_png(image, name, [&](png_image* png, const void* bytes) {
    // The flush brings out a write error still waiting in stdio's buffer. The stream stays open
    // for its owner.
    return png_image_write_to_stdio(png, out, 0, bytes, 0, nullptr) && std::fflush(out) == 0;
  });
}

}  // namespace splashlaunch
