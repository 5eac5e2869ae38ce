#include "app/program.h"

#include <algorithm>
#include <exception>
#include <new>

#include "app/check.h"
#include "launch/launch.h"
#include "splash/layout.h"
#include "splash/progress.h"

namespace splashlaunch {

Program::Program(Platform& platform)
    : platform_(platform),
      form_(platform.system_colour(SystemColour::window),
            platform.system_colour(SystemColour::window_text),
            platform.system_colour(SystemColour::button_text)) {}

// The one place a failure is caught.
bool Program::handle(const std::function<Action()>& step) {
  if (ended_) return false;
  try {
    switch (step()) {
      case Action::nothing:
      case Action::redraw:
        break;
      case Action::launch:
        launch_target();
        ended_ = true;
        break;
      case Action::end:
        ended_ = true;
        break;
    }
  } catch (const Failure& failure) {
    fail(failure);
  } catch (const std::bad_alloc&) {
    fail(Failure(FailureInfo{"out_of_memory", 0, "", "", 0, 0, "Out of memory.", ""}));
  } catch (const std::exception& e) {
    fail(Failure(FailureInfo{"unexpected", 0, "", "", 0, 0,
                             std::string("Unexpected error: ") + e.what(), ""}));
  }
  return !ended_;
}

void Program::fail(const Failure& failure) {
  ended_ = true;
  exit_status_ = 1;
  failure_ = failure.info();
  platform_.report_failure(failure.what());
}

bool Program::on_load() {
  return handle([this] { return start_sequence(); });
}

bool Program::start_with(const SplashSettings& settings) {
  return handle([this, &settings] {
    ProgramLocation where = platform_.program_location();
    form_.base_path = where.folder + platform_.path_separator() + where.name;
    return start_from(settings);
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
  return start_from(read_settings(form_.base_path, platform_));
}

Action Program::start_from(const SplashSettings& settings) {
  form_.settings = settings;
  const SplashSettings& s = form_.settings;
  form_.scene.at(ElementId::tekst_bar_text).text = s.text_bar_caption.to_text();

  check_launch_settings(s, platform_);
  if (s.show_splash.is_false()) {
    form_.scene.window_visible = false;
    return Action::launch;
  }
  double tpp = platform_.twips_per_pixel();
  check_splash_settings(s, tpp);

  Screen screen{platform_.primary_display(), tpp};
  Scene created = form_.scene;
  Layout layout = lay_out_splash(s, screen, created);
  form_.scene = layout.scene;
  form_.progress_step = layout.progress_step;
  const Element& logo = form_.scene.at(ElementId::logo);
  const bool stretch = logo.stretch;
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
    form_.scene =
        lay_out_splash(s, screen, created, PixelSize{picture->width(), picture->height()}).scene;
  }
  form_.scene.at(ElementId::logo).picture = std::move(picture);
  form_.countdown = Countdown(splash_duration(s), s.click_launches.is_true());
  return Action::nothing;
}

void Program::launch_target() {
  LaunchRequest request = resolve_launch(
      form_.settings, platform_.program_location().folder, platform_.path_separator(),
      [this](const std::string& path) { return platform_.program_file_exists(path); });
  if (request.kind == LaunchRequest::Kind::shell_open) {
    platform_.shell_open(request.what, request.state);
  } else {
    platform_.start_command_line(request.what, request.state);
  }
}

int run_program(Platform& platform) {
  Program program(platform);
  return platform.run(program);
}

}  // namespace splashlaunch
