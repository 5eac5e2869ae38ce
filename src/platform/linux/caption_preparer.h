// The caption's masks, made on a thread of their own. Loading the text
// stack and finding the font take longer than everything else the splash
// does before its first frame, so the picture and the bars go on screen
// first and the caption follows in the next paint. The thread touches no X
// connection; every X call stays on the thread that owns the window.
#pragma once

#include <exception>
#include <thread>
#include <vector>

#include "platform/linux/caption_mask.h"
#include "platform/linux/scene_painter.h"

namespace splashlaunch {

class CaptionPreparer {
 public:
  // Starts making the masks of `captions`.
  explicit CaptionPreparer(std::vector<CaptionRequest> captions);
  // Waits for the thread.
  ~CaptionPreparer();
  CaptionPreparer(const CaptionPreparer&) = delete;
  CaptionPreparer& operator=(const CaptionPreparer&) = delete;

  // Waits until the masks are made and moves them into `cache`. Rethrows
  // what the thread failed with, once.
  void take(CaptionCache& cache);

 private:
  std::vector<CaptionRequest> captions_;
  CaptionCache cache_;
  std::exception_ptr failure_;
  std::thread thread_;
};

}  // namespace splashlaunch
