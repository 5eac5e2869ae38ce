/*
 * Works the width out afresh from the tick count; a negative track counts as 0, because clamp
 * needs ordered bounds.
 */
#include "splash/progress.h"

#include <algorithm>
#include <cmath>

namespace splashlaunch {

double progress_bar_width(double step, double ticks, double track_width, double twips_per_pixel) {
  double width = std::clamp(step * (ticks + 1), 0.0, std::max(track_width, 0.0));
  return std::round(width / twips_per_pixel) * twips_per_pixel;
}

}  // namespace splashlaunch
