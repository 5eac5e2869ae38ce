#include <gtest/gtest.h>

#include <set>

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

// The launch rules as the launcher applies them, with `files` the paths a
// command line could start.
LaunchRequest resolve(const SplashSettings& s, const std::string& folder, char separator,
                      const std::set<std::string>& files = {}) {
  return resolve_launch(s, folder, separator,
                        [&files](const std::string& path) { return files.count(path) > 0; });
}

std::string failure_of(const SplashSettings& s, const std::string& folder,
                       const std::set<std::string>& files = {}) {
  try {
    resolve(s, folder, '/', files);
  } catch (const Failure& f) {
    return f.what();
  }
  return "(no failure)";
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
    LaunchRequest r =
        resolve(settings(c.mode, c.program_at, c.target_at, text("notepad"), text("readme.txt")),
                c.folder, c.sep);
    EXPECT_EQ(r.rule, c.rule) << c.what;
    EXPECT_EQ(r.kind, c.kind) << c.what;
    EXPECT_EQ(r.what, c.what);
  }
}

TEST(ResolveLaunch, NamesAsTheSettingsGiveThem) {
  // An author's own arguments in shell_program keep working under "current".
  auto s = settings("with shell", "current", "current", text("viewer --full"), text("a b.txt"));
  EXPECT_EQ(resolve(s, "/opt", '/').what, "viewer --full a b.txt");
  // On Linux a backslash is a folder separator, so one folder serves both.
  s = settings("with shell", "project", "project", text("bin\\tool"), text("docs\\a.txt"));
  EXPECT_EQ(resolve(s, "/opt/demo", '/').what, "/opt/demo/bin/tool /opt/demo/docs/a.txt");
  // Empty items add nothing.
  s = settings("without shell", "", "project", SettingValue(), SettingValue());
  EXPECT_EQ(resolve(s, "/opt/demo", '/').what, "/opt/demo/");
}

TEST(ResolveLaunch, PiecesJoinedFromTheFolder) {
  using Args = std::vector<std::string>;
  struct Case {
    int rule;
    const char* folder;
    char sep;
    const char* program;
    const char* target;
    std::set<std::string> files;
    const char* line;
    Args argv;
  } cases[] = {
      // A target joined to the folder is one path, whatever holds the blank.
      {5,
       "/opt/demo",
       '/',
       "notepad",
       "my file.txt",
       {},
       "notepad \"/opt/demo/my file.txt\"",
       {"notepad", "/opt/demo/my file.txt"}},
      {5,
       "/opt/a\tb",
       '/',
       "notepad",
       "readme.txt",
       {},
       "notepad \"/opt/a\tb/readme.txt\"",
       {"notepad", "/opt/a\tb/readme.txt"}},
      // ... and a quote in it is escaped, in a folder with a blank or not.
      {5,
       "/opt/My Apps",
       '/',
       "notepad",
       "say \"hi\".txt",
       {},
       "notepad \"/opt/My Apps/say \\\"hi\\\".txt\"",
       {"notepad", "/opt/My Apps/say \"hi\".txt"}},
      {5,
       "/opt/demo",
       '/',
       "notepad",
       "a\"b.txt",
       {},
       "notepad \"/opt/demo/a\\\"b.txt\"",
       {"notepad", "/opt/demo/a\"b.txt"}},
      {5,
       "/opt/x\"y",
       '/',
       "notepad",
       "readme.txt",
       {},
       "notepad \"/opt/x\\\"y/readme.txt\"",
       {"notepad", "/opt/x\"y/readme.txt"}},
      {6,
       "/opt/a\tb",
       '/',
       "viewer",
       "readme.txt",
       {},
       "\"/opt/a\tb/viewer\" \"/opt/a\tb/readme.txt\"",
       {"/opt/a\tb/viewer", "/opt/a\tb/readme.txt"}},
      // A program joined to the folder ends where the first existing file
      // does, and the rest are its arguments, in folders with and without a
      // blank.
      {4,
       "/opt/demo",
       '/',
       "viewer --fullscreen",
       "readme.txt",
       {"/opt/demo/viewer"},
       "/opt/demo/viewer --fullscreen readme.txt",
       {"/opt/demo/viewer", "--fullscreen", "readme.txt"}},
      {6,
       "/opt/My Apps",
       '/',
       "viewer --fullscreen",
       "readme.txt",
       {"/opt/My Apps/viewer"},
       "\"/opt/My Apps/viewer\" --fullscreen \"/opt/My Apps/readme.txt\"",
       {"/opt/My Apps/viewer", "--fullscreen", "/opt/My Apps/readme.txt"}},
      {4,
       "/opt/demo",
       '/',
       "my viewer",
       "readme.txt",
       {"/opt/demo/my viewer"},
       "\"/opt/demo/my viewer\" readme.txt",
       {"/opt/demo/my viewer", "readme.txt"}},
      {4,
       "/opt/demo",
       '/',
       "my viewer -t \"a b\"",
       "readme.txt",
       {"/opt/demo/my viewer"},
       "\"/opt/demo/my viewer\" -t \"a b\" readme.txt",
       {"/opt/demo/my viewer", "-t", "a b", "readme.txt"}},
      // Shortest first, as CreateProcess tries them.
      {4,
       "/opt/demo",
       '/',
       "my viewer x",
       "readme.txt",
       {"/opt/demo/my", "/opt/demo/my viewer"},
       "/opt/demo/my viewer x readme.txt",
       {"/opt/demo/my", "viewer", "x", "readme.txt"}},
      // When nothing exists the whole is the program, and the start fails
      // naming it.
      {4,
       "/opt/demo",
       '/',
       "viewer --fullscreen",
       "readme.txt",
       {},
       "\"/opt/demo/viewer --fullscreen\" readme.txt",
       {"/opt/demo/viewer --fullscreen", "readme.txt"}},
      // Windows: a shorter path outside the folder never wins.
      {6,
       "C:\\Program Files\\Demo",
       '\\',
       "viewer --full",
       "readme.txt",
       {"C:\\Program Files\\Demo\\viewer"},
       "\"C:\\Program Files\\Demo\\viewer\" --full \"C:\\Program Files\\Demo\\readme.txt\"",
       {"C:\\Program Files\\Demo\\viewer", "--full", "C:\\Program Files\\Demo\\readme.txt"}},
      // As written stays as written.
      {3,
       "/opt/demo",
       '/',
       "viewer --full",
       "a b.txt",
       {},
       "viewer --full a b.txt",
       {"viewer", "--full", "a", "b.txt"}},
      {4,
       "/opt/demo",
       '/',
       "viewer",
       "a b.txt",
       {"/opt/demo/viewer"},
       "/opt/demo/viewer a b.txt",
       {"/opt/demo/viewer", "a", "b.txt"}},
  };
  const char* locations[] = {nullptr, nullptr, nullptr, "current", "project", "current", "project"};
  const char* target_locations[] = {nullptr,   nullptr,   nullptr,  "current",
                                    "current", "project", "project"};
  for (const Case& c : cases) {
    auto s = settings("with shell", locations[c.rule], target_locations[c.rule], text(c.program),
                      text(c.target));
    LaunchRequest r = resolve(s, c.folder, c.sep, c.files);
    EXPECT_EQ(r.rule, c.rule) << c.line;
    EXPECT_EQ(r.what, c.line);
    EXPECT_EQ(split_command_line(r.what), c.argv) << c.line;
  }
}

TEST(ResolveLaunch, CommandLinesThatCannotBeMade) {
  struct Case {
    const char* program_at;
    const char* folder;
    const char* program;
    std::vector<const char*> needles;
  } cases[] = {
      // An empty program name would start nothing on Windows, and on Linux
      // the target itself.
      {"current",
       "/opt/demo",
       "",
       {"item 6 (shell_program): \"\" names no program", "\" /opt/demo/t\""}},
      {"current", "/opt/demo", "   ", {"item 6 (shell_program): \"   \"", "begins with a blank"}},
      {"current", "/opt/demo", "\"\" viewer", {"item 6 (shell_program)", "names no program"}},
      // Joined to the folder, an empty name would name the folder itself.
      {"project",
       "/opt/demo",
       "",
       {"item 6 (shell_program): \"\" names no program", "\"/opt/demo\""}},
      {"project", "/opt/demo", " \t", {"item 6 (shell_program)", "names no program"}},
      // A program's name cannot carry a double quote.
      {"project", "/opt/x\"y", "viewer", {"folder \"/opt/x\"y\"", "double quote"}},
      {"project", "/opt/demo", "\"my viewer\" --full", {"item 6 (shell_program)", "double quote"}},
  };
  for (const Case& c : cases) {
    std::string m = failure_of(
        settings("with shell", c.program_at, "project", text(c.program), text("t")), c.folder);
    for (const char* needle : c.needles) EXPECT_NE(m.find(needle), std::string::npos) << m;
  }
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
      resolve(settings(c.mode, c.program_at, c.target_at, text("p"), text("t")), "/", '/');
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
    EXPECT_EQ(static_cast<int>(resolve(s, "/", '/').state), c.expected);
  }
  auto s = settings("without shell", "", "current", text(""), text("a.txt"));
  s.window_state = text("max");
  EXPECT_THROW(resolve(s, "/", '/'), Failure);
  // ... but only when a rule matches.
  s.launch_mode = text("nothing");
  try {
    resolve(s, "/", '/');
  } catch (const Failure& f) {
    EXPECT_NE(std::string(f.what()).find("no launch rule"), std::string::npos);
  }
}

TEST(ResolveLaunch, NumbersInJoins) {
  SettingValue five = SettingValue::make_number(5);
  five.set_origin({"QRS.dat", 6, 0, 0});
  // A number joined to the folder cannot be added to it.
  auto s = settings("with shell", "project", "current", five, text("a.txt"));
  try {
    resolve(s, "/opt/demo", '/');
    ADD_FAILURE();
  } catch (const Failure& f) {
    EXPECT_NE(std::string(f.what()).find("QRS.dat, item 6 (shell_program): 5"), std::string::npos)
        << f.what();
  }
  // Under rule 1 the target is only taken to text.
  s = settings("without shell", "", "current", text(""), SettingValue::make_number(42));
  EXPECT_EQ(resolve(s, "/", '/').what, "42");
  // Text that spells a number adds to a number.
  s = settings("with shell", "current", "current", text("12"), SettingValue::make_number(3));
  EXPECT_EQ(resolve(s, "/", '/').what, "15");
  // Nothing to run is a failure, not an empty start.
  s = settings("with shell", "current", "current", text(""), text(""));
  EXPECT_THROW(resolve(s, "/", '/'), Failure);
}

}  // namespace
}  // namespace splashlaunch
