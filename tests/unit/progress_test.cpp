#include <gtest/gtest.h>

#include <cmath>

#include "splash/progress.h"

namespace splashlaunch {
namespace {

// Every whole duration from 1 to 120 on tracks of a few widths, at 96 and
// 144 DPI: the bar is full on the tick before the launch, never wider than
// the track, and each tick adds the step rounded down or up.
TEST(ProgressBarWidth, FullOnTheLastTickAndNeverPastTheTrack) {
  for (double tpp : {15.0, 10.0}) {
    for (int track_px : {1, 37, 400, 401, 1279}) {
      double track = track_px * tpp;
      for (int duration = 1; duration <= 120; ++duration) {
        double step = track / duration;
        double step_px = step / tpp;
        double before = 0;
        for (int ticks = 0; ticks < duration; ++ticks) {
          double width = progress_bar_width(step, ticks, track, tpp);
          ASSERT_LE(width, track) << duration << " on " << track_px << " px, tick " << ticks;
          double px = width / tpp;
          ASSERT_EQ(px, std::round(px));
          double added = px - before / tpp;
          ASSERT_TRUE(added == std::floor(step_px) || added == std::ceil(step_px))
              << duration << " on " << track_px << " px, tick " << ticks << " added " << added;
          before = width;
        }
        EXPECT_EQ(before, track) << duration << " on " << track_px << " px";
      }
    }
  }
}

TEST(ProgressBarWidth, StepsThatDoNotFitTheTrack) {
  struct Case {
    const char* what;
    double step, ticks, track, expected;
  } cases[] = {
      {"duration 0.5: two tracks a step", 12000, 0, 6000, 6000},
      {"duration 2.5, on the launching tick", 2400, 2, 6000, 6000},
      {"a negative duration", -1500, 0, 6000, 0},
      {"no track at all", 0, 3, 0, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(progress_bar_width(c.step, c.ticks, c.track, 15), c.expected) << c.what;
  }
}

}  // namespace
}  // namespace splashlaunch
