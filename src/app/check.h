// Everything the settings decide, checked before any window shows, in the
// order the run uses it: show_splash, the launch rule, window_state and the
// joins, then for a splash the duration, the sizes and places, and the
// colours. The picture is checked by reading it, last.
#pragma once

#include <string>

#include "launch/launch.h"
#include "platform/platform.h"
#include "settings/splash_settings.h"

namespace splashlaunch {

// show_splash and the launch: throws the first Failure found, else returns
// the launch the settings ask for, built as it will be at launch time.
// The file to open and the program to run are looked for on `platform`.
LaunchRequest check_launch_settings(const SplashSettings& settings, Platform& platform);

// The rest, for a splash that is to be shown on a display of
// `twips_per_pixel`.
void check_splash_settings(const SplashSettings& settings, double twips_per_pixel);

}  // namespace splashlaunch
