// The placeholder picture of a new launcher folder, and the one function
// each system encodes it with: libjpeg on Linux, WIC on Windows.
#pragma once

#include <string>
#include <vector>

namespace splashlaunch::check {

struct RgbImage {
  int width = 0;
  int height = 0;
  std::vector<unsigned char> rgb;  // rows top to bottom, 3 bytes a pixel
};

// The bytes of a baseline JPEG file of `image`. Throws Failure when it
// cannot be encoded.
std::string jpeg_bytes(const RgbImage& image);

}  // namespace splashlaunch::check
