// Items that seem shifted: an item missing or one too many above some
// point, so that from there each value sits in its neighbour's place.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "settings/items.h"
#include "settings/list_reader.h"

namespace splashlaunch {

// Whether `value` is of the kind the item holds (a text item takes anything).
bool fits(const ItemInfo& item, const SettingValue& value);

// Lower case with blanks, underscores and hyphens removed: what is left of
// a keyword or a label when case and spacing are not counted.
std::string loose(const std::string& text);

// "show splash", "Splash width:" and the like: text that reads like the
// label of an item. Returns that item's field.
std::optional<std::string> label_of(const SettingValue& value);

// From item `first` on, the used items' values fit better `offset` items
// away (an item missing above: -1; one too many: +1).
struct Shift {
  int first = 0;
  int offset = 0;
};
std::optional<Shift> find_shift(const std::vector<SettingValue>& values);

// The failure the launcher reports for shifted items, when they look
// shifted: by find_shift, or by the label of an item in the place of a
// used item that is no text. Nothing when they do not.
std::optional<Failure> shift_failure(const SettingsItems& items);

}  // namespace splashlaunch
