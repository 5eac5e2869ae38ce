// A launcher folder for splashcheck's tests: the settings written by the
// unit tests' fixture, a picture drawn with cairo, and a readme to open.
// Test code only.
#pragma once

#include <cairo.h>

#include <fstream>
#include <map>
#include <string>

#include "settings_fixture.h"

namespace splashlaunch::testing {

// A plain picture of the given size, as a PNG (the loader goes by content,
// so it may be called splash.jpg).
inline void write_picture(const std::string& path, int width, int height) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
  cairo_t* cr = cairo_create(s);
  cairo_set_source_rgb(cr, 0.1, 0.3, 0.6);
  cairo_paint(cr);
  cairo_destroy(cr);
  cairo_surface_write_to_png(s, path.c_str());
  cairo_surface_destroy(s);
}

// The fixture's working items, run as a command line so that no file
// opener needs to be installed: cat readme.txt, from the folder itself.
inline std::map<int, std::string> checkable_items() {
  std::map<int, std::string> items = default_items();
  items[6] = "\"cat\"";
  items[48] = "\"with shell\"";
  return items;
}

struct CheckFolder {
  TempLauncher launcher{"splashcheck"};

  explicit CheckFolder(const std::map<int, std::string>& items, int count = 48) {
    launcher.write(settings_text(items, count));
    write_picture((launcher.content() / "splash.jpg").string(), 400, 300);
    std::ofstream(launcher.root() / "readme.txt") << "read me\n";
  }
};

}  // namespace splashlaunch::testing
