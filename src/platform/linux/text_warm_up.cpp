#include "platform/linux/text_warm_up.h"

#include <mutex>
#include <thread>

#include "platform/linux/scene_painter.h"
#include "platform/linux/text_library.h"

namespace splashlaunch {

namespace {

struct WarmUp {
  std::mutex mutex;
  bool started = false;
  std::thread thread;
  PangoFontMap* font_map = nullptr;  // written by the thread, read after join
};

WarmUp& warm_up() {
  static WarmUp w;
  return w;
}

}  // namespace

void start_text_warm_up(const Element& text) {
  WarmUp& w = warm_up();
  std::lock_guard<std::mutex> lock(w.mutex);
  if (w.started) return;
  w.started = true;
  w.thread = std::thread([text, &w] {
    PangoFontMap* font_map = nullptr;
    try {
      font_map = text_library().pango_cairo_font_map_new();
      // A caption laid out once at the usual size finds and caches the font
      // in this font map; the real one, laid out later, reuses it.
      Scene scene;
      Element& e = scene.at(ElementId::tekst_bar_text);
      e = text;
      e.visible = true;
      e.rect = {0, 0, 3000, 3000};
      prepare_captions(scene, font_map);
    } catch (...) {
      // The thread that needs the text meets the fault again and says so.
    }
    w.font_map = font_map;
  });
}

PangoFontMap* finish_text_warm_up() {
  WarmUp& w = warm_up();
  std::lock_guard<std::mutex> lock(w.mutex);
  if (w.thread.joinable()) w.thread.join();
  PangoFontMap* font_map = w.font_map;
  w.font_map = nullptr;
  return font_map;
}

}  // namespace splashlaunch
