#include <gtest/gtest.h>

#include "app/failure.h"
#include "launch/launch.h"

namespace splashlaunch {
namespace {

SettingValue text(const std::string& t) { return SettingValue::make_text(t); }

SplashSettings settings(const char* mode, const char* program_location, const char* target_location,
                        const SettingValue& program, const SettingValue& target) {
  SplashSettings s;
  s.launch_mode = text(mode);
  s.shell_program_location = text(program_location);
  s.target_location = text(target_location);
  s.shell_program = program;
  s.target_file = target;
  s.window_state = SettingValue::make_number(1);
  return s;
}

TEST(ResolveLaunch, SixRules) {
  using K = LaunchRequest::Kind;
  struct Case {
    const char *mode, *program_at, *target_at;
    const char* folder;
    char sep;
    int rule;
    K kind;
    const char* what;
  } cases[] = {
      {"without shell", "anything", "current", "C:\\Demo", '\\', 1, K::shell_open, "readme.txt"},
      {"without shell", "", "project", "C:\\Demo", '\\', 2, K::shell_open, "C:\\Demo\\readme.txt"},
      {"with shell", "current", "current", "C:\\Demo", '\\', 3, K::command_line,
       "notepad readme.txt"},
      {"with shell", "project", "current", "C:\\Demo", '\\', 4, K::command_line,
       "C:\\Demo\\notepad readme.txt"},
      {"with shell", "current", "project", "C:\\Demo", '\\', 5, K::command_line,
       "notepad C:\\Demo\\readme.txt"},
      {"with shell", "project", "project", "C:\\Demo", '\\', 6, K::command_line,
       "C:\\Demo\\notepad C:\\Demo\\readme.txt"},
      // A folder at a drive's root already ends in a backslash.
      {"with shell", "project", "project", "C:\\", '\\', 6, K::command_line,
       "C:\\\\notepad C:\\\\readme.txt"},
      // A folder with a blank is quoted where the launcher joins it in.
      {"with shell", "project", "project", "C:\\Program Files\\Demo", '\\', 6, K::command_line,
       "\"C:\\Program Files\\Demo\\notepad\" \"C:\\Program Files\\Demo\\readme.txt\""},
      {"without shell", "", "project", "/opt/My Apps", '/', 2, K::shell_open,
       "/opt/My Apps/readme.txt"},
      {"with shell", "current", "project", "/opt/My Apps", '/', 5, K::command_line,
       "notepad \"/opt/My Apps/readme.txt\""},
  };
  for (const Case& c : cases) {
    LaunchRequest r = resolve_launch(
        settings(c.mode, c.program_at, c.target_at, text("notepad"), text("readme.txt")), c.folder,
        c.sep);
    EXPECT_EQ(r.rule, c.rule) << c.what;
    EXPECT_EQ(r.kind, c.kind) << c.what;
    EXPECT_EQ(r.what, c.what);
  }
}

TEST(ResolveLaunch, NamesAsTheSettingsGiveThem) {
  // An author's own arguments in shell_program keep working under "current".
  auto s = settings("with shell", "current", "current", text("viewer --full"), text("a b.txt"));
  EXPECT_EQ(resolve_launch(s, "/opt", '/').what, "viewer --full a b.txt");
  // On Linux a backslash is a folder separator, so one folder serves both.
  s = settings("with shell", "project", "project", text("bin\\tool"), text("docs\\a.txt"));
  EXPECT_EQ(resolve_launch(s, "/opt/demo", '/').what, "/opt/demo/bin/tool /opt/demo/docs/a.txt");
  // Empty items add nothing.
  s = settings("without shell", "", "project", SettingValue(), SettingValue());
  EXPECT_EQ(resolve_launch(s, "/opt/demo", '/').what, "/opt/demo/");
}

TEST(ResolveLaunch, NoRuleMatchesIsAFailureNamingTheKeywords) {
  struct Case {
    const char *mode, *program_at, *target_at;
  } cases[] = {
      {"With shell", "current", "current"},
      {"with shell", "Current", "current"},
      {"without shell", "current", "Project"},
      {"", "", ""},
  };
  for (const Case& c : cases) {
    try {
      resolve_launch(settings(c.mode, c.program_at, c.target_at, text("p"), text("t")), "/", '/');
      ADD_FAILURE() << c.mode;
    } catch (const Failure& f) {
      std::string m = f.what();
      EXPECT_NE(m.find("launch_mode (item 48) is \"" + std::string(c.mode) + "\""),
                std::string::npos)
          << m;
      EXPECT_NE(m.find("target_location (item 44)"), std::string::npos) << m;
      EXPECT_NE(m.find("\"with shell\" or \"without shell\""), std::string::npos) << m;
    }
  }
}

TEST(ResolveLaunch, ShowCommand) {
  struct Case {
    SettingValue state;
    int expected;
  } cases[] = {{SettingValue::make_number(3), 3}, {SettingValue::make_number(7), 7},
               {SettingValue(), 0}, {SettingValue::make_boolean(true), -1},
               {SettingValue::make_number(2.5), 2}};
  for (const Case& c : cases) {
    auto s = settings("without shell", "", "current", text(""), text("a.txt"));
    s.window_state = c.state;
    EXPECT_EQ(resolve_launch(s, "/", '/').show_command, c.expected);
  }
  auto s = settings("without shell", "", "current", text(""), text("a.txt"));
  s.window_state = text("max");
  EXPECT_THROW(resolve_launch(s, "/", '/'), Failure);
  // ... but only when a rule matches.
  s.launch_mode = text("nothing");
  try {
    resolve_launch(s, "/", '/');
  } catch (const Failure& f) {
    EXPECT_NE(std::string(f.what()).find("no launch rule"), std::string::npos);
  }
}

TEST(ResolveLaunch, NumbersInJoins) {
  SettingValue five = SettingValue::make_number(5);
  five.set_origin("QRS.dat item 6 (shell_program)");
  // A number joined to the folder cannot be added to it.
  auto s = settings("with shell", "project", "current", five, text("a.txt"));
  try {
    resolve_launch(s, "/opt/demo", '/');
    ADD_FAILURE();
  } catch (const Failure& f) {
    EXPECT_NE(std::string(f.what()).find("QRS.dat item 6 (shell_program): 5"), std::string::npos)
        << f.what();
  }
  // Under rule 1 the target is only taken to text.
  s = settings("without shell", "", "current", text(""), SettingValue::make_number(42));
  EXPECT_EQ(resolve_launch(s, "/", '/').what, "42");
  // Text that spells a number adds to a number.
  s = settings("with shell", "current", "current", text("12"), SettingValue::make_number(3));
  EXPECT_EQ(resolve_launch(s, "/", '/').what, "15");
  // Nothing to run is a failure, not an empty start.
  s = settings("with shell", "current", "current", text(""), text(""));
  EXPECT_THROW(resolve_launch(s, "/", '/'), Failure);
}

}  // namespace
}  // namespace splashlaunch
