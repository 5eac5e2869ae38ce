// One item of the settings file, loosely typed as the file's list-input
// syntax gives it: empty, Boolean, number or text.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace splashlaunch {

// Where an item's value was read: the file, the item's number and the line
// and column its value starts at (counted from 1).
struct ItemOrigin {
  std::string file;
  int item = 0;
  int line = 0;
  int column = 0;
};

class SettingValue {
 public:
  enum class Kind { empty, boolean, number, text };

  SettingValue() = default;
  static SettingValue make_boolean(bool b);
  static SettingValue make_number(double n);
  static SettingValue make_text(std::string t);

  // Where the value came from, for messages; item 0 for values the program
  // made itself.
  const ItemOrigin& origin() const { return origin_; }
  SettingValue& set_origin(ItemOrigin origin);

  Kind kind() const { return kind_; }
  bool is_empty() const { return kind_ == Kind::empty; }

  // Exact match, case included, and only for text: MAX matches "MAX", max
  // does not, and neither does the number 3.
  bool is_keyword(const char* keyword) const;

  // True: #TRUE# or the number -1. False: #FALSE#, 0 or empty. Any other
  // number, and every text (the bare word True is text), is neither.
  bool is_true() const;
  bool is_false() const;

  // Empty is 0, True -1, False 0; text must spell a decimal number (spaces
  // around it allowed). Anything else throws Failure naming the item.
  double to_number() const;
  // What to_number gives, or nothing where it would throw.
  std::optional<double> number_if_any() const;
  // to_number, rounded half to even; must fit a 32-bit integer.
  std::int32_t to_integer() const;
  // Text as it is, a number in decimal form (3, not 3.000000), True/False.
  std::string to_text() const;

  // Text + text joins; empty + x gives x; otherwise both sides are taken to
  // number and added.
  friend SettingValue loose_add(const SettingValue& a, const SettingValue& b);

  // A short description for messages: "max", 3, #TRUE#, (empty).
  std::string describe() const;

  bool boolean() const { return boolean_; }
  double number() const { return number_; }
  const std::string& text() const { return text_; }

 private:
  Kind kind_ = Kind::empty;
  bool boolean_ = false;
  double number_ = 0;
  std::string text_;
  ItemOrigin origin_;
};

SettingValue loose_add(const SettingValue& a, const SettingValue& b);

// The decimal-number grammar of the file and of text-to-number: an optional
// sign, digits, an optional "." and fraction (".5" and "5." are numbers).
// One too close to 0 for a double is 0, the nearest; one past the largest
// double is no number (to_number says it is too large).
bool parse_decimal(const std::string& s, double& out);

// Shortest decimal form, without exponent: 3, -0.25, 1234567.5.
std::string format_number(double n);

}  // namespace splashlaunch
