// Pictures of the splash, drawn by the launcher's own painter onto an image
// surface: the preview, and the caption's measure taken from it.
#pragma once

#include <string>

#include "splash/scene.h"

namespace splashlaunch::check {

// Writes `scene` as the launcher's window shows it to `png_path`; with
// `outline` each visible element's rectangle is drawn over it, labelled
// with the role it plays. `png_path` "-" is standard output. Throws Failure
// when the file cannot be written.
void write_preview(const Scene& scene, bool outline, const std::string& png_path);

struct CaptionFit {
  int needed_pixels = 0;     // height the wrapped caption's ink reaches
  int available_pixels = 0;  // height of the text element
  int lines_needed = 0;      // text_bar_lines that would hold it
};

// Paints the caption alone into an unbounded text area of the same width,
// with the painter's own text engine, and sees how far down it reaches.
CaptionFit measure_caption(const Scene& scene);

}  // namespace splashlaunch::check
