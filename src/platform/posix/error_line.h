// A message for standard error, on lines of its own. Written with stdio
// rather than iostreams: the program links the C++ library in, and
// iostreams would bring its whole locale machinery along.
#pragma once

#include <string>

namespace splashlaunch {

// "splashlaunch: MESSAGE" and a line end; the message keeps its own line
// breaks, as the message window shows them.
void print_error_line(const std::string& message);

}  // namespace splashlaunch
