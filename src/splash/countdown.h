// The countdown while the splash is shown: a second passes, a key or a
// mouse button is pressed, the started program shows a window or ends; what
// the program does about it is the answer. Launching is an answer like any
// other, which the caller acts on.
#pragma once

namespace splashlaunch {

enum class Action {
  nothing,    // carry on as before
  redraw,     // carry on; the scene has changed
  start,      // start the target, and carry on
  launch,     // start the target, then end
  end,        // end; nothing (more) is started
  timed_out,  // end: the started program showed no window in time
};

// When the target starts and the splash closes (splashlaunch.ini); the
// defaults are the countdown alone.
struct Waiting {
  bool start_with_splash = false;
  bool close_when_window_shows = false;
  int longest = 60;  // seconds after the start
};

class Countdown {
 public:
  Countdown() = default;
  // `duration` in seconds; `click_launches` as the settings say.
  Countdown(double duration, bool click_launches, Waiting waiting = {})
      : duration_(duration), click_launches_(click_launches), waiting_(waiting) {}

  // The splash's first complete frame is on screen.
  Action frame_shown();
  // One tick: the countdown runs out on the first tick whose count exceeds
  // duration - 1; before it, the progress bar grows by a step.
  Action tick();
  // Esc ends; every other key is ignored.
  Action key(int key_code) const;
  // A press on the splash launches when the settings allow it, and closes
  // a splash that waits for a started program; `reaches` is false when the
  // press surface covers nothing.
  Action press(bool reaches);
  // A window of the started program shows.
  Action target_window();

  double elapsed_seconds() const { return elapsed_seconds_; }
  bool started() const { return started_; }
  bool target_window_shown() const { return window_shown_; }
  // Whether the splash stays after the target has been started.
  bool outlasts_start() const {
    return waiting_.start_with_splash || waiting_.close_when_window_shows;
  }

 private:
  bool run_out() const { return elapsed_seconds_ > duration_ - 1; }
  // Starts the target; ends with the start when nothing is waited for.
  Action start();

  double duration_ = 0;
  bool click_launches_ = false;
  Waiting waiting_;
  double elapsed_seconds_ = 0;
  bool started_ = false;
  int ticks_since_start_ = 0;
  bool window_shown_ = false;
};

}  // namespace splashlaunch
