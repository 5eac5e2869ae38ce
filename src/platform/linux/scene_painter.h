// Draws a Scene with cairo. The same code paints the splash window and, in
// tools, an image surface with no display at all, so both show one frame.
#pragma once

#include <cairo.h>

#include "splash/scene.h"

namespace splashlaunch {

// Paints the whole window of `scene` onto `cr`, whose origin is the window's
// top-left pixel: the background, then each visible element from the
// bottommost to the topmost, all cut at the window's edges. Pictures must
// have come from load_picture_file; `cr`'s state is left as it was found.
void paint_scene(cairo_t* cr, const Scene& scene);

// Window size in whole pixels, never smaller than 1 x 1.
int window_pixel_width(const Scene& scene);
int window_pixel_height(const Scene& scene);

}  // namespace splashlaunch
