#include "platform/linux/text_warm_up.h"

#include <mutex>
#include <thread>

#include "platform/linux/caption_mask.h"

namespace splashlaunch {

namespace {

struct WarmUp {
  std::mutex mutex;
  bool started = false;
  std::thread thread;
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
  w.thread = std::thread([text] {
    try {
      // A caption made once at the usual size loads the libraries and
      // finds, opens and caches the font; the real one, made later, reuses
      // them. A line's worth of pixels is enough for that.
      CaptionRequest request;
      request.text = text.text;
      request.face = text.font.face;
      request.pixel_size = text.font.points * 96 / 72.0;
      request.bold = text.font.bold;
      request.width = 2000;
      request.height = 1;
      request.mask_width = 1;
      request.mask_height = 1;
      render_caption(request);
    } catch (...) {
      // The thread that needs the text meets the fault again and says so.
    }
  });
}

void finish_text_warm_up() {
  WarmUp& w = warm_up();
  std::lock_guard<std::mutex> lock(w.mutex);
  if (w.thread.joinable()) w.thread.join();
}

}  // namespace splashlaunch
