/*
 * Writes JSON straight to a stream, with two spaces of indent a level. Keys, values and opening
 * brackets all pass through before_value(), which settles the comma and line break from
 * has_element_, one flag for each open level. The caller must pair begin and end calls and follow
 * each key with a value.
 */
#include "json_writer.h"

#include <cstdio>

namespace splashlaunch::check {

std::string json_escape(const std::string& text) {
  std::string out = "\"";
  // The loop variable is unsigned so that UTF-8 bytes from 0x80 up do not turn negative and fall
  // under the 0x20 test.
  for (unsigned char c : text) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (c < 0x20) {
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\u%04x", c);
          out += buf;
        } else {
          // UTF-8 passes through: JSON text is UTF-8.
          out += static_cast<char>(c);
        }
    }
  }
  return out + "\"";
}

void JsonWriter::newline() {
  out_ << '\n' << std::string(has_element_.size() * 2, ' ');
}

void JsonWriter::before_value() {
  // A value after a key stays on the key's line; key() has already written any comma and line
  // break for the pair.
  if (after_key_) {
    after_key_ = false;
    return;
  }
  if (!has_element_.empty()) {
    if (has_element_.back()) out_ << ',';
    has_element_.back() = true;
    newline();
  }
}

JsonWriter& JsonWriter::begin_object() {
  before_value();
  out_ << '{';
  has_element_.push_back(false);
  return *this;
}

JsonWriter& JsonWriter::end_object() {
  bool any = has_element_.back();
  // The level is popped before newline(), so the closing bracket lines up with its parent. An
  // empty object stays "{}".
  has_element_.pop_back();
  if (any) newline();
  out_ << '}';
  if (has_element_.empty()) out_ << '\n';
  return *this;
}

JsonWriter& JsonWriter::begin_array() {
  before_value();
  out_ << '[';
  has_element_.push_back(false);
  return *this;
}

JsonWriter& JsonWriter::end_array() {
  bool any = has_element_.back();
  has_element_.pop_back();
  if (any) newline();
  out_ << ']';
  return *this;
}

JsonWriter& JsonWriter::key(const std::string& name) {
  before_value();
  out_ << json_escape(name) << ": ";
  after_key_ = true;
  return *this;
}

JsonWriter& JsonWriter::value(const std::string& text) {
  before_value();
  out_ << json_escape(text);
  return *this;
}

JsonWriter& JsonWriter::value(long long number) {
  before_value();
  out_ << number;
  return *this;
}

JsonWriter& JsonWriter::value(bool b) {
  before_value();
  out_ << (b ? "true" : "false");
  return *this;
}

JsonWriter& JsonWriter::null() {
  before_value();
  out_ << "null";
  return *this;
}

}  // namespace splashlaunch::check
