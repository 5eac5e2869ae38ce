// Just enough JSON for splashcheck's report: objects, arrays, strings,
// numbers and Booleans, written as they come, with commas put in for the
// caller.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace splashlaunch::check {

class JsonWriter {
 public:
  explicit JsonWriter(std::ostream& out) : out_(out) {}

  JsonWriter& begin_object();
  JsonWriter& end_object();
  JsonWriter& begin_array();
  JsonWriter& end_array();
  JsonWriter& key(const std::string& name);
  JsonWriter& value(const std::string& text);
  JsonWriter& value(const char* text) { return value(std::string(text)); }
  JsonWriter& value(long long number);
  JsonWriter& value(int number) { return value(static_cast<long long>(number)); }
  JsonWriter& value(bool b);
  JsonWriter& null();

  // key + value in one.
  template <typename T>
  JsonWriter& field(const std::string& name, const T& v) {
    return key(name).value(v);
  }

 private:
  void before_value();
  void newline();

  std::ostream& out_;
  // One entry a level open: whether it already holds an element.
  std::vector<bool> has_element_;
  bool after_key_ = false;
};

std::string json_escape(const std::string& text);

}  // namespace splashlaunch::check
