/*
 * Finds out whether values sit in a neighbour's place and words the failure for it. find_shift
 * compares how many values fit their own items with how many fit one or two places away;
 * shift_failure joins that result with a search for a label standing where a value belongs. Both
 * count on used_items() coming in rising order of item number, and the value of item n is at index
 * n - 1.
 */
#include "settings/shift.h"

#include <cctype>
#include <cstdlib>

namespace splashlaunch {

namespace {

bool is_exact_keyword(const ItemInfo& item, const SettingValue& v) {
  for (const std::string& k : item.keywords) {
    if (v.is_keyword(k.c_str())) return true;
  }
  return false;
}

std::string by(int offset) {
  static const char* words[] = {"", "one", "two"};
  int n = std::abs(offset);
  return n < 3 ? words[n] : std::to_string(n);
}

}  // namespace

// Strict about the kind: the number -1 does not fit a Boolean item, though is_true accepts it, and
// an empty value fits only text and ignored items.
bool fits(const ItemInfo& item, const SettingValue& value) {
  using Kind = SettingValue::Kind;
  switch (item.kind) {
    case ItemKind::boolean:
      return value.kind() == Kind::boolean;
    case ItemKind::number:
    case ItemKind::colour:
      return value.kind() == Kind::number;
    case ItemKind::keyword:
      return is_exact_keyword(item, value);
    case ItemKind::keyword_or_number:
      return value.kind() == Kind::number || is_exact_keyword(item, value);
    case ItemKind::text:
    case ItemKind::ignored:
      return true;
  }
  return true;
}

std::string loose(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == ' ' || c == '\t' || c == '_' || c == '-') continue;
    // tolower is undefined for most negative values, so a byte above 127 must go in as unsigned
    // char.
    out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return out;
}

std::optional<std::string> label_of(const SettingValue& value) {
  if (value.kind() != SettingValue::Kind::text) return std::nullopt;
  std::string t = loose(value.text());
  while (!t.empty() && (t.back() == ':' || t.back() == '=' || t.back() == '.')) t.pop_back();
  // Counted after blanks and end marks are gone, so "x y:" has two characters left and is no
  // label.
  if (t.size() < 4) return std::nullopt;
  for (const ItemInfo* item : used_items()) {
    if (t == loose(item->field)) return std::string(item->field);
  }
  return std::nullopt;
}

std::optional<Shift> find_shift(const std::vector<SettingValue>& values) {
  // A place before the first value or past the last fits nothing, so a short file lowers the score
  // instead of reading out of range.
  auto fits_at = [&](const ItemInfo& f, int at) {
    return at >= 1 && at <= static_cast<int>(values.size()) &&
           fits(f, values[static_cast<std::size_t>(at - 1)]);
  };
  // The first used item whose value is of the wrong kind.
  const ItemInfo* first = nullptr;
  for (const ItemInfo* f : used_items()) {
    if (f->kind != ItemKind::text && !fits_at(*f, f->number)) {
      first = f;
      break;
    }
  }
  if (!first) return std::nullopt;
  int best_offset = 0, best = 0, here = 0, counted = 0;
  for (int offset : {-2, -1, 1, 2}) {
    int score = 0;
    for (const ItemInfo* f : used_items()) {
      // Text items take any value and so say nothing about a shift; they are left out here and in
      // the count below alike.
      if (f->number < first->number || f->kind == ItemKind::text) continue;
      if (fits_at(*f, f->number + offset)) ++score;
    }
    // On a tie the offset tried earlier stays.
    if (score > best) best = score, best_offset = offset;
  }
  for (const ItemInfo* f : used_items()) {
    if (f->number < first->number || f->kind == ItemKind::text) continue;
    ++counted;
    if (fits_at(*f, f->number)) ++here;
  }
  // Shifted values fit nearly everywhere; a stray mistake or two does not.
  if (best >= 3 && best >= here + 3 && best * 4 >= counted * 3) {
    // With 10 items counted and 2 fitting in place, best must be at least 8: 5 is already 3 more
    // than here, but only 8 reaches three quarters.
    return Shift{first->number, best_offset};
  }
  return std::nullopt;
}

std::optional<Failure> shift_failure(const SettingsItems& items) {
  const std::vector<SettingValue>& values = items.values;
  std::optional<Shift> shift = find_shift(values);
  // The place to name: the first used item, from the shift on, that holds
  // a label, else the first that holds a value of the wrong kind.
  int named = 0;
  std::optional<std::string> label;
  for (const ItemInfo* f : used_items()) {
    // Items further on have no value to look at, and indexing would run past the end.
    if (f->number > static_cast<int>(values.size())) break;
    if (shift && f->number < shift->first) continue;
    const SettingValue& v = values[static_cast<std::size_t>(f->number - 1)];
    if (f->kind == ItemKind::text) continue;
    if ((label = label_of(v))) {
      named = f->number;
      break;
    }
  }
  if (!shift && !label) return std::nullopt;
  if (!named) named = shift->first;
  // Which way: the label of item n belongs just above it, at n - 1, so
  // where it sits says how far the values have moved (-1: one place early).
  int offset = shift ? shift->offset : 0;
  // A label outweighs the offset that find_shift scored. The label of item 5 found at place 3
  // gives 3 - 4 = -1; at place 4 it gives 0, and the message then names no amount.
  if (label) {
    for (const ItemInfo* f : used_items()) {
      if (*label == f->field) offset = named - (f->number - 1);
    }
  }
  int first = shift ? shift->first : named;
  // A shift needs three fits at most two places away, which puts its first item within the values;
  // a label is found only within them too.
  const RawItem& start = items.raw.at(static_cast<std::size_t>(first - 1));
  const RawItem& at = items.raw.at(static_cast<std::size_t>(named - 1));
  const SettingValue& v = values.at(static_cast<std::size_t>(named - 1));
  std::string amount = offset == 0 ? "" : " by " + by(offset);
  std::string message = "The items from line " + std::to_string(start.line) + " on seem shifted" +
                        amount + ": " + item_label(named) + " holds " + v.describe() + ".";
  std::string cause = offset < 0   ? "An item seems missing above it. "
                      : offset > 0 ? "An item seems one too many above it. "
                                   : "";
  return Failure(FailureInfo{"items_shifted", named, v.describe(), items.file_name, at.line,
                             at.column, message,
                             cause + "Every item must be there, the ignored ones too, one per "
                                     "line or separated by commas."});
}

}  // namespace splashlaunch
