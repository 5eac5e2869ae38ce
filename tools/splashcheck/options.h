// splashcheck's command line: what to check or make, and how.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "check.h"

namespace splashlaunch::check {

// What the user wants for a new launcher folder (--new).
struct NewFolderOptions {
  std::string program;  // DIR/NAME: the launcher to be
  int width = 480;
  int height = 300;
  int duration = 3;  // seconds
  std::optional<std::string> caption;
  bool progress_bar = false;
  std::optional<std::string> open;  // a file to open instead of readme.txt
  std::optional<std::string> run;   // a program to run with readme.txt
  bool copy_launcher = false;
  std::optional<std::string> launcher;  // the program to copy, when named
};

struct Options {
  enum class Action { check, make_new, help, version };
  Action action = Action::check;
  CheckOptions check;
  bool json = false;
  std::optional<std::string> preview;  // "-": standard output
  int frame = 0;
  bool outline = false;
  NewFolderOptions made;
};

// A command line that cannot be followed; the message says why, without
// the program's name.
class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The arguments after the program's name. Throws UsageError.
Options parse_arguments(const std::vector<std::string>& args);

// "480x300" as a size of 1 to `limit` pixels each way. Throws UsageError
// naming `option`.
PixelSize parse_size(const std::string& option, const std::string& text, int limit);

extern const char* const usage_text;

}  // namespace splashlaunch::check
