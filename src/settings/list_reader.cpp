#include "settings/list_reader.h"

#include <memory>
#include <utility>
#include <variant>

#include "app/failure.h"
#include "app/file_messages.h"
#include "settings/encoding.h"

namespace splashlaunch {

namespace {

// A pull reader over a ByteSource with one byte of look-ahead. After
// start_utf16 it hands out the UTF-8 form of UTF-16 text; a unit that is
// not UTF-16 (a lone surrogate, an odd last byte) comes out as the byte
// 0xFF, which is never UTF-8, so the check of the items finds it.
class Bytes {
 public:
  explicit Bytes(const ByteSource& source) : source_(source) {}

  // -1 at the end.
  int peek() {
    if (!utf16_) return peek_raw();
    if (decoded_pos_ == decoded_.size() && !decode_next()) return -1;
    return static_cast<unsigned char>(decoded_[decoded_pos_]);
  }
  int get() {
    int c;
    if (!utf16_) {
      c = get_raw();
    } else {
      c = peek();
      if (c >= 0) ++decoded_pos_;
    }
    count(c);
    return c;
  }
  // Where the next character lies. A lone CR, a lone LF and CR LF each end
  // a line; a UTF-8 continuation byte is no column of its own.
  int line() const { return line_; }
  int column() const { return column_ + 1; }
  // Gives back bytes just taken from the very start of the input.
  void unget(const std::string& bytes) {
    pending_ = bytes;
    pending_pos_ = 0;
  }
  void start_utf16(bool big_endian) {
    utf16_ = true;
    big_endian_ = big_endian;
  }

 private:
  int peek_raw() {
    if (pending_pos_ < pending_.size()) return static_cast<unsigned char>(pending_[pending_pos_]);
    if (pos_ == len_ && !fill()) return -1;
    return static_cast<unsigned char>(buffer_[pos_]);
  }
  int get_raw() {
    int c = peek_raw();
    if (pending_pos_ < pending_.size()) {
      ++pending_pos_;
    } else if (c >= 0) {
      ++pos_;
    }
    return c;
  }
  bool fill() {
    if (done_) return false;
    len_ = source_(buffer_, sizeof buffer_);
    pos_ = 0;
    if (len_ == 0) done_ = true;
    return len_ > 0;
  }

  // The next code unit; -1 at the end, -2 for a lone last byte.
  long unit() {
    if (has_held_unit_) {
      has_held_unit_ = false;
      return held_unit_;
    }
    int a = get_raw();
    if (a < 0) return -1;
    int b = get_raw();
    if (b < 0) return -2;
    return big_endian_ ? (a << 8 | b) : (b << 8 | a);
  }
  bool decode_next() {
    decoded_.clear();
    decoded_pos_ = 0;
    long u = unit();
    if (u == -1) return false;
    if (u >= 0xD800 && u <= 0xDBFF) {
      long low = unit();
      if (low >= 0xDC00 && low <= 0xDFFF) {
        append_utf8(decoded_, 0x10000 + ((static_cast<char32_t>(u) - 0xD800) << 10) +
                                  (static_cast<char32_t>(low) - 0xDC00));
        return true;
      }
      // A high half alone; what follows it is read on its own.
      held_unit_ = low;
      has_held_unit_ = low != -1;
      decoded_ += '\xFF';
      return true;
    }
    if (u < 0 || (u >= 0xDC00 && u <= 0xDFFF)) {
      decoded_ += '\xFF';
      return true;
    }
    append_utf8(decoded_, static_cast<char32_t>(u));
    return true;
  }

  void count(int c) {
    if (c == '\r' || (c == '\n' && !after_cr_)) {
      ++line_;
      column_ = 0;
    } else if (c >= 0 && c != '\n' && (c & 0xC0) != 0x80) {
      ++column_;
    }
    after_cr_ = c == '\r';
  }

  const ByteSource& source_;
  int line_ = 1;
  int column_ = 0;
  bool after_cr_ = false;
  char buffer_[16 * 1024];
  std::size_t pos_ = 0;
  std::size_t len_ = 0;
  bool done_ = false;
  std::string pending_;
  std::size_t pending_pos_ = 0;
  bool utf16_ = false;
  bool big_endian_ = false;
  std::string decoded_;
  std::size_t decoded_pos_ = 0;
  long held_unit_ = 0;
  bool has_held_unit_ = false;
};

bool is_blank(int c) { return c == ' ' || c == '\t'; }
bool is_line_end(int c) { return c == '\r' || c == '\n'; }

// Consumes a line end whose first byte has been read: CR LF counts as one.
void finish_line_end(Bytes& in, int first) {
  if (first == '\r' && in.peek() == '\n') in.get();
}

Failure item_failure(const RawItem& item, const std::string& file_name, std::size_t number,
                     const char* code, std::string message) {
  return Failure(FailureInfo{code, static_cast<int>(number), "", file_name, item.line, item.column,
                             std::move(message), ""});
}

void append_checked(RawItem& item, int c, const std::string& file_name, std::size_t number) {
  if (c == 0) {
    throw item_failure(item, file_name, number, "nul_byte",
                       "It holds a NUL byte; a settings file is plain text.");
  }
  if (item.as_written.size() >= max_item_bytes) {
    throw item_failure(item, file_name, number, "item_too_long",
                       "It is longer than " + std::to_string(max_item_bytes / 1024) +
                           " KiB; a separator (comma or line end) is probably missing.");
  }
  item.as_written += static_cast<char>(c);
}

}  // namespace

ReadResult read_raw_items(const ByteSource& source, std::size_t wanted,
                          const std::string& file_name) {
  ReadResult result;
  Bytes in(source);

  // Only a complete byte-order mark is taken; a partial one is text.
  if (in.peek() == 0xEF) {
    std::string head(1, static_cast<char>(in.get()));
    if (in.peek() == 0xBB) {
      head += static_cast<char>(in.get());
      if (in.peek() == 0xBF) {
        in.get();
        head.clear();
        result.mark = ByteOrderMark::utf8;
      }
    }
    in.unget(head);
  } else if (in.peek() == 0xFF || in.peek() == 0xFE) {
    int first = in.get();
    int second = first == 0xFF ? 0xFE : 0xFF;
    if (in.peek() == second) {
      in.get();
      result.mark = first == 0xFF ? ByteOrderMark::utf16le : ByteOrderMark::utf16be;
      in.start_utf16(result.mark == ByteOrderMark::utf16be);
    } else {
      in.unget(std::string(1, static_cast<char>(first)));
    }
  }

  // True when the previous item ended with a comma: the end of the input
  // then still closes one more (empty) item.
  bool after_comma = false;

  while (result.items.size() < wanted) {
    std::size_t number = result.items.size() + 1;
    if (in.peek() < 0 && !after_comma) break;

    RawItem item;
    item.line = in.line();
    item.column = in.column();
    while (is_blank(in.peek())) append_checked(item, in.get(), file_name, number);
    item.line = in.line();
    item.column = in.column();

    int c;
    if (in.peek() == '"') {
      item.quoted = true;
      append_checked(item, in.get(), file_name, number);
      for (;;) {
        c = in.get();
        if (c < 0) {
          throw item_failure(item, file_name, number, "unterminated_quote",
                             "The double quote that opens it is never closed.");
        }
        append_checked(item, c, file_name, number);
        if (c == '"') break;
        item.bytes += static_cast<char>(c);
      }
      for (;;) {
        c = in.get();
        if (c < 0 || c == ',' || is_line_end(c)) break;
        append_checked(item, c, file_name, number);
      }
    } else {
      std::size_t lead = item.as_written.size();
      for (;;) {
        c = in.get();
        if (c < 0 || c == ',' || is_line_end(c)) break;
        append_checked(item, c, file_name, number);
      }
      std::size_t end = item.as_written.size();
      while (end > lead && is_blank(static_cast<unsigned char>(item.as_written[end - 1]))) --end;
      item.bytes = item.as_written.substr(lead, end - lead);
    }

    if (is_line_end(c)) finish_line_end(in, c);
    after_comma = c == ',';
    result.items.push_back(std::move(item));
    if (c < 0) break;
  }
  return result;
}

SettingValue type_unquoted(const std::string& text) {
  if (text.empty()) return SettingValue();
  if (text == "#TRUE#") return SettingValue::make_boolean(true);
  if (text == "#FALSE#") return SettingValue::make_boolean(false);
  double n = 0;
  if (parse_decimal(text, n)) return SettingValue::make_number(n);
  return SettingValue::make_text(text);
}

SettingsItems type_items(ReadResult raw, const std::string& file_name, const Platform& platform) {
  SettingsItems out;
  out.file_name = file_name;

  bool all_utf8 = true;
  bool any_beyond_ascii = false;
  for (const RawItem& item : raw.items) {
    for (char c : item.as_written) any_beyond_ascii |= static_cast<unsigned char>(c) >= 0x80;
    if (is_valid_utf8(item.as_written)) continue;
    all_utf8 = false;
    if (raw.mark != ByteOrderMark::none) {
      const char* form = raw.mark == ByteOrderMark::utf8 ? "UTF-8" : "UTF-16";
      std::size_t number = static_cast<std::size_t>(&item - raw.items.data()) + 1;
      throw item_failure(item, file_name, number, "invalid_encoding",
                         std::string("It is not valid ") + form +
                             ", though the file begins with a " + form + " byte-order mark.");
    }
  }

  // Without a mark, text that is all valid UTF-8 and not plain ASCII is
  // taken as UTF-8: text in a legacy code page with letters beyond ASCII
  // is practically never valid UTF-8 by chance.
  bool legacy = raw.mark == ByteOrderMark::none && !all_utf8;
  switch (raw.mark) {
    case ByteOrderMark::utf8:
      out.encoding = "UTF-8 with a byte-order mark";
      break;
    case ByteOrderMark::utf16le:
      out.encoding = "UTF-16 little-endian";
      break;
    case ByteOrderMark::utf16be:
      out.encoding = "UTF-16 big-endian";
      break;
    case ByteOrderMark::none:
      out.encoding = any_beyond_ascii ? "UTF-8" : "ASCII";
      break;
  }

  for (RawItem& item : raw.items) {
    if (legacy) {
      Platform::LegacyText text = platform.decode_legacy_text(item.bytes);
      item.bytes = std::move(text.utf8);
      item.as_written = platform.decode_legacy_text(item.as_written).utf8;
      out.encoding = std::move(text.code_page);
    }
    out.values.push_back(item.quoted ? SettingValue::make_text(item.bytes)
                                     : type_unquoted(item.bytes));
  }
  out.raw = std::move(raw.items);
  return out;
}

SettingsItems read_settings_items(const std::string& path, std::size_t wanted,
                                  const Platform& platform) {
  OpenedFile opened = platform.open_input_file(path);
  if (const FileProblem* problem = std::get_if<FileProblem>(&opened)) {
    const char* code = problem->fault == FileFault::not_found          ? "no_settings_file"
                       : problem->fault == FileFault::folder_not_found ? "no_settings_folder"
                                                                       : "settings_unreadable";
    throw Failure(file_problem_message(settings_file_role, path, *problem), code);
  }
  InputFile& file = *std::get<std::unique_ptr<InputFile>>(opened);
  ByteSource source = [&](char* buffer, std::size_t size) { return file.read(buffer, size); };
  ReadResult raw = read_raw_items(source, wanted, path);
  if (std::string error = file.read_error(); !error.empty()) {
    throw Failure("The settings file " + quoted(path) + " cannot be read: " + error + ".",
                  "settings_unreadable");
  }
  return type_items(std::move(raw), path, platform);
}

}  // namespace splashlaunch
