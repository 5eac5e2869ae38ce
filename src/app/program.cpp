/*
 * Runs the program as a series of events: the platform calls the on_ methods, and most of them
 * pass a step to handle, which carries out the Action it returns and turns exceptions into a
 * reported failure. Loading checks the settings, lays out the splash, reads its picture and sets
 * up the countdown, which later ticks, keys, presses and window events consult. Once ended_ is
 * set, handle runs no further step, and its false result tells the caller that the program is
 * over.
 */
#include "app/program.h"

#include <algorithm>
#include <cstdio>
#include <exception>
#include <new>

#include "app/check.h"
#include "launch/launch.h"
#include "splash/layout.h"
#include "settings/items.h"
#include "splash/progress.h"

namespace splashlaunch {

// The platform is kept by reference, so it must outlive the Program.
Program::Program(Platform& platform)
    : platform_(platform),
      form_(platform.system_colour(SystemColour::window),
            platform.system_colour(SystemColour::window_text),
            platform.system_colour(SystemColour::button_text)) {}

// The one place a failure is caught.
bool Program::handle(const std::function<Action()>& step) {
  // Events that arrive after the end are dropped here, so a late tick or key press cannot launch
  // the target again.
  if (ended_) return false;
  try {
    switch (step()) {
      case Action::nothing:
      case Action::redraw:
        break;
      case Action::start:
        // Starts the target watched and leaves the program running; Action::launch below starts it
        // unwatched and ends.
        launch_target(true);
        break;
      case Action::launch:
        launch_target(false);
        ended_ = true;
        break;
      case Action::end:
        ended_ = true;
        break;
      case Action::timed_out:
        platform_.tell("No window of the started program showed within " +
                       std::to_string(options_.longest) +
                       (options_.longest == 1 ? " second" : " seconds") + " (longest in " +
                       quoted(options_.file) + "); the splash has closed.");
        ended_ = true;
        break;
    }
  } catch (const Failure& failure) {
    // Failure derives from std::exception, so it has to be caught before the general handler or
    // its item, code and hint would be lost.
    fail(failure);
  } catch (const std::bad_alloc&) {
    fail(Failure(FailureInfo{"out_of_memory", 0, "", "", 0, 0, "Out of memory.", ""}));
  } catch (const std::exception& e) {
    fail(Failure(FailureInfo{"unexpected", 0, "", "", 0, 0,
                             std::string("Unexpected error: ") + e.what(), ""}));
  }
  return !ended_;
}

// Ends the run before reporting, so an event delivered while the message is up finds ended_ set.
// The stored failure_ also keeps on_display_lost from changing the exit status.
void Program::fail(const Failure& failure) {
  ended_ = true;
  exit_status_ = 1;
  failure_ = failure.info();
  platform_.report_failure(failure.what());
}

bool Program::on_load() {
  return handle([this] { return start_sequence(); });
}

// Does the work of on_load with settings and options supplied by the caller, so base_path must be
// set here before start_from uses it.
bool Program::start_with(const SplashSettings& settings, const LaunchOptions& options) {
  return handle([this, &settings, &options] {
    ProgramLocation where = platform_.program_location();
    form_.base_path = where.folder + platform_.path_separator() + where.name;
    return start_from(settings, options);
  });
}

bool Program::on_tick() {
  return handle([this] {
    Action action = form_.countdown.tick();
    // Without a progress bar there is no step, and the hidden bar keeps its
    // width.
    if (action == Action::redraw && form_.progress_step != 0) {
      form_.scene.at(ElementId::progress).rect.width = progress_bar_width(
          form_.progress_step, form_.countdown.elapsed_seconds(),
          form_.scene.at(ElementId::apaksa).rect.width, form_.scene.twips_per_pixel);
    }
    return action;
  });
}

bool Program::on_key_down(int key_code) {
  return handle([this, key_code] { return form_.countdown.key(key_code); });
}

bool Program::on_mouse_down() {
  return handle([this] {
    // True when the element overlaps the window, whose own corner is 0, 0; merely touching an edge
    // does not count.
    const Rect& v = form_.scene.at(ElementId::virsma).rect;
    const Rect& w = form_.scene.window;
    bool reaches =
        v.left < w.width && v.top < w.height && v.left + v.width > 0 && v.top + v.height > 0;
    return form_.countdown.press(reaches);
  });
}

void Program::on_closed_from_outside() {
  ended_ = true;
  exit_status_ = 0;
}

bool Program::on_frame_shown() {
  return handle([this] { return form_.countdown.frame_shown(); });
}

bool Program::on_target_window() {
  return handle([this] { return form_.countdown.target_window(); });
}

bool Program::on_target_ended(const ProcessEnd& end) {
  return handle([this, &end] {
    // Once a window of the target has shown, its end is no longer a failure, whatever its status.
    if (form_.countdown.target_window_shown()) return Action::nothing;
    // Status 0 before any window: it handed the work to a copy of itself
    // that was running already.
    if (end.status == 0 && end.signal == 0) return Action::end;
    bool opened = started_ && started_->kind == LaunchRequest::Kind::shell_open;
    std::string who =
        !started_ ? "The started program"
        : opened  ? "The program that opened " + quoted(started_->what)
                  : "The started program " + quoted(split_command_line(started_->what)[0]);
    std::string how;
    if (end.signal != 0) {
      how = "was ended by signal " + std::to_string(end.signal);
    } else {
      how = "ended with status " + std::to_string(end.status);
      // Statuses outside 0 to 65535 are repeated in hexadecimal, masked to 32 bits: -1073741819
      // adds (0xC0000005).
      if (end.status < 0 || end.status > 0xFFFF) {
        char hex[16];
        std::snprintf(hex, sizeof hex, "0x%08lX", static_cast<unsigned long>(end.status) & 0xFFFFFFFFul);
        how += std::string(" (") + hex + ")";
      }
    }
    int item = item_of(opened ? &SplashSettings::target_file : &SplashSettings::shell_program);
    // Thrown inside the step, so handle catches it and the run ends with status 1.
    throw Failure(FailureInfo{"target_failed", item, "", "", 0, 0,
                              who + " " + how + " before a window of it showed.",
                              "Start it by hand to see why."});
    return Action::end;
  });
}

void Program::on_failure(const Failure& failure) { fail(failure); }

std::string Program::on_display_lost(bool while_shown) {
  ended_ = true;
  // A failure's message went to standard error before its window.
  if (failure_) return "";
  exit_status_ = 0;
  return while_shown ? "the display closed while the splash was shown; nothing was launched"
                     : "the display closed before the splash was shown; nothing was launched";
}

Action Program::start_sequence() {
  ProgramLocation where = platform_.program_location();
  form_.base_path = where.folder + platform_.path_separator() + where.name;
  SplashSettings settings = read_settings(form_.base_path, platform_);
  return start_from(settings, read_launch_options(form_.base_path, platform_));
}

// The order matters: the launch is checked even when no splash is wanted, and the splash's own
// settings only after show_splash has been found not False.
Action Program::start_from(const SplashSettings& settings, const LaunchOptions& options) {
  form_.settings = settings;
  options_ = options;
  const SplashSettings& s = form_.settings;
  form_.scene.at(ElementId::tekst_bar_text).text = s.text_bar_caption.to_text();

  check_launch_settings(s, platform_);
  if (s.show_splash.is_false()) {
    form_.scene.window_visible = false;
    return Action::launch;
  }
  // Only a splash is brought forward; a launch at once is never held back.
  if (options_.second_start == LaunchOptions::SecondStart::brings_first_forward &&
      !platform_.claim_single_start(settings_folder(form_.base_path))) {
    // The claim is made only under brings_first_forward; when it is refused, this run ends without
    // launching.
    form_.scene.window_visible = false;
    return Action::end;
  }
  double tpp = platform_.twips_per_pixel();
  check_splash_settings(s, tpp);

  Screen screen{platform_.primary_display(), tpp};
  // Kept so that a second layout can start from the same untouched scene as the first.
  Scene created = form_.scene;
  // The first pass is made without the picture's size; it settles whether the logo stretches and
  // how large it is, which the loader's bound depends on.
  Layout layout = lay_out_splash(s, screen, created);
  form_.scene = layout.scene;
  form_.progress_step = layout.progress_step;
  const Element& logo = form_.scene.at(ElementId::logo);
  const bool stretch = logo.stretch;
  // Keeps a bound's sides within 1 to 32767 pixels, so a size that rounds to 0 still asks for one
  // pixel.
  auto at_least_one = [tpp](double twips) { return std::clamp(to_pixels(twips, tpp), 1, 32767); };
  PictureBound bound;
  PixelSize area{to_pixels(logo.rect.width, tpp), to_pixels(logo.rect.height, tpp)};
  if (stretch && area.width > 0 && area.height > 0) {
    bound = {area, true};
  } else if (stretch) {
    // Drawn at no size at all: a pixel of it is as good as none.
    bound = {{at_least_one(logo.rect.width), at_least_one(logo.rect.height)}, false};
  } else {
    // Unstretched, the picture is cut at the window's edges.
    bound = {{at_least_one(form_.scene.window.width), at_least_one(form_.scene.window.height)},
             false};
  }
  std::string picture_path =
      settings_folder(form_.base_path) + platform_.path_separator() + "splash.jpg";
  std::shared_ptr<const Picture> picture = platform_.load_picture(picture_path, bound);
  if (!stretch) {
    // An unstretched logo depends on the picture's real size, known only now, so the layout is
    // done again.
    form_.scene =
        lay_out_splash(s, screen, created, PixelSize{picture->width(), picture->height()}).scene;
  }
  // Has to follow the second layout, which replaces the whole scene, and the reads of the
  // picture's size, since the pointer is moved away here.
  form_.scene.at(ElementId::logo).picture = std::move(picture);
  Waiting waiting{options_.start == LaunchOptions::Start::with_splash,
                  options_.close == LaunchOptions::Close::when_window_shows, options_.longest};
  // Set up last, once the checks, layout and picture have all succeeded.
  form_.countdown = Countdown(splash_duration(s), s.click_launches.is_true(), waiting);
  return Action::nothing;
}

void Program::launch_target(bool watched) {
  // Resolves the launch again with the same arguments as check_launch_settings, so files are
  // looked for as they stand now.
  LaunchRequest request = resolve_launch(
      form_.settings, platform_.program_location().folder, platform_.path_separator(),
      [this](const std::string& path) { return platform_.program_file_exists(path); });
  StartOptions start{request.state, working_folder(request), watched};
  // Recorded before the start, for on_target_ended to name the program in its message.
  started_ = request;
  if (request.kind == LaunchRequest::Kind::shell_open) {
    platform_.shell_open(request.what, start);
  } else {
    platform_.start_command_line(request.what, start);
  }
}

// An empty result stands for as_started; for target, the folder comes from the opened file or from
// the command line's first word.
std::string Program::working_folder(const LaunchRequest& request) {
  switch (options_.working_folder) {
    case LaunchOptions::WorkingFolder::as_started:
      return {};
    case LaunchOptions::WorkingFolder::launcher:
      return platform_.program_location().folder;
    case LaunchOptions::WorkingFolder::target:
      break;
  }
  const char separator = platform_.path_separator();
  std::string named = request.what;
  if (request.kind == LaunchRequest::Kind::command_line) {
    named = split_command_line(request.what)[0];
    // A name with no separator carries no folder of its own. Where the separator is a backslash, a
    // slash or colon also counts as part of a path.
    if (named.find_first_of(separator == '\\' ? "\\/:" : "/") == std::string::npos) {
      // Found along the search path: its folder is where it was found.
      named = platform_.find_program(named).value_or("");
    }
  }
  return folder_of(named, separator);
}

int run_program(Platform& platform) {
  Program program(platform);
  return platform.run(program);
}

}  // namespace splashlaunch
