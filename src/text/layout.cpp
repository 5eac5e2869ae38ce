#include "text/layout.h"

#include <algorithm>
#include <cstddef>
#include <string_view>

#include "app/failure.h"
#include "settings/encoding.h"
#include "splash/mnemonic.h"

namespace splashlaunch {

namespace {

// What the lines are made of: one paragraph (the text between two line
// breaks), with what each of its characters was found to be.
struct Paragraph {
  std::vector<char32_t> text;
  std::vector<bool> underlined;
  std::vector<FriBidiLevel> levels;  // odd: right to left
  std::vector<hb_script_t> scripts;  // every character's, its neighbours' for those of none
  std::vector<ChosenFont> fonts;
  std::vector<char> breaks;  // libunibreak's verdict on the place after each character
};

// Runs of one font, direction and script: what HarfBuzz shapes in one go.
struct Run {
  std::size_t begin = 0, end = 0;
};

struct ShapedGlyph {
  unsigned index = 0;
  std::size_t cluster = 0;                   // the first character it shows, in the paragraph
  int advance = 0;                           // whole pixels
  hb_position_t x_offset = 0, y_offset = 0;  // 26.6
};

std::size_t utf8_length(char32_t c) { return c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4; }

// The code points of `text`; each byte that is not strict UTF-8 shows as
// U+FFFD, as Windows shows what it cannot convert.
std::vector<CodePoint> decode(std::string_view text) {
  std::vector<CodePoint> chars;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t first = chars.size();
    bool complete = decode_utf8(text.substr(at), chars);
    for (std::size_t i = first; i < chars.size(); ++i) chars[i].byte += at;
    if (complete) break;
    std::size_t bad =
        chars.size() > first ? chars.back().byte + utf8_length(chars.back().code) : at;
    chars.push_back({0xFFFD, bad});
    at = bad + 1;
  }
  return chars;
}

bool is_white(const TextLibraries& t, char32_t c) {
  return t.hb_unicode_general_category(t.hb_unicode_funcs_get_default(), c) ==
         HB_UNICODE_GENERAL_CATEGORY_SPACE_SEPARATOR;
}

// Scripts whose words are not set apart by spaces: a line may break between
// their characters wherever the line-breaking rules allow it.
bool written_without_spaces(hb_script_t s) {
  return s == HB_SCRIPT_HAN || s == HB_SCRIPT_HIRAGANA || s == HB_SCRIPT_KATAKANA ||
         s == HB_SCRIPT_BOPOMOFO || s == HB_SCRIPT_YI;
}

class Layouter {
 public:
  Layouter(const TextLibraries& t, Fonts& fonts, const CaptionRequest& request)
      : t_(t), fonts_(fonts), request_(request), unicode_(t.hb_unicode_funcs_get_default()) {}

  TextLayout run() {
    primary_ = fonts_.primary(request_.face, request_.bold, request_.pixel_size);
    if (!primary_.face) {
      throw Failure("Text cannot be drawn: fontconfig finds no font for " + quoted(request_.face) +
                    ".");
    }
    TextLayout layout;
    const FT_Face face = primary_.face->ft;
    const FT_Size_Metrics& metrics = face->size->metrics;
    layout.ascent = static_cast<int>((metrics.ascender + 63) >> 6);
    layout.line_height =
        std::max(1, static_cast<int>((metrics.ascender - metrics.descender + 63) >> 6));
    // The underline as the font's post table places it (FreeType gives the
    // line's centre), in pixels below the baseline.
    double per_unit = request_.pixel_size / face->units_per_EM;
    layout.underline_thickness = std::max(1.0, face->underline_thickness * per_unit);
    layout.underline_top = -(face->underline_position * per_unit) - layout.underline_thickness / 2;

    MnemonicText shown;
    if (request_.mnemonics) {
      shown = parse_mnemonic(request_.text);
    } else {
      shown.text = request_.text;
    }
    std::vector<CodePoint> chars = decode(shown.text);
    auto underlined = [&](std::size_t byte) {
      return std::any_of(shown.underlined.begin(), shown.underlined.end(),
                         [&](const UnderlinedRange& u) { return byte >= u.start && byte < u.end; });
    };
    Paragraph p;
    for (std::size_t i = 0; i <= chars.size(); ++i) {
      char32_t c = i < chars.size() ? chars[i].code : '\n';
      if (c == '\r' || c == '\n') {
        lay_out_paragraph(p, layout);
        p = Paragraph();
        if (c == '\r' && i + 1 < chars.size() && chars[i + 1].code == '\n') ++i;
        continue;
      }
      // Tabs and other controls take the room of a space, as they have
      // no glyph of their own.
      if (c < 0x20 || (c >= 0x7F && c < 0xA0)) c = ' ';
      p.text.push_back(c);
      p.underlined.push_back(underlined(chars[i].byte));
    }
    return layout;
  }

 private:
  void lay_out_paragraph(Paragraph& p, TextLayout& layout) {
    if (p.text.empty()) {
      layout.lines.emplace_back();
      return;
    }
    analyse(p);
    std::vector<int> advances(p.text.size(), 0);
    std::vector<bool> cluster_start(p.text.size(), false);
    for (const Run& run : runs(p, 0, p.text.size())) {
      for (const ShapedGlyph& g : shape(p, run, 0, p.text.size())) {
        advances[g.cluster] += g.advance;
        cluster_start[g.cluster] = true;
      }
    }
    std::size_t start = 0, n = p.text.size();
    while (start < n) {
      std::size_t end = line_end(p, advances, cluster_start, start);
      std::size_t shown = end;
      while (shown > start && is_white(t_, p.text[shown - 1])) --shown;
      layout.lines.push_back(line(p, start, shown));
      start = end;
    }
  }

  // Where the line that starts at `start` ends: after the last place that
  // fits the width where a line may break at a space (or, in a script
  // written without spaces, between characters); when there is none, after
  // the last whole cluster that fits, and at least one.
  std::size_t line_end(const Paragraph& p, const std::vector<int>& advances,
                       const std::vector<bool>& cluster_start, std::size_t start) const {
    const std::size_t n = p.text.size();
    long long width = 0, inked = 0;  // inked: up to the last character that is not a space
    std::size_t fitting_break = 0, fitting_cluster = 0;
    for (std::size_t i = start; i < n; ++i) {
      width += advances[i];
      if (!is_white(t_, p.text[i])) inked = width;
      if (inked > request_.width) break;
      if (i + 1 == n) return n;
      if (cluster_start[i + 1]) fitting_cluster = i + 1;
      bool allowed = p.breaks[i] == LINEBREAK_ALLOWBREAK || p.breaks[i] == LINEBREAK_MUSTBREAK;
      if (allowed && (is_white(t_, p.text[i]) || written_without_spaces(p.scripts[i]) ||
                      written_without_spaces(p.scripts[i + 1]))) {
        fitting_break = i + 1;
      }
    }
    if (fitting_break > start) return fitting_break;
    if (fitting_cluster > start) return fitting_cluster;
    std::size_t next = start + 1;
    while (next < n && !cluster_start[next]) ++next;
    return next;
  }

  // Bidi levels, scripts, fonts and break opportunities of the paragraph.
  void analyse(Paragraph& p) {
    const std::size_t n = p.text.size();
    const auto* text = reinterpret_cast<const FriBidiChar*>(p.text.data());
    std::vector<FriBidiCharType> types(n);
    std::vector<FriBidiBracketType> brackets(n);
    p.levels.assign(n, 0);
    t_.fribidi_get_bidi_types(text, static_cast<FriBidiStrIndex>(n), types.data());
    t_.fribidi_get_bracket_types(text, static_cast<FriBidiStrIndex>(n), types.data(),
                                 brackets.data());
    // Left to right, as DrawText reads a paragraph unless told otherwise;
    // right-to-left words within it are still shown right to left.
    FriBidiParType direction = FRIBIDI_PAR_LTR;
    if (t_.fribidi_get_par_embedding_levels_ex(types.data(), brackets.data(),
                                               static_cast<FriBidiStrIndex>(n), &direction,
                                               p.levels.data()) == 0) {
      p.levels.assign(n, 0);
    }

    p.scripts.resize(n);
    hb_script_t last = HB_SCRIPT_COMMON;
    for (std::size_t i = 0; i < n; ++i) {
      hb_script_t s = t_.hb_unicode_script(unicode_, p.text[i]);
      if (s == HB_SCRIPT_COMMON || s == HB_SCRIPT_INHERITED || s == HB_SCRIPT_UNKNOWN) s = last;
      p.scripts[i] = last = s;
    }
    // Characters before the first of a script belong to its run.
    for (std::size_t i = n; i-- > 1;) {
      if (p.scripts[i - 1] == HB_SCRIPT_COMMON) p.scripts[i - 1] = p.scripts[i];
    }

    p.fonts.resize(n);
    for (std::size_t i = 0; i < n; ++i) p.fonts[i] = font_for(p, i);

    p.breaks.assign(n, LINEBREAK_NOBREAK);
    std::vector<utf32_t> for_breaks(p.text.begin(), p.text.end());
    for (utf32_t& c : for_breaks) c = breakable(c);
    t_.set_linebreaks_utf32(for_breaks.data(), n, nullptr, p.breaks.data());
  }

  // Debian's libunibreak (1.1) aborts on two kinds of character: U+FFFF,
  // which it takes for the end of the text, and the regional indicators of
  // flags, which are newer than it. It is given a stand-in that breaks as
  // they do for a caption: only at a space, as a letter.
  static utf32_t breakable(char32_t c) {
    if (c == 0xFFFF) return 0xFFFD;
    if (c >= 0x1F1E6 && c <= 0x1F1FF) return 'A';
    return c;
  }

  bool has(const ChosenFont& font, char32_t c) const {
    return font.face && t_.FT_Get_Char_Index(font.face->ft, c) != 0;
  }

  // Marks and the characters common to all scripts stay in the font of the
  // character before them when it has them; the rest are in the request's
  // font, or else in the first of fontconfig's fallbacks that has them, or
  // else (no font has them) in the request's font as its missing glyph.
  ChosenFont font_for(const Paragraph& p, std::size_t i) const {
    char32_t c = p.text[i];
    if (i > 0 && !(p.fonts[i - 1] == primary_)) {
      hb_script_t own = t_.hb_unicode_script(unicode_, c);
      if ((own == HB_SCRIPT_COMMON || own == HB_SCRIPT_INHERITED) && has(p.fonts[i - 1], c)) {
        return p.fonts[i - 1];
      }
    }
    if (has(primary_, c)) return primary_;
    ChosenFont other = fonts_.fallback(request_.face, request_.bold, request_.pixel_size, c);
    return other.face ? other : primary_;
  }

  // [begin, end) of the paragraph in runs, in the order of the text.
  static std::vector<Run> runs(const Paragraph& p, std::size_t begin, std::size_t end) {
    std::vector<Run> out;
    for (std::size_t i = begin; i < end; ++i) {
      if (out.empty() || !(p.fonts[i] == p.fonts[i - 1]) || p.levels[i] != p.levels[i - 1] ||
          p.scripts[i] != p.scripts[i - 1]) {
        out.push_back({i, i});
      }
      out.back().end = i + 1;
    }
    return out;
  }

  // The run's glyphs in the order they are shown, shaped with the text of
  // [context_begin, context_end) around it (its line, or its paragraph).
  std::vector<ShapedGlyph> shape(const Paragraph& p, const Run& run, std::size_t context_begin,
                                 std::size_t context_end) const {
    hb_buffer_t* buffer = t_.hb_buffer_create();
    const auto* text = reinterpret_cast<const std::uint32_t*>(p.text.data()) + context_begin;
    t_.hb_buffer_add_utf32(buffer, text, static_cast<int>(context_end - context_begin),
                           static_cast<unsigned>(run.begin - context_begin),
                           static_cast<int>(run.end - run.begin));
    t_.hb_buffer_set_direction(buffer,
                               p.levels[run.begin] % 2 ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
    t_.hb_buffer_set_script(buffer, p.scripts[run.begin]);
    unsigned flags = HB_BUFFER_FLAG_DEFAULT;
    if (run.begin == context_begin) flags |= HB_BUFFER_FLAG_BOT;
    if (run.end == context_end) flags |= HB_BUFFER_FLAG_EOT;
    t_.hb_buffer_set_flags(buffer, static_cast<hb_buffer_flags_t>(flags));
    t_.hb_shape(p.fonts[run.begin].face->hb, buffer, nullptr, 0);
    unsigned count = 0;
    hb_glyph_info_t* infos = t_.hb_buffer_get_glyph_infos(buffer, &count);
    hb_glyph_position_t* positions = t_.hb_buffer_get_glyph_positions(buffer, &count);
    std::vector<ShapedGlyph> glyphs(count);
    for (unsigned g = 0; g < count; ++g) {
      glyphs[g].index = infos[g].codepoint;
      glyphs[g].cluster = context_begin + infos[g].cluster;
      // Whole-pixel advances, as GDI's: every glyph starts on a pixel.
      glyphs[g].advance = (positions[g].x_advance + 32) >> 6;
      glyphs[g].x_offset = positions[g].x_offset;
      glyphs[g].y_offset = positions[g].y_offset;
    }
    t_.hb_buffer_destroy(buffer);
    return glyphs;
  }

  // Characters [begin, end) of the paragraph as one line: shaped on their
  // own, runs in the order they are shown (bidi rule L2).
  LaidLine line(const Paragraph& p, std::size_t begin, std::size_t end) const {
    LaidLine out;
    std::vector<Run> order = runs(p, begin, end);
    int highest = 0, lowest_odd = FRIBIDI_BIDI_MAX_EXPLICIT_LEVEL + 2;
    for (const Run& r : order) {
      highest = std::max<int>(highest, p.levels[r.begin]);
      if (p.levels[r.begin] % 2) lowest_odd = std::min<int>(lowest_odd, p.levels[r.begin]);
    }
    for (int level = highest; level >= lowest_odd; --level) {
      for (std::size_t i = 0; i < order.size();) {
        if (p.levels[order[i].begin] < level) {
          ++i;
          continue;
        }
        std::size_t j = i;
        while (j < order.size() && p.levels[order[j].begin] >= level) ++j;
        std::reverse(order.begin() + static_cast<std::ptrdiff_t>(i),
                     order.begin() + static_cast<std::ptrdiff_t>(j));
        i = j;
      }
    }
    int pen = 0;
    for (const Run& r : order) {
      for (const ShapedGlyph& g : shape(p, r, begin, end)) {
        PlacedGlyph placed;
        placed.font = p.fonts[r.begin];
        placed.index = g.index;
        placed.x = pen + ((g.x_offset + 32) >> 6);
        placed.y = (g.y_offset + 32) >> 6;
        out.glyphs.push_back(placed);
        if (p.underlined[g.cluster] && g.advance > 0) {
          if (!out.underlines.empty() && out.underlines.back().second == pen) {
            out.underlines.back().second = pen + g.advance;
          } else {
            out.underlines.emplace_back(pen, pen + g.advance);
          }
        }
        pen += g.advance;
      }
    }
    out.width = pen;
    return out;
  }

  const TextLibraries& t_;
  Fonts& fonts_;
  const CaptionRequest& request_;
  hb_unicode_funcs_t* unicode_;
  ChosenFont primary_;
};

}  // namespace

TextLayout lay_out(const TextLibraries& t, Fonts& fonts, const CaptionRequest& request) {
  return Layouter(t, fonts, request).run();
}

}  // namespace splashlaunch
