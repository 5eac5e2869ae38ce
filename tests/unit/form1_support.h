// Form1 on the fake platform, with settings given as items.
#pragma once

#include <cstring>
#include <map>
#include <memory>
#include <string>

#include "fake_platform.h"
#include "settings/list_reader.h"
#include "settings_fixture.h"
#include "splash/form1.h"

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
  FakePlatform platform;
  return settings_from_items(
      type_items(read_raw_items(source, 48, "QRS.dat"), "QRS.dat", platform));
}

inline const char* picture_path = "/opt/demo/start content/splash.jpg";

// A platform with the splash picture in place.
struct Splash {
  FakePlatform platform;
  std::unique_ptr<Form1> form;

  explicit Splash(const std::map<int, std::string>& items, PixelSize picture = {400, 300},
                  double tpp = 15) {
    platform.tpp = tpp;
    platform.pictures[picture_path] = picture;
    form = std::make_unique<Form1>(platform);
    form->build_base_path();
    form->use_settings(settings_of(items));
  }
  // Lays out as the start sequence does once the window is to be shown.
  void lay_out() {
    form->mutable_scene().twips_per_pixel = platform.tpp;
    form->lay_out_splash();
  }
  const Rect& rect(ElementId id) const { return form->scene().at(id).rect; }
  const Element& element(ElementId id) const { return form->scene().at(id); }
  const Rect& window() const { return form->scene().window; }
};

}  // namespace splashlaunch::testing
