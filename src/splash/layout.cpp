/*
 * Turns the settings into a placed scene by stacking heights: the picture area, then the text bar,
 * then the progress bar, each bar enlarging the window, whose final size then gives its place on
 * the display. lay_out_splash stores lengths through Snapped, which rounds them at once, so later
 * steps build on rounded values. The order of steps matters, since a bar's place is taken from the
 * window's height at that moment. length_from, position_from and splash_duration turn single
 * settings into checked numbers and throw when one cannot be used, so no half-made layout is
 * returned.
 */
#include "splash/layout.h"

#include <cmath>

#include "app/failure.h"
#include "settings/items.h"
#include "settings/keywords.h"
#include "splash/progress.h"

namespace splashlaunch {

namespace {

// No window system takes a window or a position beyond 16-bit pixels.
constexpr double max_pixels = 32767;

// The scene with setters that keep every length on whole device pixels, as
// a real window keeps them, and read back at the moment of use.
class Snapped {
 public:
  Snapped(Scene& scene, double tpp) : s_(scene), tpp_(tpp) {}

  // The qualified name is needed: a plain snap would find this one-argument member instead of the
  // free function.
  double snap(double twips) const { return splashlaunch::snap(twips, tpp_); }
  Rect& window() { return s_.window; }
  Element& at(ElementId id) { return s_.at(id); }

  // A window or an element has no negative size; like a real one, it
  // reports zero.
  void window_width(double twips) { s_.window.width = snap(std::fmax(twips, 0)); }
  void window_height(double twips) { s_.window.height = snap(std::fmax(twips, 0)); }
  void window_position(double left, double top) {
    s_.window.left = snap(left);
    s_.window.top = snap(top);
  }
  void left(ElementId id, double twips) { s_.at(id).rect.left = snap(twips); }
  void top(ElementId id, double twips) { s_.at(id).rect.top = snap(twips); }
  void width(ElementId id, double twips) { s_.at(id).rect.width = snap(std::fmax(twips, 0)); }
  void height(ElementId id, double twips) { s_.at(id).rect.height = snap(std::fmax(twips, 0)); }
  void rect(ElementId id, const Rect& r) {
    left(id, r.left);
    top(id, r.top);
    width(id, r.width);
    height(id, r.height);
  }
  double width_of(ElementId id) const { return s_.at(id).rect.width; }
  double height_of(ElementId id) const { return s_.at(id).rect.height; }
  double top_of(ElementId id) const { return s_.at(id).rect.top; }

 private:
  Scene& s_;
  double tpp_;
};

// Which way a position moves the window: its words for the two directions.
struct Axis {
  const char* back;     // toward smaller numbers: "left"
  const char* forward;  // "right"
};
constexpr Axis horizontal{"left", "right"};
constexpr Axis vertical{"up", "down"};

// Keeps the low 24 bits, since a Colour's top byte is 0: 0x120000FF becomes 0x0000FF, which is
// red.
Colour colour_of(const SettingValue& v) { return static_cast<Colour>(v.to_integer()) & 0xFFFFFF; }

}  // namespace

double snap(double twips, double twips_per_pixel) {
  return std::round(twips / twips_per_pixel) * twips_per_pixel;
}

// Returns the exact product; the rounding comes when Snapped stores it. The limit is checked in
// device pixels, so it depends on the DPI: with factor 15 at 7.5 twips per pixel, 16383 passes
// (32766 pixels) and 16384 fails (32768).
double length_from(const SettingValue& v, double factor, double twips_per_pixel,
                   bool may_be_negative) {
  double n = v.to_number();
  double twips = factor * n;
  if (!may_be_negative && twips < 0) {
    throw value_failure(v, "negative_size",
                        v.describe() + " is negative; a size must be 0 or more.");
  }
  if (std::fabs(twips) / twips_per_pixel > max_pixels) {
    throw value_failure(v, "too_large", v.describe() + " is too large for a window on any screen.");
  }
  return twips;
}

namespace {

// A position from the settings, in twips, which may lie off the screen but
// not beyond what a window system can place.
double position_from(const SettingValue& v, double twips_per_pixel, Axis axis) {
  // The sign is not checked, because a negative position is valid: it lies left of the display or
  // above it.
  double twips = 15 * v.to_number();
  if (std::fabs(twips) / twips_per_pixel > max_pixels) {
    throw value_failure(v, "position_too_far",
                        v.describe() + " puts the window too far " +
                            (twips < 0 ? axis.back : axis.forward) + " for any screen (at most " +
                            std::to_string(static_cast<int>(max_pixels)) + " pixels either way).");
  }
  return twips;
}

}  // namespace

double position_from(const SettingValue& v, bool across, double twips_per_pixel) {
  // The Axis as last argument selects the overload above, so this does not call itself.
  return position_from(v, twips_per_pixel, across ? horizontal : vertical);
}

double splash_duration(const SplashSettings& s) {
  double duration = s.duration.to_number();
  // Only a shown bar is divided by the duration, so 0 is accepted while the bar is hidden.
  if (duration == 0 && s.show_progress_bar.is_true()) {
    throw value_failure(s.duration, "duration_zero",
                        s.duration.describe() +
                            " cannot be the duration while the progress bar is shown: the bar "
                            "grows by its width divided by the duration each second.",
                        "Give the duration in seconds, or set " +
                            item_label(item_of(&SplashSettings::show_progress_bar)) +
                            " to #FALSE#.");
  }
  return duration;
}

Layout lay_out_splash(const SplashSettings& s, const Screen& screen, Scene initial,
                      std::optional<PixelSize> picture) {
  Layout out{std::move(initial), 0};
  Scene& scene = out.scene;
  const double tpp = screen.twips_per_pixel;
  scene.twips_per_pixel = tpp;
  scene.window_visible = true;
  Snapped w(scene, tpp);
  // The window as created, on whole pixels of the display it appears on.
  w.window_position(scene.window.left, scene.window.top);
  w.window_width(scene.window.width);
  w.window_height(scene.window.height);
  for (Element& e : scene.elements) {
    // Elements that are hidden further down are not placed again, so they too must be put on whole
    // pixels here.
    e.rect = {w.snap(e.rect.left), w.snap(e.rect.top), w.snap(e.rect.width), w.snap(e.rect.height)};
  }

  // 1.
  const double accent_line_thickness = 50;

  // 2. The picture area.
  w.window_width(length_from(s.splash_width, 15, tpp, false));
  w.window_height(length_from(s.splash_height, 15, tpp, false));

  // 3. The picture.
  Element& logo = w.at(ElementId::logo);
  logo.stretch = s.stretch_picture.is_true();
  w.rect(ElementId::logo, {0, 0, w.window().width, w.window().height});
  if (picture && !logo.stretch) {
    // One picture pixel takes one device pixel at any DPI, while splash_width counts 15 twips a
    // unit. At 7.5 twips per pixel a 400-pixel picture therefore fills half of a splash 400 wide.
    w.width(ElementId::logo, picture->width * tpp);
    w.height(ElementId::logo, picture->height * tpp);
  }

  // 4. The text bar.
  if (s.show_text_bar.is_true()) {
    ElementId bar = ElementId::text_bar_background;
    ElementId text = ElementId::tekst_bar_text;
    ElementId line = ElementId::text_bar_line;
    // A negative count is let through because only the sum with the 200 twips matters: -0.5 lines
    // give 72.5 twips and pass, -1 gives -55 and fails.
    double bar_height = length_from(s.text_bar_lines, 255, tpp, true) + 200;
    if (bar_height < 0) {
      throw value_failure(s.text_bar_lines, "negative_size",
                          s.text_bar_lines.describe() + " makes the text bar's height negative.");
    }
    w.height(bar, bar_height);
    // The window grows before the bar's top is worked out, so that top is the old height, the
    // lower edge of the picture area. For 3000 twips and 2 lines at 15 twips per pixel, the bar is
    // 710, snapped to 705, the window 3705 and the top 3000.
    w.window_height(w.window().height + w.height_of(bar));
    w.width(bar, w.window().width);
    w.top(bar, w.window().height - w.height_of(bar));
    w.left(bar, 0);

    w.left(text, 100);
    // A bar lower than 200 twips would give a negative height here; the setter stores 0.
    w.height(text, w.height_of(bar) - 200);
    // Starting 150 twips down clears the accent line and, with the height 200 less than the bar's,
    // leaves 50 below the text, before rounding.
    w.top(text, w.top_of(bar) + (100 + accent_line_thickness));
    w.width(text, w.width_of(bar) - 200);

    Element& t = w.at(text);
    // Any other value keeps the alignment the initial scene came with.
    if (s.text_alignment.is_keyword(keyword::left)) {
      t.alignment = Alignment::left;
    } else if (s.text_alignment.is_keyword(keyword::right)) {
      t.alignment = Alignment::right;
    } else if (s.text_alignment.is_keyword(keyword::center)) {
      t.alignment = Alignment::center;
    }

    w.height(line, accent_line_thickness);
    w.width(line, w.window().width);
    w.left(line, 0);
    // The line lies on the bar's own top edge, so it adds nothing to the window's height.
    w.top(line, w.top_of(bar));
    w.at(line).fill = colour_of(s.text_bar_line_color);
  } else {
    w.at(ElementId::tekst_bar_text).visible = false;
    w.at(ElementId::text_bar_background).visible = false;
    w.at(ElementId::text_bar_line).visible = false;
  }

  // 5. The progress bar.
  if (s.show_progress_bar.is_true()) {
    ElementId track = ElementId::apaksa;
    ElementId bar = ElementId::progress;
    w.height(track, length_from(s.progress_bar_height, 15, tpp, false));
    w.left(track, 0);
    // Here the window's height is read before it grows, unlike in the text bar's step: the track
    // starts where the window ended so far. Growing first would put it below the window.
    w.top(track, w.window().height);
    w.width(track, w.window().width);
    w.window_height(w.window().height + w.height_of(track));

    w.height(bar, w.height_of(track));
    // With equal heights the halves cancel and the bar starts at the track's top. Were the extra
    // 100 twips already added, it would start about 50 higher.
    w.top(bar, w.top_of(track) + w.height_of(track) / 2 - w.height_of(bar) / 2);

    // The step stays unrounded. A track of 6000 twips and a duration of 5 give 1200: the bar
    // begins at 1200, is full at 4 ticks, and the countdown runs out on the fifth.
    out.progress_step = w.width_of(track) / splash_duration(s);
    w.width(bar, progress_bar_width(out.progress_step, 0, w.width_of(track), tpp));
    w.left(bar, 0);
    // Set after the top, so the bar reaches 100 twips below the window and
    // its lower outline is cut off there.
    w.height(bar, w.height_of(track) + 100);
    w.at(bar).fill = colour_of(s.progress_color);
  } else {
    w.at(ElementId::progress).visible = false;
    w.at(ElementId::apaksa).visible = false;
  }
  // Each length passed its own check, but their sum may not: a height of 32000 pixels and a
  // progress bar of 1000 make 33000.
  if (w.window().height / tpp > max_pixels) {
    throw value_failure(s.splash_height, "too_large",
                        "With its bars the splash would be " +
                            std::to_string(to_pixels(w.window().height, tpp)) +
                            " pixels high, too large for any screen.",
                        "Make splash_height, text_bar_lines or progress_bar_height smaller.");
  }

  // 6. The press surface and the frame cover the whole window.
  Rect whole{0, 0, w.window().width, w.window().height};
  w.rect(ElementId::virsma, whole);
  w.rect(ElementId::logo_malas, whole);

  // 7 and 8. The place, from the final size.
  // Positions are measured in the primary display, from its top-left corner.
  const ScreenRect& display = screen.display;
  double screen_w = display.width * tpp, screen_h = display.height * tpp;
  double width = w.window().width, height = w.window().height;
  double left, top;
  const SettingValue& hp = s.horizontal_position;
  if (hp.is_keyword(keyword::center)) {
    // Half a pixel may be left over, which window_position rounds: 401 pixels centred on 1920 give
    // 759.5, so 760.
    left = screen_w / 2 - width / 2;
  } else if (hp.is_keyword(keyword::right)) {
    left = screen_w - width;
  } else if (hp.is_keyword(keyword::right2)) {
    // Leaves a gap of 450 twips at the right edge, 30 pixels at 15 twips per pixel.
    left = screen_w - width - 450;
  } else {
    // What is none of the three words must be a number, or this throws.
    left = position_from(hp, tpp, horizontal);
  }
  const SettingValue& vp = s.vertical_position;
  if (vp.is_keyword(keyword::center)) {
    top = screen_h / 2 - height / 2;
  } else if (vp.is_keyword(keyword::down)) {
    top = screen_h - height;
  } else if (vp.is_keyword(keyword::down2)) {
    top = screen_h - height - 450;
  } else if (vp.is_keyword(keyword::down3)) {
    top = screen_h - height - 900;
  } else {
    top = position_from(vp, tpp, vertical);
  }
  // The display's own origin is added last, so the range check on a position covers only its
  // distance from that display's corner.
  w.window_position(display.left * tpp + left, display.top * tpp + top);
  return out;
}

}  // namespace splashlaunch
