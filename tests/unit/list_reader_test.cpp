/*
 * Checks the settings list reader in its two stages, and the encodings beneath it. read_raw_items
 * pulls bytes from a ByteSource and splits them into items that keep their raw bytes, a quoted
 * flag and a starting line and column; type_items then settles one encoding for the whole file and
 * turns the items into values with UTF-8 text. Bad input ends in a Failure that names the file,
 * line and item. The tests feed strings through from_string instead of files, and NullPlatform
 * takes the place of the real system.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "app/failure.h"
#include "platform/null/null_platform.h"
#include "settings/encoding.h"
#include "settings/list_reader.h"

namespace splashlaunch {
namespace {

// The position lives behind a shared pointer so that copies of the returned function go on from
// the same place. A call hands out at most size bytes, and once the string is used up it returns
// 0, the end of the input.
ByteSource from_string(const std::string& s) {
  auto pos = std::make_shared<std::size_t>(0);
  return [s, pos](char* buffer, std::size_t size) {
    std::size_t n = std::min(size, s.size() - *pos);
    std::memcpy(buffer, s.data() + *pos, n);
    *pos += n;
    return n;
  };
}

// Flattens items to strings for comparison: a quoted item gets the prefix q:, so that an empty
// pair of quotes differs from an empty unquoted item.
std::vector<std::string> items_of(const std::string& input, std::size_t wanted = 48) {
  std::vector<std::string> out;
  for (const RawItem& item : read_raw_items(from_string(input), wanted, "QRS.dat").items) {
    out.push_back((item.quoted ? "q:" : "") + item.bytes);
  }
  return out;
}

using Items = std::vector<std::string>;

TEST(ListReader, SeparatorsAndBlanks) {
  struct Case {
    const char* name;
    std::string input;
    Items expected;
  } cases[] = {
      {"commas and CR LF", "a,b\r\nc", {"a", "b", "c"}},
      {"lone LF and lone CR", "a\nb\rc", {"a", "b", "c"}},
      {"CR LF is one line end", "a\r\n\r\nb", {"a", "", "b"}},
      {"empty line is an empty item", "a\n\nb", {"a", "", "b"}},
      {"last line end starts no item", "a\n", {"a"}},
      {"trailing comma closes an empty item", "a,", {"a", ""}},
      {"empty input has no items", "", {}},
      {"blanks and tabs around", "  x y  ,\tz\t\r\n", {"x y", "z"}},
      {"quoted keeps commas and blanks", "\" a, b \",c", {"q: a, b ", "c"}},
      {"text after the closing quote skipped", "\"a\" junk ,c", {"q:a", "c"}},
      {"quoted runs over line ends", "\"a\r\nb\",c", {"q:a\r\nb", "c"}},
      {"empty quotes", "\"\",x", {"q:", "x"}},
      {"quote inside an unquoted item is text", "a\"b,c", {"a\"b", "c"}},
      {"byte-order mark skipped", "\xEF\xBB\xBFx,y", {"x", "y"}},
      {"partial mark is text", "\xEF\xBBx,y", {"\xEF\xBBx", "y"}},
  };
  for (const Case& c : cases) EXPECT_EQ(items_of(c.input), c.expected) << c.name;
}

TEST(ListReader, ReadsOnlyTheWantedItems) {
  EXPECT_EQ(items_of("a,b,c,d", 2), (Items{"a", "b"}));

  // 48 items on the first line, then an endless stream: the reader must stop
  // after a bounded look-ahead, not read on.
  std::string first_line;
  // The comma after item 48 closes it, so the stream of x that follows belongs to an item that was
  // not asked for.
  for (int i = 0; i < 48; ++i) first_line += std::to_string(i) + ",";
  std::size_t served = 0;
  ByteSource endless = [&](char* buffer, std::size_t size) {
    for (std::size_t i = 0; i < size; ++i) {
      std::size_t at = served + i;
      buffer[i] = at < first_line.size() ? first_line[at] : 'x';
    }
    served += size;
    return size;
  };
  ReadResult r = read_raw_items(endless, 48, "QRS.dat");
  EXPECT_EQ(r.items.size(), 48u);
  // The bound counts bytes handed out, not bytes used, so reading ahead in blocks passes as long
  // as the total stays within 64 KiB.
  EXPECT_LE(served, 64u * 1024u);
}

TEST(ListReader, FaultsNameFileAndItem) {
  struct Case {
    std::string input;
    const char* expected;
  } cases[] = {
      {"a,\"open", "QRS.dat, line 1, item 2: The double quote that opens it is never closed."},
      {"a,b\nc", nullptr},
      // The line and column where the item's value starts.
      {"a\r\n\r\n\xC3\xA9,  \"open",
       "QRS.dat, line 3, item 4 (target_file): The double quote that opens it is never closed."},
      {std::string("a,b") + '\0' + "c", "QRS.dat, line 1, item 2: It holds a NUL byte"},
      {"a," + std::string(max_item_bytes + 1, 'x'),
       "QRS.dat, line 1, item 2: It is longer than 64 KiB"},
  };
  for (const Case& c : cases) {
    if (!c.expected) {
      EXPECT_NO_THROW(items_of(c.input));
      continue;
    }
    try {
      items_of(c.input);
      ADD_FAILURE() << "no failure for " << c.expected;
    } catch (const Failure& f) {
      // rfind with position 0 matches only at the start, so the message must begin with the
      // expected text and may go on after it.
      EXPECT_EQ(std::string(f.what()).rfind(c.expected, 0), 0u) << f.what();
    }
  }
}

TEST(ListReader, ItemsKnowWhereTheyStart) {
  std::vector<RawItem> items =
      read_raw_items(from_string("a,  b\r\n\"x\ny\",\xC3\xA9,c\rd\n\n"), 48, "QRS.dat").items;
  struct Where {
    int line, column;
  } expected[] = {{1, 1}, {1, 5}, {2, 1}, {3, 4}, {3, 6}, {4, 1}, {5, 1}};
  ASSERT_EQ(items.size(), std::size(expected));
  for (std::size_t i = 0; i < items.size(); ++i) {
    EXPECT_EQ(items[i].line, expected[i].line) << "item " << i + 1;
    EXPECT_EQ(items[i].column, expected[i].column) << "item " << i + 1;
  }
}

// The markers are matched by case, so #true# stays text, and a number must fill the whole item:
// 12px is text.
TEST(ListReader, TypesUnquotedItems) {
  struct Case {
    const char* text;
    SettingValue::Kind kind;
  } cases[] = {
      {"#TRUE#", SettingValue::Kind::boolean}, {"#FALSE#", SettingValue::Kind::boolean},
      {"#true#", SettingValue::Kind::text},    {"300", SettingValue::Kind::number},
      {"-2.5", SettingValue::Kind::number},    {"", SettingValue::Kind::empty},
      {"max", SettingValue::Kind::text},       {"12px", SettingValue::Kind::text},
  };
  for (const Case& c : cases) EXPECT_EQ(type_unquoted(c.text).kind(), c.kind) << c.text;
}

// One rule on every system: a mark decides; without one, valid UTF-8 with
// something beyond ASCII is UTF-8, and anything else the legacy code page.
TEST(ListReader, DecodesTheFileAsOneEncoding) {
  NullPlatform platform;
  platform.legacy_name = "the legacy page";
  // Writes the byte-order mark, then each 16-bit unit in the byte order asked for; a character
  // beyond U+FFFF, such as the rocket, arrives as two surrogate units and needs no special care.
  auto utf16 = [](std::u16string text, bool big_endian) {
    std::string out = big_endian ? "\xFE\xFF" : "\xFF\xFE";
    for (char16_t unit : text) {
      char high = static_cast<char>(unit >> 8), low = static_cast<char>(unit & 0xFF);
      out += big_endian ? std::string{high, low} : std::string{low, high};
    }
    return out;
  };
  struct Case {
    const char* what;
    std::string input;
    std::string first_item;
    const char* encoding;
  } cases[] = {
      {"UTF-8 without a mark", "\"K\xC4\x81rlis\",x", "K\xC4\x81rlis", "UTF-8"},
      {"ASCII", "\"Karlis\",x", "Karlis", "ASCII"},
      // One byte that is not UTF-8 makes the whole file the legacy page.
      {"one byte not UTF-8", "\"caf\xC3\xA9\",\"\xE9\x80\"", "caf\xC3\x83\xC2\xA9",
       "the legacy page"},
      {"UTF-8 mark", "\xEF\xBB\xBF\"\xC3\xA9\"", "\xC3\xA9", "UTF-8 with a byte-order mark"},
      {"UTF-16 little-endian", utf16(u"\"D\u00e9marrage \U0001F680\"\r\nx", false),
       "D\xC3\xA9marrage \xF0\x9F\x9A\x80", "UTF-16 little-endian"},
      {"UTF-16 big-endian", utf16(u"\u0394,x", true), "\xCE\x94", "UTF-16 big-endian"},
      // A partial mark is text of its own.
      {"half a UTF-16 mark", "\xFF,x", "\xC3\xBF", "the legacy page"},
  };
  // In the mixed case C3 A9 would be é as UTF-8, but the bad second item makes the first one read
  // as two Windows-1252 characters, Ã and ©.
  for (const Case& c : cases) {
    SettingsItems items =
        type_items(read_raw_items(from_string(c.input), 48, "QRS.dat"), "QRS.dat", platform);
    EXPECT_EQ(items.values.at(0).text(), c.first_item) << c.what;
    EXPECT_EQ(items.encoding, c.encoding) << c.what;
  }
  SettingsItems w = type_items(read_raw_items(from_string("\xE9\x80"), 48, "Q"), "Q", platform);
  EXPECT_EQ(w.values.at(0).text(), "\xC3\xA9\xE2\x82\xAC");  // é€ in Windows-1252
}

TEST(ListReader, TextThatBreaksItsMarkIsRefusedNamingTheItem) {
  NullPlatform platform;
  // The UTF-16 inputs give their length since zero bytes would end the string early, and literals
  // break after the mark so that the letter a is not read as part of the hex escape.
  struct Case {
    const char* what;
    std::string input;
    const char* message;
  } cases[] = {
      {"UTF-8 mark, then not UTF-8",
       "\xEF\xBB\xBF"
       "a,\xE9",
       "Q, line 1, item 2: It is not valid UTF-8, though the file begins with a UTF-8 "
       "byte-order mark"},
      {"UTF-16, a lone surrogate",
       std::string("\xFF\xFE"
                   "a\0,\0\x00\xD8",
                   8),
       "Q, line 1, item 2: It is not valid UTF-16, though the file begins with a UTF-16 "
       "byte-order mark"},
      {"UTF-16, an odd last byte",
       std::string("\xFE\xFF"
                   "\0a\0,\0",
                   7),
       "Q, line 1, item 2: It is not valid UTF-16"},
      {"UTF-16, a NUL",
       std::string("\xFF\xFE"
                   "a\0\0\0",
                   6),
       "Q, line 1, item 1: It holds a NUL byte"},
  };
  for (const Case& c : cases) {
    try {
      type_items(read_raw_items(from_string(c.input), 48, "Q"), "Q", platform);
      ADD_FAILURE() << c.what << ": read";
    } catch (const Failure& f) {
      EXPECT_NE(std::string(f.what()).find(c.message), std::string::npos)
          << c.what << ": " << f.what();
    }
  }
}

// The edges of both decoders: the first and last bytes of Windows-1252's
// high block, and the forms strict UTF-8 refuses just past what it takes.
TEST(Encodings, EdgesOfTheTables) {
  struct Legacy {
    const char* byte;
    const char* utf8;
  } legacy[] = {
      {"\x80", "\xE2\x82\xAC"},  // the euro sign, first of the block
      {"\x81", "\xC2\x81"},      // undefined: the C1 control of that value
      {"\x9F", "\xC5\xB8"},      // Y with diaeresis, last of the block
      {"\xA0", "\xC2\xA0"},      // first byte past it: Latin-1 again
      {"\x7F", "\x7F"},
  };
  for (const Legacy& c : legacy) {
    EXPECT_EQ(windows_1252_to_utf8(c.byte), c.utf8) << static_cast<int>(c.byte[0] & 0xFF);
  }

  // The pairs sit on either side of a limit: E0 A0 80 is U+0800, below which two bytes suffice; ED
  // 9F BF is U+D7FF and ED A0 80 would be U+D800; F4 8F BF BF is U+10FFFF and F4 90 80 80 would be
  // one more.
  struct Utf8 {
    const char* what;
    const char* bytes;
    bool valid;
  } utf8[] = {
      {"overlong slash, three bytes", "\xE0\x80\xAF", false},
      {"overlong slash, two bytes", "\xC0\xAF", false},
      {"smallest three-byte form", "\xE0\xA0\x80", true},
      {"a surrogate", "\xED\xA0\x80", false},
      {"last before the surrogates", "\xED\x9F\xBF", true},
      {"overlong four bytes", "\xF0\x8F\xBF\xBF", false},
      {"largest code point", "\xF4\x8F\xBF\xBF", true},
      {"past the largest", "\xF4\x90\x80\x80", false},
      {"a lone continuation byte", "a\x80", false},
      {"cut short", "\xE2\x82", false},
  };
  for (const Utf8& c : utf8) EXPECT_EQ(is_valid_utf8(c.bytes), c.valid) << c.what;
}

}  // namespace
}  // namespace splashlaunch
