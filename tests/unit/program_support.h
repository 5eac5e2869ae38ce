// Settings given as items, read as the launcher reads them, and the layout
// of the fake platform's screen.
#pragma once

#include <cstring>
#include <map>
#include <memory>
#include <string>

#include "app/program.h"
#include "platform/null/null_platform.h"
#include "settings/list_reader.h"
#include "settings_fixture.h"
#include "splash/layout.h"

namespace splashlaunch::testing {

inline SplashSettings settings_of(const std::map<int, std::string>& items) {
  std::string text = settings_text(items);
  auto pos = std::make_shared<std::size_t>(0);
  ByteSource source = [text, pos](char* buffer, std::size_t size) {
    std::size_t n = std::min(size, text.size() - *pos);
    std::memcpy(buffer, text.data() + *pos, n);
    *pos += n;
    return n;
  };
  NullPlatform platform;
  return settings_from_items(
      type_items(read_raw_items(source, 48, "QRS.dat"), "QRS.dat", platform));
}

inline std::map<int, std::string> items_with(std::map<int, std::string> changes) {
  auto items = default_items();
  for (auto& [k, v] : changes) items[k] = v;
  return items;
}

// The layout on a display of 1280 × 1024 pixels, the fake platform's.
inline Layout layout_of(const std::map<int, std::string>& items,
                        std::optional<PixelSize> picture = std::nullopt, double tpp = 15,
                        ScreenRect display = {0, 0, 1280, 1024}) {
  Form1 created(0xFFFFFF, 0, 0);
  return lay_out_splash(settings_of(items), Screen{display, tpp}, created.scene, picture);
}

inline const char* picture_path = "/opt/demo/start content/splash.jpg";

}  // namespace splashlaunch::testing
