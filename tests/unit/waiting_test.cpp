// The splash that covers the program's start: when the target starts, when
// the splash closes, and what the end of the started program means, from
// splashlaunch.ini, on the fake platform.
#include <gtest/gtest.h>

#include "program_support.h"

namespace splashlaunch {
namespace {

using testing::default_items;
using testing::TempLauncher;

struct WaitingRun {
  TempLauncher dir;
  NullPlatform platform;
  std::unique_ptr<Program> program;

  WaitingRun(const std::string& ini, std::map<int, std::string> changes = {}) {
    auto items = default_items();
    for (auto& [k, v] : changes) items[k] = v;
    dir.write(testing::settings_text(items));
    if (!ini.empty()) dir.write(ini, "splashlaunch.ini");
    platform.location = {dir.root().string(), "start"};
    platform.separator = static_cast<char>(std::filesystem::path::preferred_separator);
    platform.pictures[(dir.content() / "splash.jpg").string()] = {400, 300};
    platform.programs.insert(std::string("/usr/bin") + platform.separator + "viewer");
    program = std::make_unique<Program>(platform);
  }

  // F the first complete frame, T a tick, P a press, W the target's
  // window, E Esc, 0 and 3 the target ending with that status. Returns
  // where each event left the program: '.' running and nothing started,
  // 's' running with the target started, 'e' ended.
  std::string run(const std::string& events) {
    std::string trace;
    bool running = program->on_load();
    for (char e : events) {
      if (running) {
        switch (e) {
          case 'F': running = program->on_frame_shown(); break;
          case 'T': running = program->on_tick(); break;
          case 'P': running = program->on_mouse_down(); break;
          case 'W': running = program->on_target_window(); break;
          case 'E': running = program->on_key_down(key_escape); break;
          case '0': running = program->on_target_ended({0, 0}); break;
          case '3': running = program->on_target_ended({3, 0}); break;
        }
      }
      trace += !running ? 'e' : platform.launches.empty() ? '.' : 's';
    }
    return trace;
  }
};

const char* with_splash = "[launch]\nstart = with splash\n";
const char* with_splash_until_window =
    "[launch]\nstart = with splash\nclose = when window shows\nlongest = 8\n";
const char* after_splash_until_window = "[Launch]\nClose = When  Window Shows\n";

TEST(Waiting, WhenTheTargetStartsAndTheSplashCloses) {
  struct Case {
    const char* ini;
    const char* events;
    const char* trace;
    int status;
  } cases[] = {
      // Without the file: the countdown launches on the fifth tick and ends.
      {"", "FTTTTT", ".....e", 0},
      // Started with the first frame; the countdown closes the splash.
      {with_splash, "FTTTTT", "ssssse", 0},
      // The window before the countdown's end: the splash stays to the end.
      {with_splash_until_window, "FTWTTTT", "sssssse", 0},
      // The window after it: the splash closes as the window shows.
      {with_splash_until_window, "FTTTTTTW", "ssssssse", 0},
      // Started when the countdown runs out, closed by the window.
      {after_splash_until_window, "FTTTTTTW", ".....sse", 0},
      // No window: the splash closes `longest` ticks after the start.
      {with_splash_until_window, "FTTTTTTTT", "sssssssse", 0},
      // A window before the bound: the countdown closes the splash, the
      // bound does not.
      {"[launch]\nstart = with splash\nclose = when window shows\nlongest = 2\n",
       "FTWTTTT", "sssssse", 0},
      {"[launch]\nstart = with splash\nclose = when window shows\nlongest = 2\n", "FTT",
       "sse", 0},
      // A press starts at once, a second one closes the splash.
      {after_splash_until_window, "FTPTP", "..sse", 0},
      {with_splash_until_window, "FP", "se", 0},
      // Esc after the start leaves the program alone and ends.
      {with_splash_until_window, "FTE", "sse", 0},
      // Ending with 0 hands the work to a running copy: quietly.
      {with_splash_until_window, "FT0", "sse", 0},
      // Ending with another status first is a failure.
      {with_splash_until_window, "FT3", "sse", 1},
      // Once its window has shown, how the program ends is its own affair.
      {with_splash, "FW3T", "ssss", 0},
  };
  for (const Case& c : cases) {
    WaitingRun run(c.ini);
    EXPECT_EQ(run.run(c.events), c.trace) << c.ini << " / " << c.events;
    EXPECT_EQ(run.program->exit_status(), c.status) << c.ini << " / " << c.events;
    EXPECT_LE(run.platform.launches.size(), 1u);
  }
}

TEST(Waiting, WatchedOnlyWhenTheSplashOutlastsTheStart) {
  WaitingRun plain("");
  plain.run("FTTTTT");
  ASSERT_EQ(plain.platform.launches.size(), 1u);
  EXPECT_FALSE(plain.platform.launches[0].watched);
  WaitingRun covered(with_splash);
  covered.run("F");
  ASSERT_EQ(covered.platform.launches.size(), 1u);
  EXPECT_TRUE(covered.platform.launches[0].watched);
}

TEST(Waiting, TheEndsOfTheWaitAreTold) {
  WaitingRun late(with_splash_until_window);
  late.run("FTTTTTTTT");
  ASSERT_EQ(late.platform.told.size(), 1u);
  EXPECT_NE(late.platform.told[0].find("No window of the started program showed within 8 "
                                       "seconds"),
            std::string::npos)
      << late.platform.told[0];
  EXPECT_TRUE(late.platform.failures.empty());

  WaitingRun failed(with_splash_until_window,
                    {{4, "\"x.txt\""}, {6, "\"viewer --fast\""}, {48, "\"with shell\""}});
  failed.run("F3");
  ASSERT_EQ(failed.platform.failures.size(), 1u);
  EXPECT_EQ(failed.platform.failures[0],
            "item 6 (shell_program): The started program \"viewer\" ended with status 3 "
            "before a window of it showed. Start it by hand to see why.");

  WaitingRun opened(with_splash_until_window);
  opened.run("F");
  opened.program->on_target_ended({0, 11});
  ASSERT_EQ(opened.platform.failures.size(), 1u);
  EXPECT_NE(opened.platform.failures[0].find(
                "item 4 (target_file): The program that opened \"readme.txt\" was ended by "
                "signal 11"),
            std::string::npos)
      << opened.platform.failures[0];
}

TEST(Waiting, WorkingFolder) {
  struct Case {
    const char* folder;
    std::map<int, std::string> changes;
    std::string expected;  // "@" stands for the launcher's folder
  } cases[] = {
      {"as started", {}, ""},
      {"launcher", {}, "@"},
      // The file's own folder; a name without one starts where it is.
      {"target", {}, ""},
      {"target", {{44, "\"project\""}}, "@"},
      {"target", {{4, "\"/srv/files/x.txt\""}}, "/srv/files"},
      {"target", {{4, "\"/x.txt\""}}, "/"},
      // The program's folder: as written, or where the search path has it.
      {"target", {{6, "\"/opt/tools/viewer -f\""}, {48, "\"with shell\""}}, "/opt/tools"},
      {"target", {{6, "\"viewer\""}, {48, "\"with shell\""}}, "/usr/bin"},
  };
  for (const Case& c : cases) {
    auto changes = c.changes;
    changes[10] = "#FALSE#";
    WaitingRun run(std::string("[launch]\nworking folder = ") + c.folder + "\n", changes);
    if (changes.count(6) && changes[6].find("/opt/tools") != std::string::npos) {
      run.platform.programs.insert("/opt/tools/viewer");
    }
    run.run("");
    ASSERT_EQ(run.platform.launches.size(), 1u) << c.folder << run.platform.failures.size();
    std::string expected = c.expected == "@" ? run.dir.root().string() : c.expected;
    EXPECT_EQ(run.platform.launches[0].working_folder, expected) << c.folder;
  }
}

TEST(Waiting, SecondStartBringsTheFirstForward) {
  const char* ini = "[launch]\nsecond start = brings the first forward\n";
  WaitingRun second(ini);
  second.platform.held_by_another_start = true;
  EXPECT_FALSE(second.program->on_load());
  EXPECT_EQ(second.program->exit_status(), 0);
  EXPECT_TRUE(second.platform.launches.empty());
  EXPECT_TRUE(second.platform.failures.empty());
  EXPECT_FALSE(second.program->scene().window_visible);
  ASSERT_EQ(second.platform.claims.size(), 1u);
  EXPECT_EQ(second.platform.claims[0], (second.dir.root() / "start content").string());

  // The first start goes on; a launch at once claims nothing.
  WaitingRun first(ini);
  EXPECT_TRUE(first.program->on_load());
  WaitingRun at_once(ini, {{10, "#FALSE#"}});
  at_once.platform.held_by_another_start = true;
  at_once.run("");
  EXPECT_EQ(at_once.platform.launches.size(), 1u);
  EXPECT_TRUE(at_once.platform.claims.empty());
  // Without the key nothing is claimed.
  WaitingRun allowed("");
  allowed.platform.held_by_another_start = true;
  EXPECT_TRUE(allowed.program->on_load());
  EXPECT_TRUE(allowed.platform.claims.empty());
}

TEST(Waiting, AMistakeInTheFileEndsBeforeAnyWindow) {
  WaitingRun run("; options\n[launch]\nstart = with splsh\n");
  EXPECT_FALSE(run.program->on_load());
  EXPECT_EQ(run.program->exit_status(), 1);
  EXPECT_TRUE(run.platform.launches.empty());
  EXPECT_TRUE(run.platform.picture_loads.empty());
  ASSERT_EQ(run.platform.failures.size(), 1u);
  EXPECT_EQ(run.platform.failures[0],
            (run.dir.content() / "splashlaunch.ini").string() +
                ", line 3: start = \"with splsh\" is not a value start takes. Did you mean "
                "\"with splash\"? Write \"after splash\" or \"with splash\".");
}

}  // namespace
}  // namespace splashlaunch
