#include "platform/linux/text_library.h"

#include <dlfcn.h>

#include <string>

#include "app/failure.h"

namespace splashlaunch {

namespace {

// libpangocairo brings Pango, GObject and GLib in with it, so every symbol
// is found through its handle.
constexpr const char* library_name = "libpangocairo-1.0.so.0";

struct Loaded {
  TextLibrary functions;
  std::string error;
};

template <typename Function>
void resolve(void* handle, Function& slot, const char* name, std::string& error) {
  slot = reinterpret_cast<Function>(dlsym(handle, name));
  if (!slot && error.empty()) error = std::string("it has no function ") + name;
}

Loaded load() {
  Loaded loaded;
  // Never closed: fonts and types it registers live as long as the process.
  void* handle = dlopen(library_name, RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    const char* why = dlerror();
    loaded.error = why ? why : "dlopen failed";
    return loaded;
  }
  TextLibrary& f = loaded.functions;
#define SPLASHLAUNCH_TEXT_FUNCTION(name) resolve(handle, f.name, #name, loaded.error);
#include "platform/linux/text_functions.inc"
#undef SPLASHLAUNCH_TEXT_FUNCTION
  return loaded;
}

}  // namespace

const TextLibrary& text_library() {
  static const Loaded loaded = load();
  if (!loaded.error.empty()) {
    throw Failure(std::string("Text cannot be drawn: the library ") + library_name +
                  " could not be loaded (" + loaded.error + ").");
  }
  return loaded.functions;
}

}  // namespace splashlaunch
