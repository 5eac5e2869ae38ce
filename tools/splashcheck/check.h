// The check of one launcher's settings: the table of items, every problem
// found, and what the launch will do.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "locate.h"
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
  int line = 0;  // where the item starts in the settings file; 0 unknown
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
  std::string when;
  int launch_tick = -1;  // 0 at once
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

// What a show_command means to the started window.
std::string show_meaning(int show_command);

}  // namespace splashlaunch::check
