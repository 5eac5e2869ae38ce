// Broken settings folders, each with the finding splashcheck must give.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>

#include "check.h"
#include "report.h"
#include "settings/shift.h"
#include "test_folder.h"

namespace splashlaunch::check {
namespace {

using testing::CheckFolder;
using testing::checkable_items;

// Runs the settings check on folders built for each test and compares its findings, exit status,
// launch plan and reports with what is expected. A test starts from the item map of
// checkable_items, changes some entries, lets CheckFolder write them to disk, and hands that
// folder to run_check through this helper. Whatever else a test puts in the folder, such as a
// damaged picture or a splashlaunch.ini, has to be there before the check runs. The first half
// covers mistakes in the numbered items and the second half the options file. Folders are built
// per test, so the process environment is the one state a test must put back.
CheckResult check_folder(const CheckFolder& folder) {
  CheckOptions options;
  options.target = folder.launcher.base_path();
  options.current_dir = folder.launcher.root().string();
  return run_check(options);
}

// One line for each finding, streamed into failed expectations so that the output shows what the
// check reported instead. An empty result gives an empty string.
std::string listed(const CheckResult& r) {
  std::string out;
  for (const Finding& f : r.findings) {
    out += (f.severity == Severity::error ? "error " : "warning ") + f.code + " item " +
           std::to_string(f.item) + " " + f.field + ": " + f.message + "\n";
  }
  return out;
}

TEST(Splashcheck, GoodFolderHasNoFindings) {
  CheckFolder folder(checkable_items());
  CheckResult r = check_folder(folder);
  EXPECT_TRUE(r.findings.empty()) << listed(r);
  EXPECT_EQ(r.exit_status(), 0);
  // An ASSERT because the lines below index into items: a shorter list would be read past its end.
  // Items are numbered from 1 and the vector from 0, so items[19] is item 20, the duration, and
  // items[22] is item 23.
  ASSERT_EQ(r.items.size(), 48u);
  EXPECT_EQ(r.items[19].field, "duration");
  EXPECT_EQ(r.items[19].used_as, "5");
  EXPECT_EQ(r.items[22].field, "ignored");
  EXPECT_TRUE(r.plan.resolved);
  // The unchanged items are the baseline for the cases further down: rule 3, a command line of two
  // words, and a launch at tick 5. A change to checkable_items that alters these also alters what
  // the later tests start from.
  EXPECT_EQ(r.plan.rule, 3);
  EXPECT_EQ(r.plan.what, "cat readme.txt");
  EXPECT_EQ(r.plan.argv, (std::vector<std::string>{"cat", "readme.txt"}));
  EXPECT_EQ(r.plan.launch_tick, 5);
  EXPECT_TRUE(r.plan.on_click);
}

// One row of the table below. Change edits the item map before the folder is written, count is how
// many items are written, and code, item, field and severity together identify the finding that
// must appear.
struct BrokenCase {
  const char* name;
  std::function<void(std::map<int, std::string>&)> change;
  int count;  // items written
  const char* code;
  int item;
  const char* field;
  Severity severity;
  // Runs after the folder is on disk and before the check, for damage that the item map cannot
  // express. Rows that leave it out get an empty function, which the test has to check for before
  // calling.
  std::function<void(const CheckFolder&)> touch = nullptr;
};

// The text goes in exactly as it will stand in the settings, so a text value needs its own quotes
// inside the C++ string. That is the difference between True, which is reported as not boolean,
// and a quoted word.
void set(std::map<int, std::string>& items, int item, const char* text) { items[item] = text; }

// A row asks for one finding and does not forbid others. The first two rows make the same change,
// because a wrongly cased launch mode gives both keyword_case and no_launch_rule. Severity can
// depend on other items: a missing target is an error when item 48 is "without shell" and the file
// itself is opened, but a warning when it is just a word on the command line. Rows about a picture
// use item 0 and put the file name in field, since no numbered item is at fault.
const BrokenCase cases[] = {
    {"launch_mode_case", [](auto& i) { set(i, 48, "\"With shell\""); }, 48, "keyword_case", 48,
     "launch_mode", Severity::error},
    {"no_rule_named", [](auto& i) { set(i, 48, "\"With shell\""); }, 48, "no_launch_rule", 48,
     "launch_mode", Severity::error},
    {"window_state_lower_case", [](auto& i) { set(i, 8, "max"); }, 48, "keyword_case", 8,
     "window_state", Severity::error},
    {"alignment_lower_case", [](auto& i) { set(i, 34, "\"center\""); }, 48, "keyword_case", 34,
     "text_alignment", Severity::error},
    {"position_lower_case", [](auto& i) { set(i, 16, "\"center\""); }, 48, "keyword_case", 16,
     "horizontal_position", Severity::error},
    {"bare_true_is_text", [](auto& i) { set(i, 10, "True"); }, 48, "not_boolean", 10, "show_splash",
     Severity::error},
    {"boolean_unused_is_warning", [](auto& i) { set(i, 28, "#FALSE#"), set(i, 34, "\"centre\""); },
     48, "unknown_keyword", 34, "text_alignment", Severity::warning},
    {"duration_zero", [](auto& i) { set(i, 20, "0"); }, 48, "duration_zero", 20, "duration",
     Severity::error},
    {"duration_empty", [](auto& i) { set(i, 20, ""); }, 48, "duration_zero", 20, "duration",
     Severity::error},
    {"too_few_items", [](auto&) {}, 47, "too_few_items", 48, "launch_mode", Severity::error},
    {"item_missing_shifts",
     [](auto& i) {
       // Item 9 left out: every later item sits one place early.
       std::map<int, std::string> shifted;
       // Stops at 47 because one item is gone; the row's count of 47 matches, so nothing is
       // written in a 48th place.
       for (int n = 1; n <= 47; ++n) {
         // Places 1 to 8 keep their item and later places take the next one: place 9 gets item 10,
         // and place 47 gets item 48.
         int from = n < 9 ? n : n + 1;
         auto it = i.find(from);
         // The map need not hold all the numbers, so a gap is filled with a made-up label carrying
         // the number of the item it came from. Without it the gaps would not move along with the
         // values.
         shifted[n] = it != i.end() ? it->second : "\"label " + std::to_string(from) + "\"";
       }
       // Replaces the whole map at the end, since the loop still reads the unmoved items from it.
       i = shifted;
     },
     47, "items_shifted", 10, "show_splash", Severity::error},
    {"label_where_value_is", [](auto& i) { set(i, 10, "\"show splash\""); }, 48, "items_shifted",
     10, "show_splash", Severity::error},
    {"keyword_in_number_slot", [](auto& i) { set(i, 12, "\"Center\""); }, 48,
     "keyword_of_other_field", 12, "splash_width", Severity::error},
    {"number_for_keyword", [](auto& i) { set(i, 48, "5"); }, 48, "number_for_keyword", 48,
     "launch_mode", Severity::error},
    {"colour_as_hex", [](auto& i) { set(i, 36, "\"#FF00FF\""); }, 48, "not_a_number", 36,
     "text_bar_line_color", Severity::error},
    {"no_rule", [](auto& i) { set(i, 44, "\"here\""); }, 48, "no_launch_rule", 48, "launch_mode",
     Severity::error},
    {"target_missing_opened",
     [](auto& i) { set(i, 4, "\"gone.txt\""), set(i, 48, "\"without shell\""); }, 48,
     "target_missing", 4, "target_file", Severity::error},
    {"target_missing_on_command_line", [](auto& i) { set(i, 4, "\"gone.txt\""); }, 48,
     "target_missing", 4, "target_file", Severity::warning},
    {"program_missing", [](auto& i) { set(i, 6, "\"no-such-program-splashcheck\""); }, 48,
     "program_missing", 6, "shell_program", Severity::error},
    {"target_split_as_written", [](auto& i) { set(i, 4, "\"read me.txt\""); }, 48,
     "command_line_split", 4, "target_file", Severity::warning},
    {"splash_larger_than_screen", [](auto& i) { set(i, 12, "2500"); }, 48,
     "splash_larger_than_screen", 12, "splash_width", Severity::warning},
    {"caption_too_long",
     [](auto& i) {
       set(i, 30, "\"A caption far too long for the single line its bar is sized for, so "
                  "that it wraps onto lines that are cut off\"");
     },
     48, "caption_too_long", 30, "text_bar_caption", Severity::warning},
    {"picture_missing", [](auto&) {}, 48, "picture_unreadable", 0, "splash.jpg", Severity::error,
     [](const CheckFolder& f) { std::filesystem::remove(f.launcher.content() / "splash.jpg"); }},
    {"picture_undecodable", [](auto&) {}, 48, "picture_unreadable", 0, "splash.jpg",
     Severity::error,
     [](const CheckFolder& f) { f.launcher.write("not a picture", "splash.jpg"); }},
};

// Carries no state of its own; it exists so that the table's rows can be run as separate tests,
// each with its own name and result.
class BrokenFolder : public ::testing::TestWithParam<BrokenCase> {};

// The order matters: the items are changed first, the folder is written from them, touch then
// damages what was written, and the check sees the outcome.
TEST_P(BrokenFolder, GivesItsFinding) {
  const BrokenCase& c = GetParam();
  std::map<int, std::string> items = checkable_items();
  c.change(items);
  CheckFolder folder(items, c.count);
  if (c.touch) c.touch(folder);
  CheckResult r = check_folder(folder);
  bool found = false;
  for (const Finding& f : r.findings) {
    // All four parts must agree in the same finding. The right code at another item, or an error
    // where a warning is due, does not count.
    if (f.code == c.code && f.item == c.item && f.field == c.field && f.severity == c.severity) {
      found = true;
    }
  }
  EXPECT_TRUE(found) << "expected " << c.code << " at item " << c.item << "; got:\n" << listed(r);
  // Status 2 means at least one error and 1 means warnings alone. Status 0 cannot be right here,
  // as each row expects a finding.
  EXPECT_EQ(r.exit_status(), r.errors() > 0 ? 2 : 1);
}

// The row's name becomes the end of the test's name, so GoogleTest needs it to be unique and made
// of letters, digits and underscores. A space or hyphen in a new row's name would be rejected.
INSTANTIATE_TEST_SUITE_P(Cases, BrokenFolder, ::testing::ValuesIn(cases),
                         [](const auto& info) { return std::string(info.param.name); });

// With "without shell" in item 48 and "project" in item 44 the plan goes by rule 2 and opens the
// file itself. The bare name readme.txt is then joined to the launcher's root, so the plan shows a
// full path and not the name as written.
TEST(Splashcheck, PlanOfAnOpenInTheProgramsFolder) {
  std::map<int, std::string> items = checkable_items();
  items[48] = "\"without shell\"";
  items[44] = "\"project\"";
  CheckFolder folder(items);
  CheckResult r = check_folder(folder);
  EXPECT_EQ(r.plan.rule, 2);
  EXPECT_TRUE(r.plan.shell_open);
  EXPECT_EQ(r.plan.what, (folder.launcher.root() / "readme.txt").string());
}

// Both forms of address are tried, one with slashes after the scheme and one without, because
// neither names a file on disk. A search for the file would end in target_missing, as it does for
// gone.txt in the table.
TEST(Splashcheck, AnAddressIsNoMissingFile) {
  for (const char* address : {"mailto:someone@example.org", "https://example.org/"}) {
    std::map<int, std::string> items = checkable_items();
    items[48] = "\"without shell\"";
    items[44] = "\"current\"";
    items[4] = std::string("\"") + address + "\"";
    CheckFolder folder(items);
    CheckResult r = check_folder(folder);
    for (const Finding& f : r.findings) EXPECT_NE(f.code, "target_missing") << address;
    // The notes are joined so that the expected sentence may be in any of them, and so that a
    // failure prints them all.
    std::string notes;
    for (const std::string& n : r.plan.notes) notes += n + "\n";
    EXPECT_NE(notes.find(std::string("\"") + address +
                         "\" is an address, not a file: the desktop opens it"),
              std::string::npos)
        << notes;
  }
}

// A space in item 6 separates the program from its arguments, so "cat -n" becomes two entries of
// argv and gives no finding. A space in the target of item 4 is different: the table expects
// command_line_split for "read me.txt".
TEST(Splashcheck, ArgumentsOfTheProgramAreNoSplitName) {
  std::map<int, std::string> items = checkable_items();
  items[6] = "\"cat -n\"";
  CheckFolder folder(items);
  CheckResult r = check_folder(folder);
  EXPECT_TRUE(r.findings.empty()) << listed(r);
  EXPECT_EQ(r.plan.argv, (std::vector<std::string>{"cat", "-n", "readme.txt"}));
}

// The desktop's associations come from the XDG folders; here they are the
// test's own, with or without an application for text/plain.
TEST(Splashcheck, WarnsWhenNoApplicationOpensTheType) {
  // The items are built in a lambda called on the spot, because the folder is written by its
  // constructor and needs the finished map. These two changes give a plan that opens the file, the
  // case in which an application for its type matters.
  CheckFolder folder([] {
    std::map<int, std::string> items = checkable_items();
    items[48] = "\"without shell\"";
    items[44] = "\"project\"";
    return items;
  }());
  const std::string xdg = (folder.launcher.root() / "xdg").string();
  const std::string viewer = xdg + "/applications/viewer.desktop";
  std::filesystem::create_directories(xdg + "/applications");
  // All four search paths point into the test's folder, so applications installed on the machine
  // cannot affect the result. The two desktop names are emptied for the same reason, as they can
  // select desktop-specific association lists.
  const std::pair<const char*, std::string> environment[] = {
      {"XDG_DATA_HOME", xdg},     {"XDG_DATA_DIRS", xdg},      {"XDG_CONFIG_HOME", xdg},
      {"XDG_CONFIG_DIRS", xdg},   {"XDG_CURRENT_DESKTOP", ""}, {"DESKTOP_SESSION", ""}};
  std::map<std::string, std::optional<std::string>> saved;
  for (const auto& [name, value] : environment) {
    const char* v = std::getenv(name);
    // Copied into a string at once, since the pointer from getenv may no longer hold after the
    // setenv below. A variable that was not set is kept as nullopt, which is different from one
    // set to an empty text.
    saved[name] = v ? std::optional<std::string>(v) : std::nullopt;
    setenv(name, value.c_str(), 1);
  }
  // The order false, true is needed: the viewer's file is written in the second pass and stays
  // there, so the pass without an application has to come first.
  for (bool application : {false, true}) {
    if (application) {
      // The stream is a temporary that closes at the end of this statement, so the entry is fully
      // on disk before the check reads it.
      std::ofstream(viewer) << "[Desktop Entry]\nType=Application\nName=Viewer\nExec=cat %f\n"
                               "MimeType=text/plain;\n";
    }
    CheckResult r = check_folder(folder);
    bool warned = false;
    for (const Finding& f : r.findings) warned = warned || f.code == "no_application";
    // An EXPECT and not an ASSERT, because an ASSERT would leave the test here and skip the loop
    // that restores the environment for the tests after it.
    EXPECT_EQ(warned, !application) << listed(r);
  }
  for (const auto& [name, value] : saved) {
    if (value) {
      setenv(name.c_str(), value->c_str(), 1);
    } else {
      // A variable that was absent is removed again; setting it to an empty text would leave a
      // different environment from the one found.
      unsetenv(name.c_str());
    }
  }
}

// The check also accepts the settings folder, or the settings file in it, as its target. Both must
// lead back to the same base path that check_folder passes directly.
TEST(Splashcheck, FindsTheLauncherFromItsSettingsFolderAndFile) {
  CheckFolder folder(checkable_items());
  for (auto p : {folder.launcher.content(), folder.launcher.content() / "QRS.dat"}) {
    CheckOptions options;
    options.target = p.string();
    options.current_dir = folder.launcher.root().string();
    CheckResult r = run_check(options);
    EXPECT_EQ(r.base_path, folder.launcher.base_path());
    EXPECT_EQ(r.exit_status(), 0) << listed(r);
  }
}

// A blank line at the top shifts every item: one finding says so, and
// names the items it spoils, instead of a finding for each of them.
TEST(Splashcheck, ShiftedItemsAreOneFinding) {
  CheckFolder folder(checkable_items());
  // Overwrites the settings that the constructor wrote. The added line end makes an empty first
  // item, so item 1 is read as item 2, and so on down the file.
  folder.launcher.write("\r\n" + testing::settings_text(checkable_items()));
  CheckResult r = check_folder(folder);
  ASSERT_FALSE(r.findings.empty());
  EXPECT_EQ(r.findings[0].code, "items_shifted") << listed(r);
  // Counts errors alone, so warnings may accompany the one about the shift, but it must come first
  // in the list.
  EXPECT_EQ(r.errors(), 1) << listed(r);
  EXPECT_NE(r.findings[0].message.find("seem shifted by one"), std::string::npos);
}

// Calls find_shift directly with values built by hand, without a file or run_check. Leaving out
// item 13 gives 47 values in which item 14 sits in place 13, hence a shift that begins at item 14
// with an offset of -1.
TEST(Splashcheck, ShiftIsFoundWhereAValueIsMissing) {
  std::vector<SettingValue> values;
  std::map<int, std::string> items = checkable_items();
  for (int n = 1; n <= 48; ++n) {
    if (n == 13) continue;  // one label left out
    auto it = items.find(n);
    std::string t = it == items.end() ? "label" : it->second;
    double d = 0;
    // Turns the written form into a typed value: the boolean word first, then anything that parses
    // as a number, and text for the rest. Quoted text loses its quotes, so a five-character "cat"
    // yields the three characters from index 1.
    if (t == "#TRUE#") values.push_back(SettingValue::make_boolean(true));
    else if (parse_decimal(t, d)) values.push_back(SettingValue::make_number(d));
    else values.push_back(SettingValue::make_text(t.size() > 1 && t[0] == '"' ? t.substr(1, t.size() - 2) : t));
  }
  auto shift = find_shift(values);
  // An ASSERT, since the lines below dereference the optional.
  ASSERT_TRUE(shift);
  EXPECT_EQ(shift->first, 14);
  EXPECT_EQ(shift->offset, -1);
}

}  // namespace
}  // namespace splashlaunch::check

namespace splashlaunch::check {
namespace {

// A folder of the fixture's items with changes and, when given, a
// splashlaunch.ini.
struct OptionsFolder {
  // Declared before result and built first, because the constructor's body writes the options file
  // into it and only then runs the check.
  CheckFolder folder;
  CheckResult result;
  OptionsFolder(const std::map<int, std::string>& changes, const std::optional<std::string>& ini)
      : folder([&] {
          std::map<int, std::string> items = checkable_items();
          // Changes are laid over the fixture's items: an entry replaces the item of that number,
          // and the others keep their values.
          for (const auto& [item, text] : changes) items[item] = text;
          return items;
        }()) {
    // No value means no file at all, while an empty string writes an empty file. The report tells
    // these two apart, so the tests need both.
    if (ini) folder.launcher.write(*ini, options_file_name);
    result = check_folder(folder);
  }
  std::string root() const { return folder.launcher.root().string(); }
  // Formats the stored result without checking again, so this and json describe the same run.
  std::string text() const {
    std::ostringstream out;
    write_text_report(out, result);
    return out.str();
  }
  std::string json() const {
    std::ostringstream out;
    write_json_report(out, result);
    return out.str();
  }
};

// `{root}` stands for the folder's root, which each folder has its own.
std::string with_root(std::string text, const std::string& root) {
  // Replaces one marker at a time, 6 being the length of {root}, and searches from the start again
  // until none is left. The root itself must therefore not contain the marker, or the loop would
  // not end.
  for (std::size_t at; (at = text.find("{root}")) != std::string::npos;) {
    text.replace(at, 6, root);
  }
  return text;
}

// The four phrases of the plan are compared whole, while the report is searched for pieces that
// must or must not occur in it. Paths are written with {root}, since the folder's place is known
// only once it exists.
TEST(Options, ThePlanInWords) {
  struct Case {
    const char* name;
    std::optional<std::string> ini;
    std::map<int, std::string> changes;
    std::string when, closes, starts_in, second_start;
    std::vector<std::string> report_has, report_lacks;
  };
  // Shared pieces of the expected wording. The 5 seconds come from the fixture's duration and the
  // 60 from the default of longest; a row with longest = 90 spells its sentence out because just
  // that number changes.
  const std::string click = ", or at once on a mouse press on the splash";
  const std::string waits =
      "when a window of the started program shows, after 5 seconds at the "
      "earliest and 60 seconds after the start at the latest (then with a "
      "line on standard error)";
  const std::string as_started = "the folder the launcher is started from";
  const std::string allowed = "launches again, with a splash of its own";
  // The rows show how the settings and the options file combine. The mouse press belongs to
  // whichever event the countdown ends: the start by default, or the closing when the target
  // starts with the splash, and it drops out when item 22 is #FALSE#. With item 10 #FALSE# there
  // is no splash, so closes is empty and the start and close keys have no effect. The rows that
  // look for missing report lines expect values left at their default to be omitted.
  const Case cases[] = {
      {"no file: as the settings alone say",
       std::nullopt,
       {},
       "after 5 seconds, at tick 5" + click,
       "as the target starts",
       as_started,
       allowed,
       {"Options file:   no splashlaunch.ini: the defaults\n"},
       {"closes:", "starts in:", "second start:"}},
      {"an empty file: the defaults, said",
       "",
       {},
       "after 5 seconds, at tick 5" + click,
       "as the target starts",
       as_started,
       allowed,
       {"Options file:   {root}/start content/splashlaunch.ini  (ASCII)\n",
        "  closes:        as the target starts\n"},
       {"starts in:", "second start:"}},
      {"with the splash, closed by the countdown",
       "[launch]\nstart = with splash\n",
       {},
       "with the splash, as soon as its first frame is on screen",
       "after 5 seconds" + click,
       as_started,
       allowed,
       {"  when:          with the splash, as soon as its first frame is on screen\n"},
       {}},
      {"with the splash, no press",
       "[launch]\nstart = with splash\n",
       {{22, "#FALSE#"}},
       "with the splash, as soon as its first frame is on screen",
       "after 5 seconds",
       as_started,
       allowed,
       {"  closes:        after 5 seconds\n"},
       {}},
      {"after the splash, until the window shows",
       "[launch]\nclose = when window shows\n",
       {},
       "after 5 seconds, at tick 5" + click,
       waits + "; at once on a second mouse press",
       as_started,
       allowed,
       {"  closes:        " + waits},
       {}},
      {"with the splash, until the window shows",
       "[launch]\nstart = with splash\nclose = when window shows\nlongest = 90\n",
       {{22, "#FALSE#"}},
       "with the splash, as soon as its first frame is on screen",
       "when a window of the started program shows, after 5 seconds at the earliest and 90 "
       "seconds after the start at the latest (then with a line on standard error)",
       as_started,
       allowed,
       {},
       {}},
      {"no splash: at once, whatever the file says",
       "[launch]\nstart = with splash\nclose = when window shows\nsecond start = brings the "
       "first forward\n",
       {{10, "#FALSE#"}},
       "at once, without a splash",
       "",
       as_started,
       "launches again: there is no splash to bring forward",
       {},
       {"closes:"}},
      {"the launcher's own folder",
       "[launch]\nworking folder = launcher\n",
       {},
       "after 5 seconds, at tick 5" + click,
       "as the target starts",
       "the launcher's own folder: \"{root}\"",
       allowed,
       {"  starts in:     the launcher's own folder: \"{root}\"\n"},
       {"second start:"}},
      {"the folder of the file opened",
       "[launch]\nworking folder = target\n",
       {{48, "\"without shell\""}, {44, "\"project\""}},
       "after 5 seconds, at tick 5" + click,
       "as the target starts",
       "the folder of the file opened: \"{root}\"",
       allowed,
       {},
       {}},
      {"a file named without a folder",
       "[launch]\nworking folder = target\n",
       {{48, "\"without shell\""}},
       "after 5 seconds, at tick 5" + click,
       "as the target starts",
       "the folder of the file opened, which is the folder the launcher is started from",
       allowed,
       {},
       {}},
      {"a second start brings the first forward",
       "[launch]\nsecond start = brings the first forward\n",
       {},
       "after 5 seconds, at tick 5" + click,
       "as the target starts",
       as_started,
       "starts nothing while this splash shows, brings it to the front and ends with status 0",
       {"  second start:  starts nothing while this splash shows"},
       {"starts in:"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each row gets a fresh folder, so an options file from one row cannot reach the next.
    OptionsFolder f(c.changes, c.ini);
    const LaunchPlan& p = f.result.plan;
    // Leaves the whole test, not just this row, when the plan is unresolved; the trace above names
    // the row that stopped it.
    ASSERT_TRUE(p.resolved) << listed(f.result);
    EXPECT_EQ(p.when, c.when);
    EXPECT_EQ(p.closes, c.closes);
    EXPECT_EQ(p.starts_in, with_root(c.starts_in, f.root()));
    EXPECT_EQ(p.second_start, c.second_start);
    std::string text = f.text();
    for (const std::string& has : c.report_has) {
      EXPECT_NE(text.find(with_root(has, f.root())), std::string::npos) << has << "\n" << text;
    }
    for (const std::string& lacks : c.report_lacks) {
      EXPECT_EQ(text.find(lacks), std::string::npos) << lacks << "\n" << text;
    }
  }
}

// ASCII text as UTF-16 little-endian, with its mark, as Notepad saves it.
std::string utf16_le(const std::string& ascii) {
  // These two bytes are the byte order mark for little-endian UTF-16.
  std::string out = "\xFF\xFE";
  // The braces build a string of exactly two characters, the letter and a zero byte. An ASCII
  // character has a zero high byte in UTF-16, so "[" becomes 5B 00; other characters would not
  // come out right this way.
  for (char c : ascii) out += std::string{c, '\0'};
  return out;
}

// The object the top-level `key` opens in `json`, braces and all.
std::string json_object(const std::string& json, const std::string& key) {
  // Relies on the report's layout: a line break and exactly two spaces before the key mark the top
  // level, so the same key deeper down is not taken.
  std::size_t at = json.find("\n  \"" + key + "\": {");
  if (at == std::string::npos) return "";
  std::size_t open = json.find('{', at), end = open;
  // Depth rises at an opening brace and falls at a closing one, and the scan stops where it
  // returns to 0. For {"a": {}} it goes 1, 2, 1, 0. Braces inside JSON strings are counted too, so
  // the values must not hold unbalanced ones.
  for (int depth = 0; end < json.size(); ++end) {
    depth += json[end] == '{' ? 1 : json[end] == '}' ? -1 : 0;
    if (depth == 0) break;
  }
  // The end index is that of the closing brace itself, hence the added 1 to include it.
  return json.substr(open, end + 1 - open);
}

// Looks at three parts of the report separately, the options object, the launch object and the
// first finding, so that a text found in the wrong part does not satisfy a row.
TEST(Options, TheJsonReport) {
  struct Case {
    const char* name;
    std::optional<std::string> ini;
    std::vector<std::string> options_has, options_lacks, launch_has, finding_has;
  };
  const Case cases[] = {
      {"no file",
       std::nullopt,
       {"\"file\": \"{root}/start content/splashlaunch.ini\"", "\"present\": false",
        "\"taken\": true", "\"start\": \"after splash\"", "\"close\": \"after duration\"",
        "\"longest\": 60", "\"working folder\": \"as started\"", "\"second start\": \"allowed\""},
       {"\"encoding\""},
       {"\"closes\": \"as the target starts\"",
        "\"starts_in\": \"the folder the launcher is started from\""},
       {}},
      {"every key, in UTF-16",
       utf16_le("[launch]\r\nlongest=9\r\nclose=when window shows\r\n"),
       {"\"present\": true", "\"taken\": true", "\"encoding\": \"UTF-16 little-endian\"",
        "\"longest\": 9", "\"close\": \"when window shows\""},
       {},
       {"\"closes\": \"when a window of the started program shows, after 5 seconds at the "
        "earliest and 9 seconds"},
       {}},
      {"a mistake",
       "[launch]\n\nlongest = 1.5\n",
       {"\"present\": true", "\"taken\": false"},
       {"\"encoding\"", "\"launch\""},
       {"\"closes\": \"as the target starts\""},
       {"\"code\": \"ini_not_a_number\"", "\"file\": \"{root}/start content/splashlaunch.ini\"",
        "\"line\": 3", "\"value\": \"\\\"1.5\\\"\""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OptionsFolder f({}, c.ini);
    std::string json = f.json(), options = json_object(json, "options");
    // json_object returns an empty string for a missing key, and the lacks checks would pass on
    // that without having tested anything.
    ASSERT_NE(options, "") << json;
    for (const std::string& has : c.options_has) {
      EXPECT_NE(options.find(with_root(has, f.root())), std::string::npos) << has << options;
    }
    for (const std::string& lacks : c.options_lacks) {
      EXPECT_EQ(options.find(lacks), std::string::npos) << lacks << options;
    }
    std::string launch = json_object(json, "launch");
    for (const std::string& has : c.launch_has) {
      EXPECT_NE(launch.find(with_root(has, f.root())), std::string::npos) << has << launch;
    }
    // The first finding's object: findings hold no object of their own.
    std::size_t open = json.find('{', json.find("\"findings\": ["));
    // When no brace is found, open is npos; the min turns it into the end of the text, so substr
    // gives an empty string where it would otherwise throw.
    std::string finding = json.substr(std::min(open, json.size()), json.find('}', open) - open);
    for (const std::string& has : c.finding_has) {
      EXPECT_NE(finding.find(with_root(has, f.root())), std::string::npos) << has << json;
    }
  }
}

// A mistake in the file is the launcher's failure, told as a finding of
// that file, with its line; the plan still reads as the settings say.
TEST(Options, AMistakeIsAFindingOfItsFile) {
  // Write puts the mistake in place itself, because one row needs a folder where the others need a
  // file. A line of 0 means that the finding is not tied to a line.
  struct Case {
    const char* name;
    std::function<void(const CheckFolder&)> write;
    const char* code;
    Severity severity;
    int line;
    std::string report_line;
  };
  auto ini = [](std::string text) {
    // Captures the text by value, since the function runs later from the table, when the parameter
    // of the outer lambda is gone.
    return [text](const CheckFolder& f) { f.launcher.write(text, options_file_name); };
  };
  const Case cases[] = {
      {"a key misspelt", ini("[launch]\r\nstart = with splash\r\nstrat = after splash\r\n"),
       "ini_unknown_key", Severity::error, 3,
       "  error   splashlaunch.ini, line 3, \"after splash\" [ini_unknown_key]\n"
       "          [launch] has no key \"strat\".\n"
       "          hint: Did you mean \"start\"?"},
      {"a folder in its place",
       [](const CheckFolder& f) {
         // A folder under the options file's name exists but cannot be read as a file, which must
         // be reported and not treated as having no file.
         std::filesystem::create_directory(f.launcher.content() / options_file_name);
       },
       "ini_unreadable", Severity::error, 0, "  error   splashlaunch.ini [ini_unreadable]\n"},
      {"longest shorter than the countdown",
       ini("[launch]\nstart = with splash\nclose = when window shows\nlongest = 3\n"),
       "longest_before_countdown", Severity::warning, 0,
       "  warning splashlaunch.ini longest 3 [longest_before_countdown]\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CheckFolder folder(checkable_items());
    c.write(folder);
    CheckResult r = check_folder(folder);
    // Exactly one finding: a single mistake must not bring others with it, and the lines below
    // read the first entry.
    ASSERT_EQ(r.findings.size(), 1u) << listed(r);
    const Finding& f = r.findings[0];
    EXPECT_EQ(f.code, c.code);
    EXPECT_EQ(f.severity, c.severity);
    EXPECT_EQ(f.line, c.line);
    EXPECT_EQ(f.file, (folder.launcher.content() / options_file_name).string());
    // Item 0 keeps a finding of the options file apart from those of the numbered items, which
    // start at 1.
    EXPECT_EQ(f.item, 0);
    EXPECT_EQ(r.exit_status(), c.severity == Severity::error ? 2 : 1);
    EXPECT_TRUE(r.plan.resolved);
    std::ostringstream text;
    write_text_report(text, r);
    EXPECT_NE(text.str().find(c.report_line), std::string::npos) << text.str();
  }
}

}  // namespace
}  // namespace splashlaunch::check
