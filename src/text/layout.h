// A text broken into lines and shaped: where each glyph goes. The text
// engine's middle step, between the fonts and the pixels.
#pragma once

#include <vector>

#include "text/caption.h"
#include "text/fonts.h"

namespace splashlaunch {

struct PlacedGlyph {
  ChosenFont font;
  unsigned index = 0;  // in the font
  int x = 0, y = 0;    // its origin: pixels right of the line's start, up from the baseline
};

struct LaidLine {
  std::vector<PlacedGlyph> glyphs;
  // Underlined stretches of the line, [left, right) in the glyphs' pixels.
  std::vector<std::pair<int, int>> underlines;
  int width = 0;  // the advance of the whole line
};

struct TextLayout {
  std::vector<LaidLine> lines;
  // The first font's: lines are stacked line_height apart, the baseline
  // ascent below a line's top, the underline's top that far below it.
  int ascent = 0, line_height = 0;
  double underline_top = 0, underline_thickness = 0;
};

// The request's text (its rectangle's width, face, size, weight and
// mnemonics; not its alignment or mask) laid out. Throws Failure when no
// font can be found at all.
TextLayout lay_out(const TextLibraries& t, Fonts& fonts, const CaptionRequest& request);

}  // namespace splashlaunch
