#include "splash/countdown.h"

#include "platform/platform.h"

namespace splashlaunch {

Action Countdown::tick() {
  elapsed_seconds_ += 1;
  return elapsed_seconds_ > duration_ - 1 ? Action::launch : Action::redraw;
}

Action Countdown::key(int key_code) const {
  return key_code == key_escape ? Action::end : Action::nothing;
}

Action Countdown::press(bool reaches) const {
  return reaches && click_launches_ ? Action::launch : Action::nothing;
}

}  // namespace splashlaunch
