// Splash pictures on Linux: decoded by their content (JPEG or PNG, whatever
// the file is called) into pixels in memory that the painter copies.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "platform/linux/pixel_image.h"
#include "platform/platform.h"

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

// Decodes the picture in `path`. With `shown_size` the stored pixels are
// those of that size (JPEG decodes no larger than needed on the way).
// Without, only the part from the top-left up to `visible` is stored, since
// the window cuts the rest; a side of `visible` that is not positive keeps
// the picture's own. Throws Failure naming the file when it is missing,
// empty, not a JPEG or PNG picture, damaged, or too large to hold.
std::shared_ptr<const PixelPicture> load_picture_file(const std::string& path,
                                                     std::optional<PixelSize> shown_size,
                                                     PixelSize visible);

}  // namespace splashlaunch
