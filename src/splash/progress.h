// The progress bar's width, worked out from the number of ticks.
#pragma once

namespace splashlaunch {

// The bar's width in twips after `ticks` ticks, on whole device pixels: one
// `step` to begin with and one more for each tick, snapped once, so the
// rounding of one tick never carries into the next. It reaches the track's
// width exactly when step × (ticks + 1) does, and never passes it.
double progress_bar_width(double step, double ticks, double track_width, double twips_per_pixel);

}  // namespace splashlaunch
