#include "missing_picture.h"

#include <cmath>
#include <cstdint>
#include <new>
#include <vector>

#include "app/failure.h"
#include "host.h"

namespace splashlaunch::check {

std::shared_ptr<const Picture> missing_picture(PixelSize size) {
  int w = size.width > 0 ? size.width : 1, h = size.height > 0 ? size.height : 1;
  std::vector<std::uint32_t> pixels;
  try {
    pixels.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
  } catch (const std::bad_alloc&) {
    throw Failure("No memory for a " + std::to_string(w) + " x " + std::to_string(h) +
                  " placeholder picture.");
  }
  const std::uint32_t light = 0xBFBFBF, dark = 0x737373;
  // Two-pixel-wide diagonals: a pixel is on one when its centre is within a
  // pixel of it.
  double length = std::hypot(w, h);
  std::size_t at = 0;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      double cx = x + 0.5, cy = y + 0.5;
      double down = std::abs(cx * h - cy * w) / length,
             up = std::abs(cx * h + cy * w - double(w) * h) / length;
      pixels[at++] = down <= 1 || up <= 1 ? dark : light;
    }
  }
  // Drawn by the back end's own painter, as a decoded picture is.
  return host_picture(w, h, pixels);
}

}  // namespace splashlaunch::check
