/*
 * Writes settings files into a temporary launcher folder and checks what read_settings makes of
 * them, both the filled record and the failures. A test usually starts from default_items, changes
 * or drops entries, joins them with settings_text and has TempLauncher write the result. It then
 * reads the record directly or takes the message through failure_of. The closing test covers how a
 * launcher's file name is reduced to the name its settings folder carries.
 */
#include <gtest/gtest.h>

#include "app/failure.h"
#include "platform/null/null_platform.h"
#include "settings/items.h"
#include "settings/splash_settings.h"
#include "settings_fixture.h"

namespace splashlaunch {
namespace {

using splashlaunch::NullPlatform;
using testing::default_items;
using testing::settings_text;
using testing::TempLauncher;

// Gives the failure's message, or an empty string when the settings read without one, so comparing
// with "" means success. Exceptions of other types pass through and fail the calling test.
std::string failure_of(const TempLauncher& dir) {
  NullPlatform platform;
  try {
    read_settings(dir.base_path(), platform);
  } catch (const Failure& f) {
    return f.what();
  }
  return "";
}

TEST(ReadSettings, FillsTheRecordFromTheUsedItems) {
  TempLauncher dir;
  dir.write(settings_text(default_items()));
  NullPlatform platform;
  SplashSettings s = read_settings(dir.base_path(), platform);
  EXPECT_EQ(s.target_file.text(), "readme.txt");
  EXPECT_EQ(s.window_state.number(), 1);  // "NORMAL" converted
  EXPECT_TRUE(s.show_splash.is_true());
  EXPECT_EQ(s.splash_width.number(), 400);
  EXPECT_EQ(s.text_bar_caption.text(), "Starting");
  EXPECT_TRUE(s.launch_mode.is_keyword("without shell"));
  EXPECT_EQ(s.duration.origin().item, 20);
  EXPECT_EQ(s.duration.origin().line, 20);  // one item a line
  EXPECT_EQ(s.duration.origin().column, 1);
}

TEST(ReadSettings, OneLineReadsLikeManyLines) {
  auto items = default_items();
  TempLauncher many, one;
  many.write(settings_text(items));
  std::string line = settings_text(items, 48, ",");
  // settings_text puts a separator after the last item too, so the final comma is cut off before
  // the line end; otherwise the line would go on past item 48.
  one.write(line.substr(0, line.size() - 1) + "\r\n");
  NullPlatform platform;
  SplashSettings a = read_settings(many.base_path(), platform);
  SplashSettings b = read_settings(one.base_path(), platform);
  for (const ItemInfo* item : used_items()) {
    // Each table entry holds a pointer to its record member, so this compares all used items
    // without naming them. Origins are left out, since line and column differ between the two
    // files.
    EXPECT_EQ((a.*(item->member)).describe(), (b.*(item->member)).describe())
        << item_label(item->number);
  }
}

// 48 is a minimum: a 49th item is accepted, while 47 are refused. A count of 0 writes an empty
// file, which must be reported as holding no items.
TEST(ReadSettings, ItemCount) {
  struct Case {
    int count;
    const char* failure;
  } cases[] = {
      {47, "holds 47 items; QRS.dat needs 48 items"},
      {48, nullptr},
      {49, nullptr},
      {0, "holds 0 items"},
  };
  for (const Case& c : cases) {
    TempLauncher dir;
    dir.write(settings_text(default_items(), c.count));
    std::string got = failure_of(dir);
    if (c.failure) {
      EXPECT_NE(got.find(c.failure), std::string::npos) << got;
      EXPECT_NE(got.find(dir.content().string()), std::string::npos) << got;
    } else {
      EXPECT_EQ(got, "") << c.count;
    }
  }
}

// Shifted items are said once, where they start, instead of as the many
// faults they cause further on.
TEST(ReadSettings, ShiftedItems) {
  // Labels as an author writes them, so that one in a value's place shows.
  std::map<int, std::string> labelled = default_items();
  // Puts each used item's field name, with a colon, in the item just before it: item 7 becomes
  // "window_state:" ahead of item 8.
  for (const ItemInfo* item : used_items()) {
    labelled[item->number - 1] = std::string("\"") + item->field + ":\"";
  }
  struct Case {
    const char* what;
    std::string text;
    const char* expected;  // nullptr: reads
  } cases[] = {
      {"one blank line",
       [&] {
         std::string t = settings_text(labelled);
         std::size_t line7 = 0;
         for (int i = 0; i < 6; ++i) line7 = t.find("\r\n", line7) + 2;
         return t.insert(line7, "\r\n");
       }(),
       "line 8, item 8 (window_state): The items from line 8 on seem shifted by one: item 8 "
       "(window_state) holds \"window_state:\"."},
      {"item 11 left out",
       [&] {
         auto items = labelled;
         items.erase(11);
         std::string t;
         // Built by hand because settings_text would fill the gap with a label and keep the count
         // at 48. Here 47 lines remain and the text of item 13 lands in place 12, so the failure
         // must name item 12.
         for (int i = 1; i <= 48; ++i) {
           if (i != 11) t += (items.count(i) ? items[i] : "x") + "\r\n";
         }
         return t;
       }(),
       "item 12 (splash_width): The settings file"},
      {"a label in a value's place",
       [&] {
         auto items = labelled;
         // Nothing is shifted and the count stays 48, yet a value's place holding a field label is
         // still refused.
         items[12] = "\"splash_height:\"";
         return settings_text(items);
       }(),
       "item 12 (splash_width) holds \"splash_height:\". An item seems missing above it."},
      {"labels where they belong", settings_text(labelled), nullptr},
      {"a stray mistake",
       [&] {
         auto items = labelled;
         // A bare word that is no field label must not be taken for a shift. The file reads, even
         // though the word is no width.
         items[12] = "wide";
         return settings_text(items);
       }(),
       nullptr},
  };
  for (const Case& c : cases) {
    TempLauncher dir;
    dir.write(c.text);
    std::string got = failure_of(dir);
    if (c.expected) {
      EXPECT_NE(got.find(c.expected), std::string::npos) << c.what << ": " << got;
    } else {
      EXPECT_EQ(got, "") << c.what;
    }
  }
}

// Run as splashlaunch itself, beside no folder of its own.
TEST(ReadSettings, TheLauncherItself) {
  TempLauncher dir;
  NullPlatform platform;
  try {
    // TempLauncher only makes "start content", so no settings folder matches this name. The base
    // name must select the launcher_itself failure instead of the plain missing-folder message.
    read_settings((dir.root() / "splashlaunch").string(), platform);
    ADD_FAILURE();
  } catch (const Failure& f) {
    EXPECT_EQ(f.info().code, "launcher_itself");
    EXPECT_NE(std::string(f.what()).find("\"NAME content\""), std::string::npos) << f.what();
    EXPECT_NE(f.info().hint.find("splashcheck --new"), std::string::npos);
  }
}

// Reading does not convert a quoted "300" or reject an unknown keyword. The conversion, and any
// failure from it, comes when the value is used, so a file that reads may still throw later.
TEST(ReadSettings, ValuesKeepTheirKindUntilUsed) {
  auto items = default_items();
  items[12] = "\"300\"";
  items[8] = "max";
  TempLauncher dir;
  dir.write(settings_text(items));
  NullPlatform platform;
  SplashSettings s = read_settings(dir.base_path(), platform);
  EXPECT_EQ(s.splash_width.kind(), SettingValue::Kind::text);
  EXPECT_EQ(s.splash_width.to_number(), 300);
  EXPECT_TRUE(s.window_state.is_keyword("max"));  // not converted: case differs
  EXPECT_THROW(s.window_state.to_integer(), Failure);
}

// The exact upper-case keywords turn into numbers while reading, quoted or not. A number such as 7
// is kept as it is, an empty item stays empty, and "Max" stays text because its case differs.
TEST(ReadSettings, WindowStateKeywords) {
  struct Case {
    const char* raw;
    SettingValue::Kind kind;
    double number;
  } cases[] = {{"\"MAX\"", SettingValue::Kind::number, 3}, {"\"MIN\"", SettingValue::Kind::number, 2},
               {"NORMAL", SettingValue::Kind::number, 1},  {"7", SettingValue::Kind::number, 7},
               {"", SettingValue::Kind::empty, 0},         {"\"Max\"", SettingValue::Kind::text, 0}};
  for (const Case& c : cases) {
    auto items = default_items();
    items[8] = c.raw;
    TempLauncher dir;
    dir.write(settings_text(items));
    NullPlatform platform;
    SplashSettings s = read_settings(dir.base_path(), platform);
    EXPECT_EQ(s.window_state.kind(), c.kind) << c.raw;
    if (c.kind == SettingValue::Kind::number) {
      EXPECT_EQ(s.window_state.number(), c.number);
    }
  }
}

// The steps build on each other: no settings folder, then a folder without the file, then a folder
// bearing the file's name. TempLauncher creates the settings folder itself, so it has to be
// removed first.
TEST(ReadSettings, MissingPlaces) {
  TempLauncher dir;
  std::filesystem::remove_all(dir.content());
  EXPECT_NE(failure_of(dir).find("The settings folder"), std::string::npos);
  std::filesystem::create_directories(dir.content());
  EXPECT_NE(failure_of(dir).find("The settings file"), std::string::npos);
  EXPECT_NE(failure_of(dir).find("does not exist"), std::string::npos);
  std::filesystem::create_directories(dir.content() / "QRS.dat");
  EXPECT_NE(failure_of(dir).find("is a folder"), std::string::npos);
}

}  // namespace
}  // namespace splashlaunch

namespace splashlaunch {
namespace {

// With the Windows flag the last extension goes, whatever it is, so "Studio 3.1.exe" keeps its
// ".1". Without the flag only .exe goes, in either case, because the ".1" of "Studio 3.1" belongs
// to the name. A leading dot, as in ".hidden", starts no extension.
TEST(LauncherName, WhatTheSettingsFolderIsNamedAfter) {
  struct Case {
    const char* file;
    bool windows;
    const char* name;
  } cases[] = {
      {"start.exe", true, "start"},         {"start.EXE", false, "start"},
      {"Studio 3.1.exe", true, "Studio 3.1"}, {"Studio 3.1.exe", false, "Studio 3.1"},
      {"Studio 3.1", false, "Studio 3.1"},  {"start.com", true, "start"},
      {"start", false, "start"},            {".hidden", false, ".hidden"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(launcher_name(c.file, c.windows), c.name) << c.file << " " << c.windows;
  }
}

}  // namespace
}  // namespace splashlaunch
