/*
 * Runs Form1 from start to end on the fake platform and checks the exit status, the launches and
 * failures recorded, and the scene. SplashRun writes a settings file and builds the form; a test
 * may then change the folder or the platform before on_load reads and acts on them. The handlers
 * return true while the program goes on and false once it has ended, so each test drives on_load
 * first, then ticks, keys or presses, and reads the outcome from the platform's lists.
 */
#include <gtest/gtest.h>

#include "form1_support.h"

namespace splashlaunch {
namespace {

using testing::default_items;
using testing::FakePlatform;
using testing::TempLauncher;

// A whole run on the fake platform, from the settings file on disk.
struct SplashRun {
  TempLauncher dir;
  FakePlatform platform;
  // Declared last, so the form is destroyed before the platform it was built on.
  std::unique_ptr<Form1> form;

  explicit SplashRun(std::map<int, std::string> changes) {
    auto items = default_items();
    // A change replaces the fixture's value for that item and leaves the others. Values are raw
    // file text, so a string brings its own quotes and a bare word or number has none.
    for (auto& [k, v] : changes) items[k] = v;
    dir.write(testing::settings_text(items));
    platform.location = {dir.root().string(), "start"};
    // The fake looks pictures up by exact path, so the form must join paths with the same
    // separator as std::filesystem does for the key below; with another one the load would throw.
    platform.separator = static_cast<char>(std::filesystem::path::preferred_separator);
    platform.pictures[(dir.content() / "splash.jpg").string()] = {400, 300};
    form = std::make_unique<Form1>(platform);
  }
  // Ticks until the program ends (or `limit`); returns the tick that ended it.
  int ticks_until_end(int limit = 20) {
    for (int t = 1; t <= limit; ++t) {
      if (!form->on_tick()) return t;
    }
    // 0 cannot be a real tick, since counting starts at 1, so a program that never ends fails the
    // comparison instead of looping forever.
    return 0;
  }
};

TEST(StartSequence, LaunchesAtOnceWithoutASplash) {
  // Three ways to say no: the keyword, a zero and an empty item. The launch happens inside
  // on_load, which returns false because nothing is left to wait for.
  for (const char* off : {"#FALSE#", "0", ""}) {
    SplashRun run({{10, off}});
    EXPECT_FALSE(run.form->on_load()) << off;
    EXPECT_EQ(run.form->exit_status(), 0);
    ASSERT_EQ(run.platform.launches.size(), 1u);
    EXPECT_EQ(run.platform.launches[0].what, "readme.txt");
    EXPECT_EQ(run.platform.launches[0].show_command, 1);
    EXPECT_FALSE(run.form->scene().window_visible);
    EXPECT_TRUE(run.platform.picture_loads.empty());
  }
}

TEST(StartSequence, CaptionGoesToTheTextElement) {
  // The caption is filled in even on a run that shows no splash, and the & comes through as
  // written.
  SplashRun run({{10, "#FALSE#"}, {30, "\"Hello & welcome\""}});
  run.form->on_load();
  EXPECT_EQ(run.form->scene().at(ElementId::tekst_bar_text).text, "Hello & welcome");
}

TEST(StartSequence, FailuresEndWithStatusOneAndLaunchNothing) {
  struct Case {
    std::map<int, std::string> changes;
    // The third row fails while the splash is set up: the same duration of 0 loads in
    // TheTickThatLaunches, where item 38 is #FALSE#. The first shows that launch keywords are
    // matched by case.
    const char* expected;
  } cases[] = {
      {{{10, "#FALSE#"}, {48, "\"With shell\""}}, "no launch rule matches"},
      {{{10, "#FALSE#"}, {8, "max"}}, "item 8 (window_state): \"max\" is not a number"},
      {{{20, "0"}}, "item 20 (duration)"},
  };
  for (const Case& c : cases) {
    SplashRun run(c.changes);
    EXPECT_FALSE(run.form->on_load());
    EXPECT_EQ(run.form->exit_status(), 1);
    EXPECT_TRUE(run.platform.launches.empty());
    ASSERT_EQ(run.platform.failures.size(), 1u);
    EXPECT_NE(run.platform.failures[0].find(c.expected), std::string::npos)
        << run.platform.failures[0];
    EXPECT_FALSE(run.form->on_tick());  // nothing is handled after the end
    EXPECT_TRUE(run.platform.launches.empty());
  }
  SplashRun missing({});
  // Removing the file after the form exists works because the settings are not read before
  // on_load.
  std::filesystem::remove(missing.dir.content() / "QRS.dat");
  EXPECT_FALSE(missing.form->on_load());
  EXPECT_EQ(missing.form->exit_status(), 1);
  EXPECT_NE(missing.platform.failures.at(0).find("QRS.dat"), std::string::npos);
}

TEST(Countdown, TheTickThatLaunches) {
  struct Case {
    const char* duration;
    int launching_tick;
  } cases[] = {{"5", 5}, {"2.5", 2}, {"1", 1}, {"0", 1}, {"-3", 1}, {"\"2\"", 2}};
  // The rows fit one rule: the launch comes on the first tick above duration - 1. For 2.5 that is
  // tick 2, as 2 > 1.5; 0 and -3 still need one tick, because on_load does not launch here. A
  // quoted number counts as a number.
  for (const Case& c : cases) {
    SplashRun run({{20, c.duration}, {38, "#FALSE#"}});
    ASSERT_TRUE(run.form->on_load()) << c.duration;
    EXPECT_EQ(run.ticks_until_end(), c.launching_tick) << c.duration;
    EXPECT_EQ(run.platform.launches.size(), 1u);
    EXPECT_EQ(run.form->exit_status(), 0);
  }
}

TEST(Countdown, DurationThatIsNotANumberFailsOnTheFirstTick) {
  // With item 38 off, on_load accepts the bad duration, and the first tick is where it is found.
  SplashRun run({{20, "soon"}, {38, "#FALSE#"}});
  ASSERT_TRUE(run.form->on_load());
  EXPECT_FALSE(run.form->on_tick());
  EXPECT_EQ(run.form->exit_status(), 1);
  EXPECT_NE(run.platform.failures.at(0).find("item 20 (duration): \"soon\""), std::string::npos);
  EXPECT_TRUE(run.platform.launches.empty());
}

TEST(Countdown, BarGrowsOneStepATick) {
  SplashRun run({{20, "4"}});
  ASSERT_TRUE(run.form->on_load());
  // A reference into the scene, so the checks below see each tick's new width without another
  // lookup. The width is 6000 * (ticks + 1) / 4: one step already shows at load.
  const Rect& bar = run.form->scene().at(ElementId::progress).rect;
  EXPECT_EQ(bar.width, 1500);
  ASSERT_TRUE(run.form->on_tick());
  EXPECT_EQ(bar.width, 3000);
  ASSERT_TRUE(run.form->on_tick());
  ASSERT_TRUE(run.form->on_tick());
  EXPECT_EQ(bar.width, 6000);  // the whole track; the next tick launches
  EXPECT_FALSE(run.form->on_tick());
}

// Each width comes from the tick count, so no rounding adds up: with these
// durations a 400-pixel track was once left 4 or 15 pixels short, or
// passed by 20.
TEST(Countdown, BarFillsTheTrackOnTheTickBeforeTheLaunch) {
  // None of these divides 400 pixels evenly. Rounding each step first would give 44 * 9 = 396, 11
  // * 35 = 385 and 10 * 42 = 420.
  for (int duration : {9, 35, 42}) {
    SplashRun run({{20, std::to_string(duration)}, {22, "#FALSE#"}});
    ASSERT_TRUE(run.form->on_load());
    const Rect& bar = run.form->scene().at(ElementId::progress).rect;
    const double track = run.form->scene().at(ElementId::apaksa).rect.width;
    // 400 pixels at 15 twips each.
    ASSERT_EQ(track, 6000);
    for (int tick = 1; tick < duration; ++tick) {
      ASSERT_TRUE(run.form->on_tick()) << duration;
      ASSERT_LE(bar.width, track) << duration << ", tick " << tick;
    }
    EXPECT_EQ(bar.width, track) << duration;
    EXPECT_FALSE(run.form->on_tick());
    EXPECT_EQ(run.platform.launches.size(), 1u);
  }
}

TEST(Input, EscAndClicks) {
  {
    SplashRun run({});
    ASSERT_TRUE(run.form->on_load());
    EXPECT_TRUE(run.form->on_key_down('A'));
    EXPECT_TRUE(run.form->on_key_down(13));
    EXPECT_FALSE(run.form->on_key_down(key_escape));
    EXPECT_EQ(run.form->exit_status(), 0);
    EXPECT_TRUE(run.platform.launches.empty());
  }
  {
    SplashRun run({{22, "#TRUE#"}});
    ASSERT_TRUE(run.form->on_load());
    EXPECT_FALSE(run.form->on_mouse_down());
    // A tick or a second press in the same instant launches nothing more.
    EXPECT_FALSE(run.form->on_tick());
    EXPECT_FALSE(run.form->on_mouse_down());
    EXPECT_EQ(run.platform.launches.size(), 1u);
  }
  // Only the keyword #TRUE# turns the click on; a 1 or a quoted "True" leaves the press without
  // effect.
  for (const char* no : {"#FALSE#", "1", "\"True\""}) {
    SplashRun run({{22, no}});
    ASSERT_TRUE(run.form->on_load());
    EXPECT_TRUE(run.form->on_mouse_down()) << no;
    EXPECT_TRUE(run.platform.launches.empty());
  }
}

TEST(Input, WithoutLayoutOnlyTheBackgroundShowsAndPressesReachNothing) {
  SplashRun run({{10, "1"}, {20, "2"}});
  ASSERT_TRUE(run.form->on_load());
  const Scene& scene = run.form->scene();
  EXPECT_TRUE(scene.window_visible);
  EXPECT_EQ(scene.window.width, 3000);
  EXPECT_EQ(scene.window.height, 3000);
  // The window is 3000 wide, so an element starting at 3000 or beyond lies wholly past its right
  // edge.
  for (const Element& e : scene.elements) EXPECT_GE(e.rect.left, 3000) << e.name;
  EXPECT_TRUE(run.platform.picture_loads.empty());
  EXPECT_TRUE(run.form->on_mouse_down());
  EXPECT_TRUE(run.platform.launches.empty());
  EXPECT_EQ(run.ticks_until_end(), 2);
  EXPECT_EQ(run.platform.launches.size(), 1u);
}

TEST(Input, ClosedFromOutsideLaunchesNothing) {
  SplashRun run({});
  ASSERT_TRUE(run.form->on_load());
  run.form->on_closed_from_outside();
  EXPECT_FALSE(run.form->on_tick());
  EXPECT_EQ(run.form->exit_status(), 0);
  EXPECT_TRUE(run.platform.launches.empty());
}

TEST(Launch, FailedStartIsReported) {
  SplashRun run({{10, "#FALSE#"}});
  // Makes both of the fake's start calls throw before they record anything.
  run.platform.fail_start = true;
  EXPECT_FALSE(run.form->on_load());
  EXPECT_EQ(run.form->exit_status(), 1);
  EXPECT_EQ(run.platform.failures.size(), 1u);
}

}  // namespace
}  // namespace splashlaunch
