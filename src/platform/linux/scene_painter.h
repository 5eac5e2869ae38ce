// Draws a Scene with cairo. The same code paints the splash window and, in
// tools, an image surface with no display at all, so both show one frame.
#pragma once

#include <cairo.h>
#include <pango/pangocairo.h>

#include "splash/scene.h"

namespace splashlaunch {

// Paints the whole window of `scene` onto `cr`, whose origin is the window's
// top-left pixel: the background, then each visible element from the
// bottommost to the topmost, all cut at the window's edges. Pictures must
// have come from load_picture_file; `cr`'s state is left as it was found.
struct PaintOptions {
  // false: text elements are painted without their glyphs (the fill only),
  // so the picture and the bars can be shown before the fonts are ready and
  // the full paint that follows changes nothing but the caption's pixels.
  bool captions = true;
  // Where the fonts come from; nullptr is the calling thread's default map.
  PangoFontMap* font_map = nullptr;
};
void paint_scene(cairo_t* cr, const Scene& scene, const PaintOptions& options = {});

// Whether painting `scene` draws any glyphs.
bool scene_has_captions(const Scene& scene);

// Finds the fonts of every caption in `scene` and lays it out once in
// `font_map`, so that a later paint_scene with that map finds them cached.
// Touches no display; may run on any thread, as long as nothing else uses
// `font_map` meanwhile.
void prepare_captions(const Scene& scene, PangoFontMap* font_map);

// Window size in whole pixels, never smaller than 1 x 1.
int window_pixel_width(const Scene& scene);
int window_pixel_height(const Scene& scene);

}  // namespace splashlaunch
