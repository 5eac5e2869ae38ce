// The two decoders behind load_picture_file. Each reads an open file that
// is known to start with its format's signature and throws Failure naming
// `path` on any fault.
#pragma once

#include <cstdio>
#include <optional>
#include <string>

#include "platform/platform.h"
#include "raster/pixel_image.h"

namespace splashlaunch {

struct DecodedPicture {
  int own_width = 0;
  int own_height = 0;
  PixelImage pixels;
};

// Stretched to a size (scaled_size), each direction in which the picture is
// larger than shown is shrunk to the shown size while the rows stream in,
// so what is held is the output and a few rows; a direction in which it is
// smaller is left at the picture's own size for the caller to enlarge.
// Otherwise the picture is drawn at its own size and cut at the window's
// edges, so only its top-left part up to the bound's size is stored (see
// cropped_size), and the rows below it are never decoded.

// JPEG, read at the smallest DCT scale whose output still covers
// the shown size in both directions, then shrunk from there. A progressive
// JPEG holds all its coefficients while it decodes, whatever is kept.
DecodedPicture decode_jpeg(std::FILE* file, const std::string& path, PictureBound bound);

// PNG; transparency is kept (premultiplied). An interlaced PNG
// shows its rows only after its last pass, so it is always held whole.
DecodedPicture decode_png(std::FILE* file, const std::string& path, PictureBound bound);

// Shared by both decoders.
[[noreturn]] void fail_picture(const std::string& path, const std::string& reason);
// The failure for a picture of own_width x own_height that cannot be held;
// `limit` says which limit it passes.
[[noreturn]] void fail_too_large(const std::string& path, long long own_width, long long own_height,
                                 const std::string& limit);
// Throws unless a surface of width x height, made for a picture of
// own_width x own_height, can reasonably be held.
void check_decoded_size(const std::string& path, long long own_width, long long own_height,
                        long long width, long long height);
// Throws unless reading `rows` rows of a picture of own_width x own_height
// stays within max_pixels_read (app/file_messages.h).
void check_pixels_read(const std::string& path, long long own_width, long long own_height,
                       long long rows);
// The size held for a picture decoded at `decoded` and shown at `shown`:
// no larger than either in each direction.
PixelSize held_size(PixelSize decoded, PixelSize shown);
// The size a stretched picture is decoded for; none when it is not
// stretched, or stretched to a size with a side that is not positive.
std::optional<PixelSize> scaled_size(PictureBound bound);
// The part of a picture of `own` size kept when it is not stretched: no more
// than `bound` in each direction, where that side is positive.
PixelSize cropped_size(PixelSize own, PixelSize bound);
// A new image, or a failure naming `path` when there is no memory for it.
PixelImage new_image(const std::string& path, bool alpha, int width, int height);

}  // namespace splashlaunch
