/*
 * Makes picture files with known contents and gives tests a folder to keep them in. write_jpeg,
 * write_png and write_flat_png pass rows to libjpeg or libpng, while write_png_header and
 * write_flat_jpeg join length-prefixed parts into one byte string and hand it to write_bytes. The
 * hand-made JPEG encodes only its first 16 x 16 unit block by block; the rest follows as one run
 * of zero bits.
 */
#include "picture/test_pictures.h"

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

// The process id keeps test programs running side by side apart, and the counter keeps folders
// within one program apart.
TempFolder::TempFolder() {
  static std::atomic<int> counter{0};
  root_ = std::filesystem::temp_directory_path() /
          ("splashlaunch-test-" + std::to_string(getpid()) + "-" + std::to_string(counter++));
  // An earlier process with the same id may have left its folder behind, and create_directories
  // would accept it with its old files.
  std::filesystem::remove_all(root_);
  std::filesystem::create_directories(root_);
}

TempFolder::~TempFolder() {
  std::error_code ignored;
  // With an error code a failed removal does not throw; an exception leaving a destructor would
  // end the test program.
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
  // The defaults depend on in_color_space, so it is set before this call; the quality comes after,
  // or the defaults would replace it.
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, 95, TRUE);
  jpeg_start_compress(&info, TRUE);
  std::vector<unsigned char> row(static_cast<std::size_t>(width) * 3);
  for (int x = 0; x < width; ++x) {
    row[x * 3] = (rgb >> 16) & 0xFF;
    row[x * 3 + 1] = (rgb >> 8) & 0xFF;
    row[x * 3 + 2] = rgb & 0xFF;
  }
  // jpeg_write_scanlines advances next_scanline, which is what ends this loop; the same row is
  // sent each time.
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
      // rgba must hold width * height entries. The cast keeps the index from being worked out in
      // int.
      std::uint32_t p = rgba[static_cast<std::size_t>(y) * width + x];
      // The shifts run 24, 16, 8, 0, so 0x11223344 becomes the bytes 11 22 33 44, red first and
      // alpha last.
      for (int c = 0; c < 4; ++c) row[x * 4 + c] = (p >> (24 - 8 * c)) & 0xFF;
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  std::fclose(file);
}

namespace {

// The CRC-32 that PNG chunks carry, taken lowest bit first. The loop reads unsigned chars, since a
// negative char would spread its sign over the whole register.
std::uint32_t crc32_of(const std::string& bytes) {
  std::uint32_t crc = 0xFFFFFFFFu;
  for (unsigned char byte : bytes) {
    crc ^= byte;
    // 0u - (crc & 1u) is all ones when the low bit is set and zero otherwise, so the polynomial is
    // applied only for a set bit.
    for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

std::string big_endian(std::uint32_t v) {
  return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
          static_cast<char>(v)};
}

// The length counts the data alone, but the checksum covers the type as well.
std::string png_chunk(const std::string& type, const std::string& data) {
  return big_endian(static_cast<std::uint32_t>(data.size())) + type + data +
         big_endian(crc32_of(type + data));
}

}  // namespace

// The header comes to 13 bytes: two sizes of 4, then 5 single bytes. Literals with zero bytes in
// them need an explicit length, or the string would stop at the first zero.
void write_png_header(const std::string& path, int width, int height, bool interlaced) {
  std::string header = big_endian(static_cast<std::uint32_t>(width)) +
                       big_endian(static_cast<std::uint32_t>(height)) +
                       std::string("\x08\x06\x00\x00", 4) +  // 8-bit RGBA
                       (interlaced ? '\x01' : '\x00');
  write_bytes(path, std::string("\x89PNG\r\n\x1a\n", 8) + png_chunk("IHDR", header) +
                        png_chunk("IDAT", std::string(4, '\0')));
}

namespace {

// JPEG's entropy-coded bits, with a zero byte stuffed after each 0xFF.
class BitWriter {
 public:
  void put(unsigned bits, int count) {
    for (int i = count - 1; i >= 0; --i) put_bit((bits >> i) & 1u);
  }
  // Fills the open byte bit by bit, appends whole bytes, then puts what is left. With 3 bits held
  // and a count of 23, 5 bits close the byte, 2 zero bytes follow and 2 bits stay open. Appending
  // past put_bit is sound because a zero byte needs no stuffing.
  void put_zeros(long long count) {
    for (; count > 0 && filled_ != 0; --count) put_bit(0);
    bytes_.append(static_cast<std::size_t>(count / 8), '\0');
    for (count %= 8; count > 0; --count) put_bit(0);
  }
  // Pads the last byte with ones, as the format asks.
  std::string finish() {
    while (filled_ != 0) put_bit(1);
    // Moves the buffer out, so a writer gives its data once.
    return std::move(bytes_);
  }

 private:
  void put_bit(unsigned bit) {
    byte_ = (byte_ << 1) | bit;
    if (++filled_ < 8) return;
    bytes_ += static_cast<char>(byte_);
    if (byte_ == 0xFF) bytes_ += '\0';
    byte_ = 0;
    filled_ = 0;
  }
  std::string bytes_;
  unsigned byte_ = 0;
  int filled_ = 0;
};

std::string big_endian16(unsigned v) { return {static_cast<char>(v >> 8), static_cast<char>(v)}; }

// The stated length includes its own two bytes: 65 bytes of data are announced as 67.
std::string jpeg_segment(unsigned char marker, const std::string& data) {
  return std::string{'\xFF', static_cast<char>(marker)} +
         big_endian16(static_cast<unsigned>(data.size() + 2)) + data;
}

int clamp_byte(double v) { return v < 0 ? 0 : v > 255 ? 255 : static_cast<int>(v + 0.5); }

}  // namespace

void write_flat_jpeg(const std::string& path, int width, int height, std::uint32_t rgb,
                     bool progressive) {
  double r = (rgb >> 16) & 0xFF, g = (rgb >> 8) & 0xFF, b = rgb & 0xFF;
  // Luma and the two chroma samples. Pure red, 0xFF0000, gives 76, 85 and 255; the last comes out
  // at 255.5 and is clamped.
  const int samples[3] = {clamp_byte(0.299 * r + 0.587 * g + 0.114 * b),
                          clamp_byte(-0.168736 * r - 0.331264 * g + 0.5 * b + 128),
                          clamp_byte(0.5 * r - 0.418688 * g - 0.081312 * b + 128)};
  // With a DC quantizer of 8 a flat block's quantized DC is its sample
  // minus 128. DC categories: 0 codes as "0", 1 to 11 as 10000 onwards;
  // the only AC symbol is end-of-block, "0". So a block that repeats the
  // one before it is all zero bits.
  std::string quant(1, '\0');
  quant += '\x08';
  quant.append(63, '\x01');
  // Sixteen counts, one per code length, come before the symbols: one code of 1 bit and eleven of
  // 5 bits, matching the twelve categories 0 to 11.
  std::string tables = std::string(1, '\x00') + std::string("\x01\x00\x00\x00\x0B", 5) +
                       std::string(11, '\0') + std::string(1, '\0');
  for (int category = 1; category <= 11; ++category) tables += static_cast<char>(category);
  if (!progressive) tables += std::string("\x10\x01", 2) + std::string(15, '\0') + '\0';
  std::string frame = std::string(1, '\x08') + big_endian16(static_cast<unsigned>(height)) +
                      big_endian16(static_cast<unsigned>(width)) +
                      std::string("\x03\x01\x22\x00\x02\x11\x00\x03\x11\x00", 10);
  std::string scan = std::string("\x03\x01\x00\x02\x00\x03\x00\x00", 8) +
                     (progressive ? std::string("\x00\x00", 2) : std::string("\x3F\x00", 2));

  // Four luma blocks and one of each chroma per 16 x 16 unit.
  const int blocks_per_unit = 6;
  // A repeated block takes one bit for its DC, and outside progressive files one more for
  // end-of-block.
  const int bits_per_block = progressive ? 1 : 2;
  BitWriter bits;
  for (int block = 0; block < blocks_per_unit; ++block) {
    int component = block < 4 ? 0 : block - 3;
    // DC is coded as the change from the component's previous block, starting from zero. So the
    // first block of each component carries the whole value and luma blocks 1 to 3 carry none.
    int dc = block == 0 || block >= 4 ? samples[component] - 128 : 0;
    int category = 0;
    while ((dc < 0 ? -dc : dc) >> category) ++category;
    if (category == 0) {
      bits.put(0, 1);
    } else {
      bits.put(0x10u + static_cast<unsigned>(category) - 1, 5);
      // Negative values are shifted up to fit the category's bits. For -52 the category is 6, the
      // code 10101, and the value -52 + 63 = 11, written 001011.
      bits.put(static_cast<unsigned>(dc > 0 ? dc : dc + (1 << category) - 1), category);
    }
    if (!progressive) bits.put(0, 1);
  }
  // Partial units at the right and bottom count as whole ones: 400 x 300 gives 25 * 19 = 475
  // units, so 474 repeats of 12 bits, or 711 bytes, in a baseline file.
  long long units = static_cast<long long>((width + 15) / 16) * ((height + 15) / 16);
  bits.put_zeros((units - 1) * blocks_per_unit * bits_per_block);

  write_bytes(path, std::string("\xFF\xD8", 2) + jpeg_segment(0xDB, quant) +
                        jpeg_segment(progressive ? 0xC2 : 0xC0, frame) +
                        jpeg_segment(0xC4, tables) + jpeg_segment(0xDA, scan) + bits.finish() +
                        std::string("\xFF\xD9", 2));
}

void write_flat_png(const std::string& path, int width, int height, std::uint32_t rgb) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) throw std::runtime_error("cannot write " + path);
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  png_init_io(png, file);
  png_set_compression_level(png, 1);
  png_set_filter(png, 0, PNG_FILTER_NONE);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 1,
               PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_color colour{static_cast<png_byte>(rgb >> 16), static_cast<png_byte>(rgb >> 8),
                   static_cast<png_byte>(rgb)};
  png_set_PLTE(png, info, &colour, 1);
  png_write_info(png, info);
  // Eight pixels share a byte, rounded up, so a width of 9 takes 2 bytes. Zero bits select palette
  // entry 0, the only one.
  std::vector<unsigned char> row((static_cast<std::size_t>(width) + 7) / 8, 0);
  for (int y = 0; y < height; ++y) png_write_row(png, row.data());
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  std::fclose(file);
}

void write_bytes(const std::string& path, const std::string& bytes) {
  // The temporary stream closes at the end of the statement, so the file is complete on return.
  std::ofstream(path, std::ios::binary) << bytes;
}

// A file that cannot be opened reads as an empty string.
std::string read_bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream all;
  all << in.rdbuf();
  return all.str();
}

}  // namespace splashlaunch::testing
