// A caption as coverage: how much of each pixel of the text rectangle the
// glyphs (and the mnemonic underlines) cover. The painter blends the text
// colour through it, so the text stack is needed only to make the mask,
// which can happen on any thread, while the rest of the frame needs none.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "splash/scene.h"

namespace splashlaunch {

// Everything that decides a caption's pixels.
struct CaptionRequest {
  std::string text;  // as the element holds it, '&' mnemonics and all
  std::string face;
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


// Lays the caption out as DrawText with word breaks does (wrapped at spaces
// and at its own line breaks, ampersands underlined) and rasterizes it:
// with fontconfig and FreeType alone when the text allows (glyph_text.h),
// else with Pango. Throws Failure when no text library can be loaded.
CoverageMask render_caption(const CaptionRequest& request);

// The same through Pango alone: any script, fonts found by fallback.
CoverageMask render_caption_pango(const CaptionRequest& request);

}  // namespace splashlaunch
