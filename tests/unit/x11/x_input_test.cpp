/*
 * Checks how raw X event values become the splash's own input, first which button numbers count as
 * a press, then which kind and key code an event yields, using plain numbers and no display.
 */
#include <gtest/gtest.h>
// After gtest: X.h defines None and the like as macros.
#include <X11/X.h>
#include <X11/keysym.h>

#include "platform/x11/splash_window.h"

namespace splashlaunch {
namespace {

// X reports a wheel notch as a button press too, so only the number tells them apart: 4 to 7 must
// give false, while 8 and 9 count again.
TEST(X11MousePress, OnlyButtonsNotWheels) {
  struct Case {
    unsigned int button;
    bool press;
  } cases[] = {
      {1, true},   {2, true},  {3, true},  // left, middle, right
      {4, false},  {5, false},             // the wheel, up and down
      {6, false},  {7, false},             // the wheel, left and right
      {8, true},   {9, true},              // back and forward
      {10, false}, {0, false},
  };
  for (const Case& c : cases) EXPECT_EQ(is_mouse_press(c.button), c.press) << c.button;
}

TEST(X11Input, KeysAndButtonsOnThePressOnly) {
  using Kind = SplashInput::Kind;
  struct Case {
    const char* what;
    int type;
    unsigned long keysym;
    unsigned int button;
    Kind kind;
    // Zero when no key is known: F1 still counts as key_down but carries 0, while the lower-case
    // keysym XK_q must come back as the capital 'Q'.
    int key_code;
  } cases[] = {
      {"Esc pressed", KeyPress, XK_Escape, 0, Kind::key_down, 27},
      {"Esc released", KeyRelease, XK_Escape, 0, Kind::none, 0},
      {"a letter", KeyPress, XK_q, 0, Kind::key_down, 'Q'},
      {"Return", KeyPress, XK_Return, 0, Kind::key_down, 13},
      {"some other key", KeyPress, XK_F1, 0, Kind::key_down, 0},
      {"left button pressed", ButtonPress, 0, Button1, Kind::mouse_down, 0},
      {"right button pressed", ButtonPress, 0, Button3, Kind::mouse_down, 0},
      {"left button released", ButtonRelease, 0, Button1, Kind::none, 0},
      {"wheel turned", ButtonPress, 0, Button4, Kind::none, 0},
  };
  for (const Case& c : cases) {
    SplashInput got = input_of(c.type, c.keysym, c.button);
    EXPECT_EQ(got.kind, c.kind) << c.what;
    EXPECT_EQ(got.key_code, c.key_code) << c.what;
  }
}

}  // namespace
}  // namespace splashlaunch
