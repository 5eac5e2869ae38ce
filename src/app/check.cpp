/*
 * Checks a run's settings before anything is shown or started, by making the same conversions the
 * run makes and mostly discarding their results. The launch half also asks the platform about the
 * target and returns the resolved request; the splash half needs the display's twips per pixel.
 */
#include "app/check.h"

#include "app/failure.h"
#include "settings/items.h"
#include "settings/keywords.h"
#include "splash/layout.h"

namespace splashlaunch {

namespace {

// A keyword listed for the item is accepted as it stands; any other value goes through
// position_from, across for item 16 and down otherwise.
void check_position(const SettingValue& v, int number, double tpp) {
  const bool across = number == 16;
  for (const std::string& k : item_info(number).keywords) {
    if (v.is_keyword(k.c_str())) return;
  }
  position_from(v, across, tpp);
}

}  // namespace

LaunchRequest check_launch_settings(const SplashSettings& s, Platform& platform) {
  if (!s.show_splash.is_true() && !s.show_splash.is_false()) {
    throw value_failure(s.show_splash, "not_boolean",
                        s.show_splash.describe() + " is neither True nor False.");
  }
  LaunchRequest request = resolve_launch(
      s, platform.program_location().folder, platform.path_separator(),
      [&platform](const std::string& path) { return platform.program_file_exists(path); });
  if (request.kind == LaunchRequest::Kind::shell_open) {
    platform.check_open(request.what);
  } else {
    platform.check_command_line(request.what);
  }
  return request;
}

void check_splash_settings(const SplashSettings& s, double tpp) {
  splash_duration(s);
  length_from(s.splash_width, 15, tpp, false);
  length_from(s.splash_height, 15, tpp, false);
  // Items of a bar that is switched off are not converted here.
  if (s.show_text_bar.is_true()) length_from(s.text_bar_lines, 255, tpp, true);
  if (s.show_progress_bar.is_true()) length_from(s.progress_bar_height, 15, tpp, false);
  check_position(s.horizontal_position, 16, tpp);
  check_position(s.vertical_position, 18, tpp);
  if (s.show_text_bar.is_true()) s.text_bar_line_color.to_integer();
  if (s.show_progress_bar.is_true()) s.progress_color.to_integer();
}

}  // namespace splashlaunch
