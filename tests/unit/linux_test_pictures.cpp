/*
 * Makes the files that the picture tests load, in a folder that lives as long as its TempFolder
 * object. write_jpeg and write_png go through libjpeg and libpng and produce complete pictures,
 * while write_png_header builds its chunks by hand so that it can claim a huge size without the
 * pixels behind it. write_bytes and read_bytes move raw bytes, which lets a test cut or forge a
 * file.
 */
#include "linux_test_pictures.h"

#include <cstdio>
// jpeglib.h needs FILE and size_t declared first.
#include <jpeglib.h>
#include <png.h>
#include <unistd.h>

#include <atomic>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace splashlaunch::testing {

TempFolder::TempFolder() {
  // The process id keeps parallel test programs apart, the counter keeps the folders within one
  // process apart.
  static std::atomic<int> counter{0};
  root_ = std::filesystem::temp_directory_path() /
          ("splashlaunch-test-" + std::to_string(getpid()) + "-" + std::to_string(counter++));
  // Process ids are reused, so a folder of that name may be left from an earlier run; the test
  // must start with an empty one.
  std::filesystem::remove_all(root_);
  std::filesystem::create_directories(root_);
}

TempFolder::~TempFolder() {
  // With an error code, remove_all does not throw on a file system error, which matters in a
  // destructor.
  std::error_code ignored;
  std::filesystem::remove_all(root_, ignored);
}

void write_jpeg(const std::string& path, int width, int height, std::uint32_t rgb) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) throw std::runtime_error("cannot write " + path);
  jpeg_compress_struct info{};
  jpeg_error_mgr error{};
  info.err = jpeg_std_error(&error);
  jpeg_create_compress(&info);
  jpeg_stdio_dest(&info, file);
  info.image_width = static_cast<JDIMENSION>(width);
  info.image_height = static_cast<JDIMENSION>(height);
  info.input_components = 3;
  info.in_color_space = JCS_RGB;
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, 95, TRUE);
  jpeg_start_compress(&info, TRUE);
  std::vector<unsigned char> row(static_cast<std::size_t>(width) * 3);
  for (int x = 0; x < width; ++x) {
    row[x * 3] = (rgb >> 16) & 0xFF;
    row[x * 3 + 1] = (rgb >> 8) & 0xFF;
    row[x * 3 + 2] = rgb & 0xFF;
  }
  while (info.next_scanline < info.image_height) {
    JSAMPROW r = row.data();
    jpeg_write_scanlines(&info, &r, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  std::fclose(file);
}

void write_png(const std::string& path, int width, int height,
               const std::vector<std::uint32_t>& rgba) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) throw std::runtime_error("cannot write " + path);
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  png_init_io(png, file);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
               PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  std::vector<unsigned char> row(static_cast<std::size_t>(width) * 4);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // Pixels are 0xRRGGBBAA, row by row from the top, so rgba needs width times height entries;
      // shifts 24, 16, 8 and 0 give the byte order R, G, B, A that the PNG row wants.
      std::uint32_t p = rgba[static_cast<std::size_t>(y) * width + x];
      for (int c = 0; c < 4; ++c) row[x * 4 + c] = (p >> (24 - 8 * c)) & 0xFF;
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  std::fclose(file);
}

namespace {

std::uint32_t crc32_of(const std::string& bytes) {
  std::uint32_t crc = 0xFFFFFFFFu;
  for (unsigned char byte : bytes) {
    crc ^= byte;
    // The low bit selects the polynomial without a branch: 0u - 1 is all ones, 0u - 0 is zero.
    for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

std::string big_endian(std::uint32_t v) {
  return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
          static_cast<char>(v)};
}

// The length counts the data alone, while the checksum covers the type as well.
std::string png_chunk(const std::string& type, const std::string& data) {
  return big_endian(static_cast<std::uint32_t>(data.size())) + type + data +
         big_endian(crc32_of(type + data));
}

}  // namespace

void write_png_header(const std::string& path, int width, int height) {
  // A width of 100000 is written as the bytes 00 01 86 A0. The string after it is given its length
  // because the zero bytes would otherwise end it early.
  std::string header = big_endian(static_cast<std::uint32_t>(width)) +
                       big_endian(static_cast<std::uint32_t>(height)) +
                       std::string("\x08\x06\x00\x00\x00", 5);  // 8-bit RGBA
  write_bytes(path, std::string("\x89PNG\r\n\x1a\n", 8) + png_chunk("IHDR", header) +
                        png_chunk("IDAT", std::string(4, '\0')));
}

void write_bytes(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

std::string read_bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream all;
  all << in.rdbuf();
  return all.str();
}

}  // namespace splashlaunch::testing
