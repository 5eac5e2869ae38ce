// What each used item is meant to hold, and what an item's content says
// about a mistake in it: a near-miss keyword, a label where a value belongs,
// a value of the wrong kind.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "settings/items.h"
#include "settings/setting_value.h"

namespace splashlaunch::check {

// A fault seen in one item's content alone.
struct Diagnosis {
  std::string code;         // stable, for scripts
  std::string explanation;  // plain words; the value is named separately
  std::string hint;         // what to write instead, when it is obvious
  // What the item was probably meant to be; the check tries it to learn
  // whether the mistake changes what the launcher does.
  std::optional<SettingValue> meant;
  // A sign of shifted numbering, which is wrong whatever the rest says.
  bool always_error = false;
};

std::optional<Diagnosis> diagnose(const ItemInfo& field, const SettingValue& value);

// Values the field could sensibly hold, to try in the item's place: when
// none of them changes what the launcher does, the item has no effect.
std::vector<SettingValue> stand_ins(const ItemInfo& field, const SettingValue& value);

}  // namespace splashlaunch::check
