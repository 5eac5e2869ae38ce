// What the launch will do, and whether what it names is where it will be
// looked for.
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "app/failure.h"
#include "check.h"
#include "launch/launch.h"
#include "platform/posix/process.h"
#include "settings/items.h"

namespace splashlaunch::check {

namespace fs = std::filesystem;
using S = SplashSettings;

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

bool path_exists(const fs::path& p) {
  std::error_code ec;
  return fs::exists(p, ec);
}

bool executable(const fs::path& p) {
  std::error_code ec;
  return fs::is_regular_file(p, ec) && ::access(p.c_str(), X_OK) == 0;
}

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
  Severity missing = opened_by_launcher ? Severity::error : Severity::warning;
  std::string consequence = opened_by_launcher
                                ? "the launcher fails"
                                : "the program is started with a name that does not exist";
  if (name.empty()) {
    findings.push_back(finding(Severity::error, "target_empty", item, name,
                               "The file to open is empty.",
                               "Write the file's name in " + item_label(item) + "."));
    return;
  }
  if (looks_like_url(name)) {
    plan.notes.push_back(splashlaunch::quoted(name) + " is an address, handed over as it is.");
    return;
  }
  fs::path p(name);
  if (p.is_absolute()) {
    if (!path_exists(p)) {
      findings.push_back(finding(missing, "target_missing", item, name,
                                 splashlaunch::quoted(name) + " does not exist, so " + consequence + "."));
    }
    return;
  }
  plan.notes.push_back(splashlaunch::quoted(name) +
                       " is looked for in the directory the launcher is started from, which "
                       "depends on how it is started (checked here in " +
                       splashlaunch::quoted(current.string()) + ").");
  if (path_exists(current / p)) return;
  bool beside = path_exists(fs::path(program.folder) / p);
  findings.push_back(finding(
      beside ? Severity::warning : missing, "target_missing", item, name,
      splashlaunch::quoted(name) + " does not exist in " + splashlaunch::quoted(current.string()) +
          (beside ? "; it lies in the program's folder, which \"current\" does not look in"
                  : ", nor in the program's folder") +
          "; started from there, " + consequence + ".",
      beside ? "Set " + item_label(item_of(&S::target_location)) +
                   " to \"project\" to look in the program's folder."
             : ""));
}

void check_program(const std::string& program_name, bool from_folder,
                   const ProgramLocation& program, const fs::path& current, LaunchPlan& plan,
                   std::vector<Finding>& findings) {
  if (program_name.find('/') == std::string::npos) {
    if (auto found = find_on_search_path(program_name)) {
      plan.notes.push_back("The program " + splashlaunch::quoted(program_name) + " is found along PATH: " +
                           splashlaunch::quoted(*found) + ".");
      return;
    }
    bool beside = executable(fs::path(program.folder) / program_name);
    findings.push_back(finding(
        Severity::error, "program_missing", item_of(&S::shell_program), program_name,
        "There is no program " + splashlaunch::quoted(program_name) +
            " in the absolute folders of PATH, where a name without a folder is looked for; "
            "the launcher fails.",
        beside ? "It lies in the program's folder: set " +
                     item_label(item_of(&S::shell_program_location)) + " to \"project\"."
               : ""));
    return;
  }
  fs::path p(program_name);
  fs::path where = p.is_absolute() ? p : current / p;
  if (!p.is_absolute()) {
    plan.notes.push_back("The program " + splashlaunch::quoted(program_name) +
                         " is looked for from the directory the launcher is started from.");
  }
  if (!path_exists(where)) {
    findings.push_back(
        finding(Severity::error, "program_missing", item_of(&S::shell_program), program_name,
                "The program " + splashlaunch::quoted(where.string()) +
                    " does not exist; the launcher fails.",
                from_folder ? "Under \"project\" the program is the first part "
                              "of shell_program, cut before a space, that names a file "
                              "in the program's folder, else the whole item."
                            : "\"current\" names are used as written."));
  } else if (!executable(where)) {
    findings.push_back(finding(Severity::error, "program_not_executable",
                               item_of(&S::shell_program), program_name,
                               "The program " + splashlaunch::quoted(where.string()) +
                                   " is not an executable file; the launcher fails.",
                               "Make it executable (chmod +x)."));
  }
}

// What xdg-open will find for the file's type: a warning when the desktop
// associates no application with it.
void check_association(const fs::path& file, const std::string& name,
                       std::vector<Finding>& findings) {
  std::optional<std::string> type =
      run_for_output({"xdg-mime", "query", "filetype", file.string()});
  if (!type) return;
  type->erase(type->find_last_not_of(" \t\r\n") + 1);
  type->erase(std::min(type->find(';'), type->size()));
  if (type->empty()) return;
  std::optional<std::string> application = run_for_output({"xdg-mime", "query", "default", *type});
  if (!application || application->find_first_not_of(" \t\r\n") != std::string::npos) return;
  findings.push_back(finding(
      Severity::warning, "no_application", item_of(&S::target_file), name,
      splashlaunch::quoted(name) + " is of type " + *type +
          ", and no desktop application is set to open that type here (xdg-mime query default " +
          *type +
          " names none). xdg-open then tries a web browser, and where there is none it "
          "fails, which the launcher reports.",
      "Set an application for " + *type +
          " in the desktop's settings (or: xdg-mime default "
          "APPLICATION.desktop " +
          *type + "), or launch the file \"with shell\" with a program."));
}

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

LaunchPlan plan_launch(const SplashSettings& settings, const Outcome& outcome,
                       const ProgramLocation& program, const std::string& current_dir,
                       std::vector<Finding>& findings) {
  LaunchPlan plan;
  LaunchRequest request;
  try {
    request = resolve_launch(settings, program.folder, '/', [](const std::string& path) {
      std::error_code ec;
      return fs::is_regular_file(path, ec);
    });
  } catch (const Failure&) {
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
  plan.notes.push_back("On Linux the window state is not handed to the started program.");

  fs::path current = current_dir.empty() ? fs::current_path() : fs::path(current_dir);
  if (plan.shell_open) {
    check_file(request.what, item_of(&S::target_file), true, program, current, plan, findings);
    if (!find_on_search_path("xdg-open")) {
      findings.push_back({Severity::warning, "no_file_opener", item_of(&S::launch_mode),
                          "launch_mode", "\"without shell\"",
                          "xdg-open, which opens a file with its program, is not installed here "
                          "(or lies in no absolute folder of PATH); on this machine the launcher "
                          "would fail.",
                          "Install xdg-utils."});
    } else if (!request.what.empty() && !looks_like_url(request.what)) {
      fs::path file =
          fs::path(request.what).is_absolute() ? fs::path(request.what) : current / request.what;
      if (path_exists(file)) check_association(file, request.what, findings);
    }
    return plan;
  }
  plan.argv = split_command_line(request.what);
  bool program_from_folder = request.rule == 4 || request.rule == 6;
  check_program(plan.argv[0], program_from_folder, program, current, plan, findings);
  if (request.target_at == 0) return plan;  // a number: already a finding
  // The target's piece gives the arguments after those of the program.
  std::size_t before = split_command_line(request.what.substr(0, request.target_at - 1)).size();
  std::size_t pieces = plan.argv.size() - std::min(before, plan.argv.size());
  if (pieces <= 1) {
    check_file(pieces == 1 ? plan.argv.back() : std::string(), item_of(&S::target_file), false,
               program, current, plan, findings);
  } else {
    findings.push_back({Severity::warning, "command_line_split", item_of(&S::target_file),
                        "target_file", "\"" + settings.target_file.to_text() + "\"",
                        "Under \"current\" the name goes into the command line " +
                            splashlaunch::quoted(request.what) +
                            " as written, and its blanks split it into " + std::to_string(pieces) +
                            " arguments.",
                        "Choose a name without blanks; or, for a file in the program's folder, "
                        "set " +
                            item_label(item_of(&S::target_location)) +
                            " to \"project\": a name joined to the "
                            "folder is passed as one path."});
  }
  return plan;
}

}  // namespace splashlaunch::check
