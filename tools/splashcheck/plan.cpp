// What the launch will do, and whether what it names is where it will be
// looked for.
#include <algorithm>
#include <filesystem>

#include "app/failure.h"
#include "check.h"
#include "host.h"
#include "launch/launch.h"
#include "settings/items.h"

namespace splashlaunch::check {

namespace fs = std::filesystem;
using S = SplashSettings;

// The numbers are those of LaunchRequest's state, which plan_launch casts to int.
std::string show_meaning(int show_command) {
  switch (show_command) {
    case 0: return "hidden";
    case 1: return "normal window, activated";
    case 2: return "minimised, activated";
    case 3: return "maximised, activated";
    default: return "passed on as it is; what it does is the system's own";
  }
}

namespace {

// The error_code form does not throw on a file system error: a path that cannot be examined counts
// as missing. A folder counts as existing too.
bool path_exists(const fs::path& p) {
  std::error_code ec;
  return fs::exists(p, ec);
}

std::string text(const fs::path& p) { return path_text(p); }

// Takes the field's name from the item number, so the two cannot disagree, and puts the value in
// quotes as the settings file has it.
Finding finding(Severity severity, std::string code, int item, std::string value,
                std::string message, std::string hint = {}) {
  const char* name = item_info(item).field;
  return {severity,           std::move(code), item, name, "\"" + value + "\"",
          std::move(message), std::move(hint)};
}

// A name as the launch hands it over: absolute, or relative to the
// directory the launcher is started from ("current").
void check_file(const std::string& name, int item, bool opened_by_launcher,
                const ProgramLocation& program, const fs::path& current, LaunchPlan& plan,
                std::vector<Finding>& findings) {
  // The same missing file weighs differently: it stops a launcher that opens it itself, but as a
  // program's argument it is merely passed on, and the program starts anyway.
  Severity missing = opened_by_launcher ? Severity::error : Severity::warning;
  std::string consequence = opened_by_launcher
                                ? "the launcher fails"
                                : "the program is started with a name that does not exist";
  // This has to come before the path tests: an empty name joined to the current directory gives
  // that directory, which exists, so nothing would be reported.
  if (name.empty()) {
    findings.push_back(finding(Severity::error, "target_empty", item, name,
                               "The file to open is empty.",
                               "Write the file's name in " + item_label(item) + "."));
    return;
  }
  // Tested before the name is made a path, since an address would then pass for a relative file
  // name and be reported missing.
  if (is_address(name)) {
    plan.notes.push_back(splashlaunch::quoted(name) +
                         " is an address, not a file: the desktop opens it with the program set "
                         "for its scheme.");
    return;
  }
  fs::path p = to_path(name);
  if (p.is_absolute()) {
    if (!path_exists(p)) {
      findings.push_back(finding(missing, "target_missing", item, name,
                                 splashlaunch::quoted(name) + " does not exist, so " + consequence + "."));
    }
    return;
  }
  // The note is added whether or not the file is found, because a find holds just for the
  // directory checked here.
  plan.notes.push_back(splashlaunch::quoted(name) +
                       " is looked for in the directory the launcher is started from, which "
                       "depends on how it is started (checked here in " +
                       splashlaunch::quoted(text(current)) + ").");
  if (path_exists(current / p)) return;
  // A file in the program's folder lowers an error to a warning, since a launcher started from
  // that folder would find it. Example: "a.txt" opened by the launcher is an error when it is in
  // neither folder, and a warning with a hint when it lies beside the program.
  bool beside = path_exists(to_path(program.folder) / p);
  findings.push_back(finding(
      beside ? Severity::warning : missing, "target_missing", item, name,
      splashlaunch::quoted(name) + " does not exist in " + splashlaunch::quoted(text(current)) +
          (beside ? "; it lies in the program's folder, which \"current\" does not look in"
                  : ", nor in the program's folder") +
          "; started from there, " + consequence + ".",
      beside ? "Set " + item_label(item_of(&S::target_location)) +
                   " to \"project\" to look in the program's folder."
             : ""));
}

// A name without a folder goes through the program search, and any other is looked up as a path.
// from_folder has no part in the lookup; it just chooses the hint for a path that is missing.
void check_program(const std::string& program_name, bool from_folder,
                   const ProgramLocation& program, const fs::path& current, LaunchPlan& plan,
                   std::vector<Finding>& findings) {
  if (is_bare_program_name(program_name)) {
    ProgramSearch search = find_bare_program(program_name, program.folder, text(current));
    if (search.found) {
      plan.notes.push_back("The program " + splashlaunch::quoted(program_name) + " is found in " +
                           search.searched + ": " + splashlaunch::quoted(*search.found) + ".");
      return;
    }
    std::string hint = search.hint;
    std::optional<std::string> beside = program_file(text(to_path(program.folder) / program_name));
    // The search's own hint goes first. The program's folder is suggested only if the file there
    // could be started, as otherwise following the hint would lead to the next failure.
    if (hint.empty() && beside && !not_startable(*beside)) {
      hint = "It lies in the program's folder: set " +
             item_label(item_of(&S::shell_program_location)) + " to \"project\".";
    }
    findings.push_back(finding(
        Severity::error, "program_missing", item_of(&S::shell_program), program_name,
        "There is no program " + splashlaunch::quoted(program_name) + " in " + search.searched +
            ", where a name without a folder is looked for; the launcher "
            "fails.",
        hint));
    return;
  }
  fs::path p = to_path(program_name);
  fs::path where = p.is_absolute() ? p : current / p;
  if (!p.is_absolute()) {
    plan.notes.push_back("The program " + splashlaunch::quoted(program_name) +
                         " is looked for from the directory the launcher is started from.");
  }
  // From here on the file that program_file returns is what counts, not the name asked for: it is
  // the one tested for being startable and named in the message.
  std::optional<std::string> file = program_file(text(where));
  if (!file) {
    findings.push_back(finding(
        Severity::error, "program_missing", item_of(&S::shell_program), program_name,
        "The program " + splashlaunch::quoted(text(where)) + " does not exist; the launcher fails.",
        from_folder ? "Under \"project\" the program is the first part "
                      "of shell_program, cut before a space, that names a file "
                      "in the program's folder, else the whole item."
                    : "\"current\" names are used as written."));
  } else if (auto why = not_startable(*file)) {
    // The first half of why completes the sentence of the message, and the second half is the
    // hint.
    findings.push_back(finding(
        Severity::error, "program_not_executable", item_of(&S::shell_program), program_name,
        "The program " + splashlaunch::quoted(*file) + " " + why->first + "; the launcher fails.",
        why->second));
  }
}

// launch_tick has three cases: 0 is a launch without a splash, a negative number means no launch
// within tick_limit, and a positive one is the tick of the launch. With 3, a laid out splash and
// click_launches set, the text is "after 3 seconds, at tick 3, or at once on a mouse press on the
// splash".
std::string when_text(const Outcome& o) {
  if (o.launch_tick == 0) return "at once, without a splash";
  std::string click = o.click_launches ? ", or at once on a mouse press on the splash" : "";
  std::string shown = o.laid_out ? "" : " (an empty window of the initial size shows meanwhile)";
  if (o.launch_tick < 0) {
    return "not within " + std::to_string(tick_limit) + " seconds" + shown + click;
  }
  return "after " + std::to_string(o.launch_tick) + (o.launch_tick == 1 ? " second" : " seconds") +
         ", at tick " + std::to_string(o.launch_tick) + shown + click;
}

}  // namespace

// Resolves the settings into one launch request, then checks what it names: the file when the
// launcher opens it, otherwise the program and after it the target among its arguments. Problems
// are appended to the caller's findings, while remarks that are no fault go into the plan's notes.
LaunchPlan plan_launch(const SplashSettings& settings, const Outcome& outcome,
                       const ProgramLocation& program, const std::string& current_dir,
                       std::vector<Finding>& findings) {
  LaunchPlan plan;
  LaunchRequest request;
  try {
    // The launcher's own rules, with its own idea of what names a program.
    Platform& host = host_platform();
    request =
        resolve_launch(settings, program.folder, host.path_separator(),
                       [&host](const std::string& path) { return host.program_file_exists(path); });
  } catch (const Failure&) {
    // The members set below keep their initial values in this case, so resolved has to be looked
    // at before the rest of the plan.
    return plan;  // already a finding
  }
  plan.resolved = true;
  plan.rule = request.rule;
  plan.shell_open = request.kind == LaunchRequest::Kind::shell_open;
  plan.what = request.what;
  plan.show_command = static_cast<int>(request.state);
  plan.show_meaning = show_meaning(plan.show_command);
  plan.launch_tick = outcome.launch_tick;
  plan.on_click = outcome.click_launches;
  plan.when = when_text(outcome);
  // An empty text means there is nothing to note on this system.
  if (*window_state_note() != '\0') plan.notes.push_back(window_state_note());

  // Without --from, splashcheck's own working directory stands in for the one the launcher will be
  // started from.
  fs::path current = current_dir.empty() ? fs::current_path() : to_path(current_dir);
  if (plan.shell_open) {
    check_file(request.what, item_of(&S::target_file), true, program, current, plan, findings);
    // A problem with the opener itself hides the check of the file's type, which matters only once
    // something can open files at all. It is filed under launch_mode because no particular file
    // name causes it.
    if (std::optional<OpenerProblem> opener = opener_problem()) {
      findings.push_back({Severity::warning, opener->code, item_of(&S::launch_mode), "launch_mode",
                          "\"without shell\"", opener->message, opener->hint});
    } else if (!request.what.empty() && !is_address(request.what)) {
      fs::path file = to_path(request.what).is_absolute() ? to_path(request.what)
                                                          : current / to_path(request.what);
      // A missing file has been reported by check_file already, so its type is not looked at as
      // well.
      if (path_exists(file)) {
        if (std::optional<OpenerProblem> type = association_problem(text(file), request.what)) {
          findings.push_back(finding(Severity::warning, type->code, item_of(&S::target_file),
                                     request.what, type->message, type->hint));
        }
      }
    }
    // argv stays empty for an opened file, as no command line is split.
    return plan;
  }
  plan.argv = command_line_argv(request.what);
  bool program_from_folder = request.rule == 4 || request.rule == 6;
  check_program(plan.argv[0], program_from_folder, program, current, plan, findings);
  // target_at is where the target begins in the command line, and 0 means that it holds no target
  // to check.
  if (request.target_at == 0) return plan;  // a number: already a finding
  // The target's piece gives the arguments after those of the program.
  std::size_t before = command_line_argv(request.what.substr(0, request.target_at - 1)).size();
  // Arguments left after those before the target belong to it. In "view a b.txt" with target_at 5,
  // the part before is "view", one argument of three, so the target was split into two pieces. The
  // min keeps the unsigned subtraction from wrapping round.
  std::size_t pieces = plan.argv.size() - std::min(before, plan.argv.size());
  if (pieces <= 1) {
    // No pieces at all means an empty target, and the empty string passed on makes check_file
    // report it. A single piece is a name that came through whole.
    check_file(pieces == 1 ? plan.argv.back() : std::string(), item_of(&S::target_file), false,
               program, current, plan, findings);
  } else {
    // Built up in place: GCC 12 sees a false overlap in "\"" + text + "\"".
    std::string value = "\"";
    value += settings.target_file.to_text();
    value += '"';
    findings.push_back(
        {Severity::warning, "command_line_split", item_of(&S::target_file), "target_file", value,
         "Under \"current\" the name goes into the command line " +
             splashlaunch::quoted(request.what) + " as written, and its blanks split it into " +
             std::to_string(pieces) + " arguments.",
         "Choose a name without blanks; or, for a file in the program's folder, "
         "set " +
             item_label(item_of(&S::target_location)) +
             " to \"project\": a name joined to the "
             "folder is passed as one path."});
  }
  return plan;
}

}  // namespace splashlaunch::check

namespace splashlaunch::check {

namespace {

std::string seconds(int n) { return std::to_string(n) + (n == 1 ? " second" : " seconds"); }

}  // namespace

// Needs a plan that plan_launch has filled in: it reads launch_tick, on_click and shell_open, and
// may replace when. folder is the working folder that was worked out, or empty when there is none
// to name.
void describe_options(LaunchPlan& plan, const LaunchOptions& o, const std::string& folder) {
  using O = LaunchOptions;
  // A negative launch_tick counts as a splash too: it shows, but its countdown does not run out
  // within the ticks followed.
  const bool splash = plan.launch_tick != 0;
  const bool with_splash = o.start == O::Start::with_splash;
  // Replaces the countdown text from plan_launch, since here the countdown no longer decides when
  // the target starts, just how long the splash stays.
  if (splash && with_splash) plan.when = "with the splash, as soon as its first frame is on screen";

  // A press starts a target that has not started yet; the next one closes
  // the splash.
  std::string press;
  if (plan.on_click) press = with_splash ? "a mouse press on the splash" : "a second mouse press";
  // For a negative launch_tick there is no number of seconds to give, so the text does without
  // one.
  std::string countdown =
      plan.launch_tick > 0 ? "after " + seconds(plan.launch_tick) : "when the countdown runs out";
  if (!splash) {
    plan.closes.clear();
  } else if (o.close == O::Close::when_window_shows) {
    // With launch_tick 3 and longest 10 this reads "after 3 seconds at the earliest and 10 seconds
    // after the start at the latest". A mouse press, where it counts, is not held back by either
    // limit.
    plan.closes = "when a window of the started program shows, " +
                  (plan.launch_tick > 0 ? countdown : "once the countdown has run out") +
                  " at the earliest and " + seconds(o.longest) +
                  " after the start at the latest (then with a line on standard error)" +
                  (press.empty() ? "" : "; at once on " + press);
  } else if (with_splash) {
    plan.closes = countdown + (press.empty() ? "" : ", or at once on " + press);
  } else {
    // No press is mentioned here: the first one starts the target, and that start already ends the
    // splash.
    plan.closes = "as the target starts";
  }

  const std::string named = folder.empty() ? "" : ": " + splashlaunch::quoted(folder);
  const std::string of_target =
      plan.shell_open ? "the folder of the file opened" : "the folder of the program started";
  // A name without a folder: a file is looked for in the folder the
  // launcher is started from, a program along the search path.
  switch (o.working_folder) {
    case O::WorkingFolder::as_started:
      plan.starts_in = "the folder the launcher is started from";
      break;
    case O::WorkingFolder::launcher:
      plan.starts_in = "the launcher's own folder" + named;
      break;
    case O::WorkingFolder::target:
      // An empty folder is explained by the kind of launch: an opened file without a folder is
      // taken from the starting directory, while for a program it means that the search did not
      // find it.
      if (!folder.empty()) {
        plan.starts_in = of_target + named;
      } else if (plan.shell_open) {
        plan.starts_in = of_target + ", which is the folder the launcher is started from";
      } else {
        plan.starts_in = of_target +
                         ", which is not found; so the folder the launcher is "
                         "started from";
      }
      break;
  }

  if (o.second_start == O::SecondStart::allowed) {
    plan.second_start = "launches again, with a splash of its own";
  } else if (!splash) {
    // With no splash on screen a second start has nothing to bring forward, so it launches again
    // even where the option does not allow it.
    plan.second_start = "launches again: there is no splash to bring forward";
  } else {
    plan.second_start =
        "starts nothing while this splash shows, brings it to the front and ends with status 0";
  }
}

}  // namespace splashlaunch::check
