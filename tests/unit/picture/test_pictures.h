// Pictures written at test time for the Linux back end's tests, so no
// binary fixture lives in the repository. Test code only.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace splashlaunch::testing {

// A fresh, empty folder under the system's temporary folder, removed when
// the object goes.
class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  std::string path(const std::string& name) const { return (root_ / name).string(); }

 private:
  std::filesystem::path root_;
};

// Every pixel the same colour, 0xRRGGBB.
void write_jpeg(const std::string& path, int width, int height, std::uint32_t rgb);
// Pixels 0xRRGGBBAA, row by row.
void write_png(const std::string& path, int width, int height,
               const std::vector<std::uint32_t>& rgba);
// The signature, a valid header and the start of the pixel data: a PNG
// that claims its size and holds no pixels.
void write_png_header(const std::string& path, int width, int height, bool interlaced = false);
// One colour, 0xRRGGBB, at any size a JPEG can state (up to 65500 a side),
// written in milliseconds: the entropy-coded data is made by hand, since
// after the first block every block codes "no change". Progressive ones
// hold the DC scan only, which is a whole, if blurry, picture.
void write_flat_jpeg(const std::string& path, int width, int height, std::uint32_t rgb,
                     bool progressive = false);
// One colour, 0xRRGGBB, at any size: a one-bit palette picture whose pixel
// data is all zeros, so it compresses to almost nothing, as a decompression
// bomb does.
void write_flat_png(const std::string& path, int width, int height, std::uint32_t rgb);
void write_bytes(const std::string& path, const std::string& bytes);
std::string read_bytes(const std::string& path);

}  // namespace splashlaunch::testing
