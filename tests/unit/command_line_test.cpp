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
      {"\"C:\\Program Files\\x.exe\" a", {"C:\\Program Files\\x.exe", "a"}},
      {"p \"a b\" c", {"p", "a b", "c"}},
      {"p a\"b c\"d", {"p", "ab cd"}},
      {"p \"\"", {"p", ""}},
      {"p a\\\\b", {"p", "a\\\\b"}},
      {"p a\\\"b", {"p", "a\"b"}},
      {"p a\\\\\"b c\"", {"p", "a\\b c"}},
      {"p a\\\\\\\"b", {"p", "a\\\"b"}},
      {"p a\\\\\\\"b \"c\\\\\" d", {"p", "a\\\"b", "c\\", "d"}},
      {"p \"unterminated arg", {"p", "unterminated arg"}},
      // A leading blank is an empty program name, and what follows are
      // arguments; an empty line is an empty program name alone.
      {"  a   b\tc  ", {"", "a", "b", "c"}},
      {" readme.txt", {"", "readme.txt"}},
      {"\tp a", {"", "p", "a"}},
      {"", {""}},
      {"   ", {""}},
      // The program name takes quotes but no backslash escapes: \" is a
      // folder's backslash and a quote that groups, """ three quotes.
      {"C:\\dir\\\"x y\" z", {"C:\\dir\\x y", "z"}},
      {"\"C:\\My Apps\\\" readme.txt", {"C:\\My Apps\\", "readme.txt"}},
      {"\"\"\"p q\"\"\" r", {"p q", "r"}},
      {"\"a\"\"b\" c", {"ab", "c"}},
      // Text after a closing quote belongs to the same name or argument.
      {"\"a b\"c d", {"a bc", "d"}},
      {"p \"a b\"c", {"p", "a bc"}},
      {"p \"a\"b\"c d\" e", {"p", "abc d", "e"}},
      // "" inside quotes is one literal quote and the quotes go on.
      {"p \"a\"\"b\"", {"p", "a\"b"}},
      {"p \"a\"\"b c\"", {"p", "a\"b c"}},
      // Runs of quotes.
      {"p \"\"\"\"", {"p", "\""}},
      {"p \"\"\"\"\"\"", {"p", "\"\""}},
      {"p a\"\"\"b", {"p", "a\"b"}},
      {"p \"\"\"a\"\"\" b", {"p", "\"a\"", "b"}},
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
