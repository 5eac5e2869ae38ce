#include "platform/linux/glyph_text.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "platform/linux/glyph_library.h"
#include "platform/linux/line_breaks.h"
#include "splash/mnemonic.h"

namespace splashlaunch {

namespace {

// Pango holds sizes and positions in 1/1024 pixel.
constexpr double pango_scale = 1024;
// Past these Pango draws the caption: nobody shows a glyph taller than a
// screen, nor a caption rectangle of more pixels than several screens.
constexpr double largest_pixel_size = 1000;
constexpr std::int64_t largest_mask = std::int64_t{1} << 26;

// ---------------------------------------------------------------- fonts

// One FreeType library and every face opened so far, by file and index.
// FreeType objects are not thread-safe, so the whole of a caption is made
// under the lock.
struct Fonts {
  std::mutex lock;
  bool started = false, usable = false;
  FT_Library library = nullptr;
  std::map<std::pair<std::string, int>, FT_Face> faces;  // nullptr: cannot be opened
};

Fonts& fonts() {
  static Fonts f;
  return f;
}

struct Match {
  std::string file;
  int index = 0;
  double pixel_size = 0;
  bool plain = false;  // drawn from the file as it is, no synthesis or transform
};

// The font Pango would choose first for the request, asked the same way.
Match match_font(const GlyphLibrary& g, const std::string& family, bool bold, double pixel_size) {
  Match m;
  FcPattern* pattern = g.FcPatternCreate();
  if (!pattern) return m;
  auto text = [](const std::string& s) { return reinterpret_cast<const FcChar8*>(s.c_str()); };
  g.FcPatternAddString(pattern, FC_FAMILY, text(family));
  g.FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  g.FcPatternAddInteger(pattern, FC_SLANT, FC_SLANT_ROMAN);
  g.FcPatternAddInteger(pattern, FC_WIDTH, FC_WIDTH_NORMAL);
  g.FcPatternAddDouble(pattern, FC_PIXEL_SIZE, pixel_size);
  g.FcPatternAddDouble(pattern, FC_SIZE, pixel_size * 72 / 96);
  g.FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  // cairo's font options, where the configuration has not set them.
  FcBool flag = FcFalse;
  int value = 0;
  if (g.FcPatternGetBool(pattern, FC_ANTIALIAS, 0, &flag) != FcResultMatch) {
    g.FcPatternAddBool(pattern, FC_ANTIALIAS, FcTrue);
  }
  if (g.FcPatternGetBool(pattern, FC_HINTING, 0, &flag) != FcResultMatch) {
    g.FcPatternAddBool(pattern, FC_HINTING, FcTrue);
  }
  if (g.FcPatternGetInteger(pattern, FC_HINT_STYLE, 0, &value) != FcResultMatch) {
    g.FcPatternAddInteger(pattern, FC_HINT_STYLE, FC_HINT_SLIGHT);
  }
  g.FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* found = g.FcFontMatch(nullptr, pattern, &result);
  g.FcPatternDestroy(pattern);
  if (!found) return m;

  FcChar8* file = nullptr;
  FcMatrix* matrix = nullptr;
  double size = 0;
  if (g.FcPatternGetString(found, FC_FILE, 0, &file) == FcResultMatch && file) {
    m.file = reinterpret_cast<const char*>(file);
    if (g.FcPatternGetInteger(found, FC_INDEX, 0, &m.index) != FcResultMatch) m.index = 0;
    m.pixel_size =
        g.FcPatternGetDouble(found, FC_PIXEL_SIZE, 0, &size) == FcResultMatch ? size : pixel_size;
    bool embolden = g.FcPatternGetBool(found, FC_EMBOLDEN, 0, &flag) == FcResultMatch && flag;
    bool transformed = g.FcPatternGetMatrix(found, FC_MATRIX, 0, &matrix) == FcResultMatch;
    // Unhinted or autohinted glyphs would differ from cairo's in ways not
    // worth following.
    bool unhinted = g.FcPatternGetBool(found, FC_HINTING, 0, &flag) == FcResultMatch && !flag;
    bool autohint = g.FcPatternGetBool(found, FC_AUTOHINT, 0, &flag) == FcResultMatch && flag;
    m.plain = !embolden && !transformed && !unhinted && !autohint;
  }
  g.FcPatternDestroy(found);
  return m;
}

FT_Face open_face(const GlyphLibrary& g, Fonts& f, const Match& m) {
  auto key = std::make_pair(m.file, m.index);
  auto it = f.faces.find(key);
  if (it != f.faces.end()) return it->second;
  FT_Face face = nullptr;
  if (g.FT_New_Face(f.library, m.file.c_str(), m.index, &face) != 0) face = nullptr;
  // Outline fonts only, with a Unicode map: bitmap strikes and symbol
  // encodings are Pango's to deal with.
  if (face && (!FT_IS_SCALABLE(face) || !face->charmap ||
               face->charmap->encoding != FT_ENCODING_UNICODE || face->units_per_EM == 0)) {
    face = nullptr;  // kept open, as the failure is remembered for good
  }
  f.faces.emplace(key, face);
  return face;
}

// ---------------------------------------------------------------- layout

constexpr FT_Int32 load_flags = FT_LOAD_TARGET_LIGHT | FT_LOAD_NO_BITMAP;

struct Glyph {
  FT_UInt index = 0;
  FT_Fixed design_advance = 0;         // font units
  FT_Pos ink_left = 0, ink_width = 0;  // 26.6, grid-fitted by the hinting
};

struct Line {
  std::size_t begin = 0, end = 0;  // indices into the characters
  std::int64_t x = 0;              // where the first glyph's origin is
  bool wrapped = false;            // ended by wrapping, not by a line break
};

class Caption {
 public:
  Caption(const GlyphLibrary& g, FT_Face face) : g_(g), face_(face) {}

  // Glyphs and advances of the shown characters; false when the font lacks
  // one or cannot load it.
  bool measure(const std::vector<Character>& chars) {
    glyphs_.resize(chars.size());
    runs_.assign(chars.size(), 0);
    int run = 0;
    for (std::size_t i = 0; i < chars.size(); ++i) {
      run = script_of(chars[i].code) ? script_of(chars[i].code) : run;
      runs_[i] = run;
    }
    // Characters before the first letter belong to its run.
    for (std::size_t i = chars.size(); i-- > 0;) {
      if (runs_[i] == 0 && i + 1 < chars.size()) runs_[i] = runs_[i + 1];
    }
    std::map<char32_t, Glyph> seen;
    for (std::size_t i = 0; i < chars.size(); ++i) {
      char32_t c = chars[i].code;
      if (c == '\n' || c == '\r') continue;
      auto it = seen.find(c);
      if (it == seen.end()) {
        Glyph glyph;
        glyph.index = g_.FT_Get_Char_Index(face_, c);
        if (glyph.index == 0) return false;
        if (g_.FT_Get_Advance(face_, glyph.index, FT_LOAD_NO_SCALE, &glyph.design_advance) != 0 ||
            g_.FT_Load_Glyph(face_, glyph.index, load_flags) != 0) {
          return false;
        }
        glyph.ink_left = face_->glyph->metrics.horiBearingX;
        glyph.ink_width = face_->glyph->metrics.width;
        it = seen.emplace(c, glyph).first;
      }
      glyphs_[i] = it->second;
    }
    return true;
  }

  // The width in whole pixels of character i followed by `next` (nothing
  // when that is `end`): the design advance and kerning scaled to 1/1024
  // pixel each as HarfBuzz scales them for Pango, then rounded together as
  // Pango rounds a shaped glyph's width.
  std::int64_t advance(std::size_t i, std::size_t next, std::size_t end) const {
    std::int64_t v = scale(glyphs_[i].design_advance);
    if (next < end && runs_[i] == runs_[next] && FT_HAS_KERNING(face_)) {
      FT_Vector kern{0, 0};
      if (g_.FT_Get_Kerning(face_, glyphs_[i].index, glyphs_[next].index, FT_KERNING_UNSCALED,
                            &kern) == 0) {
        v += scale(kern.x);
      }
    }
    return (v + 512) >> 10;
  }

  // Font units to 1/1024 pixel at the size set.
  void set_scale(double pixel_size) {
    mult_ = (static_cast<std::int64_t>(pixel_size * pango_scale) << 16) / face_->units_per_EM;
  }
  std::int64_t scale(std::int64_t design) const { return (design * mult_ + 32768) >> 16; }

  const Glyph& glyph(std::size_t i) const { return glyphs_[i]; }

 private:
  const GlyphLibrary& g_;
  FT_Face face_;
  std::vector<Glyph> glyphs_;
  std::vector<int> runs_;  // the script run each character is shaped in
  std::int64_t mult_ = 0;  // 16.16
};

// Pango's greedy wrapping of one paragraph, chars [begin, end), at `width`:
// each line takes as much as fits up to a break opportunity, a final space
// not counted; a line that cannot fit even to its first opportunity takes
// up to it regardless, and a word with no opportunity at all is not split.
void wrap_paragraph(const Caption& caption, const std::vector<Character>& chars, std::size_t begin,
                    std::size_t end, std::int64_t width, Alignment alignment,
                    std::vector<Line>& lines) {
  std::vector<Kind> kinds;
  for (std::size_t i = begin; i < end; ++i) kinds.push_back(kind_of(chars[i].code));
  std::vector<std::int64_t> widths;
  for (std::size_t i = begin; i < end; ++i) widths.push_back(caption.advance(i, i + 1, end));
  auto is_white = [&](std::size_t i) { return white(chars[i].code); };

  std::size_t start = begin;
  do {
    std::size_t stop = end;
    std::int64_t total = 0;
    for (std::size_t i = start; i < end; ++i) total += widths[i - begin];
    if (end > start && is_white(end - 1)) total -= widths[end - 1 - begin];
    if (total > width) {
      // The last opportunity that fits by the widths shaped in the
      // paragraph, or the first when none does.
      std::int64_t so_far = 0;
      std::vector<std::size_t> candidates;
      std::size_t fitting = 0;  // how many of the candidates fit so far
      for (std::size_t i = start; i < end; ++i) {
        std::int64_t extra = i > start && is_white(i - 1) ? -widths[i - 1 - begin] : 0;
        if (so_far + extra > width && !candidates.empty()) break;
        if (i > start && may_break_before(kinds, i - begin)) {
          candidates.push_back(i);
          if (so_far + extra <= width) fitting = candidates.size();
        }
        so_far += widths[i - begin];
      }
      // Shaped on its own the line may come out wider (a kerned space
      // before the break is not kerned at the end of a line); then an
      // earlier opportunity is tried.
      stop = candidates.empty() ? end : candidates.front();
      for (std::size_t c = fitting; c > 0; --c) {
        std::size_t at = candidates[c - 1];
        std::int64_t shaped = 0;
        for (std::size_t i = start; i < at; ++i) shaped += caption.advance(i, i + 1, at);
        if (is_white(at - 1)) shaped -= widths[at - 1 - begin];
        if (shaped <= width) {
          stop = at;
          break;
        }
      }
    }

    // The line as drawn: shaped on its own, so no kerning into the next
    // line, and a space it was wrapped after takes no room.
    std::int64_t line_width = 0;
    for (std::size_t i = start; i < stop; ++i) line_width += caption.advance(i, i + 1, stop);
    if (stop < end && is_white(stop - 1)) line_width -= caption.advance(stop - 1, stop, stop);
    Line line{start, stop, 0, stop < end};
    std::int64_t room = width - line_width;
    if (alignment == Alignment::right) {
      line.x = room;
    } else if (alignment == Alignment::center) {
      line.x = (room + 1) >= 0 ? (room + 1) / 2 : -((-(room + 1) + 1) / 2);  // halves up
    }
    lines.push_back(line);
    start = stop;
  } while (start < end);
}

// ---------------------------------------------------------------- pixels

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

bool draw_glyph(const GlyphLibrary& g, FT_Face face, FT_UInt index, std::int64_t pen_x,
                std::int64_t baseline, Canvas& canvas) {
  if (g.FT_Load_Glyph(face, index, load_flags) != 0) return false;
  FT_GlyphSlot slot = face->glyph;
  if (slot->format != FT_GLYPH_FORMAT_BITMAP &&
      g.FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0) {
    return false;
  }
  const FT_Bitmap& b = slot->bitmap;
  if (b.rows == 0 || b.width == 0) return true;
  if (b.pixel_mode != FT_PIXEL_MODE_GRAY || b.num_grays != 256) return false;
  std::int64_t left = pen_x + slot->bitmap_left, top = baseline - slot->bitmap_top;
  if (left >= canvas.max_x() || top >= canvas.max_y() || left + b.width <= canvas.min_x() ||
      top + b.rows <= canvas.min_y()) {
    return true;
  }
  for (unsigned r = 0; r < b.rows; ++r) {
    std::int64_t y = top + r;
    if (y < canvas.min_y() || y >= canvas.max_y()) continue;
    const unsigned char* row =
        b.pitch >= 0 ? b.buffer + static_cast<std::ptrdiff_t>(r) * b.pitch
                     : b.buffer + static_cast<std::ptrdiff_t>(b.rows - 1 - r) * -b.pitch;
    for (unsigned c = 0; c < b.width; ++c) {
      if (row[c]) canvas.add(left + c, y, row[c]);
    }
  }
  return true;
}

// A single underline from x0 to x1 whose top is `top` pixels down and
// `thickness` thick, as cairo fills such a rectangle: whole columns, rows
// covered in part.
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

// Underlined characters next to each other on a line. Pango's underline
// starts where the glyphs' ink or their advances do, whichever is further
// left, and is as wide as the wider of the two.
class Stretch {
 public:
  void add(std::int64_t pen, std::int64_t advance, const Glyph& glyph) {
    if (!started_) start_ = pen, ink_left_ = ink_right_ = pen * 64, started_ = true;
    if (glyph.ink_width > 0) {
      std::int64_t left = pen * 64 + glyph.ink_left;
      if (!inked_) ink_left_ = left, ink_right_ = left, inked_ = true;
      ink_left_ = std::min(ink_left_, left);
      ink_right_ = std::max(ink_right_, left + glyph.ink_width);
    }
    end_ = pen + advance;
  }

  void draw(double top, double thickness, Canvas& canvas) {
    if (!started_) return;
    std::int64_t ink_left = ink_left_ >> 6, ink_width = (ink_right_ - ink_left_ + 63) >> 6;
    std::int64_t left = std::min(start_, ink_left);
    draw_underline(left, left + std::max(end_ - start_, ink_width), top, thickness, canvas);
    *this = Stretch();
  }

 private:
  bool started_ = false, inked_ = false;
  std::int64_t start_ = 0, end_ = 0;
  std::int64_t ink_left_ = 0, ink_right_ = 0;  // 26.6
};

bool render(const CaptionRequest& request, CoverageMask& out) {
  out.width = std::max(request.mask_width, 0);
  out.height = std::max(request.mask_height, 0);
  out.alpha.clear();
  if (static_cast<std::int64_t>(out.width) * out.height > largest_mask) return false;
  out.alpha.assign(static_cast<std::size_t>(out.width) * out.height, 0);
  // Nothing of an empty rectangle shows.
  if (out.alpha.empty() || request.width <= 0 || request.height <= 0) return true;
  // Pango keeps the size in whole 1/1024 pixels.
  double pixel_size = std::trunc(request.pixel_size * pango_scale) / pango_scale;
  if (!(pixel_size > 0) || pixel_size > largest_pixel_size) return false;
  // A list of families, or none, is for Pango to resolve.
  if (request.face.empty() || request.face.find(',') != std::string::npos) return false;

  MnemonicText shown = parse_mnemonic(request.text);
  std::vector<Character> chars;
  if (!decode_utf8(shown.text, chars)) return false;
  for (const Character& c : chars) {
    if (c.code != '\n' && c.code != '\r' && !plain_character(c.code)) return false;
  }
  if (chars.empty()) return true;

  const GlyphLibrary* library = glyph_library();
  if (!library) return false;
  const GlyphLibrary& g = *library;
  Fonts& f = fonts();
  std::lock_guard<std::mutex> hold(f.lock);
  if (!f.started) {
    f.started = true;
    f.usable = g.FcInit() && g.FT_Init_FreeType(&f.library) == 0;
  }
  if (!f.usable) return false;

  Match match = match_font(g, request.face, request.bold, pixel_size);
  if (!match.plain || !(match.pixel_size > 0) || match.pixel_size > largest_pixel_size) {
    return false;
  }
  FT_Face face = open_face(g, f, match);
  if (!face) return false;
  // As cairo sets the size: 26.6 points at 72 dpi, i.e. pixels.
  auto size = static_cast<FT_F26Dot6>(match.pixel_size * 64.0 + 0.5);
  if (g.FT_Set_Char_Size(face, size, size, 0, 0) != 0) return false;

  Caption caption(g, face);
  caption.set_scale(match.pixel_size);
  if (!caption.measure(chars)) return false;

  // Pango's hinted line: the ascent and the whole height rounded up to
  // pixels, lines stacked with no gap.
  const FT_Size_Metrics& metrics = face->size->metrics;
  std::int64_t ascent = (metrics.ascender + 63) >> 6;
  std::int64_t line_height = (metrics.ascender - metrics.descender + 63) >> 6;
  if (line_height <= 0) return false;

  std::vector<Line> lines;
  std::size_t begin = 0;
  for (std::size_t i = 0; i <= chars.size(); ++i) {
    bool breaks = i == chars.size() || chars[i].code == '\n' || chars[i].code == '\r';
    if (!breaks) continue;
    wrap_paragraph(caption, chars, begin, i, request.width, request.alignment, lines);
    if (i + 1 < chars.size() && chars[i].code == '\r' && chars[i + 1].code == '\n') ++i;
    begin = i + 1;
  }

  // The underline's top and thickness, from the font's post table as Pango
  // takes them (FreeType's position is the line's centre).
  std::int64_t post_position = face->underline_position + face->underline_thickness / 2;
  double underline_top = -static_cast<double>(caption.scale(post_position)) / pango_scale;
  double underline_thickness =
      static_cast<double>(caption.scale(face->underline_thickness)) / pango_scale;
  auto underlined = [&](std::size_t i) {
    for (const UnderlinedRange& u : shown.underlined) {
      if (chars[i].byte >= u.start && chars[i].byte < u.end) return true;
    }
    return false;
  };

  Canvas canvas(out, request);
  for (std::size_t n = 0; n < lines.size(); ++n) {
    std::int64_t top = static_cast<std::int64_t>(n) * line_height;
    if (top >= canvas.max_y()) break;
    std::int64_t baseline = top + ascent;
    const Line& line = lines[n];
    std::int64_t pen = line.x;
    Stretch underline;
    for (std::size_t i = line.begin; i < line.end; ++i) {
      std::int64_t advance = caption.advance(i, i + 1, line.end);
      if (line.wrapped && i + 1 == line.end && white(chars[i].code)) advance = 0;
      const Glyph& glyph = caption.glyph(i);
      if (pen < canvas.max_x() && !white(chars[i].code) &&
          !draw_glyph(g, face, glyph.index, pen, baseline, canvas)) {
        return false;
      }
      if (underlined(i)) {
        underline.add(pen, advance, glyph);
      } else {
        underline.draw(baseline + underline_top, underline_thickness, canvas);
      }
      pen += advance;
    }
    underline.draw(baseline + underline_top, underline_thickness, canvas);
  }
  return true;
}

}  // namespace

bool render_caption_light(const CaptionRequest& request, CoverageMask& out) {
  try {
    return render(request, out);
  } catch (...) {  // std::bad_alloc, std::system_error from the lock
    return false;
  }
}

}  // namespace splashlaunch
