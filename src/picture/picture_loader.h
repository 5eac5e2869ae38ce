// Splash pictures, decoded by their content (JPEG or PNG, whatever the file
// is called) into pixels in memory that the painter copies.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/platform.h"
#include "raster/pixel_picture.h"

namespace splashlaunch {

// Decodes the picture in `path`. Stretched to a size (both sides
// positive), the stored pixels are those of that size (JPEG decodes no
// larger than needed on the way). Otherwise only the part from the top-left
// up to the bound's size is stored, since the window cuts the rest; a side
// that is not positive keeps the picture's own. Throws Failure naming the
// file when it is missing, empty, not a JPEG or PNG picture, damaged, or
// too large to hold.
std::shared_ptr<const PixelPicture> load_picture_file(const std::string& path, PictureBound bound);

}  // namespace splashlaunch
