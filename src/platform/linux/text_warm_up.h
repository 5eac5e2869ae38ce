// The text stack started early. Loading Pango and starting fontconfig take
// longer than everything else before the splash's first frame, so once the
// start sequence knows a caption will be shown, a thread loads them and
// finds the caption's font while the picture is decoded and the window is
// made. The thread touches no X connection.
#pragma once

#include <pango/pangocairo.h>

#include "splash/scene.h"

namespace splashlaunch {

// Starts the warm-up for captions drawn like `text` (its font matters, not
// its place). A second call while one runs does nothing.
void start_text_warm_up(const Element& text);

// Waits for the warm-up and hands over the font map it filled (the caller
// unrefs it); nullptr when none was started or it failed, in which case the
// caller meets the same fault itself and reports it. Safe from any thread,
// once or many times.
PangoFontMap* finish_text_warm_up();

}  // namespace splashlaunch
