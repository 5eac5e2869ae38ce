// lay_out_splash: sizes and places the window and its elements from the
// settings. Every size is read back from the scene at the moment of use, so
// the snapping to whole pixels carries into the later steps.
#include <algorithm>
#include <cmath>
#include <exception>
#include <optional>

#include "app/failure.h"
#include "settings/keywords.h"
#include "splash/form1.h"
#include "splash/progress.h"

namespace splashlaunch {

namespace {

// No window system takes a window or a position beyond 16-bit pixels.
constexpr double max_pixels = 32767;

// Which way a position moves the window: its words for the two directions.
struct Axis {
  const char* back;     // toward smaller numbers: "left"
  const char* forward;  // "right"
};
constexpr Axis horizontal{"left", "right"};
constexpr Axis vertical{"up", "down"};

// A length from the settings, in twips: `factor` × the item's number.
double length_from(const SettingValue& v, double factor, double twips_per_pixel,
                   bool may_be_negative) {
  double n = v.to_number();
  double twips = factor * n;
  if (!may_be_negative && twips < 0) {
    throw Failure(v.origin() + ": " + v.describe() + " is negative; a size must be 0 or more.");
  }
  if (std::fabs(twips) / twips_per_pixel > max_pixels) {
    throw Failure(v.origin() + ": " + v.describe() + " is too large for a window on any screen.");
  }
  return twips;
}

// A position from the settings, in twips, which may lie off the screen but
// not beyond what a window system can place.
double position_from(const SettingValue& v, double twips_per_pixel, Axis axis) {
  double twips = 15 * v.to_number();
  if (std::fabs(twips) / twips_per_pixel > max_pixels) {
    throw Failure(v.origin() + ": " + v.describe() + " puts the window too far " +
                  (twips < 0 ? axis.back : axis.forward) + " for any screen (at most " +
                  std::to_string(static_cast<int>(max_pixels)) + " pixels either way).");
  }
  return twips;
}

// Whole pixels of `twips`, for a bound: rounded up, so the bound is never
// below what the snapped layout gives; `max_pixels` when it is not a number.
double bound_pixels(std::optional<double> twips, double twips_per_pixel) {
  if (!twips || !std::isfinite(*twips)) return max_pixels;
  return std::ceil(*twips / twips_per_pixel);
}

}  // namespace

void Form1::lay_out_splash() {
  const SplashSettings& s = settings_;
  const double tpp = scene_.twips_per_pixel;

  // 1.
  accent_line_thickness_ = 50;

  // 2. The picture area.
  set_window_width(length_from(s.splash_width, 15, tpp, false));
  set_window_height(length_from(s.splash_height, 15, tpp, false));

  // 3. The picture.
  Element& logo = scene_.at(ElementId::logo);
  logo.stretch = s.stretch_picture.is_true();
  set_rect(ElementId::logo, {0, 0, scene_.window.width, scene_.window.height});
  std::string picture_path =
      settings_folder(base_path_) + platform_.path_separator() + "splash.jpg";
  std::optional<PixelSize> shown;
  PixelSize visible;
  auto at_least_one = [](double px) { return static_cast<int>(std::clamp(px, 1.0, max_pixels)); };
  if (logo.stretch) {
    PixelSize size{to_pixels(logo.rect.width, tpp), to_pixels(logo.rect.height, tpp)};
    if (size.width > 0 && size.height > 0) shown = size;
    visible = {at_least_one(size.width), at_least_one(size.height)};
  } else {
    // Unstretched, the picture is cut at the window's edges, so no more of
    // it than the window's final size is ever seen. The bars come in the
    // steps below, which report their own faults in their own order; here
    // an item that is not a number only leaves the bound at its largest.
    double height = bound_pixels(scene_.window.height, tpp);
    if (s.show_text_bar.is_true()) {
      std::optional<double> lines = s.text_bar_lines.number_if_any();
      height += bound_pixels(lines ? std::optional<double>(255 * *lines + 200) : std::nullopt, tpp);
    }
    if (s.show_progress_bar.is_true()) {
      std::optional<double> bar = s.progress_bar_height.number_if_any();
      height += bound_pixels(bar ? std::optional<double>(15 * *bar) : std::nullopt, tpp);
    }
    visible = {at_least_one(to_pixels(scene_.window.width, tpp)), at_least_one(height)};
  }

  // The steps below do not depend on the picture, so they come first and
  // the back end learns where the window goes while the picture is read.
  // A fault of theirs is still reported after the picture's own.
  std::exception_ptr later_fault;
  try {
    lay_out_bars_and_place();
  } catch (const Failure&) {
    later_fault = std::current_exception();
  }
  if (!later_fault) platform_.prepare_window(scene_);
  logo.picture = platform_.load_picture(picture_path, shown, visible);
  if (!logo.stretch) {
    set_width(ElementId::logo, logo.picture->width() * tpp);
    set_height(ElementId::logo, logo.picture->height() * tpp);
  }
  if (later_fault) std::rethrow_exception(later_fault);
}

// Steps 4 to 8: the bars below the picture area and the window's place.
void Form1::lay_out_bars_and_place() {
  const SplashSettings& s = settings_;
  const double tpp = scene_.twips_per_pixel;
  auto width_of = [this](ElementId id) { return scene_.at(id).rect.width; };
  auto height_of = [this](ElementId id) { return scene_.at(id).rect.height; };
  auto top_of = [this](ElementId id) { return scene_.at(id).rect.top; };

  // 4. The text bar.
  if (s.show_text_bar.is_true()) {
    ElementId bar = ElementId::text_bar_background;
    ElementId text = ElementId::tekst_bar_text;
    ElementId line = ElementId::text_bar_line;
    double bar_height = length_from(s.text_bar_lines, 255, tpp, true) + 200;
    if (bar_height < 0) {
      throw Failure(s.text_bar_lines.origin() + ": " + s.text_bar_lines.describe() +
                    " makes the text bar's height negative.");
    }
    set_height(bar, bar_height);
    set_window_height(scene_.window.height + height_of(bar));
    set_width(bar, scene_.window.width);
    set_top(bar, scene_.window.height - height_of(bar));
    set_left(bar, 0);

    set_left(text, 100);
    set_height(text, height_of(bar) - 200);
    set_top(text, top_of(bar) + (100 + accent_line_thickness_));
    set_width(text, width_of(bar) - 200);

    Element& t = scene_.at(text);
    if (s.text_alignment.is_keyword(keyword::left)) {
      t.alignment = Alignment::left;
    } else if (s.text_alignment.is_keyword(keyword::right)) {
      t.alignment = Alignment::right;
    } else if (s.text_alignment.is_keyword(keyword::center)) {
      t.alignment = Alignment::center;
    }

    set_height(line, accent_line_thickness_);
    set_width(line, scene_.window.width);
    set_left(line, 0);
    set_top(line, top_of(bar));
    scene_.at(line).fill = static_cast<Colour>(s.text_bar_line_color.to_integer()) & 0xFFFFFF;
  } else {
    scene_.at(ElementId::tekst_bar_text).visible = false;
    scene_.at(ElementId::text_bar_background).visible = false;
    scene_.at(ElementId::text_bar_line).visible = false;
  }

  // 5. The progress bar.
  if (s.show_progress_bar.is_true()) {
    ElementId track = ElementId::apaksa;
    ElementId bar = ElementId::progress;
    set_height(track, length_from(s.progress_bar_height, 15, tpp, false));
    set_left(track, 0);
    set_top(track, scene_.window.height);
    set_width(track, scene_.window.width);
    set_window_height(scene_.window.height + height_of(track));

    set_height(bar, height_of(track));
    set_top(bar, top_of(track) + height_of(track) / 2 - height_of(bar) / 2);

    double duration = s.duration.to_number();
    if (duration == 0) {
      throw Failure(s.duration.origin() + ": " + s.duration.describe() +
                    " cannot be the duration while the progress bar is shown: the bar grows by "
                    "its width divided by the duration each second.");
    }
    progress_step_ = width_of(track) / duration;
    set_width(bar, progress_bar_width(progress_step_, 0, width_of(track), tpp));
    set_left(bar, 0);
    // Set after the top, so the bar reaches 100 twips below the window and
    // its lower outline is cut off there.
    set_height(bar, height_of(track) + 100);
    scene_.at(bar).fill = static_cast<Colour>(s.progress_color.to_integer()) & 0xFFFFFF;
  } else {
    scene_.at(ElementId::progress).visible = false;
    scene_.at(ElementId::apaksa).visible = false;
  }
  if (scene_.window.height / tpp > max_pixels) {
    throw Failure(s.splash_height.origin() + ": with its bars the splash would be " +
                  std::to_string(to_pixels(scene_.window.height, tpp)) +
                  " pixels high, too large for any screen.");
  }

  // 6. The press surface and the frame cover the whole window.
  Rect whole{0, 0, scene_.window.width, scene_.window.height};
  set_rect(ElementId::virsma, whole);
  set_rect(ElementId::logo_malas, whole);

  // 7 and 8. The place, from the final size.
  // Positions are measured in the primary display, from its top-left corner.
  ScreenRect screen_px = platform_.primary_display();
  double screen_w = screen_px.width * tpp, screen_h = screen_px.height * tpp;
  double w = scene_.window.width, h = scene_.window.height;
  double left, top;
  const SettingValue& hp = s.horizontal_position;
  if (hp.is_keyword(keyword::center)) {
    left = screen_w / 2 - w / 2;
  } else if (hp.is_keyword(keyword::right)) {
    left = screen_w - w;
  } else if (hp.is_keyword(keyword::right2)) {
    left = screen_w - w - 450;
  } else {
    left = position_from(hp, tpp, horizontal);
  }
  const SettingValue& vp = s.vertical_position;
  if (vp.is_keyword(keyword::center)) {
    top = screen_h / 2 - h / 2;
  } else if (vp.is_keyword(keyword::down)) {
    top = screen_h - h;
  } else if (vp.is_keyword(keyword::down2)) {
    top = screen_h - h - 450;
  } else if (vp.is_keyword(keyword::down3)) {
    top = screen_h - h - 900;
  } else {
    top = position_from(vp, tpp, vertical);
  }
  set_window_position(screen_px.left * tpp + left, screen_px.top * tpp + top);
}

}  // namespace splashlaunch
