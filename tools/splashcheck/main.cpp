// splashcheck: checks a launcher's settings folder before it is shipped, and
// shows what the splash will look like, without starting anything.
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <optional>
#include <string>

#include "app/failure.h"
#include "check.h"
#include "platform/linux/input_file.h"
#include "preview.h"
#include "report.h"

namespace sc = splashlaunch::check;

namespace {

// Exit statuses besides the findings' 0, 1 and 2.
constexpr int exit_no_preview = 3;
constexpr int exit_usage = 64;  // as sysexits.h has it

const char* usage_text =
    "Usage: splashcheck [options] PROGRAM_OR_SETTINGS_FOLDER\n"
    "\n"
    "Checks the settings a splashlaunch launcher will read, the way it reads them,\n"
    "and tells what it will show and launch. Nothing is started.\n"
    "\n"
    "PROGRAM_OR_SETTINGS_FOLDER is the launcher (it need not exist yet if its\n"
    "settings folder \"NAME content\" does), that settings folder, or its QRS.dat.\n"
    "\n"
    "Options:\n"
    "  --json             print the items, the findings and the launch as JSON\n"
    "  --preview OUT.png  draw the splash's first frame as the launcher draws it\n"
    "  --frame N          draw the frame after N ticks (seconds) instead\n"
    "  --outline          draw each element's rectangle and name over the preview\n"
    "  --screen WxH       lay the splash out for this screen (default 1920x1080)\n"
    "  --dpi N            and this many dots per inch (default 96)\n"
    "  --from DIR         look for \"current\" names as if started from DIR\n"
    "                     (default: the current directory)\n"
    "  --help             show this help\n"
    "  --version          show the version\n"
    "\n"
    "Exit status:\n"
    "  0   no problems found\n"
    "  1   warnings only: the launcher runs, but something is likely not as meant\n"
    "  2   errors: the launcher fails, or does not do what an item asks for\n"
    "  3   the preview could not be made or written\n"
    "  64  usage error\n";

[[noreturn]] void usage_error(const std::string& message) {
  std::cerr << "splashcheck: " << message << "\nTry 'splashcheck --help'.\n";
  std::exit(exit_usage);
}

int whole_number(const std::string& option, const std::string& text, int low, int high) {
  char* end = nullptr;
  errno = 0;
  long n = std::strtol(text.c_str(), &end, 10);
  if (text.empty() || *end != '\0' || errno != 0 || n < low || n > high) {
    usage_error(option + " wants a whole number from " + std::to_string(low) + " to " +
                std::to_string(high) + ", not '" + text + "'");
  }
  return static_cast<int>(n);
}

splashlaunch::PixelSize screen_size(const std::string& text) {
  std::size_t x = text.find_first_of("xX");
  if (x == std::string::npos) usage_error("--screen wants WIDTHxHEIGHT, such as 1920x1080");
  return {whole_number("--screen", text.substr(0, x), 1, 32767),
          whole_number("--screen", text.substr(x + 1), 1, 32767)};
}

struct Options {
  sc::CheckOptions check;
  bool json = false;
  std::optional<std::string> preview;
  int frame = 0;
  bool outline = false;
};

Options parse(int argc, char** argv) {
  Options o;
  bool frame_given = false, outline_given = false;
  std::optional<std::string> target;
  bool options_end = false;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    auto next = [&]() -> std::string {
      if (i + 1 >= argc) usage_error(a + " needs a value");
      return argv[++i];
    };
    if (!options_end && a.size() > 1 && a[0] == '-') {
      // --name=value as well as --name value.
      std::size_t eq = a.find('=');
      std::optional<std::string> inline_value;
      if (a.rfind("--", 0) == 0 && eq != std::string::npos) {
        inline_value = a.substr(eq + 1);
        a = a.substr(0, eq);
      }
      auto value = [&] { return inline_value ? *inline_value : next(); };
      if (a == "--") {
        options_end = true;
      } else if (a == "--help" || a == "-h") {
        std::cout << usage_text;
        std::exit(0);
      } else if (a == "--version") {
        std::cout << "splashcheck " << SPLASHCHECK_VERSION << "\n";
        std::exit(0);
      } else if (a == "--json") {
        o.json = true;
      } else if (a == "--outline") {
        o.outline = outline_given = true;
      } else if (a == "--preview") {
        o.preview = value();
        if (o.preview->empty()) usage_error("--preview needs a file name");
      } else if (a == "--frame") {
        o.frame = whole_number("--frame", value(), 0, sc::tick_limit);
        frame_given = true;
      } else if (a == "--screen") {
        o.check.screen.screen = screen_size(value());
      } else if (a == "--dpi") {
        o.check.screen.dpi = whole_number("--dpi", value(), 24, 1440);
      } else if (a == "--from") {
        o.check.current_dir = value();
      } else {
        usage_error("unknown option '" + a + "'");
      }
      if (inline_value && (a == "--json" || a == "--outline")) {
        usage_error(a + " takes no value");
      }
      continue;
    }
    if (target) usage_error("one program or settings folder at a time");
    target = a;
  }
  if (!target) usage_error("name the launcher, its settings folder or its QRS.dat");
  if ((frame_given || outline_given) && !o.preview) {
    usage_error(std::string(frame_given ? "--frame" : "--outline") + " goes with --preview");
  }
  o.check.target = *target;
  return o;
}

int make_preview(const Options& o, const sc::CheckResult& r) {
  if (!r.settings) {
    std::cerr << "splashcheck: no preview: the settings could not be read.\n";
    return exit_no_preview;
  }
  // Drawn from the launcher's own start when it gets that far; otherwise
  // from the settings with the failing items replaced, and said so.
  bool exact = r.replaced_items.empty() && r.outcome && r.outcome->picture_failures.empty();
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
    return exit_no_preview;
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
    return exit_no_preview;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // Before anything is opened, as the launcher does: a preview file opened
  // as descriptor 1 would otherwise get the report written into it.
  splashlaunch::make_standard_descriptors_valid();
  Options o = parse(argc, argv);
  sc::CheckResult r = sc::run_check(o.check);
  if (o.json) {
    sc::write_json_report(std::cout, r);
  } else {
    sc::write_text_report(std::cout, r);
  }
  if (o.preview) {
    int status = make_preview(o, r);
    if (status != 0) return status;
  }
  return r.exit_status();
}
