// fontconfig and FreeType, loaded on first need, for captions in the common
// scripts without the whole Pango stack (glyph_text.h). Like Pango
// (text_library.h) the program links neither; the headers give the types,
// the table below the functions.
#pragma once

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H

namespace splashlaunch {

struct GlyphLibrary {
#define SPLASHLAUNCH_GLYPH_FUNCTION(library, name) decltype(&::name) name = nullptr;
#include "platform/linux/glyph_functions.inc"
#undef SPLASHLAUNCH_GLYPH_FUNCTION
};

// The loaded libraries, or nullptr when either cannot be loaded or lacks a
// function (then Pango draws the captions). Safe to call from any thread;
// the libraries are loaded once.
const GlyphLibrary* glyph_library();

}  // namespace splashlaunch
