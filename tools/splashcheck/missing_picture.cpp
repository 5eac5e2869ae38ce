#include "missing_picture.h"

#include <cmath>
#include <cstdint>

#include "raster/pixel_picture.h"

namespace splashlaunch::check {

std::shared_ptr<const Picture> missing_picture(PixelSize size) {
  int w = size.width > 0 ? size.width : 1, h = size.height > 0 ? size.height : 1;
  PixelImage pixels(w, h, false);
  if (pixels.valid()) {
    std::uint32_t light = opaque_pixel(0xBFBFBF), dark = opaque_pixel(0x737373);
    // Two-pixel-wide diagonals: a pixel is on one when its centre is within
    // a pixel of it.
    double length = std::hypot(w, h);
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        double cx = x + 0.5, cy = y + 0.5;
        double down = std::abs(cx * h - cy * w) / length,
               up = std::abs(cx * h + cy * w - double(w) * h) / length;
        pixels.row(y)[x] = down <= 1 || up <= 1 ? dark : light;
      }
    }
  }
  return std::make_shared<PixelPicture>(w, h, std::move(pixels));
}

}  // namespace splashlaunch::check
