#include "app/failure.h"

namespace splashlaunch {

std::string quoted(const std::string& text) { return "\"" + text + "\""; }

}  // namespace splashlaunch
