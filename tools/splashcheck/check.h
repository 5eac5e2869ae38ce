// The check of one launcher's settings: the table of items, every problem
// found, and what the launch will do.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "locate.h"
#include "settings/launch_options.h"
#include "settings/list_reader.h"
#include "simulate.h"

namespace splashlaunch::check {

// Errors: the launcher fails with this file, or does not do what an item
// asks for. Warnings: it runs as written, but the result is likely not
// what was meant (or an item has no effect now and will when others change).
enum class Severity { warning, error };

struct Finding {
  Severity severity = Severity::error;
  std::string code;  // stable, for scripts
  int item = 0;      // 0: not one item's
  std::string field;
  std::string value;  // as the launcher describes it: "max", 3, #TRUE#, (empty)
  std::string message;
  std::string hint;
  int line = 0;        // where the item starts in the settings file; 0 unknown
  std::string file{};  // the file at fault when it is not the settings file
};

struct ItemRow {
  int number = 0;
  bool present = false;
  std::string field;  // "ignored" for an item the launcher skips
  std::string as_written;
  std::string kind;     // empty, Boolean, number, text
  std::string used_as;  // used items: the value the launcher works with
};

struct LaunchPlan {
  bool resolved = false;
  int rule = 0;
  bool shell_open = false;  // else a command line
  std::string what;         // the file to open, or the whole command line
  std::vector<std::string> argv;
  int show_command = 0;
  std::string show_meaning;
  std::string when;          // when the target starts
  std::string closes;        // when the splash closes; empty without a splash
  std::string starts_in;     // the folder the target starts in
  std::string second_start;  // what a start does while this splash shows
  int launch_tick = -1;      // 0 at once
  bool on_click = false;
  std::vector<std::string> notes;
};

struct CheckOptions {
  std::string target;
  ScreenSetup screen;
  std::string current_dir;  // where "current" names are looked for
};

struct CheckResult {
  std::optional<Located> located;
  std::string base_path;
  std::string settings_file;
  std::string encoding;
  int item_count = 0;
  // splashlaunch.ini: where it is looked for, and what was read from it
  // (the defaults when there is none); empty when it has a mistake, which
  // is a finding.
  std::string options_file;
  std::optional<LaunchOptions> options;
  std::vector<ItemRow> items;
  std::vector<Finding> findings;
  LaunchPlan plan;
  ScreenSetup screen;
  // The settings the preview draws: as read, or with the items the launcher
  // would fail on replaced so that the rest can still be seen.
  std::optional<SplashSettings> settings;
  std::vector<int> replaced_items;
  std::optional<Outcome> outcome;  // of those settings
  CheckSetup setup;

  int errors() const;
  int warnings() const;
  int exit_status() const;  // 0 nothing, 1 warnings only, 2 errors
};

CheckResult run_check(const CheckOptions& options);

// The plan of the launch and the findings about where it looks for files.
LaunchPlan plan_launch(const SplashSettings& settings, const Outcome& outcome,
                       const ProgramLocation& program, const std::string& current_dir,
                       std::vector<Finding>& findings);

// What splashlaunch.ini makes of the plan: when the target starts and the
// splash closes, the folder it starts in (`folder`, the launcher's own
// answer, empty when it starts in the launcher's current folder), and what a
// second start does.
void describe_options(LaunchPlan& plan, const LaunchOptions& options, const std::string& folder);

// What a show_command means to the started window.
std::string show_meaning(int show_command);

}  // namespace splashlaunch::check
