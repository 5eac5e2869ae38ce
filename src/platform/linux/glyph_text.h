// Captions drawn with fontconfig and FreeType alone, for text in the scripts
// that need no shaping: a fraction of Pango's memory and start-up time. It
// lays a caption out as Pango does (caption_layout in caption_mask.cpp) and
// declines whatever it cannot draw the same way.
#pragma once

#include "platform/linux/caption_mask.h"

namespace splashlaunch {

// Fills `out` with the caption's coverage over the part of the rectangle
// the request names, mask_width x mask_height (no pixels when either is not
// positive, all blank when the rectangle is empty), and returns true; or returns
// false, leaving `out` unspecified, when the libraries cannot be loaded, no
// plain font matches, or the text needs what only Pango does: characters
// outside Latin, Greek and Cyrillic and their punctuation, combining marks,
// bidi or joining controls, tabs, characters the font lacks, invalid UTF-8.
// Never throws. Safe to call from several threads at once.
bool render_caption_light(const CaptionRequest& request, CoverageMask& out);

}  // namespace splashlaunch
