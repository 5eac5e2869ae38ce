#include "splash/form1.h"

#include <cmath>
#include <exception>
#include <new>

#include "app/failure.h"
#include "launch/launch.h"
#include "splash/progress.h"

namespace splashlaunch {

namespace {

Element make_element(const char* name, ElementKind kind, Rect rect) {
  Element e;
  e.name = name;
  e.kind = kind;
  e.rect = rect;
  return e;
}

}  // namespace

Form1::Form1(Platform& platform) : platform_(platform) {
  Colour window = platform.system_colour(SystemColour::window);
  Colour window_text = platform.system_colour(SystemColour::window_text);
  Colour button_text = platform.system_colour(SystemColour::button_text);
  const Colour white = 0xFFFFFF, black = 0x000000;

  scene_.window = {0, 0, 3000, 3000};
  scene_.background = window;

  // The look each element has before any layout; every one of them lies
  // right of the 3000-twip window, so without a layout none is seen.
  auto& virsma = scene_.at(ElementId::virsma);
  virsma = make_element("virsma", ElementKind::picture, {3960, 2160, 975, 495});

  auto& frame = scene_.at(ElementId::logo_malas);
  frame = make_element("logo_malas", ElementKind::rectangle, {3360, 1440, 375, 375});
  frame.outline = window_text;

  auto& progress = scene_.at(ElementId::progress);
  progress = make_element("progress", ElementKind::rectangle, {3360, 2760, 375, 165});
  progress.fill = 0x00FFFF00;
  progress.outline = black;

  auto& track = scene_.at(ElementId::apaksa);
  track = make_element("apaksa", ElementKind::rectangle, {3360, 2280, 375, 375});
  track.fill = white;
  track.outline = black;

  auto& line = scene_.at(ElementId::text_bar_line);
  line = make_element("text_bar_line", ElementKind::rectangle, {3360, 1080, 495, 135});
  line.fill = 0x00FF00FF;

  auto& text = scene_.at(ElementId::tekst_bar_text);
  text = make_element("tekst_bar_text", ElementKind::text, {3480, 120, 975, 255});
  text.text = "Your text";
  text.text_colour = button_text;
  text.alignment = Alignment::left;

  auto& background = scene_.at(ElementId::text_bar_background);
  background = make_element("text_bar_background", ElementKind::rectangle, {3480, 480, 375, 375});
  background.fill = white;
  background.outline = white;

  scene_.at(ElementId::logo) = make_element("logo", ElementKind::picture, {3360, 1920, 375, 375});
}

// The one place a failure is caught. end_program unwinds to here as well, so
// that no statement after it runs.
bool Form1::dispatch(const std::function<void()>& handler) {
  if (ended_) return false;
  try {
    handler();
  } catch (const ProgramEnd& end) {
    ended_ = true;
    exit_status_ = end.exit_status;
  } catch (const Failure& failure) {
    ended_ = true;
    exit_status_ = 1;
    platform_.report_failure(failure.what());
  } catch (const std::bad_alloc&) {
    ended_ = true;
    exit_status_ = 1;
    platform_.report_failure("Out of memory.");
  } catch (const std::exception& e) {
    ended_ = true;
    exit_status_ = 1;
    platform_.report_failure(std::string("Unexpected error: ") + e.what());
  }
  return !ended_;
}

bool Form1::on_load() {
  return dispatch([this] { start_sequence(); });
}

bool Form1::on_tick() {
  return dispatch([this] { tick(); });
}

bool Form1::on_key_down(int key_code) {
  return dispatch([key_code] {
    if (key_code == key_escape) end_program(0);
  });
}

bool Form1::on_mouse_down() {
  return dispatch([this] {
    // Presses are caught by virsma; without a layout it lies outside the
    // window, and a press reaches nothing.
    const Rect& v = scene_.at(ElementId::virsma).rect;
    bool reaches = v.left < scene_.window.width && v.top < scene_.window.height &&
                   v.left + v.width > 0 && v.top + v.height > 0;
    if (reaches && settings_.click_launches.is_true()) launch_target();
  });
}

void Form1::on_closed_from_outside() {
  ended_ = true;
  exit_status_ = 0;
}

void Form1::build_base_path() {
  ProgramLocation where = platform_.program_location();
  base_path_ = where.folder + platform_.path_separator() + where.name;
}

void Form1::use_settings(const SplashSettings& s) {
  settings_ = s;
  scene_.at(ElementId::tekst_bar_text).text = settings_.text_bar_caption.to_text();
}

void Form1::start_sequence() {
  build_base_path();
  start_with(read_settings(base_path_, platform_));
}

void Form1::start_with(const SplashSettings& s) {
  use_settings(s);
  if (settings_.show_splash.is_false()) {
    scene_.window_visible = false;
    launch_target();
  }
  // From here the window will be shown, so its lengths must be whole pixels
  // of the display it appears on.
  scene_.twips_per_pixel = platform_.twips_per_pixel();
  scene_.window_visible = true;
  set_window_rect(scene_.window);
  for (Element& e : scene_.elements) {
    e.rect = {snap(e.rect.left), snap(e.rect.top), snap(e.rect.width), snap(e.rect.height)};
  }
  if (!settings_.show_splash.is_true()) return;
  lay_out_splash();
}

void Form1::tick() {
  elapsed_seconds_ += 1;
  if (elapsed_seconds_ > settings_.duration.to_number() - 1) launch_target();
  // Without a progress bar there is no step, and the hidden bar keeps its
  // width.
  if (progress_step_ == 0) return;
  set_width(ElementId::progress,
            progress_bar_width(progress_step_, elapsed_seconds_,
                               scene_.at(ElementId::apaksa).rect.width, scene_.twips_per_pixel));
}

void Form1::launch_target() {
  LaunchRequest request = resolve_launch(
      settings_, platform_.program_location().folder, platform_.path_separator(),
      [this](const std::string& path) { return platform_.program_file_exists(path); });
  if (request.kind == LaunchRequest::Kind::shell_open) {
    platform_.shell_open(request.what, request.show_command);
  } else {
    platform_.start_command_line(request.what, request.show_command);
  }
  end_program(0);
}

double Form1::snap(double twips) const {
  double tpp = scene_.twips_per_pixel;
  return std::round(twips / tpp) * tpp;
}

void Form1::set_window_rect(const Rect& r) {
  set_window_position(r.left, r.top);
  set_window_width(r.width);
  set_window_height(r.height);
}

// A window has no negative size; like a real one, it reports zero.
void Form1::set_window_width(double twips) { scene_.window.width = snap(std::fmax(twips, 0)); }
void Form1::set_window_height(double twips) { scene_.window.height = snap(std::fmax(twips, 0)); }

void Form1::set_window_position(double left, double top) {
  scene_.window.left = snap(left);
  scene_.window.top = snap(top);
}

void Form1::set_rect(ElementId id, const Rect& r) {
  set_left(id, r.left);
  set_top(id, r.top);
  set_width(id, r.width);
  set_height(id, r.height);
}

void Form1::set_left(ElementId id, double twips) { scene_.at(id).rect.left = snap(twips); }
void Form1::set_top(ElementId id, double twips) { scene_.at(id).rect.top = snap(twips); }
void Form1::set_width(ElementId id, double twips) {
  scene_.at(id).rect.width = snap(std::fmax(twips, 0));
}
void Form1::set_height(ElementId id, double twips) {
  scene_.at(id).rect.height = snap(std::fmax(twips, 0));
}

int run_program(Platform& platform) {
  Form1 form(platform);
  return platform.run(form);
}

}  // namespace splashlaunch
