// fontconfig, FreeType, HarfBuzz, FriBidi and libunibreak, loaded when the
// first text is drawn. Linked with the program they would be a dozen shared
// libraries (GLib among them) to find and relocate before main() runs, and
// the splash's picture would wait for them; a splash without a caption
// never loads them at all. The headers give the types, the table below the
// functions.
#pragma once

#include <fontconfig/fontconfig.h>
#include <fribidi.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SYNTHESIS_H
#include <hb-ft.h>
#include <hb.h>
#include <linebreak.h>

namespace splashlaunch {

struct TextLibraries {
#define SPLASHLAUNCH_TEXT_FUNCTION(library, name) decltype(&::name) name = nullptr;
#include "text/text_functions.inc"
#undef SPLASHLAUNCH_TEXT_FUNCTION
};

// The loaded libraries; throws Failure, naming the library, when one cannot
// be loaded or lacks a function. Safe to call from any thread; the
// libraries are loaded once.
const TextLibraries& text_libraries();

}  // namespace splashlaunch
