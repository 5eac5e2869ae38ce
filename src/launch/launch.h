// What to start, by the six launch rules, and how a command line is built
// and split.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "settings/splash_settings.h"

namespace splashlaunch {

struct LaunchRequest {
  enum class Kind { shell_open, command_line };
  Kind kind = Kind::shell_open;
  int rule = 0;          // 1 to 6
  std::string what;      // the file to open, or the whole command line
  WindowState state = WindowState::hidden;  // window_state taken to integer
  // Where the target's piece begins in a command line, after the program
  // and its arguments and the one space; 0 for a file to open.
  std::size_t target_at = 0;
};

// How a rule puts shell_program or target_file into what it starts.
enum class Piece {
  none,         // not used
  as_written,   // the item's text, unchanged
  from_folder,  // joined to the program's folder: one path
};

struct LaunchRule {
  int number;
  const char* launch_mode;
  const char* shell_program_location;  // nullptr: not looked at
  const char* target_location;
  LaunchRequest::Kind kind;
  Piece program;
  Piece target;
};

// The six rules, in the order they are tried.
extern const std::array<LaunchRule, 6> launch_rules;

// The first rule whose keywords the settings match exactly; nullptr when
// none does.
const LaunchRule* match_launch_rule(const SplashSettings& settings);

// Whether a path names a file that a command line could start (on Windows
// also with ".exe" added when the name has no extension).
using ProgramExists = std::function<bool(const std::string& path)>;

// Applies the six rules to the settings. `folder` is the program's folder as
// the platform gives it, `separator` its path separator. A program joined
// to the folder is found as CreateProcess finds an unquoted program name,
// but only in that folder: the shortest part of shell_program, cut before a
// blank, that `program_exists` accepts, else the whole; what follows are
// its arguments, as written. Throws Failure when no rule matches (naming
// launch_mode, target_location and shell_program_location with their
// values), when a conversion fails, when the command line names no program,
// and when the program's name would have to carry a double quote.
LaunchRequest resolve_launch(const SplashSettings& settings, const std::string& folder,
                             char separator, const ProgramExists& program_exists);

// The folder a path names its file in: empty when it names none; at the
// root the separator stays ("/", "C:\"). On Windows ('\\') a slash
// separates too.
std::string folder_of(const std::string& path, char separator);

// Quotes one argument so that split_command_line gives it back unchanged;
// leaves it as it is when nothing in it needs quoting.
std::string quote_argument(const std::string& argument);

// Splits a command line the way the Windows C runtime builds argv. The
// program name starts at the first character, so a line that begins with a
// blank gives an empty one; in it quotes group and backslashes are plain
// characters. Then blanks separate the arguments; double quotes group; 2n
// backslashes before a quote give n and the quote groups, 2n+1 give n and a
// literal quote; other backslashes are literal; "" inside a quoted part is
// a literal quote. Never empty: the first element is the program name.
std::vector<std::string> split_command_line(const std::string& command_line);

}  // namespace splashlaunch
