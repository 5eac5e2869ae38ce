/*
 * Turns the bytes of an optional INI file into a LaunchOptions, starting from the defaults and
 * throwing a Failure at the first mistake. read_launch_options loads the file and hands it to
 * parse_launch_options, which decodes it, cuts it into lines and feeds them in order to a Parser.
 * The Parser remembers the current section and the keys already seen, and writes accepted values
 * straight into the result. The table in option_keys drives the matching, the ranges and the
 * hints, while Parser::set and option_value tie its entries to the fields of LaunchOptions by
 * name.
 */
#include "settings/launch_options.h"

#include <cctype>
#include <map>
#include <memory>
#include <optional>
#include <variant>

#include "app/failure.h"
#include "app/file_messages.h"
#include "settings/encoding.h"
#include "settings/splash_settings.h"
#include "settings/spelling.h"

namespace splashlaunch {

namespace {

// Line ends are not blanks here; parse_launch_options has cut them off before a line reaches the
// Parser.
bool is_blank(char c) { return c == ' ' || c == '\t'; }

std::string trimmed(std::string_view s) {
  std::size_t b = 0, e = s.size();
  while (b < e && is_blank(s[b])) ++b;
  while (e > b && is_blank(s[e - 1])) --e;
  return std::string(s.substr(b, e - b));
}

// How names and keywords are compared: small letters, one blank for a run.
std::string normal(const std::string& s) {
  std::string out;
  // Trimming first means the first character is not a blank, so out is not empty when out.back()
  // is read. "Working \t Folder" becomes "working folder".
  for (char c : trimmed(s)) {
    if (is_blank(c)) {
      if (out.back() != ' ') out += ' ';
    } else {
      out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
  }
  return out;
}

// The word of `words` that `written` was probably meant to be.
std::optional<std::string> near_word(const std::string& written,
                                     const std::vector<std::string>& words) {
  std::string f = folded(written);
  // Each looser test runs only after the stricter one has failed for the whole list, so an exact
  // folded match late in the list beats a near miss early in it.
  for (const std::string& w : words) {
    if (f == folded(w)) return w;
  }
  for (const std::string& w : words) {
    // Words under three letters are left out, since a single changed letter would make them match
    // almost anything.
    if (w.size() >= 3 && (one_letter_off(f, folded(w)) || letters_swapped(f, folded(w)))) return w;
  }
  // A word cut short or run on: "when window" for "when window shows".
  for (const std::string& w : words) {
    std::string fw = folded(w);
    // The prefix test goes both ways, for input that is too short or too long. An empty string is
    // a prefix of every word, so without the minimum of four characters an empty or tiny input
    // would get a suggestion.
    if (f.size() >= 4 && (fw.rfind(f, 0) == 0 || f.rfind(fw, 0) == 0)) return w;
  }
  return std::nullopt;
}

// "a, b or c"; "a, b and c" when all are meant.
std::string listed(const std::vector<std::string>& words, const char* quote_open,
                   const char* quote_close, const char* last = " or ") {
  std::string out;
  for (std::size_t i = 0; i < words.size(); ++i) {
    // The last word gets `last` in front instead of a comma: for three words, i = 1 adds ", " and
    // i = 2 adds " or ". A single word gets no separator.
    if (i > 0) out += i + 1 == words.size() ? last : ", ";
    out += quote_open + words[i] + quote_close;
  }
  return out;
}

// Only the previous entry is compared, so the keys of one section must stand together in
// option_keys; otherwise its name would be listed twice.
std::vector<std::string> sections() {
  std::vector<std::string> out;
  for (const OptionKey& k : option_keys()) {
    if (out.empty() || out.back() != k.section) out.push_back(k.section);
  }
  return out;
}

std::vector<std::string> keys_of(const std::string& section) {
  std::vector<std::string> out;
  for (const OptionKey& k : option_keys()) {
    if (section == k.section) out.push_back(k.name);
  }
  return out;
}

// Handles one file, line by line, and must see the lines in order: a key belongs to the last
// section line before it. It keeps references to the file name and the result, so both must
// outlive it.
class Parser {
 public:
  Parser(const std::string& file_name, LaunchOptions& out) : file_(file_name), out_(out) {}

  void line(int number, std::string_view text) {
    // Stored before anything can fail, because fail takes the line number from here.
    number_ = number;
    std::string t = trimmed(text);
    if (t.empty() || t[0] == ';' || t[0] == '#') return;
    if (t[0] == '[') return section(t);
    // The first = splits the line, so a value may itself contain one. Nothing cuts a comment off
    // after a value; a ; there is part of the value.
    std::size_t eq = t.find('=');
    if (eq == std::string::npos) {
      fail("ini_syntax", t,
           quoted(t) + " is neither a [section] line nor a key = value line.",
           "Write key = value under a [section], or begin a comment with ; or #.");
    }
    std::string key = trimmed(std::string_view(t).substr(0, eq));
    std::string value = trimmed(std::string_view(t).substr(eq + 1));
    // The length test keeps a lone quote from counting as both the opening and the closing one.
    // Blanks inside the quotes are kept at this point.
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
      value = value.substr(1, value.size() - 2);
    }
    entry(key, value);
  }

 private:
  // Does not return, so the checks that call it need no else branch. The zeros stand for the item
  // number and the column, which do not apply here; only the line is given.
  [[noreturn]] void fail(const char* code, const std::string& value, std::string message,
                         std::string hint) {
    throw Failure(FailureInfo{code, 0, value, file_, number_, 0, std::move(message),
                              std::move(hint)});
  }

  void section(const std::string& t) {
    std::size_t close = t.find(']');
    if (close == std::string::npos) {
      fail("ini_syntax", t, "The section name " + quoted(t) + " has no closing ].",
           "Write it as [launch].");
    }
    // A comment may follow the bracket: "[launch] ; note" passes, "[launch] start = x" does not.
    std::string rest = trimmed(std::string_view(t).substr(close + 1));
    if (!rest.empty() && rest[0] != ';' && rest[0] != '#') {
      fail("ini_syntax", t, "Text follows the section name: " + quoted(rest) + ".",
           "Put keys on lines of their own below it.");
    }
    std::string name = trimmed(std::string_view(t).substr(1, close - 1));
    std::vector<std::string> known = sections();
    for (const std::string& s : known) {
      // Only the written name is normalised, so section names in option_keys must already be in
      // small letters with single blanks. "[ LAUNCH ]" matches "launch".
      if (normal(name) == s) {
        section_ = s;
        return;
      }
    }
    std::string hint;
    if (auto meant = near_word(name, known)) hint = "Did you mean [" + *meant + "]? ";
    hint += std::string(known.size() == 1 ? "The section it takes is " : "Its sections are ") +
            listed(known, "[", "]", " and ") + ".";
    fail("ini_unknown_section", name, "[" + name + "] is not a section this file takes.", hint);
  }

  void entry(const std::string& key, const std::string& value) {
    // An empty section_ means that no section line has been accepted yet.
    if (section_.empty()) {
      fail("ini_no_section", value, "The key " + quoted(key) + " stands before any [section].",
           "Put it below the section it belongs to, such as [launch].");
    }
    const OptionKey* found = nullptr;
    for (const OptionKey& k : option_keys()) {
      if (section_ == k.section && normal(key) == k.name) found = &k;
    }
    if (!found) {
      std::vector<std::string> known = keys_of(section_);
      std::string hint;
      if (auto meant = near_word(key, known)) hint = "Did you mean " + quoted(*meant) + "? ";
      hint += "Its keys are " + listed(known, "", "", " and ") + ".";
      fail("ini_unknown_key", value, "[" + section_ + "] has no key " + quoted(key) + ".", hint);
    }
    // Keyed by the table entry rather than the spelling, so "Start" and "START" count as the same
    // key, also when [launch] is opened twice. When emplace finds the key present, it leaves the
    // first line number in place for the message.
    auto [seen, fresh] = seen_.emplace(found, number_);
    if (!fresh) {
      fail("ini_repeated_key", value,
           std::string(found->name) + " is given a second time; line " +
               std::to_string(seen->second) + " gave it already.",
           "Keep one of the two lines.");
    }
    set(*found, value);
  }

  void set(const OptionKey& key, const std::string& value) {
    const std::string what = std::string(key.name) + " = " + quoted(value);
    // An empty keyword list is what marks a key as a number.
    if (key.keywords.empty()) {
      std::size_t digits = 0;
      while (digits < value.size() && std::isdigit(static_cast<unsigned char>(value[digits])))
        ++digits;
      // Only digits pass, so "-5", "+5", "1.5" and an empty value all stop here, before the range
      // is looked at.
      if (value.empty() || digits != value.size()) {
        fail("ini_not_a_number", value, what + " is not a whole number.", option_hint(key));
      }
      // Zeros in front change nothing; past them, ten digits are past the
      // range either way and would not fit an int.
      std::size_t zeros = value.find_first_not_of('0');
      std::string significant = zeros == std::string::npos ? "0" : value.substr(zeros);
      // "0060" is reduced to "60" and accepted as 60; "000" becomes "0" and falls below the
      // minimum of 1. With ten or more significant digits n becomes key.max + 1, here 3601, so the
      // range check rejects it and std::stoll never sees it.
      long long n = significant.size() > 9 ? key.max + 1LL : std::stoll(significant);
      if (n < key.min || n > key.max) {
        fail("ini_out_of_range", value, what + " is out of range.", option_hint(key));
      }
      if (std::string(key.name) == "longest") out_.longest = static_cast<int>(n);
      return;
    }
    std::vector<std::string> words(key.keywords.begin(), key.keywords.end());
    std::size_t index = 0;
    while (index < words.size() && normal(value) != words[index]) ++index;
    if (index == words.size()) {
      std::string hint = option_hint(key);
      if (auto meant = near_word(value, words)) hint = "Did you mean " + quoted(*meant) + "? " + hint;
      fail("ini_unknown_keyword", value, what + " is not a value " + key.name + " takes.", hint);
    }
    std::string name = key.name;
    // The keyword's position is cast straight to the enum, so the enumerators must stand in the
    // same order as the keywords in option_keys: "with splash" is index 1 and so
    // Start::with_splash. A name without a branch here would be accepted but stored nowhere.
    if (name == "start") {
      out_.start = static_cast<LaunchOptions::Start>(index);
    } else if (name == "close") {
      out_.close = static_cast<LaunchOptions::Close>(index);
    } else if (name == "working folder") {
      out_.working_folder = static_cast<LaunchOptions::WorkingFolder>(index);
    } else if (name == "second start") {
      out_.second_start = static_cast<LaunchOptions::SecondStart>(index);
    }
  }

  const std::string& file_;
  LaunchOptions& out_;
  int number_ = 0;
  std::string section_;
  std::map<const OptionKey*, int> seen_;
};

// The file's text as UTF-8, by the settings file's rule.
std::string decoded(std::string_view bytes, const std::string& file_name,
                    const Platform& platform, std::string& encoding) {
  // substr stops at the end of the data, so a file shorter than the mark simply compares unequal.
  auto starts = [&](std::string_view mark) { return bytes.substr(0, mark.size()) == mark; };
  auto invalid = [&](const char* form) {
    return Failure(FailureInfo{"ini_invalid_encoding", 0, "", file_name, 0, 0,
                               std::string("It is not valid ") + form +
                                   ", though it begins with a " + form + " byte-order mark.",
                               "Save it again as UTF-8."});
  };
  // A byte-order mark is binding: if the rest does not fit it, the file is refused rather than
  // tried in another encoding. The mark itself is not passed on, as it would otherwise become part
  // of the first line.
  if (starts("\xEF\xBB\xBF")) {
    encoding = "UTF-8 with a byte-order mark";
    if (!is_valid_utf8(bytes.substr(3))) throw invalid("UTF-8");
    return std::string(bytes.substr(3));
  }
  if (starts("\xFF\xFE") || starts("\xFE\xFF")) {
    bool big = bytes[0] == '\xFE';
    encoding = big ? "UTF-16 big-endian" : "UTF-16 little-endian";
    std::string out;
    if (!utf16_to_utf8(bytes.substr(2), big, out)) throw invalid("UTF-16");
    return out;
  }
  if (is_valid_utf8(bytes)) {
    bool ascii = true;
    for (char c : bytes) ascii &= static_cast<unsigned char>(c) < 0x80;
    encoding = ascii ? "ASCII" : "UTF-8";
    return std::string(bytes);
  }
  // Reached only without a mark and with bytes that are not valid UTF-8; the platform then
  // supplies both the text and the name of its code page.
  Platform::LegacyText legacy = platform.decode_legacy_text(bytes);
  encoding = legacy.code_page;
  return legacy.utf8;
}

}  // namespace

// The table is built once and returned by reference, so the addresses of its entries stay valid;
// the Parser relies on that to recognise repeated keys. Names and keywords must be in the form
// normal() produces, or no input could match them.
const std::vector<OptionKey>& option_keys() {
  // clang-format off
  static const std::vector<OptionKey> keys = {
      {"launch", "start", {"after splash", "with splash"}, 0, 0, 0, "",
       "when the target is started: when the countdown ends, or as soon as the splash shows"},
      {"launch", "close", {"after duration", "when window shows"}, 0, 0, 0, "",
       "when the splash closes: when the countdown ends, or when the started program's window "
       "shows (not before the countdown ends)"},
      {"launch", "longest", {}, 1, 3600, 60, "seconds",
       "with \"when window shows\": the longest the splash waits after the start"},
      {"launch", "working folder", {"as started", "launcher", "target"}, 0, 0, 0, "",
       "the folder the target starts in: the launcher's current one, the launcher's own, or "
       "the started file's or program's"},
      {"launch", "second start", {"allowed", "brings the first forward"}, 0, 0, 0, "",
       "a start while the splash of this folder shows: another launch, or that splash brought "
       "to the front"},
  };
  // clang-format on
  return keys;
}

std::string option_hint(const OptionKey& key) {
  // For "longest" this gives "Write a whole number of seconds from 1 to 3600."
  if (key.keywords.empty()) {
    return "Write a whole number of " + std::string(key.unit) + " from " + std::to_string(key.min) +
           " to " + std::to_string(key.max) + ".";
  }
  return "Write " + listed({key.keywords.begin(), key.keywords.end()}, "\"", "\"") + ".";
}

// The reverse of Parser::set: the enum's value is the index of its keyword, so both depend on the
// same order. A keyword key without a line here would report its first keyword.
std::string option_value(const LaunchOptions& options, const OptionKey& key) {
  const std::string name = key.name;
  std::size_t index = 0;
  if (name == "longest") return std::to_string(options.longest);
  if (name == "start") index = static_cast<std::size_t>(options.start);
  if (name == "close") index = static_cast<std::size_t>(options.close);
  if (name == "working folder") index = static_cast<std::size_t>(options.working_folder);
  if (name == "second start") index = static_cast<std::size_t>(options.second_start);
  return key.keywords.at(index);
}

std::string options_file(const std::string& base_path, char separator) {
  return settings_folder(base_path) + separator + options_file_name;
}

LaunchOptions parse_launch_options(std::string_view bytes, const std::string& file_name,
                                   const Platform& platform) {
  LaunchOptions out;
  out.file = file_name;
  std::string text = decoded(bytes, file_name, platform, out.encoding);
  // Checked after decoding, because plain letters in UTF-16 contain zero bytes that are perfectly
  // valid there.
  if (text.find('\0') != std::string::npos) {
    throw Failure(FailureInfo{"ini_nul_byte", 0, "", file_name, 0, 0,
                              "It holds a NUL byte; splashlaunch.ini is plain text.",
                              "Save it again as text."});
  }
  Parser parser(file_name, out);
  int number = 1;
  std::size_t start = 0;
  // The <= lets an empty text, or one that ends in a line end, yield a last empty line, which the
  // Parser skips.
  while (start <= text.size()) {
    std::size_t end = text.find_first_of("\r\n", start);
    if (end == std::string::npos) end = text.size();
    parser.line(number++, std::string_view(text).substr(start, end - start));
    if (end == text.size()) break;
    // CR LF is stepped over as one line end, so the line numbers in messages stay right; a lone CR
    // or LF also ends a line.
    start = end + (text.compare(end, 2, "\r\n") == 0 ? 2 : 1);
  }
  return out;
}

LaunchOptions read_launch_options(const std::string& base_path, const Platform& platform) {
  std::string path = options_file(base_path, platform.path_separator());
  OpenedFile opened = platform.open_input_file(path);
  if (const FileProblem* problem = std::get_if<FileProblem>(&opened)) {
    // Only a missing file means defaults, and `file` then stays empty. Any other problem is
    // thrown, so existing options are not silently ignored.
    if (problem->fault == FileFault::not_found) return {};
    throw Failure(file_problem_message(options_file_role, path, *problem), "ini_unreadable");
  }
  InputFile& file = *std::get<std::unique_ptr<InputFile>>(opened);
  std::string bytes;
  char buffer[4096];
  while (std::size_t n = file.read(buffer, sizeof buffer)) {
    bytes.append(buffer, n);
    // Tested after each block, so an oversized file is given up at most one buffer past the limit;
    // exactly 64 KiB is still accepted.
    if (bytes.size() > max_options_bytes) {
      throw Failure(FailureInfo{"ini_too_long", 0, "", path, 0, 0,
                                "It is longer than " + std::to_string(max_options_bytes / 1024) +
                                    " KiB; splashlaunch.ini is a few lines of settings.",
                                "Check that the right file has this name."});
    }
  }
  // A read of zero bytes ends the loop on an error as well as at the end of the file. Asking here,
  // before parsing, keeps a half-read file from passing as complete.
  if (std::string error = file.read_error(); !error.empty()) {
    throw Failure("The options file " + quoted(path) + " cannot be read: " + error + ".",
                  "ini_unreadable");
  }
  return parse_launch_options(bytes, path, platform);
}

}  // namespace splashlaunch
