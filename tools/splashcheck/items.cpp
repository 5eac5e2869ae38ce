/*
 * Judges one item's value against the kind its field is meant to hold, and says in plain words
 * what looks wrong. diagnose() picks a checker by field kind; a checker returns nothing when it
 * has no complaint, else a Diagnosis with a code, an explanation and a hint. The Boolean, number
 * and keyword checks let acceptable values go first, then look for text that belongs to another
 * item, and fall back to a general message last. The colour check builds on the number check.
 * stand_ins() is separate: it supplies other values to try in the item's place.
 */
#include "items.h"

#include "settings/shift.h"

#include <cctype>
#include <cstdio>

namespace splashlaunch::check {

namespace {

std::string lower(std::string s) {
  // std::tolower is undefined for negative arguments other than EOF, so bytes above 0x7F must go
  // through unsigned char first.
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// Lets to_number() decide and takes an exception as "no", so text counts as a number exactly when
// the conversion accepts it. Booleans and empty values give false here; callers that accept them
// test for them separately.
bool spells_number(const SettingValue& v) {
  if (v.kind() == SettingValue::Kind::number) return true;
  if (v.kind() != SettingValue::Kind::text) return false;
  try {
    v.to_number();
    return true;
  } catch (...) {
    return false;
  }
}

std::optional<std::string> near_keyword_of(const ItemInfo& f, const SettingValue& v) {
  if (v.kind() != SettingValue::Kind::text) return std::nullopt;
  return near_keyword(f, v.text());
}

bool is_exact_keyword(const ItemInfo& f, const SettingValue& v) {
  for (const std::string& k : f.keywords) {
    if (v.is_keyword(k.c_str())) return true;
  }
  return false;
}

// A keyword of some other used field, written exactly or nearly.
std::optional<const ItemInfo*> keyword_owner(const ItemInfo& self, const SettingValue& v) {
  if (v.kind() != SettingValue::Kind::text) return std::nullopt;
  for (const ItemInfo* f : used_items()) {
    // The field's own keywords are left out, so a loose match with one of them is not reported as
    // a sign of shifted items.
    if (f->number == self.number) continue;
    for (const std::string& k : f->keywords) {
      // Both sides go through loose(), so an inexact spelling still finds its owner. When several
      // fields share a keyword, the first in used_items() order is named.
      if (loose(v.text()) == loose(k)) return f;
    }
  }
  return std::nullopt;
}

std::string item_ref(const ItemInfo& f) {
  return std::string(f.field) + " (item " + std::to_string(f.number) + ")";
}

// Hints shared by every kind: a label, or a keyword that belongs elsewhere,
// sitting in this slot usually means the numbering has shifted.
std::optional<Diagnosis> misplaced_text(const ItemInfo& f, const SettingValue& v) {
  // The label test comes first, so text that is both a label and a keyword is reported as a label.
  // Both results set always_error, because shifted numbering is wrong whatever the launcher would
  // do with this one value.
  if (auto label = label_of(v)) {
    Diagnosis d{"label_in_value_slot", "reads like the label of " + *label + ", not like a value",
                "The items are probably numbered differently from what was meant: an item is "
                "missing or one too many above item " +
                    std::to_string(f.number) + ". Every item, used or not, must be present.",
                std::nullopt, true};
    return d;
  }
  if (auto owner = keyword_owner(f, v)) {
    Diagnosis d{"keyword_of_other_field",
                "is a keyword of " + item_ref(**owner) + ", not of this item",
                "The items may be shifted: check that every item above item " +
                    std::to_string(f.number) + " is in its place.",
                std::nullopt, true};
    return d;
  }
  return std::nullopt;
}

// "#FF8000" or "&H0080FF" as an author may have copied them from elsewhere:
// the decimal number the launcher wants.
std::optional<std::string> decimal_colour_hint(const std::string& text) {
  std::string t = lower(text);
  unsigned value = 0;
  char extra = 0;
  // The extra %c must stay unread: a result of 1 means that the hex digits ran to the end, while
  // "#12345g" gives 2 and is refused. Red comes first in this notation and has to move to the
  // lowest byte: "#FF8000" has r 255, g 128, b 0, which gives 128 * 256 + 255 = 33023.
  if (t.size() == 7 && t[0] == '#' && std::sscanf(t.c_str() + 1, "%6x%c", &value, &extra) == 1) {
    unsigned r = (value >> 16) & 0xFF, g = (value >> 8) & 0xFF, b = value & 0xFF;
    unsigned bgr = (b << 16) | (g << 8) | r;
    return "A colour is the decimal number of 0x00BBGGRR (red in the lowest byte): " + text +
           " is " + std::to_string(bgr) + ".";
  }
  // These prefixes introduce a number already in 0x00BBGGRR order, so nothing is swapped:
  // "&H0080FF" is 33023, the same colour as "#FF8000". The prefixes are in lower case because t
  // is.
  for (const char* prefix : {"&h", "0x"}) {
    std::string p = prefix;
    if (t.rfind(p, 0) == 0 && t.size() > p.size() &&
        std::sscanf(t.c_str() + p.size(), "%x%c", &value, &extra) == 1) {
      return "Write the colour as a decimal number: " + text + " is " + std::to_string(value) +
             ".";
    }
  }
  return std::nullopt;
}

std::optional<Diagnosis> diagnose_boolean(const ItemInfo& f, const SettingValue& v) {
  if (v.is_true() || v.is_false()) return std::nullopt;
  if (auto misplaced = misplaced_text(f, v)) return misplaced;
  bool text = v.kind() == SettingValue::Kind::text;
  std::string t = text ? loose(v.text()) : "";
  // A number that gets this far was refused by both is_true() and is_false(). It is taken as an
  // attempt at True, like the texts "yes", "on" and "1".
  bool true_like = t == "true" || t == "#true#" || t == "yes" || t == "on" || t == "1" ||
                   (v.kind() == SettingValue::Kind::number);
  bool false_like = t == "false" || t == "#false#" || t == "no" || t == "off";
  Diagnosis d;
  d.code = "not_boolean";
  d.explanation = text ? "is text, and text is neither True nor False, so the launcher takes it "
                         "as not True"
                       : "is a number other than -1 (True) and 0 (False), so it is neither";
  // meant is filled in only when the intention can be guessed; otherwise it stays empty and the
  // hint offers both spellings.
  if (true_like) {
    d.hint = "Write #TRUE# (with the hashes, not in quotes).";
    d.meant = SettingValue::make_boolean(true);
  } else if (false_like) {
    d.hint = "Write #FALSE# (with the hashes, not in quotes).";
    d.meant = SettingValue::make_boolean(false);
  } else {
    d.hint = "Write #TRUE# or #FALSE#.";
  }
  return d;
}

std::optional<Diagnosis> diagnose_number(const ItemInfo& f, const SettingValue& v) {
  using Kind = SettingValue::Kind;
  // An empty value passes without complaint, and so does text that converts to a number.
  if (v.kind() == Kind::number || v.kind() == Kind::empty || spells_number(v)) {
    return std::nullopt;
  }
  if (v.kind() == Kind::boolean) {
    return Diagnosis{"boolean_for_number",
                     std::string("is a Boolean where a number is expected; it is read as ") +
                         (v.boolean() ? "-1" : "0"),
                     "The items may be shifted by one: a Boolean belongs in an even item nearby.",
                     std::nullopt, false};
  }
  if (auto misplaced = misplaced_text(f, v)) return misplaced;
  // Text in a hex colour notation gets its decimal value worked out in the hint; other text falls
  // through to the general message.
  if (f.kind == ItemKind::colour) {
    if (auto hint = decimal_colour_hint(v.text())) {
      return Diagnosis{"not_a_number", "is not a number; a colour is a whole number", *hint,
                       std::nullopt, false};
    }
  }
  return Diagnosis{"not_a_number", "is text that is not a number", "Write a number such as 5.",
                   std::nullopt, false};
}

std::optional<Diagnosis> diagnose_keyword(const ItemInfo& f, const SettingValue& v) {
  using Kind = SettingValue::Kind;
  if (is_exact_keyword(f, v)) return std::nullopt;
  bool numbers_too = f.kind == ItemKind::keyword_or_number;
  if (numbers_too && (v.kind() == Kind::number || spells_number(v))) return std::nullopt;
  // The field's own near misses are tried before misplaced_text(). In the other order, a misspelt
  // keyword that another field shares would be reported as shifted numbering, with always_error
  // set and no meant value to try.
  if (auto k = near_keyword_of(f, v)) {
    return Diagnosis{"keyword_case",
                     "differs from the keyword \"" + *k +
                         "\" only in case or spacing; keywords must match exactly",
                     "Write \"" + *k + "\".", SettingValue::make_text(*k), false};
  }
  if (auto misplaced = misplaced_text(f, v)) return misplaced;
  if (!numbers_too && v.kind() == Kind::number) {
    return Diagnosis{"number_for_keyword", "is a number where a keyword is expected", item_hint(f),
                     std::nullopt, false};
  }
  if (v.kind() == Kind::boolean) {
    return Diagnosis{"boolean_for_keyword", "is a Boolean where a keyword is expected",
                     item_hint(f), std::nullopt, false};
  }
  if (v.kind() == Kind::empty) {
    // An empty alignment is the documented way to keep the text left.
    if (f.member == &SplashSettings::text_alignment) return std::nullopt;
    if (numbers_too) return std::nullopt;  // an empty number is 0
    return Diagnosis{"empty_keyword", "is empty where a keyword is expected", item_hint(f),
                     std::nullopt, false};
  }
  return Diagnosis{
      "unknown_keyword",
      numbers_too ? "is neither one of its keywords nor a number" : "is not one of its keywords",
      item_hint(f), std::nullopt, false};
}

std::optional<Diagnosis> diagnose_colour(const ItemInfo& f, const SettingValue& v) {
  // Only a value the number check accepts goes on to the range test, so an item gets one diagnosis
  // at most.
  if (auto d = diagnose_number(f, v)) return d;
  double n = 0;
  // If an accepted value still does not convert, there is no number to range-check and nothing is
  // reported.
  try {
    n = v.to_number();
  } catch (...) {
    return std::nullopt;
  }
  // Both ends are allowed: 16777215 passes, while 16777216 and -1 are reported.
  if (n < 0 || n > 0xFFFFFF) {
    return Diagnosis{"colour_range",
                     "lies outside 0 to 16777215 (0x00FFFFFF); only its lowest three bytes are "
                     "used",
                     "A colour is 0x00BBGGRR as a decimal number, red in the lowest byte.",
                     std::nullopt, false};
  }
  return std::nullopt;
}

std::optional<Diagnosis> diagnose_text(const ItemInfo& f, const SettingValue& v) {
  using Kind = SettingValue::Kind;
  // The field is recognised by its member pointer, so this exemption holds for the caption alone;
  // other text fields go on to the kind test, where an empty value passes too.
  if (f.member == &SplashSettings::text_bar_caption)
    return std::nullopt;  // any caption is a caption
  if (v.kind() == Kind::number || v.kind() == Kind::boolean) {
    return Diagnosis{"not_text",
                     "is not text; a name that looks like a number or a Boolean is read as one",
                     "Write the name in double quotes.", std::nullopt, false};
  }
  return std::nullopt;
}

}  // namespace

// Builds the list from the field's kind; the present value matters only for text fields, where it
// is offered again as text. An ignored field gives an empty list.
std::vector<SettingValue> stand_ins(const ItemInfo& field, const SettingValue& value) {
  std::vector<SettingValue> out;
  switch (field.kind) {
    case ItemKind::boolean:
      out = {SettingValue::make_boolean(true), SettingValue::make_boolean(false)};
      break;
    case ItemKind::number:
      out = {SettingValue::make_number(1)};
      break;
    case ItemKind::colour:
      out = {SettingValue::make_number(0)};
      break;
    case ItemKind::keyword_or_number:
      // Assigns 0 first, then falls through so that the keywords are appended after it. The
      // keyword case must therefore keep using push_back, as an assignment there would drop the 0.
      out = {SettingValue::make_number(0)};
      [[fallthrough]];
    case ItemKind::keyword:
      for (const std::string& k : field.keywords) out.push_back(SettingValue::make_text(k));
      break;
    case ItemKind::text:
      out = {SettingValue::make_text(value.to_text())};
      break;
    case ItemKind::ignored:
      break;
  }
  return out;
}

// Looks at one value alone and compares it with no other item's value. An ignored field is never
// diagnosed, whatever it holds.
std::optional<Diagnosis> diagnose(const ItemInfo& field, const SettingValue& value) {
  switch (field.kind) {
    case ItemKind::boolean:
      return diagnose_boolean(field, value);
    case ItemKind::number:
      return diagnose_number(field, value);
    case ItemKind::colour:
      return diagnose_colour(field, value);
    case ItemKind::keyword:
    case ItemKind::keyword_or_number:
      return diagnose_keyword(field, value);
    case ItemKind::text:
      return diagnose_text(field, value);
    case ItemKind::ignored:
      return std::nullopt;
  }
  return std::nullopt;
}

}  // namespace splashlaunch::check
