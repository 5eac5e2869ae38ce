/*
 * Reads a splash picture into pixels: the file's first bytes choose the decoder, and the result is
 * enlarged when the bound asks for a stretched size. load_picture_file drives this, and the PNG
 * decoder calls back into the size checks, the sizing helpers and new_image, so that the limits
 * are tested before the pixel memory is taken. What goes wrong here is thrown as a Failure with
 * the code picture_unreadable.
 */
#include "picture/picture_loader.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <iterator>
#include <memory>
#include <string_view>
#include <utility>
#include <variant>

#include "app/failure.h"
#include "app/file_messages.h"
#include "picture/picture_decoders.h"
#include "platform/posix/fresh_pages.h"
#include "platform/posix/input_file.h"

namespace splashlaunch {

namespace {

// Large enough for any splash on any screen, small enough that a hostile
// header cannot make the launcher ask for gigabytes.
constexpr long long max_side = 16384;
// The side limit alone would admit 16384 x 16384 x 4 bytes, a whole GiB. With this one the largest
// square is 8192 x 8192, which takes exactly 256 MiB.
constexpr long long max_bytes = 256LL * 1024 * 1024;

// unique_ptr calls its deleter only for a non-null pointer, so a failed fdopen never reaches
// fclose.
struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// The formats read, each by the bytes its files begin with.
struct Format {
  // Made from a literal, so it ends at the first zero byte; a signature containing one would need
  // its length given.
  std::string_view signature;
  DecodedPicture (*decode)(std::FILE* file, const std::string& path, PictureBound bound);
};
constexpr Format formats[] = {
    {"\xFF\xD8\xFF", decode_jpeg},
    {"\x89PNG\r\n\x1A\n", decode_png},
};
// Must not be less than the longest signature above (PNG's 8 bytes), or that format could never
// match.
constexpr std::size_t longest_signature = 8;

}  // namespace

// Always throws, and callers count on it not returning. The reason lands inside a sentence that
// gets its full stop here, so it is passed without one.
void fail_picture(const std::string& path, const std::string& reason) {
  throw Failure("The splash picture " + quoted(path) + " could not be read: " + reason + ".",
                "picture_unreadable");
}

void fail_too_large(const std::string& path, long long own_width, long long own_height,
                    const std::string& limit) {
  fail_picture(path, "at " + std::to_string(own_width) + " x " + std::to_string(own_height) +
                         " pixels it is too large to show (" + limit + ")");
}

// The limits apply to the size that will be stored; the picture's own size is only checked for
// being positive and named in the message. The sides are tested before the product, which
// therefore stays within 2^30.
void check_decoded_size(const std::string& path, long long own_width, long long own_height,
                        long long width, long long height) {
  if (own_width <= 0 || own_height <= 0 || width <= 0 || height <= 0) {
    fail_picture(path, "it has no pixels");
  }
  if (width > max_side || height > max_side || width * height * 4 > max_bytes) {
    fail_too_large(path, own_width, own_height,
                   "at most " + std::to_string(max_side) + " pixels a side and " +
                       std::to_string(max_bytes / (1024 * 1024)) + " MiB");
  }
}

// Bounds the work of decoding, not the memory: a huge picture shrunk while it is read stores
// little, yet all its rows must be gone through. `rows` is the number the decoder will read.
void check_pixels_read(const std::string& path, long long own_width, long long own_height,
                       long long rows) {
  long long pixels = pixels_read(own_width, rows);
  if (pixels > max_pixels_read) {
    throw Failure(too_many_pixels_message(path, own_width, own_height, pixels),
                  "picture_unreadable");
  }
}

// No value means the picture is cropped to the bound instead of scaled.
std::optional<PixelSize> scaled_size(PictureBound bound) {
  if (!bound.stretched || bound.size.width <= 0 || bound.size.height <= 0) return std::nullopt;
  return bound.size;
}

// Takes the smaller of each side on its own, so it never enlarges: 800 x 100 shown at 400 x 300 is
// held at 400 x 100, and load_picture_file stretches the height afterwards.
PixelSize held_size(PixelSize decoded, PixelSize shown) {
  return {std::min(decoded.width, shown.width), std::min(decoded.height, shown.height)};
}

// A bound side of zero or less leaves that side uncut: 800 x 600 within 500 x 0 gives 500 x 600.
PixelSize cropped_size(PixelSize own, PixelSize bound) {
  return {bound.width > 0 ? std::min(own.width, bound.width) : own.width,
          bound.height > 0 ? std::min(own.height, bound.height) : own.height};
}

PixelImage new_image(const std::string& path, bool alpha, int width, int height) {
  PixelImage image(width, height, alpha);
  if (!image.valid()) fail_picture(path, "there is no memory for its pixels");
  map_in_pages(image.bytes(), static_cast<std::size_t>(image.stride()) * image.height());
  return image;
}

std::shared_ptr<const PixelPicture> load_picture_file(const std::string& path, PictureBound bound) {
  std::variant<int, FileProblem> opened = open_regular_file(path);
  if (const FileProblem* problem = std::get_if<FileProblem>(&opened)) {
    throw Failure(file_problem_message(picture_file_role, path, *problem), "picture_unreadable");
  }
  File file(::fdopen(std::get<int>(opened), "rb"));
  // fdopen takes over the descriptor only when it succeeds, so on failure it must be closed by
  // hand.
  if (!file) {
    ::close(std::get<int>(opened));
    fail_picture(path, "there is no memory to read it");
  }

  std::array<char, longest_signature> head{};
  std::size_t got = std::fread(head.data(), 1, head.size(), file.get());
  // Tested before the count, so that a failed read is not reported as an empty file.
  if (std::ferror(file.get())) fail_picture(path, std::strerror(errno));
  if (got == 0) fail_picture(path, "the file is empty");
  // The decoder must see the file from its first byte, signature included.
  std::rewind(file.get());

  const std::string_view start(head.data(), got);
  const Format* format = std::find_if(std::begin(formats), std::end(formats), [&](const Format& f) {
    // substr stops at the end of what was read, so a file shorter than the signature simply does
    // not match.
    return start.substr(0, f.signature.size()) == f.signature;
  });
  if (format == std::end(formats)) fail_picture(path, "it is not a JPEG or PNG picture");
  DecodedPicture decoded = format->decode(file.get(), path, bound);
  if (std::optional<PixelSize> scaled = scaled_size(bound)) {
    PixelSize size = *scaled;
    bool same = size.width == decoded.pixels.width() && size.height == decoded.pixels.height();
    // A shown size too large to hold is left to the painter to scale at
    // drawing time, which only ever touches the pixels on screen.
    bool holdable = size.width <= max_side && size.height <= max_side &&
                    4LL * size.width * size.height <= max_bytes;
    // Stretched pictures are stored at the size they are shown at, so each
    // repaint is a plain copy. The decoders have already shrunk what was
    // larger than shown; what is left here is enlarging.
    if (!same && holdable) {
      PixelImage enlarged = new_image(path, decoded.pixels.alpha(), size.width, size.height);
      enlarge(decoded.pixels, enlarged);
      decoded.pixels = std::move(enlarged);
    }
  }
  return std::make_shared<PixelPicture>(decoded.own_width, decoded.own_height,
                                        std::move(decoded.pixels));
}

}  // namespace splashlaunch
