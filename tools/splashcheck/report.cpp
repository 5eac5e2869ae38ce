/*
 * Turns a finished CheckResult into output, as text for a reader or as JSON for a program. Both
 * writers walk the same parts in the same order: the launcher's place, its options, the screen,
 * the items, the launch plan, the splash, the replaced items and the findings. The text mostly
 * leaves out what is empty or at its default, where the JSON more often keeps the key with null or
 * an empty value. The helpers at the top measure and cut text by character for the columns.
 */
#include "report.h"

#include <algorithm>

#include "host.h"
#include "json_writer.h"

namespace splashlaunch::check {

namespace {

const char* severity_name(Severity s) { return s == Severity::error ? "error" : "warning"; }

// Column width by characters, not bytes, so UTF-8 text lines up.
std::size_t width_of(const std::string& s) {
  std::size_t n = 0;
  for (unsigned char c : s) {
    // A UTF-8 continuation byte has the form 10xxxxxx, so masking it with 0xC0 gives 0x80. The
    // other bytes start a character: "é" is C3 A9, of which C3 alone counts, giving 1.
    if ((c & 0xC0) != 0x80) ++n;
  }
  return n;
}

// Does not cut: text that already fills `width` gets no blank after it, which is why the item
// table asks for one more than its column.
std::string padded(std::string s, std::size_t width) {
  std::size_t w = width_of(s);
  if (w < width) s.append(width - w, ' ');
  return s;
}

// The ellipsis takes one of the `width` columns, so at 28 a text of 30 characters keeps 27.
// `width` must be at least 1, as the subtraction is unsigned.
std::string clipped(const std::string& s, std::size_t width) {
  if (width_of(s) <= width) return s;
  std::string out;
  std::size_t n = 0;
  for (unsigned char c : s) {
    // Counts at a lead byte and stops before copying it, so a character of several bytes is kept
    // whole or dropped whole.
    if ((c & 0xC0) != 0x80 && ++n > width - 1) break;
    out += static_cast<char>(c);
  }
  return out + "…";
}

// Launcher messages may run over several lines; each keeps the indent.
std::string indented(const std::string& text) {
  std::string out = "          ";
  for (char c : text) {
    out += c;
    if (c == '\n') out += "            ";
  }
  return out;
}

// Empty when there was no window to describe, and the caller then prints no splash line. The scene
// is in twips: at 15 a pixel, a width of 6000 reads as 400.
std::string splash_line(const CheckResult& r) {
  if (!r.outcome || !r.outcome->scene || !r.outcome->shown) return "";
  const Scene& s = *r.outcome->scene;
  double tpp = s.twips_per_pixel;
  return std::to_string(to_pixels(s.window.width, tpp)) + " x " +
         std::to_string(to_pixels(s.window.height, tpp)) + " pixels at " +
         std::to_string(to_pixels(s.window.left, tpp)) + ", " +
         std::to_string(to_pixels(s.window.top, tpp)) +
         (r.outcome->laid_out ? "" : " (not laid out)");
}

std::string launch_kind(const LaunchPlan& p) {
  return p.shell_open ? opener_words() : "run the command line";
}

// The file's name alone: the report's head gives its folder.
std::string leaf(const std::string& path) {
  std::size_t cut = path.find_last_of("/\\");
  return cut == std::string::npos ? path : path.substr(cut + 1);
}

// The options have three states: no value when the file was not taken, a value with an empty
// `file` when there is no file and the defaults stand, and a value naming the file it came from.
// Only the last counts as read.
bool options_read(const CheckResult& r) { return r.options && !r.options->file.empty(); }

std::string options_line(const CheckResult& r) {
  if (!r.options) return r.options_file + "  (not taken: see the findings)";
  if (r.options->file.empty()) return std::string("no ") + options_file_name + ": the defaults";
  return r.options->file + "  (" + r.options->encoding + ")";
}

}  // namespace

void write_text_report(std::ostream& out, const CheckResult& r) {
  if (r.located) {
    out << "Program:        " << r.base_path << "  (given as the " << r.located->given_as
        << ")\n";
    out << "Settings file:  " << r.settings_file;
    if (!r.encoding.empty()) {
      out << "  (" << r.encoding << ", " << r.item_count << " of 48 items)";
    }
    out << "\n";
    if (!r.options_file.empty()) out << "Options file:   " << options_line(r) << "\n";
  }
  out << "Screen:         " << r.screen.screen.width << " x " << r.screen.screen.height
      << " pixels at " << r.screen.dpi << " DPI\n";

  if (!r.items.empty()) {
    // The raw column holds its width through clipped(); a field name over 22 characters pushes the
    // rest of its row to the right.
    std::size_t field_w = 22, raw_w = 28, kind_w = 7;
    out << "\nItems\n";
    out << "  " << padded("#", 3) << padded("field", field_w + 1) << padded("as written", raw_w + 1)
        << padded("kind", kind_w + 1) << "used as\n";
    for (const ItemRow& row : r.items) {
      out << "  " << padded(std::to_string(row.number), 3) << padded(row.field, field_w + 1);
      if (!row.present) {
        out << "(missing)\n";
        continue;
      }
      out << padded(clipped(row.as_written, raw_w), raw_w + 1) << padded(row.kind, kind_w + 1)
          << row.used_as << "\n";
    }
  }

  const LaunchPlan& p = r.plan;
  // An unresolved plan drops the whole section here, while the JSON report writes null for it.
  if (p.resolved) {
    out << "\nLaunch\n";
    out << "  rule " << p.rule << ": " << launch_kind(p) << "\n";
    if (p.shell_open) {
      out << "  file:          " << p.what << "\n";
    } else {
      out << "  command line:  " << p.what << "\n";
      out << "  argv:         ";
      // The brackets show where each argument begins and ends, so that blanks inside one, or an
      // empty one, stay visible.
      for (const std::string& a : p.argv) out << " [" << a << "]";
      out << "\n";
    }
    out << "  window state:  show_command " << p.show_command << " (" << p.show_meaning << ")\n";
    out << "  when:          " << p.when << "\n";
    // Without the file the launch goes as the settings alone say, and the
    // plan reads as it always has.
    if (options_read(r) && !p.closes.empty()) out << "  closes:        " << p.closes << "\n";
    if (r.options && r.options->working_folder != LaunchOptions::WorkingFolder::as_started) {
      out << "  starts in:     " << p.starts_in << "\n";
    }
    if (r.options && r.options->second_start != LaunchOptions::SecondStart::allowed) {
      out << "  second start:  " << p.second_start << "\n";
    }
    for (const std::string& n : p.notes) out << "  note: " << n << "\n";
  }
  std::string splash = splash_line(r);
  if (!splash.empty()) out << "\nSplash: " << splash << "\n";
  if (!r.replaced_items.empty()) {
    out << "\n(The launcher stops at the first failure; to find the rest, the check went on with "
           "item";
    if (r.replaced_items.size() > 1) out << "s";
    for (std::size_t i = 0; i < r.replaced_items.size(); ++i) {
      out << (i ? ", " : " ") << r.replaced_items[i];
    }
    out << " replaced by a workable value.)\n";
  }

  out << "\nFindings\n";
  if (r.findings.empty()) out << "  none\n";
  for (const Finding& f : r.findings) {
    out << "  " << padded(severity_name(f.severity), 8);
    if (!f.file.empty()) out << leaf(f.file) << (f.line > 0 ? ", " : " ");
    if (f.line > 0) out << "line " << f.line << ", ";
    if (f.item > 0) out << "item " << f.item << " ";
    if (!f.field.empty()) out << f.field << " ";
    if (!f.value.empty()) out << f.value << " ";
    out << "[" << f.code << "]\n" << indented(f.message) << "\n";
    if (!f.hint.empty()) out << "          hint: " << f.hint << "\n";
  }
  int e = r.errors(), w = r.warnings();
  out << "\n" << e << (e == 1 ? " error, " : " errors, ") << w << (w == 1 ? " warning.\n" : " warnings.\n");
}

// Objects and arrays are opened and closed by hand, so each begin needs its end on every path
// through the conditions, and a key() needs one value, object or array after it.
void write_json_report(std::ostream& out, const CheckResult& r) {
  JsonWriter j(out);
  j.begin_object();
  j.field("version", SPLASHCHECK_VERSION);
  if (r.located) {
    j.field("program_folder", r.located->program.folder);
    j.field("program_name", r.located->program.name);
    j.field("given_as", r.located->given_as);
    j.field("base_path", r.base_path);
    j.field("settings_file", r.settings_file);
  }
  if (!r.encoding.empty()) j.field("encoding", r.encoding);
  j.field("item_count", r.item_count);
  if (!r.options_file.empty()) {
    j.key("options").begin_object();
    j.field("file", r.options_file);
    // A file with a mistake is there, though nothing of it is taken.
    j.field("present", !r.options || !r.options->file.empty());
    // With no file, `present` is false and `taken` true, for the defaults are in force. With a
    // mistake in the file it is the other way round.
    j.field("taken", r.options.has_value());
    if (options_read(r)) j.field("encoding", r.options->encoding);
    if (r.options) {
      const char* section = nullptr;
      for (const OptionKey& k : option_keys()) {
        // One object a section, opened when the section's name changes. The keys of a section must
        // therefore stand together in option_keys(), or its object would be opened twice. Making a
        // string of one side compares the text and not the pointers.
        if (!section || std::string(section) != k.section) {
          if (section) j.end_object();
          section = k.section;
          j.key(section).begin_object();
        }
        std::string value = option_value(*r.options, k);
        // A key without keywords takes a number and is written as one; std::stoll throws if the
        // value does not start with a number.
        if (k.keywords.empty()) {
          j.field(k.name, std::stoll(value));
        } else {
          j.field(k.name, value);
        }
      }
      if (section) j.end_object();
    }
    j.end_object();
  }
  j.key("screen").begin_object();
  j.field("width", r.screen.screen.width).field("height", r.screen.screen.height);
  j.field("dpi", static_cast<long long>(r.screen.dpi));
  j.end_object();

  j.key("items").begin_array();
  for (const ItemRow& row : r.items) {
    j.begin_object();
    j.field("number", row.number).field("field", row.field).field("present", row.present);
    if (row.present) {
      j.field("as_written", row.as_written).field("kind", row.kind);
      if (row.field != "ignored") j.field("used_as", row.used_as);
    }
    j.end_object();
  }
  j.end_array();

  const LaunchPlan& p = r.plan;
  j.key("launch");
  if (!p.resolved) {
    j.null();
  } else {
    j.begin_object();
    j.field("rule", p.rule);
    j.field("kind", p.shell_open ? "shell_open" : "command_line");
    // The key tells the kind too: "file" for a shell open, "command_line" otherwise, and "argv"
    // follows for the command line alone.
    j.field(p.shell_open ? "file" : "command_line", p.what);
    if (!p.shell_open) {
      j.key("argv").begin_array();
      for (const std::string& a : p.argv) j.value(a);
      j.end_array();
    }
    j.field("show_command", p.show_command).field("show_meaning", p.show_meaning);
    j.field("launch_tick", p.launch_tick).field("on_click", p.on_click).field("when", p.when);
    // Written whatever the options say, where the text report holds these back under its own
    // conditions.
    j.field("closes", p.closes).field("starts_in", p.starts_in);
    j.field("second_start", p.second_start);
    j.key("notes").begin_array();
    for (const std::string& n : p.notes) j.value(n);
    j.end_array();
    j.end_object();
  }

  if (r.outcome && r.outcome->scene && r.outcome->shown) {
    const Scene& s = *r.outcome->scene;
    double tpp = s.twips_per_pixel;
    j.key("splash").begin_object();
    j.field("laid_out", r.outcome->laid_out);
    j.field("left", to_pixels(s.window.left, tpp)).field("top", to_pixels(s.window.top, tpp));
    j.field("width", to_pixels(s.window.width, tpp)).field("height", to_pixels(s.window.height, tpp));
    j.end_object();
  }
  j.key("replaced_items").begin_array();
  for (int i : r.replaced_items) j.value(i);
  j.end_array();

  j.key("findings").begin_array();
  for (const Finding& f : r.findings) {
    j.begin_object();
    j.field("severity", severity_name(f.severity)).field("code", f.code);
    // The item is there for each finding, null when it belongs to none; file, line and hint are
    // left out when they have nothing to say.
    j.key("item");
    if (f.item > 0) j.value(f.item); else j.null();
    if (!f.file.empty()) j.field("file", f.file);
    if (f.line > 0) j.field("line", f.line);
    j.field("field", f.field).field("value", f.value).field("message", f.message);
    if (!f.hint.empty()) j.field("hint", f.hint);
    j.end_object();
  }
  j.end_array();
  j.field("errors", r.errors()).field("warnings", r.warnings());
  j.field("exit_status", r.exit_status());
  j.end_object();
}

}  // namespace splashlaunch::check
