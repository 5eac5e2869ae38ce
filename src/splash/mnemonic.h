// Ampersand mnemonics in a caption: "&File" shows File with F underlined,
// "&&" shows one ampersand. Like DrawText, every single ampersand underlines
// the character after it; a trailing one is dropped.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace splashlaunch {

struct UnderlinedRange {
  std::size_t start = 0;  // byte offsets into MnemonicText::text
  std::size_t end = 0;
};

struct MnemonicText {
  std::string text;  // what is shown
  std::vector<UnderlinedRange> underlined;
};

MnemonicText parse_mnemonic(const std::string& caption);

}  // namespace splashlaunch
