/*
 * Evens out spelling and tests for single slips. The two slip tests compare bytes as they stand,
 * so a caller that wants case and blanks disregarded has to pass both words through folded first.
 */
#include "settings/spelling.h"

#include <cctype>

namespace splashlaunch {

std::string lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

std::string folded(const std::string& s) {
  std::string out;
  bool blank = false;
  for (char c : s) {
    if (c == ' ' || c == '\t' || c == '_' || c == '-') {
      // Only noted here and written before the next other character, so blanks at the ends vanish:
      // " Show__splash " becomes "show splash".
      blank = !out.empty();
      continue;
    }
    if (blank) out += ' ';
    blank = false;
    out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return out;
}

bool one_letter_off(const std::string& a, const std::string& b) {
  const std::string& longer = a.size() >= b.size() ? a : b;
  const std::string& shorter = a.size() >= b.size() ? b : a;
  if (longer.size() - shorter.size() > 1) return false;
  std::size_t i = 0;
  while (i < shorter.size() && shorter[i] == longer[i]) ++i;
  if (longer.size() == shorter.size()) {
    return longer.compare(i + 1, std::string::npos, shorter, i + 1, std::string::npos) == 0;
  }
  // Steps over the extra letter: "normal" and "norml" part at i = 4, and the rest is "l" in both.
  return longer.compare(i + 1, std::string::npos, shorter, i, std::string::npos) == 0;
}

bool letters_swapped(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  std::size_t i = 0;
  while (i < a.size() && a[i] == b[i]) ++i;
  return i + 1 < a.size() && a[i] == b[i + 1] && a[i + 1] == b[i] &&
         a.compare(i + 2, std::string::npos, b, i + 2, std::string::npos) == 0;
}

}  // namespace splashlaunch
