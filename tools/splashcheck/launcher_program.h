// Where the splashlaunch program is that --new --copy-launcher copies, and
// what a launcher's file is called on this system.
#pragma once

#include <optional>
#include <string>

namespace splashlaunch::check {

// The splashlaunch program beside this splashcheck, else the one the
// system's program search finds; nothing when there is neither.
std::optional<std::string> find_launcher_program();

// The file name of a launcher called `name` ("manual"): the name itself on
// Linux, with ".exe" added on Windows when it has no extension.
std::string launcher_file_name(const std::string& name);

}  // namespace splashlaunch::check
