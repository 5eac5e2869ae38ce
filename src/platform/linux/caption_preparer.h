// The caption's fonts, found on a thread of their own. Loading the text
// stack and starting fontconfig take longer than everything else the splash
// does before its first frame, so the picture and the bars go on screen
// first and the caption follows in the next paint. The thread touches no X
// connection; every X call stays on the thread that owns the window.
#pragma once

#include <pango/pangocairo.h>

#include <exception>
#include <thread>
#include <utility>

#include "splash/scene.h"

namespace splashlaunch {

class CaptionPreparer {
 public:
  // Starts laying out the captions of `scene` (a copy is kept).
  explicit CaptionPreparer(const Scene& scene);
  // Waits for the thread; the font map is released unless taken.
  ~CaptionPreparer();
  CaptionPreparer(const CaptionPreparer&) = delete;
  CaptionPreparer& operator=(const CaptionPreparer&) = delete;

  // Waits until the captions are laid out and hands over the font map that
  // holds their fonts (the caller unrefs it). Rethrows what the thread
  // failed with, once.
  PangoFontMap* take();

 private:
  Scene scene_;
  PangoFontMap* font_map_ = nullptr;
  std::exception_ptr failure_;
  std::thread thread_;
};

}  // namespace splashlaunch
