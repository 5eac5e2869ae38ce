// Pango, loaded on first need. The splash only needs the text stack when it
// shows a caption (or a failure), and loading it with the program costs some
// forty shared libraries before main() runs; so the program links none of it
// and opens libpangocairo with dlopen instead. The headers still give the
// types, the table below the functions.
#pragma once

#include <pango/pangocairo.h>

namespace splashlaunch {

struct TextLibrary {
#define SPLASHLAUNCH_TEXT_FUNCTION(name) decltype(&::name) name = nullptr;
#include "platform/linux/text_functions.inc"
#undef SPLASHLAUNCH_TEXT_FUNCTION
};

// The loaded library; throws Failure when it cannot be loaded. Safe to call
// from any thread; the library is loaded once.
const TextLibrary& text_library();

}  // namespace splashlaunch
