/*
 * Builds the whole text first, then writes and flushes it.
 */
#include "platform/posix/error_line.h"

#include <cstdio>

namespace splashlaunch {

void print_error_line(const std::string& message) {
  // The closing space stops the trimming below, even for an empty message.
  std::string text = "splashlaunch: ";
  for (char c : message) {
    if (c != '\r') text += c;
  }
  while (text.back() == '\n') text.pop_back();
  text += '\n';
  std::fwrite(text.data(), 1, text.size(), stderr);
  std::fflush(stderr);
}

}  // namespace splashlaunch
