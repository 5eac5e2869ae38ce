// Pango and cairo, loaded on first need. The splash needs them only for a
// caption its own glyph path cannot draw, or for a failure, and loading
// them with the program costs some forty shared libraries before main()
// runs; so the program links none of it and opens libpangocairo (which
// brings cairo) with dlopen instead. The headers still give the types, the
// table below the functions.
#pragma once

#include <cairo-xlib.h>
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
