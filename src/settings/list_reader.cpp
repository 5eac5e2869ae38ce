#include "settings/list_reader.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>

#include "app/failure.h"
#include "settings/encoding.h"

namespace splashlaunch {

namespace {

// A pull reader over a ByteSource with one byte of look-ahead.
class Bytes {
 public:
  explicit Bytes(const ByteSource& source) : source_(source) {}

  // -1 at the end.
  int peek() {
    if (pending_pos_ < pending_.size()) return static_cast<unsigned char>(pending_[pending_pos_]);
    if (pos_ == len_ && !fill()) return -1;
    return static_cast<unsigned char>(buffer_[pos_]);
  }
  int get() {
    int c = peek();
    if (pending_pos_ < pending_.size()) {
      ++pending_pos_;
    } else if (c >= 0) {
      ++pos_;
    }
    return c;
  }
  // Gives back bytes just taken from the very start of the input.
  void unget(const std::string& bytes) {
    pending_ = bytes;
    pending_pos_ = 0;
  }

 private:
  bool fill() {
    if (done_) return false;
    len_ = source_(buffer_, sizeof buffer_);
    pos_ = 0;
    if (len_ == 0) done_ = true;
    return len_ > 0;
  }

  const ByteSource& source_;
  char buffer_[16 * 1024];
  std::size_t pos_ = 0;
  std::size_t len_ = 0;
  bool done_ = false;
  std::string pending_;
  std::size_t pending_pos_ = 0;
};

bool is_blank(int c) { return c == ' ' || c == '\t'; }
bool is_line_end(int c) { return c == '\r' || c == '\n'; }

// Consumes a line end whose first byte has been read: CR LF counts as one.
void finish_line_end(Bytes& in, int first) {
  if (first == '\r' && in.peek() == '\n') in.get();
}

std::string item_name(const std::string& file_name, std::size_t number) {
  return file_name + " item " + std::to_string(number);
}

void append_checked(RawItem& item, int c, const std::string& file_name, std::size_t number) {
  if (c == 0) {
    throw Failure(item_name(file_name, number) +
                  ": holds a NUL byte; a settings file is plain text");
  }
  if (item.as_written.size() >= max_item_bytes) {
    throw Failure(item_name(file_name, number) + ": is longer than " +
                  std::to_string(max_item_bytes / 1024) +
                  " KiB; a separator (comma or line end) is probably missing");
  }
  item.as_written += static_cast<char>(c);
}

}  // namespace

ReadResult read_raw_items(const ByteSource& source, std::size_t wanted,
                          const std::string& file_name) {
  ReadResult result;
  Bytes in(source);

  // Only a complete byte-order mark is skipped; a partial one is text.
  if (in.peek() == 0xEF) {
    std::string head(1, static_cast<char>(in.get()));
    if (in.peek() == 0xBB) {
      head += static_cast<char>(in.get());
      if (in.peek() == 0xBF) {
        in.get();
        head.clear();
        result.had_bom = true;
      }
    }
    in.unget(head);
  }

  // True when the previous item ended with a comma: the end of the input
  // then still closes one more (empty) item.
  bool after_comma = false;

  while (result.items.size() < wanted) {
    std::size_t number = result.items.size() + 1;
    if (in.peek() < 0 && !after_comma) break;

    RawItem item;
    while (is_blank(in.peek())) append_checked(item, in.get(), file_name, number);

    int c;
    if (in.peek() == '"') {
      item.quoted = true;
      append_checked(item, in.get(), file_name, number);
      for (;;) {
        c = in.get();
        if (c < 0) {
          throw Failure(item_name(file_name, number) +
                        ": the double quote that opens it is never closed");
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
  for (const RawItem& item : raw.items) {
    if (!is_valid_utf8(item.bytes)) {
      all_utf8 = false;
      if (raw.had_bom) {
        std::size_t number = static_cast<std::size_t>(&item - raw.items.data()) + 1;
        throw Failure(item_name(file_name, number) +
                      ": is not valid UTF-8, though the file begins with a UTF-8 byte-order mark");
      }
    }
  }

  enum class Decode { utf8, cp1252, ansi } decode;
  if (raw.had_bom) {
    decode = Decode::utf8;
  } else if (platform.settings_encoding() == SettingsEncoding::ansi_code_page) {
    decode = Decode::ansi;
  } else {
    decode = all_utf8 ? Decode::utf8 : Decode::cp1252;
  }
  out.encoding = decode == Decode::utf8     ? "UTF-8"
                 : decode == Decode::cp1252 ? "Windows-1252"
                                            : "ANSI code page";

  for (RawItem& item : raw.items) {
    if (decode == Decode::cp1252) {
      item.bytes = windows_1252_to_utf8(item.bytes);
      item.as_written = windows_1252_to_utf8(item.as_written);
    } else if (decode == Decode::ansi) {
      item.bytes = platform.ansi_to_utf8(item.bytes);
      item.as_written = platform.ansi_to_utf8(item.as_written);
    }
    out.values.push_back(item.quoted ? SettingValue::make_text(item.bytes)
                                     : type_unquoted(item.bytes));
  }
  out.raw = std::move(raw.items);
  return out;
}

namespace {

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};

std::filesystem::path native_path(const std::string& utf8) {
  return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

// stdio rather than a file stream: the Linux program links the C++ library
// in, and file streams bring its locale machinery along. The path is wide
// on Windows, where only the wide call opens every name.
std::FILE* open_for_reading(const std::filesystem::path& p) {
#ifdef _WIN32
  return _wfopen(p.c_str(), L"rb");
#else
  return std::fopen(p.c_str(), "rb");
#endif
}

}  // namespace

SettingsItems read_settings_items(const std::string& path, std::size_t wanted,
                                  const Platform& platform) {
  std::filesystem::path p = native_path(path);
  std::error_code ec;
  auto status = std::filesystem::status(p, ec);
  if (!std::filesystem::exists(status)) {
    std::filesystem::path folder = p.parent_path();
    if (!std::filesystem::is_directory(folder, ec)) {
      // One u8string: begin() and end() of two temporaries are no range.
      std::u8string folder_name = folder.u8string();
      throw Failure("The settings folder " +
                    quoted(std::string(folder_name.begin(), folder_name.end())) +
                    " does not exist, so its settings file " + quoted(path) + " cannot be read.");
    }
    throw Failure("The settings file " + quoted(path) + " does not exist.");
  }
  if (std::filesystem::is_directory(status)) {
    throw Failure("The settings file " + quoted(path) + " is a folder, not a file.");
  }

  std::unique_ptr<std::FILE, FileCloser> file(open_for_reading(p));
  if (!file) {
    throw Failure("The settings file " + quoted(path) +
                  " cannot be opened: " + std::strerror(errno) + ".");
  }
  bool read_error = false;
  ByteSource source = [&](char* buffer, std::size_t size) -> std::size_t {
    std::size_t got = std::fread(buffer, 1, size, file.get());
    if (got < size && std::ferror(file.get())) read_error = true;
    return got;
  };
  ReadResult raw = read_raw_items(source, wanted, path);
  if (read_error) {
    throw Failure("The settings file " + quoted(path) + " cannot be read: " + std::strerror(errno) +
                  ".");
  }
  return type_items(std::move(raw), path, platform);
}

}  // namespace splashlaunch
