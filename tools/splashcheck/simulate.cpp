/*
 * Plays the launcher through on a null platform and records what it would have done. A Session is
 * set up with location and screen, then started either by loading the settings or from settings
 * given; play() ticks it until it launches, fails or reaches the limit, and tries a click on a
 * second session. The Outcome it fills can be held against another with same_result().
 */
#include "simulate.h"

#include "app/failure.h"
#include "missing_picture.h"

namespace splashlaunch::check {

namespace {

std::optional<RecordedLaunch> last_launch(const NullPlatform& p) {
  if (p.launches.empty()) return std::nullopt;
  return p.launches.back();
}

double number_or(const SettingValue& v, double fallback) {
  try {
    return v.to_number();
  } catch (const Failure&) {
    return fallback;
  }
}

}  // namespace

void set_up(NullPlatform& platform, const CheckSetup& setup) {
  platform.location = setup.program;
  platform.separator = host_platform().path_separator();
  // An inch has 1440 twips, so 96 DPI gives 15 twips a pixel and 120 DPI gives 12. The DPI must
  // not be zero.
  platform.tpp = 1440.0 / setup.screen.dpi;
  platform.screen = {0, 0, setup.screen.screen.width, setup.screen.screen.height};
}

std::unique_ptr<Session> start_as_launcher(const CheckSetup& setup) {
  auto session = std::make_unique<Session>(setup);
  session->program.on_load();
  return session;
}

// The start sequence from the point where the settings have been read,
// with settings given.
std::unique_ptr<Session> start_with(const CheckSetup& setup, const SplashSettings& settings,
                                    const LaunchOptions& options) {
  auto session = std::make_unique<Session>(setup);
  // Unstretched, the element takes the picture's size; the area's size
  // keeps the rest of the layout as the author meant it.
  PixelSize area{static_cast<int>(number_or(settings.splash_width, 400)),
                 static_cast<int>(number_or(settings.splash_height, 300))};
  // Has to be in place before the program starts below, as the start may already ask for the
  // picture. `area` is captured by value because the session, and the function with it, outlives
  // this call.
  session->platform.stand_in_picture = [area](PictureBound bound) {
    return missing_picture(bound.stretched ? bound.size : area);
  };
  session->program.start_with(settings, options);
  return session;
}

Outcome play(const CheckSetup& setup, const std::optional<SplashSettings>& settings, int frame,
             const LaunchOptions& options) {
  // Kept as a function because it runs twice: the click below needs a session in the same state as
  // this one had at its start.
  auto start = [&] {
    return settings ? start_with(setup, *settings, options) : start_as_launcher(setup);
  };
  std::unique_ptr<Session> session = start();
  NullPlatform& platform = session->platform;
  Program& program = session->program;

  Outcome out;
  out.failure = program.failure();
  out.picture_failures = platform.picture_failures;
  // A launch during the start means no tick was needed, so the outcome ends here with tick 0 and
  // without a scene.
  if (auto launch = last_launch(platform)) {
    out.launch = launch;
    out.launch_tick = 0;
    return out;
  }
  if (out.failure) return out;

  out.shown = program.scene().window_visible;
  out.laid_out = program.form().settings.show_splash.is_true();
  out.scene = program.scene();
  for (int tick = 1; tick <= tick_limit; ++tick) {
    bool running = program.on_tick();
    if (!running) {
      if (auto launch = last_launch(platform)) {
        out.launch = launch;
        out.launch_tick = tick;
      } else {
        out.failure = program.failure();
      }
      break;
    }
    // The kept scene is replaced up to tick `frame`. If the run ends sooner, the last one before
    // the end stays: with `frame` 50 and a launch at tick 30, `frame_ticks` is 29.
    if (tick <= frame) {
      out.scene = program.scene();
      out.frame_ticks = tick;
    }
  }

  // A press, on a window just shown.
  std::unique_ptr<Session> pressed = start();
  pressed->program.on_mouse_down();
  out.click_launches = !pressed->platform.launches.empty();
  return out;
}

namespace {

bool same_rect(const Rect& a, const Rect& b) {
  return a.left == b.left && a.top == b.top && a.width == b.width && a.height == b.height;
}

bool same_scene(const Scene& a, const Scene& b) {
  if (!same_rect(a.window, b.window) || a.window_visible != b.window_visible) return false;
  for (int i = 0; i < element_count; ++i) {
    const Element& x = a.elements[static_cast<std::size_t>(i)];
    const Element& y = b.elements[static_cast<std::size_t>(i)];
    if (!same_rect(x.rect, y.rect) || x.visible != y.visible || x.fill != y.fill ||
        x.outline != y.outline || x.text != y.text || x.alignment != y.alignment ||
        x.stretch != y.stretch) {
      return false;
    }
  }
  return true;
}

}  // namespace

// Each optional is first compared for being there, so that the contents are read only when both
// sides have them.
bool same_result(const Outcome& a, const Outcome& b) {
  if (a.failure.has_value() != b.failure.has_value()) return false;
  if (a.shown != b.shown || a.launch_tick != b.launch_tick ||
      a.click_launches != b.click_launches) {
    return false;
  }
  if (a.scene.has_value() != b.scene.has_value()) return false;
  if (a.scene && !same_scene(*a.scene, *b.scene)) return false;
  if (a.launch.has_value() != b.launch.has_value()) return false;
  if (a.launch && (a.launch->kind != b.launch->kind || a.launch->what != b.launch->what ||
                   a.launch->state != b.launch->state)) {
    return false;
  }
  return true;
}

}  // namespace splashlaunch::check
