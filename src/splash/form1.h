// Form1: the window's state for the whole run, and nothing else. The
// program (app/program.h) fills and changes it.
#pragma once

#include <string>

#include "settings/splash_settings.h"
#include "splash/countdown.h"
#include "splash/scene.h"

namespace splashlaunch {

struct Form1 {
  // The window as it is created: 3000 × 3000 twips, each element in a
  // place right of it, so that without a layout none is seen.
  Form1(Colour window, Colour window_text, Colour button_text);

  std::string base_path;
  SplashSettings settings;
  Scene scene;
  double progress_step = 0;
  Countdown countdown;
};

}  // namespace splashlaunch
