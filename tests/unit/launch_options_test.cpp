// splashlaunch.ini as the reader takes it: the forms a person or an editor
// writes, and every mistake with the line it is on and what was meant.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/failure.h"
#include "platform/null/null_platform.h"
#include "settings/launch_options.h"
#include "settings_fixture.h"

namespace splashlaunch {
namespace {

using L = LaunchOptions;

// Text as UTF-16 in either byte order, with its mark; ASCII only.
std::string utf16(const std::string& ascii, bool big) {
  // The mark comes first, then two bytes a character: [ becomes 5B 00 little-endian and 00 5B
  // big-endian. The zero half is right for ASCII alone, hence the limit.
  std::string out = big ? "\xFE\xFF" : "\xFF\xFE";
  for (char c : ascii) {
    if (big) out += '\0';
    out += c;
    if (!big) out += '\0';
  }
  return out;
}

LaunchOptions parsed(const std::string& bytes) {
  // No file is touched: the name passed below is only what the options and the failures report
  // back.
  NullPlatform platform;
  return parse_launch_options(bytes, "splashlaunch.ini", platform);
}

TEST(LaunchOptions, GoodFiles) {
  // A row states every option, not just the one it is about, so a key that wrote into another's
  // field would show. Where the text leaves a key out, the row holds its default, such as 60 for
  // longest.
  struct Case {
    const char* name;
    std::string bytes;
    L::Start start;
    L::Close close;
    int longest;
    L::WorkingFolder folder;
    L::SecondStart second;
    const char* encoding;
  };
  using S = L::Start;
  using C = L::Close;
  using W = L::WorkingFolder;
  using T = L::SecondStart;
  // Used twice, as plain ASCII and as UTF-16, so both encodings must give the same options and
  // differ only in the encoding reported.
  const std::string all =
      "[launch]\nstart = with splash\nclose = when window shows\nlongest = 120\n"
      "working folder = target\nsecond start = brings the first forward\n";
  // The last line needs no line end, as the lone CR row shows. Leading zeros do not count against
  // the range: 0000000003600 is 3600. Without a mark, bytes that are not UTF-8 fall back to the
  // legacy code page. That row's literal is split after \xDF because a hex escape takes in as many
  // hex digits as follow, and the e of the word is one.
  const Case cases[] = {
      {"empty", "", S::after_splash, C::after_duration, 60, W::as_started, T::allowed, "ASCII"},
      {"comments and blank lines",
       "; a comment\n# another\n\n  \t\n[launch]\n  ; indented comment\nstart = with splash\n",
       S::with_splash, C::after_duration, 60, W::as_started, T::allowed, "ASCII"},
      {"a section alone", "[launch]\n", S::after_splash, C::after_duration, 60, W::as_started,
       T::allowed, "ASCII"},
      {"every key", all, S::with_splash, C::when_window_shows, 120, W::target,
       T::brings_first_forward, "ASCII"},
      {"case and blank runs in names and keywords",
       "[ LAUNCH ]\r\n  Working \t Folder=Launcher\r\nSECOND   start =  Brings  the\tFirst "
       "forward  \r\nClose=When Window Shows\r\n",
       S::after_splash, C::when_window_shows, 60, W::launcher, T::brings_first_forward, "ASCII"},
      {"quoted values", "[launch]\nstart = \"with splash\"\nlongest = \"5\"\n", S::with_splash,
       C::after_duration, 5, W::as_started, T::allowed, "ASCII"},
      {"a comment after the section", "[launch] ; what the launch does\nstart=with splash\n",
       S::with_splash, C::after_duration, 60, W::as_started, T::allowed, "ASCII"},
      {"the range's ends and leading zeros", "[launch]\nlongest = 0000000003600\n", S::after_splash,
       C::after_duration, 3600, W::as_started, T::allowed, "ASCII"},
      {"lone CR line ends", "[launch]\rstart = with splash\rlongest = 1", S::with_splash,
       C::after_duration, 1, W::as_started, T::allowed, "ASCII"},
      {"a UTF-8 mark", "\xEF\xBB\xBF[launch]\nstart = with splash\n", S::with_splash,
       C::after_duration, 60, W::as_started, T::allowed, "UTF-8 with a byte-order mark"},
      {"UTF-8 in a comment", "; Grüße\n[launch]\nclose = when window shows\n", S::after_splash,
       C::when_window_shows, 60, W::as_started, T::allowed, "UTF-8"},
      {"the legacy code page in a comment",
       "; Gr\xFC\xDF"
       "e\n[launch]\nstart = with splash\n",
       S::with_splash, C::after_duration, 60, W::as_started, T::allowed, "Windows-1252"},
      {"UTF-16 little-endian", utf16(all, false), S::with_splash, C::when_window_shows, 120,
       W::target, T::brings_first_forward, "UTF-16 little-endian"},
      {"UTF-16 big-endian", utf16("[launch]\r\nworking folder = launcher\r\n", true),
       S::after_splash, C::after_duration, 60, W::launcher, T::allowed, "UTF-16 big-endian"},
  };
  for (const Case& c : cases) {
    // Names the row in the output, since the checks below do not say which text they came from.
    SCOPED_TRACE(c.name);
    L o = parsed(c.bytes);
    EXPECT_EQ(o.start, c.start);
    EXPECT_EQ(o.close, c.close);
    EXPECT_EQ(o.longest, c.longest);
    EXPECT_EQ(o.working_folder, c.folder);
    EXPECT_EQ(o.second_start, c.second);
    EXPECT_EQ(o.encoding, c.encoding);
    EXPECT_EQ(o.file, "splashlaunch.ini");
  }
}

TEST(LaunchOptions, Mistakes) {
  struct Case {
    const char* name;
    // A std::string, because two rows hold NUL bytes and must give their length. From a plain
    // literal the text would stop at the first NUL: "start = with" would remain, and the failure
    // would be an unknown keyword instead.
    std::string bytes;
    const char* code;
    // Counted from 1, with comments and blank lines included and CR LF taken as one line end. It
    // is 0 when the fault is found in the file's bytes as a whole: a NUL or an invalid encoding.
    int line;
    std::string says;  // in the message or the hint
  };
  // The code depends on which rule breaks first. -5 and 1.5 are not whole numbers at all, since a
  // sign is not accepted, while 99999999999999 is one and must be out of range rather than
  // overflow. A comment may follow a section name but not a value, where it becomes part of the
  // value. A repeated key is found whatever its case and reported at the second place, with the
  // first named in the message. A file with a UTF-8 mark gets no fallback to the legacy code page.
  const Case cases[] = {
      {"a misspelt section", "; options\n[lanch]\nstart = with splash\n", "ini_unknown_section", 2,
       "Did you mean [launch]?"},
      {"a section no one meant", "[window]\n", "ini_unknown_section", 1,
       "The section it takes is [launch]."},
      {"letters swapped in a key", "[launch]\nstrat = with splash\n", "ini_unknown_key", 2,
       "Did you mean \"start\"?"},
      {"a letter off in a key", "[launch]\n\nlongst = 5\n", "ini_unknown_key", 3,
       "Did you mean \"longest\"?"},
      {"an underscore for a blank", "[launch]\nworking_folder = target\n", "ini_unknown_key", 2,
       "Did you mean \"working folder\"?"},
      {"a key no one meant", "[launch]\ncolour = red\n", "ini_unknown_key", 2,
       "Its keys are start, close, longest, working folder and second start."},
      {"a keyword cut short", "[launch]\nclose = when window\n", "ini_unknown_keyword", 2,
       "Did you mean \"when window shows\"?"},
      {"a keyword a letter off", "[launch]\nstart = with splah\n", "ini_unknown_keyword", 2,
       "Did you mean \"with splash\"?"},
      {"a keyword no one meant", "[launch]\nsecond start = never\n", "ini_unknown_keyword", 2,
       "Write \"allowed\" or \"brings the first forward\"."},
      {"an empty keyword", "[launch]\nstart =\n", "ini_unknown_keyword", 2,
       "Write \"after splash\" or \"with splash\"."},
      {"a comment after a value", "[launch]\nstart = with splash ; soon\n", "ini_unknown_keyword",
       2, "is not a value start takes"},
      {"longest 0", "[launch]\nlongest = 0\n", "ini_out_of_range", 2, "from 1 to 3600"},
      {"longest 3601", "[launch]\nlongest = 3601\n", "ini_out_of_range", 2, "out of range"},
      {"longest past any int", "[launch]\nlongest = 99999999999999\n", "ini_out_of_range", 2,
       "out of range"},
      {"a fraction", "[launch]\nlongest = 1.5\n", "ini_not_a_number", 2, "not a whole number"},
      {"a sign", "[launch]\nlongest = -5\n", "ini_not_a_number", 2, "not a whole number"},
      {"a unit", "[launch]\nlongest = 5 s\n", "ini_not_a_number", 2, "whole number of seconds"},
      {"an empty number", "[launch]\nlongest =\n", "ini_not_a_number", 2, "not a whole number"},
      {"a repeated key", "[launch]\nstart = with splash\n; again\nSTART = after splash\n",
       "ini_repeated_key", 4, "line 2 gave it already"},
      {"a key before any section", "start = with splash\n[launch]\n", "ini_no_section", 1,
       "before any [section]"},
      {"a line without =", "[launch]\r\nstart with splash\r\n", "ini_syntax", 2,
       "neither a [section] line nor a key = value line"},
      {"a section without ]", "[launch\n", "ini_syntax", 1, "has no closing ]"},
      {"text after a section", "[launch] start = with splash\n", "ini_syntax", 1,
       "Text follows the section name"},
      {"a NUL byte", std::string("[launch]\nstart = with\0splash\n", 29), "ini_nul_byte", 0,
       "NUL byte"},
      {"UTF-8 mark, not UTF-8", "\xEF\xBB\xBF[launch]\n; \xFF\n", "ini_invalid_encoding", 0,
       "not valid UTF-8"},
      {"UTF-16 mark, an odd byte", std::string("\xFF\xFE[\0l\0a", 7), "ini_invalid_encoding", 0,
       "not valid UTF-16"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      parsed(c.bytes);
      // Reached only if the text was accepted. Without this a mistake that raises no failure would
      // pass unnoticed; the loop still goes on to the next row.
      ADD_FAILURE() << "taken";
    } catch (const Failure& failure) {
      const FailureInfo& info = failure.info();
      EXPECT_EQ(info.code, c.code);
      EXPECT_EQ(info.line, c.line);
      EXPECT_EQ(info.file, "splashlaunch.ini");
      // Message and hint are searched together, so wording may move from one to the other without
      // breaking the test.
      EXPECT_NE((info.message + " " + info.hint).find(c.says), std::string::npos)
          << info.message << " / " << info.hint;
    }
  }
}

// Beside the settings file: none is the defaults; one that is there must
// be readable and short.
TEST(LaunchOptions, TheFileBesideTheSettings) {
  NullPlatform platform;
  // The reader builds the path with this separator, and the path is compared below with the one
  // std::filesystem makes.
  platform.separator = static_cast<char>(std::filesystem::path::preferred_separator);
  testing::TempLauncher launcher;
  L none = read_launch_options(launcher.base_path(), platform);
  // An empty name is how a caller can tell that the defaults were used because no file was there.
  EXPECT_EQ(none.file, "");
  EXPECT_FALSE(none.splash_outlasts_start());

  launcher.write("[launch]\nstart = with splash\n", options_file_name);
  L read = read_launch_options(launcher.base_path(), platform);
  // Here the full path is reported, unlike in the tests above, where the caller chose the name.
  EXPECT_EQ(read.file, (launcher.content() / options_file_name).string());
  EXPECT_EQ(read.start, L::Start::with_splash);

  // Reads the folder as it stands at each call, so the steps below change the file and then ask
  // again. It returns "none" when nothing fails, which matches no expected code.
  auto failure_code = [&] {
    try {
      read_launch_options(launcher.base_path(), platform);
    } catch (const Failure& failure) {
      return failure.info().code;
    }
    return std::string("none");
  };
  std::string long_comment(max_options_bytes, 'x');
  // The text is now two bytes over the limit. As one long comment it breaks no other rule, so the
  // length alone can be what fails.
  long_comment.insert(0, "; ");
  launcher.write(long_comment, options_file_name);
  EXPECT_EQ(failure_code(), "ini_too_long");
  // The file has to go first, because a folder cannot be created under a name already taken.
  std::filesystem::remove(launcher.content() / options_file_name);
  std::filesystem::create_directory(launcher.content() / options_file_name);
  // A folder under the options file's name must be reported, not treated as if there were no file,
  // which would quietly give the defaults.
  EXPECT_EQ(failure_code(), "ini_unreadable");
}

// Each keyword, and each end of a range, reads back as written; the first
// keyword, and the number marked as such, is what a file without the key
// has.
TEST(LaunchOptions, EveryValueReadsBack) {
  // Goes through the key table itself, so a key added there is tested without a change here.
  for (const OptionKey& key : option_keys()) {
    SCOPED_TRACE(key.name);
    EXPECT_NE(std::string(key.about), "");
    std::vector<std::string> values(key.keywords.begin(), key.keywords.end());
    // A key without keywords is a number. Its two ends stand for the range: for longest, 1 and
    // 3600.
    if (values.empty()) {
      values = {std::to_string(key.min), std::to_string(key.max)};
      EXPECT_EQ(option_value(L{}, key), std::to_string(key.default_number));
    } else {
      // The order of a key's keywords therefore matters: putting another one first in the table
      // without changing the field's default breaks this check.
      EXPECT_EQ(option_value(L{}, key), key.keywords.front());
    }
    for (const std::string& value : values) {
      // Appended piece by piece: GCC 12 sees a false overlap in "[" + ...
      // when it inlines the concatenations (-Wrestrict).
      std::string file = "[";
      // The section is taken from the key, as a key placed before any section line is refused.
      file += key.section;
      file += "]\n";
      file += key.name;
      file += " = ";
      file += value;
      L o = parsed(file);
      // option_value must give back the very text the parser took, so the two have to agree on
      // each keyword and number.
      EXPECT_EQ(option_value(o, key), value);
    }
  }
}

}  // namespace
}  // namespace splashlaunch
