// The splash window as plain data: the window and its eight elements in
// drawing order. The core owns it and is the only one that changes it; a back
// end draws it and never keeps a copy of the layout.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace splashlaunch {

// 0x00BBGGRR, red in the lowest byte.
using Colour = std::uint32_t;

inline constexpr int colour_red(Colour c) { return static_cast<int>(c & 0xFF); }
inline constexpr int colour_green(Colour c) { return static_cast<int>((c >> 8) & 0xFF); }
inline constexpr int colour_blue(Colour c) { return static_cast<int>((c >> 16) & 0xFF); }

// Lengths in twips. The core keeps every length on a whole device pixel.
struct Rect {
  double left = 0;
  double top = 0;
  double width = 0;
  double height = 0;
};

// A decoded picture, owned by the back end that loaded it. The core only
// needs its own size; drawing it is the back end's business.
class Picture {
 public:
  virtual ~Picture() = default;
  virtual int width() const = 0;   // pixels
  virtual int height() const = 0;  // pixels
};

enum class ElementKind { picture, rectangle, text };
enum class Alignment { left, right, center };

struct Font {
  std::string face = "Arial";
  double points = 8.25;
  bool bold = false;
  int charset = 186;  // Baltic
};

struct Element {
  const char* name = "";
  ElementKind kind = ElementKind::rectangle;
  Rect rect;
  bool visible = true;
  std::optional<Colour> fill;     // nullopt: transparent
  std::optional<Colour> outline;  // one-pixel solid outline; nullopt: none

  // Text elements. The text may hold '&' mnemonics (see mnemonic.h).
  std::string text;
  Font font;
  Alignment alignment = Alignment::left;
  Colour text_colour = 0;

  // Picture elements.
  std::shared_ptr<const Picture> picture;
  bool stretch = false;
};

// Element order is drawing order: bottommost first, so a back end paints the
// array front to back and the topmost ends on top.
enum class ElementId : int {
  logo,
  text_bar_background,
  tekst_bar_text,
  text_bar_line,
  apaksa,
  progress,
  logo_malas,
  virsma,
};
inline constexpr int element_count = 8;

struct Scene {
  Rect window;  // left/top on the screen, width/height of the drawing area
  Colour background = 0xFFFFFF;
  bool window_visible = true;
  double twips_per_pixel = 15;
  std::array<Element, element_count> elements;

  Element& at(ElementId id) { return elements[static_cast<int>(id)]; }
  const Element& at(ElementId id) const { return elements[static_cast<int>(id)]; }
};

// Whole device pixels of a length in twips (the scene only ever holds such
// lengths, so this is exact for them).
// A bar that keeps growing past the window is cut there anyway, so lengths
// beyond what an int holds are clamped rather than overflowed.
inline int to_pixels(double twips, double twips_per_pixel) {
  double px = twips / twips_per_pixel;
  px = px < 0 ? px - 0.5 : px + 0.5;
  if (!(px > -2147483647.0)) return -2147483647;
  if (!(px < 2147483647.0)) return 2147483647;
  return static_cast<int>(px);
}

}  // namespace splashlaunch
