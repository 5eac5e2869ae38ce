/*
 * Gives a new scene its window and elements, with their kinds, first places and colours, from
 * three colours alone. lay_out_splash takes such a scene as its `initial`, moves the elements and
 * replaces some of the colours. The white fills and the outlines set here are not touched by it,
 * so they last.
 */
#include "splash/form1.h"

namespace splashlaunch {

namespace {

// Starts from a default element, so assigning the result also clears fill, outline and text; those
// must be set after it.
Element make_element(const char* name, ElementKind kind, Rect rect) {
  Element e;
  e.name = name;
  e.kind = kind;
  e.rect = rect;
  return e;
}

}  // namespace

Form1::Form1(Colour window, Colour window_text, Colour button_text) {
  const Colour white = 0xFFFFFF, black = 0x000000;

  scene.window = {0, 0, 3000, 3000};
  scene.background = window;

  // The look each element has before any layout; every one of them lies
  // right of the 3000-twip window, so without a layout none is seen.
  auto& virsma = scene.at(ElementId::virsma);
  virsma = make_element("virsma", ElementKind::picture, {3960, 2160, 975, 495});

  auto& frame = scene.at(ElementId::logo_malas);
  frame = make_element("logo_malas", ElementKind::rectangle, {3360, 1440, 375, 375});
  // With no fill the frame is transparent, so the elements drawn before it still show once it
  // covers the whole window.
  frame.outline = window_text;

  auto& progress = scene.at(ElementId::progress);
  progress = make_element("progress", ElementKind::rectangle, {3360, 2760, 375, 165});
  // Cyan in 0x00BBGGRR order; the layout puts progress_color here when the bar is shown.
  progress.fill = 0x00FFFF00;
  progress.outline = black;

  auto& track = scene.at(ElementId::apaksa);
  track = make_element("apaksa", ElementKind::rectangle, {3360, 2280, 375, 375});
  track.fill = white;
  track.outline = black;

  auto& line = scene.at(ElementId::text_bar_line);
  line = make_element("text_bar_line", ElementKind::rectangle, {3360, 1080, 495, 135});
  line.fill = 0x00FF00FF;

  auto& text = scene.at(ElementId::tekst_bar_text);
  text = make_element("tekst_bar_text", ElementKind::text, {3480, 120, 975, 255});
  text.text = "Your text";
  text.text_colour = button_text;
  text.alignment = Alignment::left;

  auto& background = scene.at(ElementId::text_bar_background);
  background = make_element("text_bar_background", ElementKind::rectangle, {3480, 480, 375, 375});
  background.fill = white;
  background.outline = white;

  scene.at(ElementId::logo) = make_element("logo", ElementKind::picture, {3360, 1920, 375, 375});
}

}  // namespace splashlaunch
