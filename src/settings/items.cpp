/*
 * Holds the table of numbered settings items and builds the wording of labels, hints and failures
 * from it. The table is made once, on first use, and the list of used items points into it. Each
 * used row ties an item number to a member of SplashSettings, so lookups go both ways: number to
 * row, and member to number. A failure about a value takes the value's origin, finds the row from
 * it and, when the caller gave no hint, composes one from the row's kind and keywords.
 */
#include "settings/items.h"

#include <cctype>

#include "settings/keywords.h"
#include "settings/spelling.h"

namespace splashlaunch {

namespace {

// No window system takes a window or a position beyond 16-bit pixels.
constexpr double pixels = 32767;

using S = SplashSettings;
using K = ItemKind;

// Each row gives the number, name, kind, accepted keywords, unit, lowest and highest value,
// description and settings member. A row is placed by its number, so the order of rows does not
// matter, but the number must lie from 1 to settings_item_count because the placing is not
// bounds-checked.
std::vector<ItemInfo> build_items() {
  // One item to a row, or as near as the line allows.
  // clang-format off
  std::vector<ItemInfo> used = {
      {4, "target_file", K::text, {}, "", 0, 0,
       "the file to open, or to hand to shell_program", &S::target_file},
      {6, "shell_program", K::text, {}, "", 0, 0,
       "the program run with the file when launch_mode is \"with shell\"", &S::shell_program},
      {8, "window_state", K::keyword_or_number, {keyword::max, keyword::min, keyword::normal},
       "show command", -2147483648.0, 2147483647.0, "how the launched window is shown",
       &S::window_state},
      {10, "show_splash", K::boolean, {}, "", 0, 0,
       "#TRUE#: show the splash, then launch; #FALSE#: launch at once", &S::show_splash},
      {12, "splash_width", K::number, {}, "pixels", 0, pixels,
       "the width of the picture area, and of the window", &S::splash_width},
      {14, "splash_height", K::number, {}, "pixels", 0, pixels,
       "the height of the picture area", &S::splash_height},
      {16, "horizontal_position", K::keyword_or_number,
       {keyword::center, keyword::right, keyword::right2}, "pixels", -pixels, pixels,
       "where the window goes across the screen", &S::horizontal_position},
      {18, "vertical_position", K::keyword_or_number,
       {keyword::center, keyword::down, keyword::down2, keyword::down3}, "pixels", -pixels, pixels,
       "where the window goes down the screen", &S::vertical_position},
      {20, "duration", K::number, {}, "seconds", 0, 0, "the time from start to launch",
       &S::duration},
      {22, "click_launches", K::boolean, {}, "", 0, 0,
       "#TRUE#: a press on the splash launches at once", &S::click_launches},
      {26, "stretch_picture", K::boolean, {}, "", 0, 0,
       "#TRUE#: the picture is scaled to the picture area", &S::stretch_picture},
      {28, "show_text_bar", K::boolean, {}, "", 0, 0, "#TRUE#: a text bar below the picture",
       &S::show_text_bar},
      {30, "text_bar_caption", K::text, {}, "", 0, 0, "the text bar's text",
       &S::text_bar_caption},
      {32, "text_bar_lines", K::number, {}, "lines", 0, 0,
       "the lines of text the text bar is sized for", &S::text_bar_lines},
      {34, "text_alignment", K::keyword, {keyword::left, keyword::right, keyword::center}, "", 0,
       0, "the alignment of the text in the text bar", &S::text_alignment},
      {36, "text_bar_line_color", K::colour, {}, "", 0, 0,
       "the colour of the accent line at the top of the text bar", &S::text_bar_line_color},
      {38, "show_progress_bar", K::boolean, {}, "", 0, 0,
       "#TRUE#: a progress bar at the bottom", &S::show_progress_bar},
      {40, "progress_bar_height", K::number, {}, "pixels", 0, pixels,
       "the height of the progress bar", &S::progress_bar_height},
      {42, "progress_color", K::colour, {}, "", 0, 0, "the colour of the growing bar",
       &S::progress_color},
      {44, "target_location", K::keyword, {keyword::current, keyword::project}, "", 0, 0,
       "where target_file is looked for", &S::target_location},
      {46, "shell_program_location", K::keyword, {keyword::current, keyword::project}, "", 0, 0,
       "where shell_program is looked for", &S::shell_program_location},
      {48, "launch_mode", K::keyword, {keyword::with_shell, keyword::without_shell}, "", 0, 0,
       "\"without shell\": open the file; \"with shell\": run shell_program with it",
       &S::launch_mode},
  };
  // clang-format on
  std::vector<ItemInfo> all(settings_item_count);
  // Every slot first gets a number and a stock description, so items without a row, such as 24,
  // can still be looked up. The rows then replace their slots whole, which is why this loop has to
  // come first.
  for (int n = 1; n <= settings_item_count; ++n) {
    all[static_cast<std::size_t>(n - 1)].number = n;
    all[static_cast<std::size_t>(n - 1)].about = n <= 3 || n % 2 == 1 ? "a label" : "ignored";
  }
  for (ItemInfo& item : used) all[static_cast<std::size_t>(item.number - 1)] = std::move(item);
  return all;
}

}  // namespace

// The table is built on the first call and is const from then on, so references and pointers to
// its items stay good while the program runs.
const std::vector<ItemInfo>& settings_items() {
  static const std::vector<ItemInfo> items = build_items();
  return items;
}

// The pointers lead into the table of settings_items() and follow item number, whatever order the
// rows were written in.
const std::vector<const ItemInfo*>& used_items() {
  static const std::vector<const ItemInfo*> used = [] {
    std::vector<const ItemInfo*> out;
    for (const ItemInfo& item : settings_items()) {
      if (item.used()) out.push_back(&item);
    }
    return out;
  }();
  return used;
}

// Item numbers start at 1. A number outside the table makes at() throw std::out_of_range; 0 does
// too, since it wraps to a huge index.
const ItemInfo& item_info(int number) {
  return settings_items().at(static_cast<std::size_t>(number - 1));
}

// Returns 0 when no used item fills `member`; no real item has that number. The first match wins,
// so a member should appear in one row only.
int item_of(SettingValue SplashSettings::*member) {
  for (const ItemInfo* item : used_items()) {
    if (item->member == member) return item->number;
  }
  return 0;
}

std::string item_label(int number) {
  std::string label = "item " + std::to_string(number);
  // The range is tested before item_info(), which would throw. Item 12 gives "item 12
  // (splash_width)", while an unused or unknown number gives the bare "item 0" form.
  if (number >= 1 && number <= settings_item_count && item_info(number).used()) {
    label += std::string(" (") + item_info(number).field + ")";
  }
  return label;
}

std::string keyword_list(const ItemInfo& item) {
  std::string out;
  for (std::size_t i = 0; i < item.keywords.size(); ++i) {
    // The last keyword is joined with "or", the earlier ones with commas: "a", "b" or "c". A
    // single keyword stands alone, and an empty list gives an empty string.
    if (i > 0) out += i + 1 == item.keywords.size() ? " or " : ", ";
    out += "\"" + item.keywords[i] + "\"";
  }
  return out;
}

std::string item_hint(const ItemInfo& item) {
  std::string unit = item.unit;
  switch (item.kind) {
    case ItemKind::ignored:
      return "Any value will do; the item is read and ignored.";
    case ItemKind::text:
      return "Write the name in double quotes.";
    case ItemKind::boolean:
      return "Write #TRUE# or #FALSE#.";
    case ItemKind::number:
      // The limits are spelled out in the sentence, not read from the item. They match the number
      // rows that run from 0 to `pixels`; a row with other limits would need its own wording.
      if (item.has_range()) return "Write a number of " + unit + " from 0 to 32767.";
      return "Write a number" + (unit.empty() ? std::string() : " of " + unit) + ".";
    case ItemKind::keyword:
      return "Write " + keyword_list(item) + ".";
    case ItemKind::keyword_or_number:
      // Only pixels are named here, because the unit of window_state, "show command", would not
      // read well after "a number of".
      return "Write " + keyword_list(item) + ", or a number" +
             (unit == "pixels" ? " of pixels" : "") + ".";
    case ItemKind::colour:
      return "Write a colour as a whole number: 0x00BBGGRR in decimal, red in the lowest byte "
             "(255 is red).";
  }
  return {};
}

// Finds the keyword that `text` was probably meant to be. An exact match gives nothing, as there
// is no spelling to correct, and so does an item without keywords.
std::optional<std::string> near_keyword(const ItemInfo& item, const std::string& text) {
  for (const std::string& k : item.keywords) {
    if (text == k) return std::nullopt;
  }
  // Folded matches are tried over all the keywords before the looser test below, so a near miss on
  // an early keyword cannot win over a better match further on.
  for (const std::string& k : item.keywords) {
    if (folded(text) == lower(k)) return k;
  }
  for (const std::string& k : item.keywords) {
    // Keywords under three letters are left out, since one differing letter is too much of such a
    // word to suggest anything.
    if (k.size() >= 3 && one_letter_off(folded(text), lower(k))) return k;
  }
  return std::nullopt;
}

Failure value_failure(const SettingValue& v, SettingValue SplashSettings::*member, std::string code,
                      std::string message, std::string hint) {
  if (v.origin().item != 0) {
    return value_failure(v, std::move(code), std::move(message), std::move(hint));
  }
  // A value with no item of its own is reported under the item that fills `member`, with no file,
  // line or column. The origin is set on a copy, so the caller's value is unchanged. If no item
  // fills the member, the number stays 0 and no hint is composed.
  SettingValue placed = v;
  placed.set_origin({"", item_of(member), 0, 0});
  return value_failure(placed, std::move(code), std::move(message), std::move(hint));
}

Failure value_failure(const SettingValue& v, std::string code, std::string message,
                      std::string hint) {
  const ItemOrigin& o = v.origin();
  // A hint from the caller is kept as it is. The item number is checked because item_info() throws
  // outside the table.
  if (hint.empty() && o.item >= 1 && o.item <= settings_item_count) {
    const ItemInfo& item = item_info(o.item);
    hint = item_hint(item);
    // A truth value written in quotes arrives as text. For text that folds to "true" the hint
    // becomes: Did you mean #TRUE#, without quotes? Write #TRUE# or #FALSE#.
    if (v.kind() == SettingValue::Kind::text && item.kind == ItemKind::boolean) {
      std::string t = folded(v.text());
      if (t == "true" || t == "#true#" || t == "false" || t == "#false#") {
        hint = std::string("Did you mean ") +
               (t.find("true") != std::string::npos ? "#TRUE#" : "#FALSE#") + ", without quotes? " +
               hint;
      }
    } else if (v.kind() == SettingValue::Kind::text) {
      if (auto meant = near_keyword(item, v.text())) {
        hint = "Did you mean " + quoted(*meant) + "? " + hint;
      }
    }
  }
  // The failure is returned, not thrown, so the caller decides when to throw it.
  return Failure(FailureInfo{std::move(code), o.item, v.describe(), o.file, o.line, o.column,
                             std::move(message), std::move(hint)});
}

}  // namespace splashlaunch
