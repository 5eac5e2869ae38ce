// The layout of the splash: where the window and each of its elements go,
// from the settings, the screen and the picture's size. A pure function:
// it asks nothing of a back end and changes nothing but the scene it makes.
#pragma once

#include <optional>

#include "platform/platform.h"
#include "settings/splash_settings.h"
#include "splash/scene.h"

namespace splashlaunch {

struct Screen {
  // The primary display, pixels: the splash is placed on it, and its
  // positions are measured from its top-left corner.
  ScreenRect display;
  double twips_per_pixel = 15;  // 1440 / DPI
};

struct Layout {
  Scene scene;
  double progress_step = 0;  // twips the progress bar grows by each tick
};

// Lays out `initial` (the window as created) by the steps of the splash's
// layout, every length snapped to whole pixels and read back as twips at
// each step, so that rounding carries into the later steps as in a real
// window. Until the picture is read its size is not known: the picture
// element then covers the picture area, and an unstretched picture takes
// its own size when `picture` is given. Throws Failure for a value that
// cannot be used; of the settings check_splash_settings accepted, only a
// splash too high with its bars together.
Layout lay_out_splash(const SplashSettings& settings, const Screen& screen, Scene initial,
                      std::optional<PixelSize> picture = std::nullopt);

// A position from the settings in twips, across the screen or down it:
// throws Failure when it is no number, or too far for any screen.
double position_from(const SettingValue& v, bool across, double twips_per_pixel);

// The duration, which the progress bar is divided by when it is shown:
// throws Failure when it is no number, or 0 while the bar is shown.
double splash_duration(const SplashSettings& settings);

// The same snapping, for lengths set outside the layout.
double snap(double twips, double twips_per_pixel);

// The settings' length `v` × `factor`, in twips, range-checked against the
// screen: throws Failure naming the item when it cannot be used.
double length_from(const SettingValue& v, double factor, double twips_per_pixel,
                   bool may_be_negative);

}  // namespace splashlaunch
