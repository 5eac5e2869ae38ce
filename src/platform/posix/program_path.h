// Where the running program lies, as the user started it.
#pragma once

#include "platform/platform.h"

namespace splashlaunch {

// The path the program was executed by, made absolute, with its final
// symlink left alone: a symlink `start` beside `start content` is found like
// a copy. Falls back to /proc/self/exe when the kernel did not pass the path.
ProgramLocation posix_program_location();

// Splits an absolute program path into folder and name without extension.
ProgramLocation split_program_path(const std::string& absolute_path);

}  // namespace splashlaunch
