// Starting the target on Linux: never through a shell, never waiting.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace splashlaunch {

// Hands `file` to xdg-open as one argument. Throws Failure when the file
// does not exist or xdg-open is not installed.
void linux_shell_open(const std::string& file);

// Splits `command_line` Windows-style and starts it with posix_spawnp in a
// new session. Throws Failure when it cannot be started.
void linux_start_command_line(const std::string& command_line);

// Where posix_spawnp finds a program named without a folder: the first
// executable file of that name along PATH.
std::optional<std::string> find_on_search_path(const std::string& program);

// Names xdg-open takes for things that are not files (scheme://...).
bool looks_like_url(const std::string& name);

// posix_spawnp in a new session, without waiting. Throws Failure naming
// `what` when the program cannot be started.
void spawn_detached(const std::vector<std::string>& argv, const std::string& what);

}  // namespace splashlaunch
