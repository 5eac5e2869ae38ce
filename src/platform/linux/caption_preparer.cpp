/*
 * Makes caption masks on a worker thread that the constructor starts and take() or the destructor
 * joins. Until the join, cache_ and failure_ belong to the thread, so they need no lock.
 */
#include "platform/linux/caption_preparer.h"

#include <utility>

#include "platform/linux/text_warm_up.h"

namespace splashlaunch {

CaptionPreparer::CaptionPreparer(std::vector<CaptionRequest> captions)
    : captions_(std::move(captions)) {
  thread_ = std::thread([this] {
    try {
      // The libraries and the font the warm-up found stay loaded.
      finish_text_warm_up();
      for (const CaptionRequest& request : captions_) cache_.mask(request);
    } catch (...) {
      // An exception leaving the thread's function would terminate the program.
      failure_ = std::current_exception();
    }
  });
}

CaptionPreparer::~CaptionPreparer() {
  if (thread_.joinable()) thread_.join();
}

void CaptionPreparer::take(CaptionCache& cache) {
  if (thread_.joinable()) thread_.join();
  if (failure_) std::rethrow_exception(std::exchange(failure_, nullptr));
  cache = std::move(cache_);
}

}  // namespace splashlaunch
