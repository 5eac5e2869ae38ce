#include "splash/countdown.h"

#include "platform/platform.h"

namespace splashlaunch {

Action Countdown::start() {
  started_ = true;
  return waiting_.close_when_window_shows ? Action::start : Action::launch;
}

Action Countdown::frame_shown() {
  if (!waiting_.start_with_splash || started_) return Action::nothing;
  started_ = true;
  return Action::start;
}

Action Countdown::tick() {
  elapsed_seconds_ += 1;
  if (!started_) return run_out() ? start() : Action::redraw;
  // Counted in ticks from the start, the bound is never passed: the start
  // came some time before the first of them.
  ++ticks_since_start_;
  if (!waiting_.close_when_window_shows) return run_out() ? Action::end : Action::redraw;
  // Once the window has shown, only the countdown holds the splash; the
  // bound is for the wait for the window.
  if (window_shown_) return run_out() ? Action::end : Action::redraw;
  if (ticks_since_start_ >= waiting_.longest) return Action::timed_out;
  return Action::redraw;
}

Action Countdown::key(int key_code) const {
  return key_code == key_escape ? Action::end : Action::nothing;
}

Action Countdown::press(bool reaches) {
  if (!reaches || !click_launches_) return Action::nothing;
  return started_ ? Action::end : start();
}

Action Countdown::target_window() {
  if (!started_) return Action::nothing;
  window_shown_ = true;
  if (!waiting_.close_when_window_shows) return Action::nothing;
  // The splash stays for the rest of the countdown, so it never flickers.
  return run_out() ? Action::end : Action::nothing;
}

}  // namespace splashlaunch
