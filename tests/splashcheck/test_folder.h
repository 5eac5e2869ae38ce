// A launcher folder for splashcheck's tests: the settings written by the
// unit tests' fixture, a plain picture, and a readme to open.
// Test code only.
#pragma once

#include <fstream>
#include <map>
#include <string>

#include "picture/png_writer.h"
#include "raster/pixel_image.h"
#include "raster/scene_painter.h"
#include "settings_fixture.h"

namespace splashlaunch::testing {

// A plain picture of the given size, as a PNG (the loader goes by content,
// so it may be called splash.jpg).
inline void write_picture(const std::string& path, int width, int height) {
  PixelImage picture(width, height, false);
  fill_pixels(picture, 0, 0, width, height, 0x994D1A);
  write_png_file(picture, path);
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
