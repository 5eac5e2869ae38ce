/*
 * Turns a JPEG or PNG file into a cairo surface owned by a shared picture object. The loader
 * checks the path, picks a decoder by the file's leading bytes and wraps the surface it gets back,
 * then rescales it once if a shown size asks for other dimensions. The size limits are tested in
 * pixels and in bytes, and problems leave by one route, fail_picture, which throws a Failure
 * naming the path.
 */
#include "platform/linux/picture_loader.h"

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <initializer_list>
#include <memory>

#include "app/failure.h"
#include "platform/linux/picture_decoders.h"

namespace splashlaunch {

namespace {

// Large enough for any splash on any screen, small enough that a hostile
// header cannot make the launcher ask for gigabytes.
constexpr long long max_side = 16384;
// At four bytes a pixel this is exactly 8192 x 8192, or 16384 x 4096. A picture that reaches the
// limit still passes, as the tests refuse only what exceeds it.
constexpr long long max_bytes = 256LL * 1024 * 1024;

// Closes the file on every way out of the loader, including a Failure thrown while decoding.
struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

std::string open_error(int error) {
  switch (error) {
    case ENOENT:
      return "the file does not exist";
    case EACCES:
      return "permission to read it was denied";
    default:
      return std::strerror(error);
  }
}

// `got` is how many bytes of `head` were really read. Testing it first keeps a short file from
// being matched against the array's zero filling, and keeps the comparison inside the array.
bool starts_with(const std::array<unsigned char, 8>& head, std::size_t got,
                 std::initializer_list<unsigned char> signature) {
  if (got < signature.size()) return false;
  return std::equal(signature.begin(), signature.end(), head.begin());
}

// Stretched pictures are stored at the size they are shown at, so each
// repaint is a plain copy. The decoders have already shrunk what was larger
// than shown; what is left here is enlarging, which cairo does well.
cairo_surface_t* scaled_to(const std::string& path, cairo_surface_t* source, PixelSize size) {
  cairo_surface_t* target =
      new_image_surface(path, cairo_image_surface_get_format(source), size.width, size.height);
  // The scale has to be set before the source, because cairo fixes a pattern to the user space in
  // force when it becomes the source. Going from 800 x 600 to 1600 x 900 gives factors of 2.0 and
  // 1.5, so proportions are not kept.
  cairo_t* cr = cairo_create(target);
  cairo_scale(cr, static_cast<double>(size.width) / cairo_image_surface_get_width(source),
              static_cast<double>(size.height) / cairo_image_surface_get_height(source));
  cairo_set_source_surface(cr, source, 0, 0);
  // The context owns this pattern, so it is changed in place and not destroyed here.
  cairo_pattern_t* pattern = cairo_get_source(cr);
  cairo_pattern_set_filter(pattern, CAIRO_FILTER_GOOD);
  // Without padding the edge pixels would be blended with transparency.
  cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
  // SOURCE replaces the target's pixels, alpha included, instead of blending over them.
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_paint(cr);
  cairo_destroy(cr);
  return target;
}

}  // namespace

// Takes over the caller's reference to `surface` without adding one; the destructor gives it up,
// so the caller must not destroy the surface as well.
CairoPicture::CairoPicture(int own_width, int own_height, cairo_surface_t* surface)
    : own_width_(own_width), own_height_(own_height), surface_(surface) {}

CairoPicture::~CairoPicture() { cairo_surface_destroy(surface_); }

int CairoPicture::surface_width() const { return cairo_image_surface_get_width(surface_); }
int CairoPicture::surface_height() const { return cairo_image_surface_get_height(surface_); }

// Never returns. Callers rely on that and carry on after the call as if the fault were excluded.
void fail_picture(const std::string& path, const std::string& reason) {
  throw Failure("The splash picture " + quoted(path) + " could not be read: " + reason + ".");
}

void fail_too_large(const std::string& path, long long own_width, long long own_height,
                    const std::string& limit) {
  fail_picture(path, "at " + std::to_string(own_width) + " x " + std::to_string(own_height) +
                         " pixels it is too large to show (" + limit + ")");
}

// Limits apply to `width` x `height`, the pixels to be held, while the own size is what the
// message reports. The sides are tested before the product, so width * height * 4 is at most 2^30
// when it is computed and cannot overflow.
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

// A size with a zero or negative side counts as no shown size at all.
bool is_shown_size(std::optional<PixelSize> shown) {
  return shown && shown->width > 0 && shown->height > 0;
}

// Takes the smaller value side by side: 800 x 600 decoded and 1920 x 500 shown gives 800 x 500.
// Enlarging is thus never counted here.
PixelSize held_size(PixelSize decoded, std::optional<PixelSize> shown) {
  if (!is_shown_size(shown)) return decoded;
  return {std::min(decoded.width, shown->width), std::min(decoded.height, shown->height)};
}

// Each side is cut independently: 4000 x 3000 with a visible 1920 x 0 gives 1920 x 3000.
PixelSize cropped_size(PixelSize own, PixelSize visible) {
  return {visible.width > 0 ? std::min(own.width, visible.width) : own.width,
          visible.height > 0 ? std::min(own.height, visible.height) : own.height};
}

cairo_surface_t* new_image_surface(const std::string& path, cairo_format_t format, int width,
                                   int height) {
  cairo_surface_t* surface = cairo_image_surface_create(format, width, height);
  // cairo reports failure through the status of the object it returns, not by a null pointer. The
  // reason is copied before that object is destroyed.
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
    std::string reason = cairo_status_to_string(cairo_surface_status(surface));
    cairo_surface_destroy(surface);
    fail_picture(path, "no memory for its pixels (" + reason + ")");
  }
  return surface;
}

std::shared_ptr<const CairoPicture> load_picture_file(const std::string& path,
                                                      std::optional<PixelSize> shown_size,
                                                      PixelSize visible) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) fail_picture(path, open_error(errno));
  // On Linux fopen can open a folder for reading and only the read fails, so it is caught here
  // with a clearer message.
  if (S_ISDIR(info.st_mode)) fail_picture(path, "it is a folder, not a file");

  File file(std::fopen(path.c_str(), "rb"));
  if (!file) fail_picture(path, open_error(errno));

  std::array<unsigned char, 8> head{};
  std::size_t got = std::fread(head.data(), 1, head.size(), file.get());
  if (std::ferror(file.get())) fail_picture(path, open_error(errno));
  if (got == 0) fail_picture(path, "the file is empty");
  // The decoder must see the file from its first byte, signature included.
  std::rewind(file.get());

  DecodedPicture decoded;
  if (starts_with(head, got, {0xFF, 0xD8, 0xFF})) {
    decoded = decode_jpeg(file.get(), path, shown_size, visible);
  } else if (starts_with(head, got, {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'})) {
    decoded = decode_png(file.get(), path, shown_size, visible);
  } else {
    fail_picture(path, "it is not a JPEG or PNG picture");
  }
  // Wrapped before any scaling, so the decoded surface is released even if making the scaled one
  // throws.
  auto picture =
      std::make_shared<CairoPicture>(decoded.own_width, decoded.own_height, decoded.surface);

  if (is_shown_size(shown_size)) {
    PixelSize size = *shown_size;
    bool same = size.width == picture->surface_width() && size.height == picture->surface_height();
    // A shown size too large to hold is left to the painter to scale at
    // drawing time, which only ever touches the pixels on screen.
    bool holdable = size.width <= max_side && size.height <= max_side &&
                    4LL * size.width * size.height <= max_bytes;
    if (!same && holdable) {
      cairo_surface_t* scaled = scaled_to(path, picture->surface(), size);
      // Replacing the pointer frees the unscaled surface, which is no longer needed once the
      // scaled copy is painted. The picture's own size is carried over unchanged.
      picture = std::make_shared<CairoPicture>(decoded.own_width, decoded.own_height, scaled);
    }
  }
  return picture;
}

}  // namespace splashlaunch
