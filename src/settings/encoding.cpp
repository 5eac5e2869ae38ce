/*
 * Checks and converts text held as bytes: strict UTF-8 is validated or split into code points, and
 * Windows-1252 or UTF-16 is rewritten as UTF-8. One strict decoder serves both the check and the
 * split, so they accept the same text, and one encoder serves both conversions. The encoder checks
 * nothing itself; the UTF-16 reader joins or refuses surrogates before calling it.
 */
#include "settings/encoding.h"

#include <cstdint>

namespace splashlaunch {

namespace {

// The length of the strict UTF-8 sequence at s[i] and its code point, or 0
// when it is not one: no overlong forms, surrogates or values past U+10FFFF.
std::size_t code_point_at(std::string_view s, std::size_t i, char32_t& code) {
  auto b = static_cast<unsigned char>(s[i]);
  // 0x80 to 0xBF only continue a sequence, 0xC0 and 0xC1 could only begin overlong forms, and 0xF5
  // upwards would pass U+10FFFF.
  std::size_t length = b < 0x80   ? 1
                       : b < 0xC2 ? 0
                       : b < 0xE0 ? 2
                       : b < 0xF0 ? 3
                       : b < 0xF5 ? 4
                                  : 0;
  if (length == 0 || length > s.size() - i) return 0;
  // The shift leaves just the payload bits of the lead byte: 0x1F for two bytes, 0x0F for three,
  // 0x07 for four.
  char32_t c = length == 1 ? b : b & (0x7F >> length);
  for (std::size_t k = 1; k < length; ++k) {
    auto t = static_cast<unsigned char>(s[i + k]);
    if ((t & 0xC0) != 0x80) return 0;
    c = (c << 6) | (t & 0x3F);
  }
  // Some bad sequences have a valid lead byte: E0 80 80 is an overlong zero, and F4 90 80 80 would
  // be 0x110000.
  if ((length == 3 && c < 0x800) || (length == 4 && (c < 0x10000 || c > 0x10FFFF)) ||
      (c >= 0xD800 && c <= 0xDFFF)) {
    return 0;
  }
  code = c;
  return length;
}

}  // namespace

bool is_valid_utf8(std::string_view s) {
  char32_t code = 0;
  for (std::size_t i = 0; i < s.size();) {
    std::size_t length = code_point_at(s, i, code);
    if (length == 0) return false;
    i += length;
  }
  return true;
}

// On failure `out` keeps the code points found before the bad byte.
bool decode_utf8(std::string_view s, std::vector<CodePoint>& out) {
  char32_t code = 0;
  for (std::size_t i = 0; i < s.size();) {
    std::size_t length = code_point_at(s, i, code);
    if (length == 0) return false;
    out.push_back({code, i});
    i += length;
  }
  return true;
}

namespace {

// 0x80..0x9F of Windows-1252; the five bytes it leaves undefined map to the
// C1 controls of the same value, as Windows itself does.
constexpr std::uint16_t high_block[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

}  // namespace

void append_utf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

std::string windows_1252_to_utf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (char ch : bytes) {
    auto c = static_cast<unsigned char>(ch);
    // Outside the table a byte is its own code point. Byte 0x80 becomes U+20AC and is written as
    // E2 82 AC, so the text can outgrow the reserved size.
    std::uint32_t cp = (c >= 0x80 && c <= 0x9F) ? high_block[c - 0x80] : c;
    append_utf8(out, cp);
  }
  return out;
}

}  // namespace splashlaunch

namespace splashlaunch {

bool utf16_to_utf8(std::string_view bytes, bool big_endian, std::string& out) {
  if (bytes.size() % 2 != 0) return false;
  auto unit = [&](std::size_t i) -> char32_t {
    auto a = static_cast<unsigned char>(bytes[i]), b = static_cast<unsigned char>(bytes[i + 1]);
    return big_endian ? (a << 8 | b) : (b << 8 | a);
  };
  for (std::size_t i = 0; i < bytes.size(); i += 2) {
    char32_t u = unit(i);
    // A low half is consumed together with its high half below, so one met here stands alone.
    if (u >= 0xDC00 && u <= 0xDFFF) return false;
    if (u >= 0xD800 && u <= 0xDBFF) {
      if (i + 2 >= bytes.size()) return false;
      char32_t low = unit(i + 2);
      if (low < 0xDC00 || low > 0xDFFF) return false;
      // Each half carries ten bits: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
      u = 0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00);
      i += 2;
    }
    append_utf8(out, u);
  }
  return true;
}

}  // namespace splashlaunch
