// A message for standard error, on one line of its own. Written with stdio
// rather than iostreams: the program links the C++ library in, and
// iostreams would bring its whole locale machinery along.
#pragma once

#include <string>

namespace splashlaunch {

// "splashlaunch: MESSAGE" and a line end; the message's own line ends
// become spaces.
void print_error_line(const std::string& message);

}  // namespace splashlaunch
