// A failure: something the user must be told about. It is thrown wherever
// the fault is found and caught in exactly one place, the program's handler
// of events (app/program.h). It says what is at fault as data, so that the
// launcher's message and the checker's finding are one text, and a tool can
// tell one fault from another without reading the message.
#pragma once

#include <stdexcept>
#include <string>

namespace splashlaunch {

struct FailureInfo {
  std::string code;   // stable, for tools: "not_a_number", "no_launch_rule"...
  int item = 0;       // 1 to 48; 0 when no one item is at fault
  std::string value;  // the item's value as messages describe it: "max", 3, #TRUE#
  std::string file;   // the settings file, or the file at fault
  int line = 0;       // where the item starts in `file`; 0 unknown
  int column = 0;
  std::string message;  // what is wrong; may run over several lines
  std::string hint;     // what to write or do instead; may be empty
};

// `file, line 9, item 16 (horizontal_position): message hint`, leaving out
// what is not known.
std::string format_failure(const FailureInfo& info);

class Failure : public std::runtime_error {
 public:
  explicit Failure(FailureInfo info);
  // A failure that names no value: `code` "failure" unless given.
  explicit Failure(const std::string& message, const std::string& code = "failure", int item = 0);

  const FailureInfo& info() const { return info_; }

 private:
  FailureInfo info_;
};

// "text" with the quotes, for messages.
std::string quoted(const std::string& text);

}  // namespace splashlaunch
