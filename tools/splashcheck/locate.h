// From what the user names on the command line (the launcher, its settings
// folder or its QRS.dat) to the program the launcher would be.
#pragma once

#include <string>

#include "platform/platform.h"

namespace splashlaunch::check {

struct Located {
  ProgramLocation program;  // as the launcher would find itself
  std::string given_as;  // "program", "settings folder" or "settings file"
};

// Throws Failure with a plain message when `argument` names nothing that
// belongs to a launcher.
Located locate(const std::string& argument);

}  // namespace splashlaunch::check
