/*
 * Turns the argument list into an Options, or throws UsageError with the reason. One pass over the
 * arguments fills in the fields and remembers which options belong to --new and which to checking.
 * Combinations are judged after that pass, so options may come in any order. Help and version
 * return from inside the pass, which leaves later arguments unread.
 */
#include "options.h"

#include <cerrno>
#include <cstdlib>

namespace splashlaunch::check {

// The defaults and exit statuses told here are set elsewhere: sizes and duration in
// NewFolderOptions, 3 and 64 in main.cpp. A change there has to be repeated in this text by hand.
const char* const usage_text =
    "Usage: splashcheck [options] PROGRAM_OR_SETTINGS_FOLDER\n"
    "       splashcheck --new DIR/NAME [new-folder options]\n"
    "\n"
    "Checks the settings a splashlaunch launcher will read, the way it reads them,\n"
    "and tells what it will show and launch. Nothing is started.\n"
    "\n"
    "PROGRAM_OR_SETTINGS_FOLDER is the launcher (it need not exist yet if its\n"
    "settings folder \"NAME content\" does), that settings folder, or its QRS.dat.\n"
    "splashlaunch.ini beside QRS.dat, when there is one, is checked too.\n"
    "\n"
    "Options:\n"
    "  --json             print items, options, findings and the launch as JSON\n"
    "  --preview OUT.png  draw the first frame as the launcher draws it; - for stdout\n"
    "  --frame N          draw the frame after N ticks (seconds) instead\n"
    "  --outline          outline each element over the preview, named by its role\n"
    "  --screen WxH       lay the splash out for this screen (default 1920x1080)\n"
    "  --dpi N            and this many dots per inch (default 96)\n"
    "  --from DIR         look for \"current\" names as if started from DIR\n"
    "  -h, --help         show this help\n"
    "  -V, --version      show the version\n"
    "\n"
    "A new launcher folder (DIR is made when missing; no file is overwritten):\n"
    "  --new DIR/NAME     write \"NAME content\" and readme.txt in DIR, then check\n"
    "  --size WxH         the picture's size in pixels (default 480x300)\n"
    "  --duration N       seconds before the launch (default 3)\n"
    "  --caption TEXT     a text bar with TEXT below the picture, shown as written\n"
    "  --progress-bar     a progress bar at the bottom\n"
    "  --open FILE        open FILE (beside the launcher unless absolute)\n"
    "  --run PROGRAM      run PROGRAM with readme.txt instead of opening it\n"
    "  --copy-launcher[=PATH]  copy the launcher program in as NAME\n"
    "\n"
    "Exit status:\n"
    "  0   no problems found (with --new: in the folder just written)\n"
    "  1   warnings only: the launcher runs, but something is likely not as meant\n"
    "  2   errors: the launcher fails, or does not do what an item asks for\n"
    "  3   the preview, or the new folder, could not be made or written\n"
    "  64  usage error\n";

namespace {

// strtol skips leading blanks and takes a sign, so the digits are tested separately: "+5" and " 5"
// are refused, while "007" gives 7.
int whole_number(const std::string& option, const std::string& text, int low, int high) {
  char* end = nullptr;
  // strtol leaves errno alone on success, so an old value would make a good number look out of
  // range. A number too long for a long sets it, and is refused instead of being clamped.
  errno = 0;
  long n = std::strtol(text.c_str(), &end, 10);
  bool digits_only = !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
  if (!digits_only || *end != '\0' || errno != 0 || n < low || n > high) {
    throw UsageError(option + " wants a whole number from " + std::to_string(low) + " to " +
                     std::to_string(high) + ", not '" + text + "'");
  }
  return static_cast<int>(n);
}

// What goes between the double quotes of a settings item.
std::string quotable(const std::string& option, const std::string& text) {
  if (text.empty()) throw UsageError(option + " needs a value that is not empty");
  // The value is refused here, while the option's name is still known for the message, and not
  // when the settings file is written.
  if (text.find('"') != std::string::npos) {
    throw UsageError(option +
                     " cannot hold a double quote (\"): the settings file has no way to "
                     "write one inside a value");
  }
  return text;
}

}  // namespace

// Splits at the first x of either case and leaves the rest to whole_number. So "480x300x2" fails
// on the height "300x2", and "480x" on an empty height.
PixelSize parse_size(const std::string& option, const std::string& text, int limit) {
  std::size_t x = text.find_first_of("xX");
  if (x == std::string::npos) {
    throw UsageError(option + " wants WIDTHxHEIGHT, such as 480x300, not '" + text + "'");
  }
  return {whole_number(option + " (width)", text.substr(0, x), 1, limit),
          whole_number(option + " (height)", text.substr(x + 1), 1, limit)};
}

Options parse_arguments(const std::vector<std::string>& args) {
  Options o;
  bool frame_given = false;
  // new_only and check_only keep the first option seen of their kind, to be named in the message
  // if the mode turns out to be the other one. --screen, --dpi and --from set neither, because a
  // new folder is checked with them as well.
  std::optional<std::string> target, new_only, check_only;
  bool options_end = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    std::string a = args[i];
    // A lone "-" and an empty argument are too short to be options and count as the target, as
    // does everything after "--".
    if (options_end || a.size() < 2 || a[0] != '-') {
      if (target) throw UsageError("one program or settings folder at a time");
      target = a;
      continue;
    }
    // --name=value as well as --name value.
    std::optional<std::string> inline_value;
    // Only the first '=' splits, so "--caption=a=b" has the value "a=b". Short options are not
    // split.
    if (std::size_t eq = a.find('='); a.rfind("--", 0) == 0 && eq != std::string::npos) {
      inline_value = a.substr(eq + 1);
      a = a.substr(0, eq);
    }
    // Moves i past the argument it takes, so it may be called just once per option. The next
    // argument is taken even if it starts with a dash, which is what makes "--preview -" work.
    auto value = [&]() -> std::string {
      if (inline_value) return *inline_value;
      if (i + 1 >= args.size()) throw UsageError(a + " needs a value");
      return args[++i];
    };
    auto flag = [&] {
      if (inline_value) throw UsageError(a + " takes no value");
    };
    auto for_new = [&] {
      if (!new_only) new_only = a;
    };
    auto for_check = [&] {
      if (!check_only) check_only = a;
    };
    if (a == "--") {
      options_end = true;
    } else if (a == "--help" || a == "-h") {
      flag();
      o.action = Options::Action::help;
      // Arguments before this one have been judged already: an unknown option followed by --help
      // is still an error.
      return o;
    } else if (a == "--version" || a == "-V") {
      flag();
      o.action = Options::Action::version;
      return o;
    } else if (a == "--json") {
      flag();
      for_check();
      o.json = true;
    } else if (a == "--outline") {
      flag();
      for_check();
      o.outline = true;
    } else if (a == "--preview") {
      for_check();
      o.preview = value();
      if (o.preview->empty()) throw UsageError("--preview needs a file name, or - for stdout");
    } else if (a == "--frame") {
      for_check();
      o.frame = whole_number("--frame", value(), 0, tick_limit);
      frame_given = true;
    } else if (a == "--screen") {
      o.check.screen.screen = parse_size("--screen", value(), 32767);
    } else if (a == "--dpi") {
      o.check.screen.dpi = whole_number("--dpi", value(), 24, 1440);
    } else if (a == "--from") {
      o.check.current_dir = value();
    } else if (a == "--new") {
      // The action doubles as the record that --new was given.
      if (o.action == Options::Action::make_new) throw UsageError("one --new at a time");
      o.action = Options::Action::make_new;
      o.made.program = value();
      if (o.made.program.empty()) throw UsageError("--new needs DIR/NAME");
    } else if (a == "--size") {
      for_new();
      PixelSize size = parse_size("--size", value(), 4096);
      o.made.width = size.width;
      o.made.height = size.height;
    } else if (a == "--duration") {
      for_new();
      o.made.duration = whole_number("--duration", value(), 1, 3600);
    } else if (a == "--caption") {
      for_new();
      o.made.caption = quotable("--caption", value());
    } else if (a == "--progress-bar") {
      flag();
      for_new();
      o.made.progress_bar = true;
    } else if (a == "--open") {
      for_new();
      o.made.open = quotable("--open", value());
    } else if (a == "--run") {
      for_new();
      o.made.run = quotable("--run", value());
    } else if (a == "--copy-launcher") {
      // The program to copy is optional, so it can only be given with '='.
      for_new();
      o.made.copy_launcher = true;
      // Without '=' the launcher stays unset, and a PATH given as the next argument is read as a
      // target, which --new refuses below.
      if (inline_value) o.made.launcher = quotable("--copy-launcher", *inline_value);
    } else {
      throw UsageError("unknown option '" + a + "'");
    }
  }

  if (o.action == Options::Action::make_new) {
    if (check_only) throw UsageError(*check_only + " is for checking, not for --new");
    if (target) throw UsageError("--new takes DIR/NAME, and nothing else to check");
    if (o.made.open && o.made.run) {
      throw UsageError(
          "--open and --run exclude each other: a launcher opens a file or runs a "
          "program with one");
    }
    // check.target is still empty here; make_new_folder sets it once the new launcher's path is
    // known.
    return o;
  }
  if (new_only) throw UsageError(*new_only + " goes with --new");
  if (!target) throw UsageError("name the launcher, its settings folder or its QRS.dat");
  // frame_given is needed because "--frame 0" leaves o.frame at its default and could not be told
  // from no --frame at all.
  if ((frame_given || o.outline) && !o.preview) {
    throw UsageError(std::string(frame_given ? "--frame" : "--outline") + " goes with --preview");
  }
  if (o.json && o.preview == "-") {
    throw UsageError("--json and --preview - would both write to standard output");
  }
  o.check.target = *target;
  return o;
}

}  // namespace splashlaunch::check
