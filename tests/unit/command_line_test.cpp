#include <gtest/gtest.h>

#include "launch/launch.h"

namespace splashlaunch {
namespace {

using Args = std::vector<std::string>;

TEST(SplitCommandLine, WindowsRuntimeRules) {
  struct Case {
    const char* line;
    Args expected;
  } cases[] = {
      {"notepad readme.txt", {"notepad", "readme.txt"}},
      {"  a   b\tc  ", {"a", "b", "c"}},
      {"", {}},
      {"   ", {}},
      {"\"C:\\Program Files\\x.exe\" a", {"C:\\Program Files\\x.exe", "a"}},
      {"p \"a b\" c", {"p", "a b", "c"}},
      {"p a\"b c\"d", {"p", "ab cd"}},
      {"p \"\"", {"p", ""}},
      {"p a\\\\b", {"p", "a\\\\b"}},
      {"p a\\\"b", {"p", "a\"b"}},
      {"p a\\\\\"b c\"", {"p", "a\\b c"}},
      {"p a\\\\\\\"b", {"p", "a\\\"b"}},
      {"p \"a\"\"b\"", {"p", "a\"b"}},
      {"p \"unterminated arg", {"p", "unterminated arg"}},
      // The program name takes quotes but no backslash escapes.
      {"C:\\dir\\\"x y\" z", {"C:\\dir\\x y", "z"}},
      // Nothing a shell would read means anything here.
      {"p ; | & $(id) > * `x` 'q'", {"p", ";", "|", "&", "$(id)", ">", "*", "`x`", "'q'"}},
  };
  for (const Case& c : cases) EXPECT_EQ(split_command_line(c.line), c.expected) << c.line;
}

TEST(QuoteArgument, RoundTripsThroughTheSplitter) {
  const char* samples[] = {"plain", "a b", "", "tab\there", "q\"uote", "trail\\", "two\\\\",
                           "\\\"", "C:\\Program Files\\", "\"", "a\\\\\"b"};
  for (const char* s : samples) {
    Args got = split_command_line("p " + quote_argument(s));
    ASSERT_EQ(got.size(), 2u) << s;
    EXPECT_EQ(got[1], s);
  }
  EXPECT_EQ(quote_argument("plain"), "plain");
}

}  // namespace
}  // namespace splashlaunch
