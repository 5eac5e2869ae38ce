/*
 * Implements the loosely typed value: a factory sets the kind and the one field that goes with it,
 * and the conversions switch on that kind. Text turns into a number by one path, trimmed and then
 * read_decimal, which number_if_any takes; to_number builds on that, and to_integer on to_number.
 * A value fresh from a factory has no origin until set_origin gives it one, and failures use the
 * origin to name the item.
 */
#include "settings/setting_value.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

#include "app/failure.h"
#include "settings/items.h"

namespace splashlaunch {

SettingValue SettingValue::make_boolean(bool b) {
  SettingValue v;
  v.kind_ = Kind::boolean;
  v.boolean_ = b;
  return v;
}

SettingValue SettingValue::make_number(double n) {
  SettingValue v;
  v.kind_ = Kind::number;
  v.number_ = n;
  return v;
}

SettingValue SettingValue::make_text(std::string t) {
  SettingValue v;
  v.kind_ = Kind::text;
  v.text_ = std::move(t);
  return v;
}

SettingValue& SettingValue::set_origin(ItemOrigin origin) {
  origin_ = std::move(origin);
  return *this;
}

bool SettingValue::is_keyword(const char* keyword) const {
  return kind_ == Kind::text && text_ == keyword;
}

bool SettingValue::is_true() const {
  return (kind_ == Kind::boolean && boolean_) || (kind_ == Kind::number && number_ == -1);
}

bool SettingValue::is_false() const {
  return (kind_ == Kind::boolean && !boolean_) || (kind_ == Kind::number && number_ == 0) ||
         kind_ == Kind::empty;
}

namespace {

bool is_blank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

namespace {

// Keeps a well-formed number past the range of a double apart from malformed text, so to_number
// can word the two failures differently; parse_decimal turns both into false.
enum class Decimal { number, not_decimal, too_large };

// Checks the whole string by hand before from_chars sees it, because from_chars would also take
// "1e5" or "inf". For "-.5" the sign is noted, digits_start is 1, one digit is counted, and ".5"
// is parsed and negated. The result is written to out only on success.
Decimal read_decimal(const std::string& s, double& out) {
  std::size_t i = 0;
  std::size_t n = s.size();
  bool negative = false;
  if (i < n && (s[i] == '+' || s[i] == '-')) {
    negative = s[i] == '-';
    ++i;
  }
  std::size_t digits_start = i;
  std::size_t digits = 0;
  // from_chars reports too large and too close to 0 with the same error. A nonzero digit before
  // the point means at least 1, so only the first can apply.
  bool whole_part_nonzero = false;
  while (i < n && s[i] >= '0' && s[i] <= '9') whole_part_nonzero |= s[i] != '0', ++i, ++digits;
  if (i < n && s[i] == '.') {
    ++i;
    while (i < n && s[i] >= '0' && s[i] <= '9') ++i, ++digits;
  }
  if (digits == 0 || i != n) return Decimal::not_decimal;
  double value = 0;
  // from_chars takes no leading '+', and its parse is exact (round to
  // nearest), unlike strtod it ignores the locale.
  auto [ptr, ec] = std::from_chars(s.data() + digits_start, s.data() + n, value);
  if (ec == std::errc::result_out_of_range) {
    // Past the largest double; or so close to 0 that 0 is the nearest.
    if (whole_part_nonzero) return Decimal::too_large;
    value = 0;
  } else if (ec != std::errc() || ptr != s.data() + n) {
    return Decimal::not_decimal;
  }
  out = negative ? -value : value;
  return Decimal::number;
}

std::string trimmed(const std::string& text) {
  std::size_t b = 0, e = text.size();
  while (b < e && is_blank(text[b])) ++b;
  while (e > b && is_blank(text[e - 1])) --e;
  return text.substr(b, e - b);
}

}  // namespace

bool parse_decimal(const std::string& s, double& out) {
  return read_decimal(s, out) == Decimal::number;
}

std::string format_number(double n) {
  if (n == 0) return "0";  // also for -0
  // The longest fixed forms, those of the tiniest doubles, take about 330 characters, so any
  // finite value fits.
  char buffer[400];
  auto [ptr, ec] = std::to_chars(buffer, buffer + sizeof buffer, n, std::chars_format::fixed);
  if (ec != std::errc()) return "?";
  return std::string(buffer, ptr);
}

double SettingValue::to_number() const {
  // This succeeds for every kind but text, so below here the value is text that did not parse, and
  // read_decimal runs again only to choose the message.
  if (std::optional<double> n = number_if_any()) return *n;
  double ignored = 0;
  if (read_decimal(trimmed(text_), ignored) == Decimal::too_large) {
    throw value_failure(*this, "number_too_large",
                        describe() +
                            " is too large for a number (the largest is about 1.8 "
                            "followed by 308 digits).");
  }
  bool keywords_too =
      origin_.item > 0 && item_info(origin_.item).kind == ItemKind::keyword_or_number;
  throw value_failure(
      *this, "not_a_number",
      describe() + (keywords_too ? " is not a keyword or a number." : " is not a number."));
}

std::optional<double> SettingValue::number_if_any() const {
  switch (kind_) {
    case Kind::empty:
      return 0;
    case Kind::boolean:
      return boolean_ ? -1 : 0;
    case Kind::number:
      return number_;
    case Kind::text: {
      double value = 0;
      if (parse_decimal(trimmed(text_), value)) return value;
      return std::nullopt;
    }
  }
  return std::nullopt;
}

std::int32_t SettingValue::to_integer() const {
  double n = to_number();
  // nearbyint rounds in the current mode, which nothing here changes from
  // round-to-nearest-even.
  double r = std::nearbyint(n);
  // Checked after rounding: 2.5 gives 2 and passes, while 2147483647.5 becomes 2147483648 and is
  // refused. The negated form also refuses NaN, and the cast below would be undefined out of
  // range.
  if (!(r >= std::numeric_limits<std::int32_t>::min() &&
        r <= std::numeric_limits<std::int32_t>::max())) {
    throw value_failure(*this, "too_large", describe() + " is too large for a whole number.");
  }
  return static_cast<std::int32_t>(r);
}

std::string SettingValue::to_text() const {
  switch (kind_) {
    case Kind::empty:
      return {};
    case Kind::boolean:
      return boolean_ ? "True" : "False";
    case Kind::number:
      return format_number(number_);
    case Kind::text:
      return text_;
  }
  return {};
}

std::string SettingValue::describe() const {
  switch (kind_) {
    case Kind::empty:
      return "(empty)";
    case Kind::boolean:
      return boolean_ ? "#TRUE#" : "#FALSE#";
    case Kind::number:
      return format_number(number_);
    case Kind::text:
      return quoted(text_);
  }
  return {};
}

// Joined text keeps the origin of the left side, and a sum has none. Beside an empty side the
// other is returned unchanged, so empty + #TRUE# stays Boolean, while #TRUE# + #TRUE# is the
// number -2.
SettingValue loose_add(const SettingValue& a, const SettingValue& b) {
  using Kind = SettingValue::Kind;
  if (a.kind() == Kind::text && b.kind() == Kind::text) {
    return SettingValue::make_text(a.text() + b.text()).set_origin(a.origin());
  }
  if (a.is_empty()) return b;
  if (b.is_empty()) return a;
  // A number among the pieces makes the whole step numeric; the message
  // says which side could not be taken to number.
  double sum = a.to_number() + b.to_number();
  return SettingValue::make_number(sum);
}

}  // namespace splashlaunch
