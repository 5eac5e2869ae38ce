// Run on Linux only: the test reads the README from the source tree.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <regex>

#include "settings/items.h"

namespace splashlaunch {
namespace {

// The README's table of items says what the table in the code says: the
// same field for each used item, its keywords, and the Boolean spelling.
TEST(ItemTable, ReadmeAgrees) {
  std::ifstream in(SPLASHLAUNCH_SOURCE_DIR "/README.md");
  ASSERT_TRUE(in) << "README.md not found";
  std::map<int, std::string> rows;
  std::regex row(R"(^\| ([0-9]+) \| `([a-z_]+)` \|(.*)\|$)");
  std::string line;
  while (std::getline(in, line)) {
    std::smatch m;
    if (std::regex_match(line, m, row)) {
      int number = std::stoi(m[1]);
      EXPECT_TRUE(rows.emplace(number, line).second) << "item " << number << " twice";
      ASSERT_GE(number, 1);
      ASSERT_LE(number, 48);
      EXPECT_EQ(m[2].str(), item_info(number).field) << line;
    }
  }
  for (const ItemInfo* item : used_items()) {
    auto it = rows.find(item->number);
    ASSERT_NE(it, rows.end()) << item_label(item->number) << " is not in the README";
    for (const std::string& k : item->keywords) {
      EXPECT_NE(it->second.find("\"" + k + "\""), std::string::npos) << k << " in " << it->second;
    }
    if (item->kind == ItemKind::boolean) {
      EXPECT_NE(it->second.find("#TRUE#"), std::string::npos) << it->second;
    }
  }
}

}  // namespace
}  // namespace splashlaunch
