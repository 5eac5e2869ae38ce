// Splash pictures on Linux: decoded by their content (JPEG or PNG, whatever
// the file is called) into a cairo image surface that the painter draws.
#pragma once

#include <cairo.h>

#include <memory>
#include <optional>
#include <string>

#include "platform/platform.h"

namespace splashlaunch {

// A decoded picture. The surface may be smaller than the picture itself when
// it was decoded for a known, smaller shown size, or cut to the part that
// can be seen; width() and height() are always the picture's own size.
class CairoPicture : public Picture {
 public:
  CairoPicture(int own_width, int own_height, cairo_surface_t* surface);
  ~CairoPicture() override;
  CairoPicture(const CairoPicture&) = delete;
  CairoPicture& operator=(const CairoPicture&) = delete;

  int width() const override { return own_width_; }
  int height() const override { return own_height_; }
  cairo_surface_t* surface() const { return surface_; }
  int surface_width() const;
  int surface_height() const;

 private:
  int own_width_;
  int own_height_;
  cairo_surface_t* surface_;  // owned
};

// Decodes the picture in `path`. With `shown_size` the stored pixels are
// those of that size (JPEG decodes no larger than needed on the way).
// Without, only the part from the top-left up to `visible` is stored, since
// the window cuts the rest; a side of `visible` that is not positive keeps
// the picture's own. Throws Failure naming the file when it is missing,
// empty, not a JPEG or PNG picture, damaged, or too large to hold.
std::shared_ptr<const CairoPicture> load_picture_file(const std::string& path,
                                                      std::optional<PixelSize> shown_size,
                                                      PixelSize visible);

}  // namespace splashlaunch
