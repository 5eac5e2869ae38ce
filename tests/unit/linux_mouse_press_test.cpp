#include <gtest/gtest.h>

#include "platform/linux/splash_window.h"

namespace splashlaunch {
namespace {

TEST(LinuxMousePress, OnlyButtonsNotWheels) {
  struct Case {
    unsigned int button;
    bool press;
  } cases[] = {
      {1, true},   {2, true},   {3, true},   // left, middle, right
      {4, false},  {5, false},               // the wheel, up and down
      {6, false},  {7, false},               // the wheel, left and right
      {8, true},   {9, true},                // back and forward
      {10, false}, {0, false},
  };
  for (const Case& c : cases) EXPECT_EQ(is_mouse_press(c.button), c.press) << c.button;
}

}  // namespace
}  // namespace splashlaunch
