// Runs the launcher's window object on the null platform: the start, the
// layout, the ticks and a click, exactly as the launcher's event loop would
// deliver them, with every launch written down instead of started. Files,
// their text, pictures and programs are the host system's, as the launcher
// sees them; the screen is the one chosen on the command line.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/program.h"
#include "host.h"
#include "platform/null/null_platform.h"
#include "settings/splash_settings.h"

namespace splashlaunch::check {

struct ScreenSetup {
  PixelSize screen{1920, 1080};
  double dpi = 96;
};

using RecordedLaunch = NullPlatform::Launch;

struct CheckSetup {
  ProgramLocation program;
  ScreenSetup screen;
};

// A null platform over the host with the launcher's location and the
// screen given. Where the launch looks for its file and program depends on
// the directory it is started from, which the check is told (plan.cpp), so
// nothing is missing at start and the rest can be checked.
void set_up(NullPlatform& platform, const CheckSetup& setup);

struct Session {
  explicit Session(const CheckSetup& setup) : platform(host_platform()), program(platform) {
    set_up(platform, setup);
  }
  NullPlatform platform;
  Program program;
};

// As the launcher starts: Load, which reads the settings file itself.
std::unique_ptr<Session> start_as_launcher(const CheckSetup& setup);

// The same start from settings and options given rather than read, so a
// check can go on past a fault it has already found; a picture that cannot
// be read is replaced by a placeholder.
std::unique_ptr<Session> start_with(const CheckSetup& setup, const SplashSettings& settings,
                                    const LaunchOptions& options = {});

// No launcher waits this long; a duration beyond it is reported as such.
inline constexpr int tick_limit = 36000;

struct Outcome {
  std::optional<FailureInfo> failure;  // the failure the launcher reports
  bool shown = false;                  // a window appears
  bool laid_out = false;
  std::optional<Scene> scene;          // after the start, and after frame_ticks ticks
  int frame_ticks = 0;                 // ticks actually run before `scene` was taken
  std::optional<RecordedLaunch> launch;
  int launch_tick = -1;  // 0: at once; n: at tick n; -1: not within tick_limit
  bool click_launches = false;
  std::vector<std::string> picture_failures;
};

// Starts (from `settings` and `options` when given, else as the launcher),
// then ticks until the launch; `frame` is how many ticks the kept scene is
// taken after. No first frame is told shown and no window of the target
// shows, so with start and close other than their defaults launch_tick is
// when the run ends rather than when the target started.
Outcome play(const CheckSetup& setup, const std::optional<SplashSettings>& settings, int frame = 0,
             const LaunchOptions& options = {});

// Whether two runs do the same for the user: same window, same launch, same
// moment. Failures are compared only for being there or not.
bool same_result(const Outcome& a, const Outcome& b);

}  // namespace splashlaunch::check
