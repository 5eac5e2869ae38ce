/*
 * Prints a prefixed message to stderr in a single write, after turning each line end except the
 * final one into a space.
 */
#include "platform/linux/error_line.h"

#include <cstdio>

namespace splashlaunch {

void print_error_line(const std::string& message) {
  std::string line = "splashlaunch: " + message + "\n";
  for (std::size_t i = 0; i + 1 < line.size(); ++i) {
    if (line[i] == '\n' || line[i] == '\r') line[i] = ' ';
  }
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fflush(stderr);
}

}  // namespace splashlaunch
