// Text encodings of the settings file.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace splashlaunch {

// Strict UTF-8: no overlong forms, surrogates or values past U+10FFFF.
bool is_valid_utf8(std::string_view bytes);

struct CodePoint {
  char32_t code = 0;
  std::size_t byte = 0;  // where it starts in the text
};
// Appends the code points of `bytes` to `out`; false at the first byte
// that is not strict UTF-8.
bool decode_utf8(std::string_view bytes, std::vector<CodePoint>& out);
std::string windows_1252_to_utf8(std::string_view bytes);
// Appends the UTF-8 form of `code` (at most U+10FFFF, no surrogate).
void append_utf8(std::string& out, char32_t code);
// Appends the UTF-8 form of UTF-16 `bytes` (no byte-order mark) to `out`;
// false when they are not UTF-16: an odd byte at the end, a lone surrogate.
bool utf16_to_utf8(std::string_view bytes, bool big_endian, std::string& out);

}  // namespace splashlaunch
