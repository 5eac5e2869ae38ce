#include <gtest/gtest.h>

#include "program_support.h"

namespace splashlaunch {
namespace {

using splashlaunch::NullPlatform;
using testing::default_items;
using testing::TempLauncher;

// A whole run on the fake platform, from the settings file on disk.
struct SplashRun {
  TempLauncher dir;
  NullPlatform platform;
  std::unique_ptr<Program> program;

  explicit SplashRun(std::map<int, std::string> changes) {
    auto items = default_items();
    for (auto& [k, v] : changes) items[k] = v;
    dir.write(testing::settings_text(items));
    platform.location = {dir.root().string(), "start"};
    platform.separator = static_cast<char>(std::filesystem::path::preferred_separator);
    platform.pictures[(dir.content() / "splash.jpg").string()] = {400, 300};
    program = std::make_unique<Program>(platform);
  }
  // Ticks until the program ends (or `limit`); returns the tick that ended it.
  int ticks_until_end(int limit = 20) {
    for (int t = 1; t <= limit; ++t) {
      if (!program->on_tick()) return t;
    }
    return 0;
  }
};

TEST(StartSequence, LaunchesAtOnceWithoutASplash) {
  for (const char* off : {"#FALSE#", "0", ""}) {
    SplashRun run({{10, off}});
    EXPECT_FALSE(run.program->on_load()) << off;
    EXPECT_EQ(run.program->exit_status(), 0);
    ASSERT_EQ(run.platform.launches.size(), 1u);
    EXPECT_EQ(run.platform.launches[0].what, "readme.txt");
    EXPECT_EQ(run.platform.launches[0].state, WindowState::normal);
    EXPECT_FALSE(run.program->scene().window_visible);
    EXPECT_TRUE(run.platform.picture_loads.empty());
  }
}

TEST(StartSequence, CaptionGoesToTheTextElement) {
  SplashRun run({{10, "#FALSE#"}, {30, "\"Hello & welcome\""}});
  run.program->on_load();
  EXPECT_EQ(run.program->scene().at(ElementId::tekst_bar_text).text, "Hello & welcome");
}

TEST(StartSequence, FailuresEndWithStatusOneAndLaunchNothing) {
  struct Case {
    std::map<int, std::string> changes;
    const char* expected;
  } cases[] = {
      {{{10, "#FALSE#"}, {48, "\"With shell\""}}, "no launch rule matches"},
      {{{10, "#FALSE#"}, {8, "max"}},
       "line 8, item 8 (window_state): \"max\" is not a keyword or a number. Did you mean "
       "\"MAX\"?"},
      {{{20, "0"}}, "item 20 (duration)"},
      // Neither True nor False: a failure before any window shows.
      {{{10, "\"True\""}},
       "line 10, item 10 (show_splash): \"True\" is neither True nor False. Did you mean "
       "#TRUE#, without quotes? Write #TRUE# or #FALSE#."},
      {{{10, "1"}}, "item 10 (show_splash): 1 is neither True nor False."},
      // A duration that is no number fails at start, not on the first tick.
      {{{20, "soon"}, {38, "#FALSE#"}}, "item 20 (duration): \"soon\" is not a number."},
  };
  for (const Case& c : cases) {
    SplashRun run(c.changes);
    EXPECT_FALSE(run.program->on_load());
    EXPECT_EQ(run.program->exit_status(), 1);
    EXPECT_TRUE(run.platform.launches.empty());
    ASSERT_EQ(run.platform.failures.size(), 1u);
    EXPECT_NE(run.platform.failures[0].find(c.expected), std::string::npos)
        << run.platform.failures[0];
    EXPECT_FALSE(run.program->on_tick());  // nothing is handled after the end
    EXPECT_TRUE(run.platform.launches.empty());
    EXPECT_TRUE(run.platform.picture_loads.empty());
  }
  SplashRun missing({});
  std::filesystem::remove(missing.dir.content() / "QRS.dat");
  EXPECT_FALSE(missing.program->on_load());
  EXPECT_EQ(missing.program->failure()->code, "no_settings_file");
  missing.program = std::make_unique<Program>(missing.platform);
  EXPECT_FALSE(missing.program->on_load());
  EXPECT_EQ(missing.program->exit_status(), 1);
  EXPECT_NE(missing.platform.failures.at(0).find("QRS.dat"), std::string::npos);
}

TEST(Countdown, TheTickThatLaunches) {
  struct Case {
    double duration;
    int launching_tick;
  } cases[] = {{5, 5}, {2.5, 2}, {1, 1}, {0, 1}, {-3, 1}};
  for (const Case& c : cases) {
    Countdown countdown(c.duration, false);
    int tick = 1;
    while (countdown.tick() == Action::redraw && tick < 20) ++tick;
    EXPECT_EQ(tick, c.launching_tick) << c.duration;
  }
}

TEST(Countdown, KeysAndPresses) {
  Countdown clicks(5, true), no_clicks(5, false);
  EXPECT_EQ(clicks.key(key_escape), Action::end);
  EXPECT_EQ(clicks.key('A'), Action::nothing);
  EXPECT_EQ(clicks.press(true), Action::launch);
  EXPECT_EQ(clicks.press(false), Action::nothing);
  EXPECT_EQ(no_clicks.press(true), Action::nothing);
}

TEST(StartSequence, LaunchesOnTheTickTheDurationNames) {
  SplashRun run({{20, "\"2\""}, {38, "#FALSE#"}});
  ASSERT_TRUE(run.program->on_load());
  EXPECT_EQ(run.ticks_until_end(), 2);
  EXPECT_EQ(run.platform.launches.size(), 1u);
  EXPECT_EQ(run.program->exit_status(), 0);
}

TEST(Countdown, BarGrowsOneStepATick) {
  SplashRun run({{20, "4"}});
  ASSERT_TRUE(run.program->on_load());
  const Rect& bar = run.program->scene().at(ElementId::progress).rect;
  EXPECT_EQ(bar.width, 1500);
  ASSERT_TRUE(run.program->on_tick());
  EXPECT_EQ(bar.width, 3000);
  ASSERT_TRUE(run.program->on_tick());
  ASSERT_TRUE(run.program->on_tick());
  EXPECT_EQ(bar.width, 6000);  // the whole track; the next tick launches
  EXPECT_FALSE(run.program->on_tick());
}

// Each width comes from the tick count, so no rounding adds up. These are
// the durations whose steps, added up in whole pixels, would leave a
// 400-pixel track 4 or 15 pixels short, or pass it by 20.
TEST(Countdown, BarFillsTheTrackOnTheTickBeforeTheLaunch) {
  for (int duration : {9, 35, 42}) {
    SplashRun run({{20, std::to_string(duration)}, {22, "#FALSE#"}});
    ASSERT_TRUE(run.program->on_load());
    const Rect& bar = run.program->scene().at(ElementId::progress).rect;
    const double track = run.program->scene().at(ElementId::apaksa).rect.width;
    ASSERT_EQ(track, 6000);
    for (int tick = 1; tick < duration; ++tick) {
      ASSERT_TRUE(run.program->on_tick()) << duration;
      ASSERT_LE(bar.width, track) << duration << ", tick " << tick;
    }
    EXPECT_EQ(bar.width, track) << duration;
    EXPECT_FALSE(run.program->on_tick());
    EXPECT_EQ(run.platform.launches.size(), 1u);
  }
}

TEST(Input, EscAndClicks) {
  {
    SplashRun run({});
    ASSERT_TRUE(run.program->on_load());
    EXPECT_TRUE(run.program->on_key_down('A'));
    EXPECT_TRUE(run.program->on_key_down(13));
    EXPECT_FALSE(run.program->on_key_down(key_escape));
    EXPECT_EQ(run.program->exit_status(), 0);
    EXPECT_TRUE(run.platform.launches.empty());
  }
  {
    SplashRun run({{22, "#TRUE#"}});
    ASSERT_TRUE(run.program->on_load());
    EXPECT_FALSE(run.program->on_mouse_down());
    // A tick or a second press in the same instant launches nothing more.
    EXPECT_FALSE(run.program->on_tick());
    EXPECT_FALSE(run.program->on_mouse_down());
    EXPECT_EQ(run.platform.launches.size(), 1u);
  }
  for (const char* no : {"#FALSE#", "1", "\"True\""}) {
    SplashRun run({{22, no}});
    ASSERT_TRUE(run.program->on_load());
    EXPECT_TRUE(run.program->on_mouse_down()) << no;
    EXPECT_TRUE(run.platform.launches.empty());
  }
}

// When several faults are there, the first reported is the one the run
// would meet first: the launch rule, window_state, the joins, the
// duration, the sizes and places, the colours, and the picture last.
TEST(StartSequence, FaultsComeInTheOrderTheRunMeetsThem) {
  struct Case {
    std::map<int, std::string> changes;
    bool picture_there;
    const char* code;
    int item;
  } cases[] = {
      {{{48, "\"launch\""}, {8, "max"}, {20, "soon"}, {12, "wide"}}, false, "no_launch_rule", 48},
      {{{8, "max"}, {20, "soon"}, {12, "wide"}}, false, "not_a_number", 8},
      {{{48, "\"with shell\""}, {6, "1"}, {44, "\"project\""}, {46, "\"project\""}, {20, "soon"}},
       true,
       "join_not_number",
       6},
      {{{20, "soon"}, {12, "wide"}, {36, "\"red\""}}, false, "not_a_number", 20},
      {{{12, "wide"}, {36, "\"red\""}}, false, "not_a_number", 12},
      {{{18, "\"down\""}, {42, "\"red\""}}, false, "not_a_number", 18},
      {{{42, "\"red\""}}, false, "not_a_number", 42},
      {{{20, "0"}, {12, "wide"}}, false, "duration_zero", 20},
      {{}, false, "failure", 0},  // the picture
  };
  for (const Case& c : cases) {
    SplashRun run(c.changes);
    if (!c.picture_there) run.platform.pictures.clear();
    EXPECT_FALSE(run.program->on_load());
    ASSERT_TRUE(run.program->failure()) << c.code;
    EXPECT_EQ(run.program->failure()->code, c.code) << run.platform.failures.at(0);
    EXPECT_EQ(run.program->failure()->item, c.item) << run.platform.failures.at(0);
    // Nothing was read or shown: a window appears only for a folder that can work.
    EXPECT_TRUE(run.platform.picture_loads.empty() || c.item == 0);
    EXPECT_TRUE(run.platform.launches.empty());
  }
}

// The file to open and the program to run are looked for at start as
// well as at launch: one that is not there fails before the duration.
TEST(StartSequence, WhatIsLaunchedIsLookedForAtStart) {
  struct Case {
    std::map<int, std::string> changes;
    const char* missing;
  } cases[] = {
      {{{4, "\"gone.txt\""}, {20, "soon"}}, "gone.txt"},
      {{{48, "\"with shell\""}, {6, "\"no-viewer\""}, {20, "soon"}}, "no-viewer"},
  };
  for (const Case& c : cases) {
    SplashRun run(c.changes);
    run.platform.missing = {c.missing};
    EXPECT_FALSE(run.program->on_load());
    ASSERT_EQ(run.platform.failures.size(), 1u);
    EXPECT_NE(run.platform.failures[0].find(c.missing), std::string::npos)
        << run.platform.failures[0];
    EXPECT_TRUE(run.platform.picture_loads.empty());
  }
}

TEST(Input, ClosedFromOutsideLaunchesNothing) {
  SplashRun run({});
  ASSERT_TRUE(run.program->on_load());
  run.program->on_closed_from_outside();
  EXPECT_FALSE(run.program->on_tick());
  EXPECT_EQ(run.program->exit_status(), 0);
  EXPECT_TRUE(run.platform.launches.empty());
}

// What the back end tells outside a handler, the program decides on: the
// exit status, whether anything more is said, and what.
TEST(Input, BackEndFaultsEndTheProgram) {
  struct Case {
    const char* what;
    std::map<int, std::string> changes;  // {10, #FALSE#}: launched at load
    bool display_lost;                   // else a failure the back end had
    int status;
    std::size_t failures;  // reported through the platform
    const char* line;      // what on_display_lost gives for standard error
  } cases[] = {
      {"display lost while shown",
       {},
       true,
       0,
       0,
       "the display closed while the splash was shown; nothing was launched"},
      {"display lost after a failure", {{20, "0"}}, true, 1, 1, ""},
      {"the window cannot be shown", {}, false, 1, 1, ""},
      {"an opener fails after the launch", {{10, "#FALSE#"}}, false, 1, 1, ""},
  };
  for (const Case& c : cases) {
    SplashRun run(c.changes);
    run.program->on_load();
    if (c.display_lost) {
      EXPECT_EQ(run.program->on_display_lost(true), c.line) << c.what;
    } else {
      run.program->on_failure(Failure("It failed.", "back_end"));
      ASSERT_TRUE(run.program->failure()) << c.what;
      EXPECT_EQ(run.program->failure()->code, "back_end") << c.what;
      EXPECT_EQ(run.platform.failures.back(), "It failed.") << c.what;
    }
    EXPECT_TRUE(run.program->ended()) << c.what;
    EXPECT_FALSE(run.program->on_tick()) << c.what;
    EXPECT_EQ(run.program->exit_status(), c.status) << c.what;
    EXPECT_EQ(run.platform.failures.size(), c.failures) << c.what;
  }
  SplashRun early({});
  EXPECT_EQ(early.program->on_display_lost(false),
            "the display closed before the splash was shown; nothing was launched");
}

TEST(Launch, FailedStartIsReported) {
  SplashRun run({{10, "#FALSE#"}});
  run.platform.fail_start = true;
  EXPECT_FALSE(run.program->on_load());
  EXPECT_EQ(run.program->exit_status(), 1);
  EXPECT_EQ(run.platform.failures.size(), 1u);
}

}  // namespace
}  // namespace splashlaunch
