// Frames saved as PNG files: splashcheck's previews, and the pictures tests
// write for the launcher to read.
#pragma once

#include <cstdio>
#include <string>

#include "raster/pixel_image.h"

namespace splashlaunch {

// Writes `image` to `path` as an 8-bit RGB PNG (RGBA when the image has
// alpha). Throws Failure naming the file when it cannot be written.
void write_png_file(const PixelImage& image, const std::string& path);
// The same to an open stream, such as standard output; `name` says what it
// is in messages.
void write_png_stream(const PixelImage& image, std::FILE* out, const std::string& name);

}  // namespace splashlaunch
