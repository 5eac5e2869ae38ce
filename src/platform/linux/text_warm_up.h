// The text stack started early. Loading the text libraries and finding the
// font take longer than everything else before the splash's first frame,
// so once the start sequence knows a caption will be shown, a thread does
// both while the picture is decoded and the window is made. The thread
// touches no X connection.
#pragma once

#include "splash/scene.h"

namespace splashlaunch {

// Starts the warm-up for captions drawn like `text` (its font matters, not
// its place). A second call while one runs does nothing.
void start_text_warm_up(const Element& text);

// Waits for the warm-up, if one was started. A fault it met is left for
// the caller to meet again and report. Safe from any thread, any number of
// times.
void finish_text_warm_up();

}  // namespace splashlaunch
