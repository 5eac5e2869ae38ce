// The 48 items of the settings file: for each its number, the field it
// fills, the kind of value it takes, its keywords or range, its unit and a
// line about what it is for. The reader, the checks, the layout, the launch
// rules, every message and the checker take what they say from here.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "app/failure.h"
#include "settings/splash_settings.h"

namespace splashlaunch {

enum class ItemKind { ignored, text, boolean, number, keyword, keyword_or_number, colour };

struct ItemInfo {
  int number = 0;
  const char* field = "";  // "" for an ignored item
  ItemKind kind = ItemKind::ignored;
  std::vector<std::string> keywords;  // exact spellings, in the order they are tested
  const char* unit = "";              // "pixels", "seconds", "lines" or ""
  // The accepted numbers, in the item's unit; for a keyword_or_number item
  // those besides its keywords.
  double min = 0;
  double max = 0;
  const char* about = "";  // one line: what the item is for
  SettingValue SplashSettings::*member = nullptr;

  bool used() const { return kind != ItemKind::ignored; }
  bool has_range() const { return min < max; }
};

// All 48, item n at index n - 1.
const std::vector<ItemInfo>& settings_items();
// The used items, in file order.
const std::vector<const ItemInfo*>& used_items();
// Item `number`, 1 to 48.
const ItemInfo& item_info(int number);

// The item a field is read from: item_of(&SplashSettings::target_file) is 4.
int item_of(SettingValue SplashSettings::*member);

// "item 16 (horizontal_position)", or "item 5" for an ignored item.
std::string item_label(int number);

// "Center", "Right" or "Right2"
std::string keyword_list(const ItemInfo& item);

// What to write instead of a wrong value, in one sentence:
// `Write "Center", "Right" or "Right2", or a number of pixels.`
std::string item_hint(const ItemInfo& item);

// The keyword `text` was probably meant to be: the same but for letter
// case or blanks, or one letter off. Nothing when it is a keyword already
// or near none.
std::optional<std::string> near_keyword(const ItemInfo& item, const std::string& text);

// A failure of the value `v`, placed where it was read. The hint, when none
// is given, is the item's own, led by "Did you mean" for a near keyword.
Failure value_failure(const SettingValue& v, std::string code, std::string message,
                      std::string hint = {});
// The same for the value of a field, which names the field's item also when
// the value was made by the program rather than read.
Failure value_failure(const SettingValue& v, SettingValue SplashSettings::*member, std::string code,
                      std::string message, std::string hint = {});

}  // namespace splashlaunch
