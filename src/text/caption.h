// Text as coverage: how much of each pixel of a text rectangle the glyphs
// (and the mnemonic underlines) cover. A painter blends the text colour
// through it, so the text libraries are needed only to make the mask, which
// can happen on any thread, while the rest of a frame needs none of them.
//
// One engine draws every text the program shows: the splash's captions,
// the failure report's message and splashcheck's labels. fontconfig finds
// the font and, character by character, a fallback for what it lacks;
// HarfBuzz shapes, FriBidi orders right-to-left text, libunibreak says
// where lines may break, FreeType draws the glyphs.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "splash/scene.h"

namespace splashlaunch {

// Everything that decides a text's pixels.
struct CaptionRequest {
  std::string text;  // UTF-8; what is not is drawn as U+FFFD
  // '&' marks the character after it as underlined, "&&" is one ampersand,
  // as in a caption; false shows every '&' as it is.
  bool mnemonics = true;
  std::string face;       // a fontconfig family: "Arial", "Sans"...
  double pixel_size = 0;  // the font's size in pixels: points * dpi / 72
  bool bold = false;
  Alignment alignment = Alignment::left;
  int width = 0, height = 0;  // the text rectangle; glyphs past it are cut
  // The part of the rectangle the mask covers, from its top-left pixel;
  // the rest lies off the window. Often all of it.
  int mask_left = 0, mask_top = 0, mask_width = 0, mask_height = 0;
  bool operator==(const CaptionRequest&) const = default;
};

// mask_width * mask_height coverage values, row by row, 0 to 255.
struct CoverageMask {
  int width = 0, height = 0;
  std::vector<std::uint8_t> alpha;
};

// Lays the text out as DrawText with word breaks does and rasterizes it:
// lines end at the text's own line breaks (CR, LF or both) and where the
// next word would not fit the rectangle's width, at a space or, in scripts
// written without spaces, between the characters that allow it; a word
// wider than the line is broken where it no longer fits. Lines start at the
// top, aligned as asked. Throws Failure when the text libraries cannot be
// loaded, no font at all can be found, or the mask would be larger than any
// screen. Safe to call from several threads; they take turns.
CoverageMask render_caption(const CaptionRequest& request);

// The size the laid-out text takes at the request's width: its widest line
// and the height of all its lines, in pixels. Throws as render_caption.
struct TextExtent {
  int width = 0, height = 0;
};
TextExtent measure_caption(const CaptionRequest& request);

}  // namespace splashlaunch
