// The two decoders behind load_picture_file. Each reads an open file that
// is known to start with its format's signature and throws Failure naming
// `path` on any fault.
#pragma once

#include <cairo.h>

#include <cstdio>
#include <optional>
#include <string>

#include "platform/platform.h"

namespace splashlaunch {

struct DecodedPicture {
  int own_width = 0;
  int own_height = 0;
  cairo_surface_t* surface = nullptr;  // the caller owns it
};

// JPEG, decoded at the smallest DCT scale whose output still covers
// `shown_size` in both directions (the picture's own size without one).
DecodedPicture decode_jpeg(std::FILE* file, const std::string& path,
                           std::optional<PixelSize> shown_size);

// PNG, at its own size; transparency is kept (premultiplied ARGB32).
DecodedPicture decode_png(std::FILE* file, const std::string& path);

// Shared by both decoders.
[[noreturn]] void fail_picture(const std::string& path, const std::string& reason);
// Throws unless a surface of width x height can reasonably be held.
void check_decoded_size(const std::string& path, long long width, long long height);
// A new image surface, or a failure when cairo cannot make one.
cairo_surface_t* new_image_surface(const std::string& path, cairo_format_t format, int width,
                                   int height);

}  // namespace splashlaunch
