// The countdown while the splash is shown: a second passes, a key or a
// mouse button is pressed; what the program does about it is the answer.
// Launching is an answer like any other, which the caller acts on.
#pragma once

namespace splashlaunch {

enum class Action {
  nothing,  // carry on as before
  redraw,   // carry on; the scene has changed
  launch,   // launch the target, then end
  end,      // end without launching
};

class Countdown {
 public:
  Countdown() = default;
  // `duration` in seconds; `click_launches` as the settings say.
  Countdown(double duration, bool click_launches)
      : duration_(duration), click_launches_(click_launches) {}

  // One tick: the launch comes on the first tick whose count exceeds
  // duration - 1; before it, the progress bar grows by a step.
  Action tick();
  // Esc ends; every other key is ignored.
  Action key(int key_code) const;
  // A press on the splash launches when the settings allow it; `reaches` is
  // false when the press surface covers nothing.
  Action press(bool reaches) const;

  double elapsed_seconds() const { return elapsed_seconds_; }

 private:
  double duration_ = 0;
  bool click_launches_ = false;
  double elapsed_seconds_ = 0;
};

}  // namespace splashlaunch
