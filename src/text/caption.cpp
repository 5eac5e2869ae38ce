#include "text/caption.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <optional>

#include "app/failure.h"
#include "text/fonts.h"
#include "text/layout.h"

namespace splashlaunch {

namespace {

// Past these a text is drawn as nothing: nobody shows a glyph taller than
// a screen, nor a text rectangle of more pixels than several screens.
constexpr double largest_pixel_size = 2048;
constexpr std::int64_t largest_mask = std::int64_t{1} << 26;

// FreeType's and fontconfig's objects are not thread-safe, so the whole of
// a text is made under one lock, with the fonts it keeps.
struct Engine {
  std::mutex lock;
  std::optional<Fonts> fonts;
};

// Never destroyed: the fonts stay open for the life of the process, and
// another thread may still be drawing while the program exits.
Engine& engine() {
  static Engine* e = new Engine;
  return *e;
}

// The mask, addressed in the text rectangle's pixels: what lies outside
// the part the mask covers, or outside the rectangle, is cut.
class Canvas {
 public:
  Canvas(CoverageMask& mask, const CaptionRequest& r)
      : mask_(mask),
        left_(r.mask_left),
        top_(r.mask_top),
        min_x_(std::max<std::int64_t>(0, r.mask_left)),
        min_y_(std::max<std::int64_t>(0, r.mask_top)),
        max_x_(std::min<std::int64_t>(r.width, std::int64_t{r.mask_left} + mask.width)),
        max_y_(std::min<std::int64_t>(r.height, std::int64_t{r.mask_top} + mask.height)) {}

  // Adds coverage, saturating, as glyphs are added into one mask.
  void add(std::int64_t x, std::int64_t y, unsigned value) {
    if (std::uint8_t* p = at(x, y)) *p = static_cast<std::uint8_t>(std::min(255u, *p + value));
  }

  // Paints coverage over what is there, as a filled rectangle is.
  void over(std::int64_t x, std::int64_t y, unsigned value) {
    if (std::uint8_t* p = at(x, y)) {
      *p = static_cast<std::uint8_t>(*p + value - (*p * value + 127) / 255);
    }
  }

  // The visible columns and rows: [min_x, max_x) and [min_y, max_y).
  std::int64_t min_x() const { return min_x_; }
  std::int64_t max_x() const { return max_x_; }
  std::int64_t min_y() const { return min_y_; }
  std::int64_t max_y() const { return max_y_; }

 private:
  std::uint8_t* at(std::int64_t x, std::int64_t y) {
    if (x < min_x_ || y < min_y_ || x >= max_x_ || y >= max_y_) return nullptr;
    return &mask_.alpha[static_cast<std::size_t>(y - top_) * mask_.width +
                        static_cast<std::size_t>(x - left_)];
  }

  CoverageMask& mask_;
  std::int64_t left_, top_;
  std::int64_t min_x_, min_y_, max_x_, max_y_;
};

void draw_glyph(const TextLibraries& t, const PlacedGlyph& glyph, std::int64_t x,
                std::int64_t baseline, Canvas& canvas) {
  FT_Face face = glyph.font.face->ft;
  // Light hinting: fitted to the pixel grid vertically only, so the glyphs
  // keep the advances HarfBuzz placed them by. The font's own hints or none:
  // FreeType's autohinter would first study the whole font, which for a CJK
  // font costs milliseconds and megabytes before the first glyph.
  constexpr FT_Int32 hinting = FT_LOAD_TARGET_LIGHT | FT_LOAD_NO_AUTOHINT;
  if (t.FT_Load_Glyph(face, glyph.index, hinting | FT_LOAD_NO_BITMAP) != 0 &&
      t.FT_Load_Glyph(face, glyph.index, hinting) != 0) {
    return;
  }
  FT_GlyphSlot slot = face->glyph;
  if (glyph.font.embolden) t.FT_GlyphSlot_Embolden(slot);
  if (slot->format != FT_GLYPH_FORMAT_BITMAP &&
      t.FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0) {
    return;
  }
  const FT_Bitmap& b = slot->bitmap;
  bool grey = b.pixel_mode == FT_PIXEL_MODE_GRAY, mono = b.pixel_mode == FT_PIXEL_MODE_MONO;
  if (b.rows == 0 || b.width == 0 || !(grey || mono)) return;
  std::int64_t left = x + slot->bitmap_left, top = baseline - slot->bitmap_top;
  if (left >= canvas.max_x() || top >= canvas.max_y() || left + b.width <= canvas.min_x() ||
      top + b.rows <= canvas.min_y()) {
    return;
  }
  for (unsigned r = 0; r < b.rows; ++r) {
    std::int64_t y = top + r;
    if (y < canvas.min_y() || y >= canvas.max_y()) continue;
    const unsigned char* row =
        b.pitch >= 0 ? b.buffer + static_cast<std::ptrdiff_t>(r) * b.pitch
                     : b.buffer + static_cast<std::ptrdiff_t>(b.rows - 1 - r) * -b.pitch;
    for (unsigned c = 0; c < b.width; ++c) {
      unsigned value = grey ? row[c] : (row[c / 8] >> (7 - c % 8) & 1) * 255;
      if (value) canvas.add(left + c, y, value);
    }
  }
}

// An underline from x0 to x1 whose top is `top` pixels down and
// `thickness` thick: whole columns, rows covered in part.
void draw_underline(std::int64_t x0, std::int64_t x1, double top, double thickness,
                    Canvas& canvas) {
  x0 = std::max(x0, canvas.min_x());
  x1 = std::min(x1, canvas.max_x());
  if (x1 <= x0 || !(thickness > 0)) return;
  double bottom = top + thickness;
  std::int64_t first = std::max(canvas.min_y(), static_cast<std::int64_t>(std::floor(top)));
  std::int64_t last =
      std::min(canvas.max_y() - 1, static_cast<std::int64_t>(std::ceil(bottom)) - 1);
  for (std::int64_t y = first; y <= last; ++y) {
    double covered = std::min<double>(bottom, y + 1) - std::max<double>(top, y);
    auto value = static_cast<unsigned>(std::clamp(std::floor(covered * 256 + 0.5), 0.0, 255.0));
    if (value == 0) continue;
    for (std::int64_t x = x0; x < x1; ++x) canvas.over(x, y, value);
  }
}

// Where a line starts, for the alignment asked for; halves go right.
std::int64_t line_start(const CaptionRequest& request, int line_width) {
  std::int64_t room = std::int64_t{request.width} - line_width;
  switch (request.alignment) {
    case Alignment::right:
      return room;
    case Alignment::center:
      return room >= -1 ? (room + 1) / 2 : -((-(room + 1) + 1) / 2);
    case Alignment::left:
      break;
  }
  return 0;
}

bool drawable_size(const CaptionRequest& request) {
  return request.pixel_size > 0 && request.pixel_size <= largest_pixel_size;
}

// Runs `work` with the engine's fonts, under its lock.
template <typename Work>
auto with_fonts(Work work) {
  const TextLibraries& t = text_libraries();
  Engine& e = engine();
  std::lock_guard<std::mutex> hold(e.lock);
  if (!e.fonts) e.fonts.emplace(t);
  return work(t, *e.fonts);
}

}  // namespace

CoverageMask render_caption(const CaptionRequest& request) {
  CoverageMask out;
  out.width = std::max(request.mask_width, 0);
  out.height = std::max(request.mask_height, 0);
  if (std::int64_t{out.width} * out.height > largest_mask) {
    throw Failure("Text cannot be drawn: its rectangle is larger than any screen.");
  }
  out.alpha.assign(static_cast<std::size_t>(out.width) * out.height, 0);
  // Nothing of an empty rectangle or an empty text shows.
  if (out.alpha.empty() || request.width <= 0 || request.height <= 0 || request.text.empty() ||
      !drawable_size(request)) {
    return out;
  }
  with_fonts([&](const TextLibraries& t, Fonts& fonts) {
    TextLayout layout = lay_out(t, fonts, request);
    Canvas canvas(out, request);
    for (std::size_t n = 0; n < layout.lines.size(); ++n) {
      std::int64_t top = static_cast<std::int64_t>(n) * layout.line_height;
      if (top >= canvas.max_y()) break;
      std::int64_t baseline = top + layout.ascent;
      const LaidLine& line = layout.lines[n];
      std::int64_t x = line_start(request, line.width);
      for (const PlacedGlyph& glyph : line.glyphs) {
        if (x + glyph.x < canvas.max_x())
          draw_glyph(t, glyph, x + glyph.x, baseline - glyph.y, canvas);
      }
      for (auto [left, right] : line.underlines) {
        draw_underline(x + left, x + right, baseline + layout.underline_top,
                       layout.underline_thickness, canvas);
      }
    }
    return 0;
  });
  return out;
}

TextExtent measure_caption(const CaptionRequest& request) {
  if (!drawable_size(request)) return {};
  return with_fonts([&](const TextLibraries& t, Fonts& fonts) {
    TextLayout layout = lay_out(t, fonts, request);
    TextExtent extent;
    for (const LaidLine& line : layout.lines) extent.width = std::max(extent.width, line.width);
    extent.height = static_cast<int>(layout.lines.size()) * layout.line_height;
    return extent;
  });
}

}  // namespace splashlaunch
