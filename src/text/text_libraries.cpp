/*
 * Opens the text libraries with dlopen and fills one table of function pointers from them. A
 * failure is recorded as text while loading, and text_libraries() turns it into a Failure on each
 * call. Callers get the table only when every listed function was found.
 */
#include "text/text_libraries.h"

#include <dlfcn.h>

#include <string>

#include "app/failure.h"

namespace splashlaunch {

namespace {

struct Library {
  explicit Library(const char* name) : file(name) {}
  const char* file;
  void* handle = nullptr;
  std::string why;  // dlerror() when it could not be loaded
};

struct Loaded {
  TextLibraries functions;
  std::string error;
};

template <typename Function>
void resolve(const Library& library, Function& slot, const char* name, std::string& error) {
  // The first error stays, so the message names the earliest entry that failed.
  if (!error.empty()) return;
  if (!library.handle) {
    error =
        std::string("the library ") + library.file + " could not be loaded (" + library.why + ")";
    return;
  }
  slot = reinterpret_cast<Function>(dlsym(library.handle, name));
  if (!slot) error = std::string("the library ") + library.file + " has no function " + name;
}

Loaded load() {
  Loaded loaded;
  // Never closed: fonts and faces opened through them live as long as the
  // process. HarfBuzz finds the same FreeType, which it links itself.
  Library fontconfig("libfontconfig.so.1"), freetype("libfreetype.so.6"),
      harfbuzz("libharfbuzz.so.0"), fribidi("libfribidi.so.0"), unibreak("libunibreak.so.1");
  for (Library* l : {&fontconfig, &freetype, &harfbuzz, &fribidi, &unibreak}) {
    l->handle = dlopen(l->file, RTLD_NOW | RTLD_LOCAL);
    if (!l->handle) {
      const char* why = dlerror();
      l->why = why ? why : "dlopen failed";
    }
  }
  TextLibraries& f = loaded.functions;
// Each entry's library must be the name of a local variable above; its name serves as both table
// slot and exported symbol.
#define SPLASHLAUNCH_TEXT_FUNCTION(library, name) resolve(library, f.name, #name, loaded.error);
#include "text/text_functions.inc"
#undef SPLASHLAUNCH_TEXT_FUNCTION
  // Skipped after an error, as its pointer may still be unset.
  if (loaded.error.empty()) f.init_linebreak();
  return loaded;
}

}  // namespace

const TextLibraries& text_libraries() {
  // Initialized once even when threads race here; a failed load is not retried.
  static const Loaded loaded = load();
  if (!loaded.error.empty()) throw Failure("Text cannot be drawn: " + loaded.error + ".");
  return loaded.functions;
}

}  // namespace splashlaunch
