#include "platform/linux/caption_preparer.h"

#include "platform/linux/scene_painter.h"
#include "platform/linux/text_library.h"
#include "platform/linux/text_warm_up.h"

namespace splashlaunch {

CaptionPreparer::CaptionPreparer(const Scene& scene) : scene_(scene) {
  thread_ = std::thread([this] {
    try {
      const TextLibrary& t = text_library();
      font_map_ = finish_text_warm_up();
      if (!font_map_) font_map_ = t.pango_cairo_font_map_new();
      prepare_captions(scene_, font_map_);
    } catch (...) {
      failure_ = std::current_exception();
    }
  });
}

CaptionPreparer::~CaptionPreparer() {
  if (thread_.joinable()) thread_.join();
  if (font_map_) text_library().g_object_unref(font_map_);
}

PangoFontMap* CaptionPreparer::take() {
  if (thread_.joinable()) thread_.join();
  if (failure_) std::rethrow_exception(std::exchange(failure_, nullptr));
  return std::exchange(font_map_, nullptr);
}

}  // namespace splashlaunch
