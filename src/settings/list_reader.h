// The list-input reader: turns the settings file's bytes into items.
//
// Syntax, as this reader takes it:
// - Items are separated by a comma or a line end. CR LF, a lone LF and a
//   lone CR each end a line. An empty line is one empty item; the line end
//   that closes the last item of the file does not start another one.
// - Spaces and tabs before an item are skipped; after an unquoted item they
//   are dropped.
// - An item that begins with a double quote is text up to the next double
//   quote (it may run over line ends); whatever follows the closing quote up
//   to the next separator is skipped. A quote that never closes is a failure.
// - Otherwise #TRUE# and #FALSE# are Booleans, a decimal number is a number,
//   an item with no characters is empty, and anything else is text.
// - A byte-order mark at the very start is skipped. A UTF-16 one (either
//   byte order) makes the rest UTF-16, which is read as its UTF-8 form.
//
// Only as many bytes as the wanted items need are ever read.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/platform.h"
#include "settings/setting_value.h"

namespace splashlaunch {

// One raw item: its bytes as written in the file and whether it was quoted.
struct RawItem {
  std::string bytes;  // quoted: the text inside the quotes; else trimmed
  bool quoted = false;
  std::string as_written;  // the item's bytes between separators, untrimmed
  int line = 0;            // where its value starts, from 1; a character is a column
  int column = 0;
};

// Longest item accepted. No used item needs more (paths end long before);
// it keeps a file of gigabytes without a separator from filling memory.
inline constexpr std::size_t max_item_bytes = 64 * 1024;

// Pulls bytes on demand: fills `buffer` with up to `size` bytes and returns
// how many, 0 at the end of the input.
using ByteSource = std::function<std::size_t(char* buffer, std::size_t size)>;

enum class ByteOrderMark { none, utf8, utf16le, utf16be };

struct ReadResult {
  std::vector<RawItem> items;  // at most `wanted`; UTF-8 when the mark is UTF-16
  ByteOrderMark mark = ByteOrderMark::none;
};

// Reads up to `wanted` items. `file_name` names the file in messages.
// Throws Failure on an unterminated quote, a NUL byte or an item longer
// than max_item_bytes.
ReadResult read_raw_items(const ByteSource& source, std::size_t wanted,
                          const std::string& file_name);

// The items of a settings file, decoded to UTF-8 and typed.
class SettingsItems {
 public:
  std::vector<SettingValue> values;  // item n is values[n - 1]
  std::vector<RawItem> raw;
  std::string file_name;
  // How the file was read, for the user: "ASCII", "UTF-8", "UTF-8 with a
  // byte-order mark", "UTF-16 little-endian" or "UTF-16 big-endian", or
  // the platform's legacy code page.
  std::string encoding;
};

// Decodes and types raw items; the one rule for the settings file's text,
// the same on every system. A byte-order mark decides: UTF-8 or UTF-16,
// and the text must then be valid in it. Without one, what was read is
// UTF-8 when all of it is valid UTF-8, else it is in the platform's legacy
// code page (plain ASCII reads the same either way).
SettingsItems type_items(ReadResult raw, const std::string& file_name, const Platform& platform);

// Reads the items of the file `path` (UTF-8 name), opened through the
// platform. Throws Failure when it cannot be opened or read; fewer than
// `wanted` items is not an error here.
SettingsItems read_settings_items(const std::string& path, std::size_t wanted,
                                  const Platform& platform);

// Typing of one unquoted item: #TRUE#, #FALSE#, number, empty, else text.
SettingValue type_unquoted(const std::string& text);

}  // namespace splashlaunch
