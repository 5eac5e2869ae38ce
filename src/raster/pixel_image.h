// Pixels in memory: 32-bit native-endian 0xAARRGGBB words, alpha
// premultiplied, rows packed (stride = width * 4). An X server of depth 24
// takes the words as they are.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace splashlaunch {

class PixelImage {
 public:
  PixelImage() = default;
  // An image of width x height (both at least 1), or, when the memory
  // cannot be had, an empty one (valid() is false).
  PixelImage(int width, int height, bool alpha);

  bool valid() const { return pixels_ != nullptr; }
  int width() const { return width_; }
  int height() const { return height_; }
  // Whether the alpha byte counts; without, it is 0xFF throughout.
  bool alpha() const { return alpha_; }
  int stride() const { return width_ * 4; }

  std::uint32_t* row(int y) { return pixels_.get() + static_cast<std::ptrdiff_t>(y) * width_; }
  const std::uint32_t* row(int y) const {
    return pixels_.get() + static_cast<std::ptrdiff_t>(y) * width_;
  }
  unsigned char* bytes() { return reinterpret_cast<unsigned char*>(pixels_.get()); }
  const unsigned char* bytes() const {
    return reinterpret_cast<const unsigned char*>(pixels_.get());
  }

 private:
  int width_ = 0, height_ = 0;
  bool alpha_ = false;
  std::unique_ptr<std::uint32_t[]> pixels_;
};

// 0xFFRRGGBB for a colour given as 0x00BBGGRR.
std::uint32_t opaque_pixel(std::uint32_t bgr);

// `source` enlarged into the whole of `target`, bilinear, its edge pixels
// repeated outwards. (Shrinking is done while decoding, by area; this is for
// the directions in which a picture is smaller than shown.)
void enlarge(const PixelImage& source, PixelImage& target);

}  // namespace splashlaunch
