/*
 * Makes packed 32-bit images and stretches a smaller picture over a larger one. Enlarging first
 * works out, for columns and for rows, which two source pixels each output pixel lies between. It
 * then blends across in both source rows and blends the two results downwards, in integers only.
 */
#include "raster/pixel_image.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <new>
#include <vector>

namespace splashlaunch {

PixelImage::PixelImage(int width, int height, bool alpha)
    : width_(std::max(width, 1)), height_(std::max(height, 1)), alpha_(alpha) {
  auto count = static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_);
  // The words are left uninitialised, so whoever makes the image has to paint all of them.
  pixels_.reset(new (std::nothrow) std::uint32_t[count]);
  if (!pixels_) width_ = height_ = 0;
}

std::uint32_t opaque_pixel(std::uint32_t bgr) {
  return 0xFF000000u | ((bgr & 0xFF) << 16) | (bgr & 0xFF00) | ((bgr >> 16) & 0xFF);
}

namespace {

// Where output pixel i samples a source of `source` pixels: the two source
// pixels either side of its centre and the weight of the second.
struct Tap {
  int first = 0, second = 0;
  int weight = 0;  // of `second`, out of 256
};

std::vector<Tap> taps(int source, int target) {
  std::vector<Tap> result(static_cast<std::size_t>(target));
  double step = static_cast<double>(source) / target;
  for (int i = 0; i < target; ++i) {
    // Pixel centres are lined up, not corners. From 2 to 4 pixels the step is 0.5: output 1 has
    // centre 0.25, so it takes pixels 0 and 1 with weight 64. Output 0 has centre -0.25, and both
    // taps clamp to pixel 0, so its weight no longer matters.
    double centre = (i + 0.5) * step - 0.5;
    double floor = std::floor(centre);
    Tap& t = result[static_cast<std::size_t>(i)];
    t.first = std::clamp(static_cast<int>(floor), 0, source - 1);
    t.second = std::clamp(static_cast<int>(floor) + 1, 0, source - 1);
    t.weight = static_cast<int>(std::lround((centre - floor) * 256));
  }
  return result;
}

std::uint32_t mix(std::uint32_t a, std::uint32_t b, int weight) {
  std::uint32_t out = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    int ca = static_cast<int>((a >> shift) & 0xFF), cb = static_cast<int>((b >> shift) & 0xFF);
    // The two weights add up to 256 and 128 rounds to nearest, so a channel stays within 255 and
    // cannot spill into its neighbour.
    int c = (ca * (256 - weight) + cb * weight + 128) >> 8;
    out |= static_cast<std::uint32_t>(c) << shift;
  }
  return out;
}

}  // namespace

void enlarge(const PixelImage& source, PixelImage& target) {
  if (!target.valid() || !source.valid()) return;
  std::vector<Tap> columns = taps(source.width(), target.width());
  std::vector<Tap> rows = taps(source.height(), target.height());
  for (int y = 0; y < target.height(); ++y) {
    const Tap& r = rows[static_cast<std::size_t>(y)];
    const std::uint32_t* upper = source.row(r.first);
    const std::uint32_t* lower = source.row(r.second);
    std::uint32_t* out = target.row(y);
    for (int x = 0; x < target.width(); ++x) {
      const Tap& c = columns[static_cast<std::size_t>(x)];
      std::uint32_t top = mix(upper[c.first], upper[c.second], c.weight);
      std::uint32_t bottom = mix(lower[c.first], lower[c.second], c.weight);
      out[x] = mix(top, bottom, r.weight);
    }
  }
}

}  // namespace splashlaunch
