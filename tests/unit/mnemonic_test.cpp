/*
 * Checks how parse_mnemonic strips ampersands from a caption and reports which parts are
 * underlined.
 */
#include <gtest/gtest.h>

#include "splash/mnemonic.h"

namespace splashlaunch {
namespace {

TEST(Mnemonic, AmpersandsUnderlineAndDouble) {
  struct Case {
    const char* caption;
    const char* shown;
    std::vector<std::pair<std::size_t, std::size_t>> underlined;
  } cases[] = {
      {"&File", "File", {{0, 1}}},
      {"Tom && Jerry", "Tom & Jerry", {}},
      {"a&&&b", "a&b", {{2, 3}}},
      {"end&", "end", {}},
      {"&\xC4\x81 x", "\xC4\x81 x", {{0, 2}}},
      {"line&\nnext", "line\nnext", {}},
      {"plain", "plain", {}},
  };
  // Ranges are half-open and count bytes of the shown text: a&&&b becomes a&b with b at 2 to 3,
  // and the two-byte letter spans 0 to 2.
  for (const Case& c : cases) {
    MnemonicText m = parse_mnemonic(c.caption);
    EXPECT_EQ(m.text, c.shown);
    std::vector<std::pair<std::size_t, std::size_t>> got;
    for (auto r : m.underlined) got.push_back({r.start, r.end});
    EXPECT_EQ(got, c.underlined) << c.caption;
  }
}

}  // namespace
}  // namespace splashlaunch
