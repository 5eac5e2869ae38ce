// Splash pictures, decoded by their content (JPEG or PNG, whatever the file
// is called) into pixels in memory that the painter copies.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/platform.h"
#include "raster/pixel_picture.h"

namespace splashlaunch {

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
