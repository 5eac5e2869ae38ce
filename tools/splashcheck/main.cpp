// splashcheck: checks a launcher's settings folder before it is shipped,
// shows what the splash will look like without starting anything, and
// writes a new launcher folder to start from.
#include <cstdlib>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "app/failure.h"
#include "check.h"
#include "host.h"
#include "launcher_program.h"
#include "new_folder.h"
#include "options.h"
#include "preview.h"
#include "report.h"
#include "template.h"

namespace sc = splashlaunch::check;
using sc::Options;

namespace {

// Exit statuses besides the findings' 0, 1 and 2.
constexpr int exit_not_made = 3;  // the preview or the new folder
constexpr int exit_usage = 64;    // as sysexits.h has it

[[noreturn]] void usage_error(const std::string& message) {
  std::cerr << "splashcheck: " << message << "\nTry 'splashcheck --help'.\n";
  std::exit(exit_usage);
}

int make_preview(const Options& o, const sc::CheckResult& r) {
  if (!r.settings) {
    std::cerr << "splashcheck: no preview: the settings could not be read.\n";
    return exit_not_made;
  }
  // Drawn from the launcher's own start when it gets that far; otherwise
  // from the settings with the failing items replaced, and said so.
  bool exact =
      r.replaced_items.empty() && r.options && r.outcome && r.outcome->picture_failures.empty();
  sc::Outcome run = exact ? sc::play(r.setup, std::nullopt, o.frame)
                          : sc::play(r.setup, r.settings, o.frame);
  if (!exact) {
    std::cerr << "splashcheck: the launcher would fail before showing this splash; the preview "
                 "shows what it would be past the failures"
              << (run.picture_failures.empty() ? "" : ", with a grey placeholder for the picture")
              << ".\n";
  }
  if (!run.scene || !run.shown) {
    std::cerr << "splashcheck: no preview: "
              << (run.launch_tick == 0 ? "show_splash is False, so nothing is shown; the launch "
                                         "happens at once"
                                       : "no window is shown")
              << ".\n";
    return exit_not_made;
  }
  if (run.frame_ticks < o.frame) {
    std::cerr << "splashcheck: the launch comes at tick " << run.launch_tick
              << " and ends the splash; this is the last frame shown, after " << run.frame_ticks
              << " ticks.\n";
  }
  try {
    sc::write_preview(*run.scene, o.outline, *o.preview);
  } catch (const splashlaunch::Failure& failure) {
    std::cerr << "splashcheck: " << failure.what() << "\n";
    return exit_not_made;
  }
  return 0;
}

// Writes the folder, then checks it as any folder is checked.
int make_new_folder(const Options& o) {
  sc::NewFolder folder;
  sc::Written written;
  try {
    folder = sc::plan_new_folder(o.made);
    written = sc::write_new_folder(folder);
  } catch (const sc::UsageError& e) {
    usage_error(e.what());
  } catch (const splashlaunch::Failure& failure) {
    std::cerr << "splashcheck: " << failure.what() << "\nNothing was written.\n";
    return exit_not_made;
  }
  for (const std::string& made : written.folders_made) {
    std::cout << "Made the folder " << splashlaunch::quoted(made) << ".\n";
  }
  for (const sc::PlannedFile& file : folder.files) {
    std::cout << "Wrote " << splashlaunch::quoted(file.path) << ": " << file.about << ".\n";
  }
  sc::CheckOptions check = o.check;
  check.target = folder.launcher.path(folder.launcher.name);
  sc::CheckResult r = sc::run_check(check);
  if (r.exit_status() == 0) {
    std::cout << "splashcheck finds no problems in it.\n";
  } else {
    std::cout << "\n";
    sc::write_text_report(std::cout, r);
  }
  if (!o.made.copy_launcher) {
    std::cout << "Copy splashlaunch in as "
              << splashlaunch::quoted(sc::launcher_file_name(folder.launcher.name))
              << " (or use --copy-launcher) to try it.\n";
  }
  return r.exit_status();
}

}  // namespace

int main(int argc, char** argv) {
  sc::start_host();
  std::vector<std::string> arguments = sc::host_arguments(argc, argv);
  if (!arguments.empty()) arguments.erase(arguments.begin());
  Options o;
  try {
    o = sc::parse_arguments(arguments);
  } catch (const sc::UsageError& e) {
    usage_error(e.what());
  }
  switch (o.action) {
    case Options::Action::help:
      std::cout << sc::usage_text;
      return 0;
    case Options::Action::version:
      std::cout << "splashcheck " << SPLASHCHECK_VERSION << "\n";
      return 0;
    case Options::Action::make_new:
      return make_new_folder(o);
    case Options::Action::check:
      break;
  }
  sc::CheckResult r = sc::run_check(o.check);
  // The picture takes standard output when it is asked for there.
  std::ostream& report = o.preview == "-" ? std::cerr : std::cout;
  if (o.json) {
    sc::write_json_report(report, r);
  } else {
    sc::write_text_report(report, r);
  }
  if (o.preview) {
    int status = make_preview(o, r);
    if (status != 0) return status;
  }
  return r.exit_status();
}
