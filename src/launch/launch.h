// What to start, by the six launch rules, and how a command line is built
// and split.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "settings/splash_settings.h"

namespace splashlaunch {

struct LaunchRequest {
  enum class Kind { shell_open, command_line };
  Kind kind = Kind::shell_open;
  int rule = 0;          // 1 to 6
  std::string what;      // the file to open, or the whole command line
  int show_command = 0;  // window_state taken to integer
};

// Applies the six rules to the settings. `folder` is the program's folder as
// the platform gives it, `separator` its path separator. Throws Failure when
// no rule matches (naming launch_mode, target_location and
// shell_program_location with their values) or a conversion fails.
LaunchRequest resolve_launch(const SplashSettings& settings, const std::string& folder,
                             char separator);

// Quotes one argument so that split_command_line gives it back unchanged;
// leaves it as it is when nothing in it needs quoting.
std::string quote_argument(const std::string& argument);

// Splits a command line the way the Windows C runtime builds argv: blanks
// separate; double quotes group; 2n backslashes before a quote give n and
// the quote groups, 2n+1 give n and a literal quote; other backslashes are
// literal; "" inside a quoted part is a literal quote. The first argument,
// the program, takes quotes but no backslash escapes.
std::vector<std::string> split_command_line(const std::string& command_line);

}  // namespace splashlaunch
