#include "splash/mnemonic.h"

namespace splashlaunch {

namespace {

// Length of the UTF-8 sequence that starts with byte `c`.
std::size_t sequence_length(unsigned char c) {
  if (c >= 0xF0) return 4;
  if (c >= 0xE0) return 3;
  if (c >= 0xC0) return 2;
  return 1;
}

}  // namespace

MnemonicText parse_mnemonic(const std::string& caption) {
  MnemonicText out;
  std::size_t i = 0, n = caption.size();
  while (i < n) {
    if (caption[i] != '&') {
      out.text += caption[i++];
      continue;
    }
    ++i;
    if (i == n) break;
    if (caption[i] == '&') {
      out.text += '&';
      ++i;
      continue;
    }
    std::size_t len = sequence_length(static_cast<unsigned char>(caption[i]));
    if (len > n - i) len = n - i;
    // A line break is not a character to underline.
    if (caption[i] != '\n' && caption[i] != '\r') {
      out.underlined.push_back({out.text.size(), out.text.size() + len});
    }
    out.text.append(caption, i, len);
    i += len;
  }
  return out;
}

}  // namespace splashlaunch
