/*
 * Opens fontconfig and FreeType at run time and looks up each function listed in
 * glyph_functions.inc by name. One missing library or function makes the whole table unusable, and
 * glyph_library returns nullptr.
 */
#include "platform/linux/glyph_library.h"

#include <dlfcn.h>

namespace splashlaunch {

namespace {

template <typename Function>
void resolve(void* handle, Function& slot, const char* name, bool& complete) {
  // dlsym must not get a null handle, which can mean the default search order rather than a failed
  // load.
  slot = handle ? reinterpret_cast<Function>(dlsym(handle, name)) : nullptr;
  if (!slot) complete = false;
}

struct Loaded {
  GlyphLibrary functions;
  bool complete = true;
};

Loaded load() {
  Loaded loaded;
  // Never closed: faces opened through them live as long as the process.
  void* fontconfig = dlopen("libfontconfig.so.1", RTLD_NOW | RTLD_LOCAL);
  void* freetype = dlopen("libfreetype.so.6", RTLD_NOW | RTLD_LOCAL);
  GlyphLibrary& f = loaded.functions;
#define SPLASHLAUNCH_GLYPH_FUNCTION(library, name) resolve(library, f.name, #name, loaded.complete);
#include "platform/linux/glyph_functions.inc"
#undef SPLASHLAUNCH_GLYPH_FUNCTION
  return loaded;
}

}  // namespace

const GlyphLibrary* glyph_library() {
  static const Loaded loaded = load();
  return loaded.complete ? &loaded.functions : nullptr;
}

}  // namespace splashlaunch
