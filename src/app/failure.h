// A failure: something the user must be told about. It carries the whole
// message, naming the file, the item and the value at fault. It is thrown
// wherever the fault is found and caught in exactly one place, Form1's
// dispatch of a handler.
#pragma once

#include <stdexcept>
#include <string>

namespace splashlaunch {

class Failure : public std::runtime_error {
 public:
  explicit Failure(const std::string& message) : std::runtime_error(message) {}
};

// Thrown by end_program: unwinds out of whatever handler is running so that
// no statement after it runs. Caught in the same place as Failure. Not
// derived from std::exception on purpose, so nothing mistakes it for one.
struct ProgramEnd {
  int exit_status = 0;
};

[[noreturn]] inline void end_program(int exit_status = 0) { throw ProgramEnd{exit_status}; }

// "text" with the quotes, for messages.
std::string quoted(const std::string& text);

}  // namespace splashlaunch
