// A picture whose pixels are in memory, as the painter draws it.
#pragma once

#include <utility>

#include "raster/pixel_image.h"
#include "splash/scene.h"

namespace splashlaunch {

// A decoded picture. The stored pixels may differ from the picture itself in
// size: decoded for a known shown size, or cut to the part that can be seen;
// width() and height() are always the picture's own size.
class PixelPicture : public Picture {
 public:
  PixelPicture(int own_width, int own_height, PixelImage pixels)
      : own_width_(own_width), own_height_(own_height), pixels_(std::move(pixels)) {}

  int width() const override { return own_width_; }
  int height() const override { return own_height_; }
  const PixelImage& pixels() const { return pixels_; }

 private:
  int own_width_;
  int own_height_;
  PixelImage pixels_;
};

}  // namespace splashlaunch
