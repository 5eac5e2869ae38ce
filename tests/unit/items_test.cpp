/*
 * Checks the table that ties item numbers in the settings file to fields of SplashSettings, along
 * with the texts built from it: labels, hints and suggestions for misspelt keywords. The first
 * test sends a marked value through a real file and read_settings; the others call the table's
 * functions directly.
 */
#include <gtest/gtest.h>

#include "platform/null/null_platform.h"
#include "settings/items.h"
#include "settings_fixture.h"

namespace splashlaunch {
namespace {

using splashlaunch::NullPlatform;
using testing::default_items;
using testing::settings_text;
using testing::TempLauncher;

// Each used item, written with a value of its own, lands in its own field
// and in no other.
TEST(ItemTable, EveryUsedItemFillsItsField) {
  EXPECT_EQ(settings_items().size(), 48u);
  EXPECT_EQ(used_items().size(), 22u);
  for (const ItemInfo* item : used_items()) {
    auto items = default_items();
    std::string marker = "marker " + std::to_string(item->number);
    // Reading must accept this text for an item of whatever kind, so a wrong keyword or number is
    // not an error at this stage.
    items[item->number] = "\"" + marker + "\"";
    TempLauncher dir;
    dir.write(settings_text(items));
    NullPlatform platform;
    SplashSettings s = read_settings(dir.base_path(), platform);
    for (const ItemInfo* other : used_items()) {
      // Checks both directions at once: the marker must be in its own field and absent from the
      // other 21. Items are compared by address, so both used_items() calls must hand out the same
      // objects.
      EXPECT_EQ((s.*(other->member)).to_text() == marker, other == item)
          << item_label(item->number) << " seen in " << item_label(other->number);
    }
  }
}

TEST(ItemTable, NearKeywords) {
  struct Case {
    int item;
    const char* written;
    const char* meant;  // nullptr: no suggestion
  } cases[] = {
      {16, "right", "Right"},
      {16, " RIGHT2", "Right2"},
      {16, "Rigt", "Right"},
      {16, "Right", nullptr},
      {16, "Rihgt", nullptr},
      {16, "left", nullptr},
      {48, "With Shell", "with shell"},
      {48, "with  shell", "with shell"},
      {48, "without_shell", "without shell"},
      {48, "withshell", "with shell"},
      {8, "max", "MAX"},
      {8, "Normal ", "NORMAL"},
      {44, "projet", "project"},
      {44, "here", nullptr},
  };
  // Case, outer blanks and one wrong, missing or extra character are forgiven. Rihgt has two
  // letters out of place and gets no suggestion, and neither does Right, which is already correct.
  for (const Case& c : cases) {
    std::optional<std::string> got = near_keyword(item_info(c.item), c.written);
    if (c.meant) {
      EXPECT_EQ(got.value_or("(none)"), c.meant) << c.written;
    } else {
      EXPECT_FALSE(got) << c.written << " -> " << *got;
    }
  }
}

TEST(ItemTable, Hints) {
  EXPECT_EQ(item_hint(item_info(16)),
            "Write \"Center\", \"Right\" or \"Right2\", or a number of pixels.");
  EXPECT_EQ(item_hint(item_info(10)), "Write #TRUE# or #FALSE#.");
  EXPECT_EQ(item_hint(item_info(48)), "Write \"with shell\" or \"without shell\".");
  EXPECT_EQ(item_label(16), "item 16 (horizontal_position)");
  // An item without a name in the table is labelled by its number alone.
  EXPECT_EQ(item_label(5), "item 5");
}

}  // namespace
}  // namespace splashlaunch
