/*
 * Plans a new launcher folder: settings, launch options, a placeholder picture, and where asked
 * for a readme and a copy of the launcher. plan_new_folder() leads: it resolves the name, turns
 * the options into item values, writes these out as settings text and collects each file with its
 * path and contents, without writing any of them itself. With a caption the settings text is first
 * played through the simulator to measure how many lines it needs, and is made again if one is not
 * enough.
 */
#include "template.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <system_error>

#include "app/failure.h"
#include "host.h"
#include "launcher_program.h"
#include "new_folder.h"
#include "preview.h"
#include "settings/items.h"
#include "settings/keywords.h"
#include "settings/launch_options.h"
#include "settings/list_reader.h"
#include "settings/splash_settings.h"
#include "simulate.h"

namespace splashlaunch::check {

namespace fs = std::filesystem;
using S = SplashSettings;

namespace {

const char* const crlf = "\r\n";

// Colours of the examples: a warm accent line, a blue bar (0x00BBGGRR).
constexpr double accent_colour = 6214644;
// 16099647 is 0xF5A93F, which in this byte order is blue F5, green A9 and red 3F.
constexpr double progress_colour = 16099647;

// The cast matters where char is signed: a byte from 0x80 up would be negative there and pass as
// ASCII.
bool is_ascii(const std::string& s) {
  return std::all_of(s.begin(), s.end(),
                     [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// As it stands in the file: text in double quotes, numbers plainly,
// Booleans with their hashes.
std::string written(const SettingValue& v) {
  switch (v.kind()) {
    case SettingValue::Kind::empty:
      return "";
    case SettingValue::Kind::boolean:
      return v.boolean() ? "#TRUE#" : "#FALSE#";
    case SettingValue::Kind::number:
      return format_number(v.number());
    case SettingValue::Kind::text:
      return "\"" + v.text() + "\"";
  }
  return "";
}

// The label an item stands under: the field of the item after it.
std::string label_for(int value_item) {
  const ItemInfo& item = item_info(value_item);
  return item.used() ? std::string(item.field) + ":" : "(not used):";
}

// A caption shows as written: '&' would underline the next letter.
std::string shown_as_written(const std::string& text) {
  // "Salt & Pepper" becomes "Salt && Pepper", which shows as a single '&'.
  std::string out;
  for (char c : text) {
    out += c;
    if (c == '&') out += '&';
  }
  return out;
}

// The host's is_absolute() knows its own system's forms, so the others are tested by hand: a
// leading slash or backslash, a colon as second character, and "://" for an address. "D:\a.txt"
// counts as absolute on each host, "docs/a.txt" on none.
bool absolute_anywhere(const std::string& name) {
  // A Windows name is absolute on Linux's terms too for the launcher's
  // purpose: it is used as written.
  return utf8_path(name).is_absolute() || name.rfind('/', 0) == 0 || name.rfind('\\', 0) == 0 ||
         (name.size() >= 2 && name[1] == ':') || name.find("://") != std::string::npos;
}

bool has_folder(const std::string& name) {
  return name.find('/') != std::string::npos || name.find('\\') != std::string::npos;
}

// Five by seven dots for the digits and the "x" of "480 x 300".
const char* glyph(char c) {
  // Each string holds 35 marks, five to a row from the top row down, so the dot at column gx of
  // row gy is at gy * 5 + gx. A character not listed, such as the blank, gets an empty cell.
  switch (c) {
    case '0':
      return "01110100011001110101110011000101110";
    case '1':
      return "00100011000010000100001000010001110";
    case '2':
      return "01110100010000100010001000100011111";
    case '3':
      return "11111000100010000010000011000101110";
    case '4':
      return "00010001100101010010111110001000010";
    case '5':
      return "11111100001111000001000011000101110";
    case '6':
      return "00110010001000011110100011000101110";
    case '7':
      return "11111000010001000100010000100001000";
    case '8':
      return "01110100011000101110100011000101110";
    case '9':
      return "01110100011000101111000010001001100";
    case 'x':
      return "00000000001000101010001000101010001";
    default:
      return "00000000000000000000000000000000000";
  }
}

}  // namespace

std::string NewLauncher::content_folder() const { return path(stem + " content"); }

std::string NewLauncher::path(const std::string& leaf) const {
  return utf8_name(utf8_path(folder) / utf8_path(leaf));
}

// Splits DIR/NAME into an absolute folder, the name as given and the stem that launcher_name()
// makes of it. A path ending in a separator has no file name and is refused, as are "." and "..".
NewLauncher new_launcher(const std::string& program) {
  fs::path given = utf8_path(program);
  std::string name = utf8_name(given.filename());
  if (name.empty() || name == "." || name == "..") {
    throw UsageError("--new wants DIR/NAME, the launcher to make, not '" + program + "'");
  }
  // The stem goes between double quotes in the settings file as it stands, and a quote within it
  // would end the string early.
  if (name.find('"') != std::string::npos) {
    throw UsageError("--new: a launcher's name cannot hold a double quote");
  }
  std::error_code ec;
  // Normalising works on the text alone, so the folder need not exist yet: "a/../b/Tool" gives the
  // folder "b" under the current directory.
  fs::path folder = fs::absolute(given, ec).lexically_normal().parent_path();
  if (ec) throw UsageError("--new: '" + program + "' cannot be made an absolute path");
  NewLauncher l;
  l.folder = utf8_name(folder);
  l.name = name;
  l.stem = launcher_name(name, running_on_windows);
  return l;
}

// Maps item numbers to values, with item_of() finding the number from the settings field. Items
// left unset here are written as empty text by template_settings().
std::map<int, SettingValue> template_values(const NewFolderOptions& o, const NewLauncher& l,
                                            int caption_lines) {
  std::map<int, SettingValue> v;
  auto set = [&](SettingValue S::*field, SettingValue value) { v[item_of(field)] = value; };
  auto text = [](const std::string& t) { return SettingValue::make_text(t); };
  auto number = [](double n) { return SettingValue::make_number(n); };
  auto boolean = [](bool b) { return SettingValue::make_boolean(b); };

  // A relative target is looked for from the launcher's own folder, an absolute one is used as
  // written.
  std::string file = o.open.value_or("readme.txt");
  set(&S::target_file, text(file));
  set(&S::target_location, text(absolute_anywhere(file) ? keyword::current : keyword::project));
  if (o.run) {
    // A program shipped beside the launcher is found there; any other name
    // as the system finds programs.
    std::error_code ec;
    // A name with a folder in it counts as beside the launcher without a look at the disk; a bare
    // name does so only if that file is there already. The error code keeps a failed look from
    // throwing, and it then counts as not beside.
    bool beside = !absolute_anywhere(*o.run) &&
                  (has_folder(*o.run) || fs::is_regular_file(utf8_path(l.path(*o.run)), ec));
    set(&S::shell_program, text(*o.run));
    set(&S::shell_program_location, text(beside ? keyword::project : keyword::current));
    set(&S::launch_mode, text(keyword::with_shell));
  } else {
    set(&S::shell_program, text(""));
    set(&S::shell_program_location, text(keyword::current));
    set(&S::launch_mode, text(keyword::without_shell));
  }
  set(&S::window_state, text(keyword::normal));
  set(&S::show_splash, boolean(true));
  set(&S::splash_width, number(o.width));
  set(&S::splash_height, number(o.height));
  set(&S::horizontal_position, text(keyword::center));
  set(&S::vertical_position, text(keyword::center));
  set(&S::duration, number(o.duration));
  set(&S::click_launches, boolean(true));
  set(&S::stretch_picture, boolean(true));
  // The text bar's items are filled in even when it is off, so that
  // turning it on gives a working bar.
  set(&S::show_text_bar, boolean(o.caption.has_value()));
  set(&S::text_bar_caption, text(o.caption ? shown_as_written(*o.caption) : "Starting " + l.stem));
  set(&S::text_bar_lines, number(std::max(1, caption_lines)));
  set(&S::text_alignment, text(keyword::center));
  set(&S::text_bar_line_color, number(accent_colour));
  set(&S::show_progress_bar, boolean(o.progress_bar));
  set(&S::progress_bar_height, number(8));
  set(&S::progress_color, number(progress_colour));
  return v;
}

std::string template_settings(const std::string& title, const std::map<int, SettingValue>& values) {
  auto value = [&](int item) {
    // An item without a value still gets its place as empty text, because items are known by
    // position and a gap would shift those after it.
    auto it = values.find(item);
    return it != values.end() ? written(it->second) : std::string("\"\"");
  };
  // Appended piece by piece: GCC 12 sees a false overlap in
  // "\"" + text + ... when it inlines the concatenations (-Wrestrict).
  std::string out = "\"splashlaunch settings\",\"";
  out += title;
  out += '"';
  out += crlf;
  // The title line holds items 1 and 2. Each further line holds a label at an odd number and its
  // value at the next even one, so the loop goes by value items: 4 comes with label 3, 6 with
  // label 5.
  for (int item = 4; item <= settings_item_count; item += 2) {
    out += '"';
    out += label_for(item);
    out += "\",";
    out += value(item);
    out += crlf;
  }
  // The byte order mark marks the text as UTF-8 and is added when something in it goes beyond
  // ASCII. The test comes last because the title and any value can bring such characters in.
  if (!is_ascii(out)) out.insert(0, "\xEF\xBB\xBF");
  return out;
}

std::string template_options() {
  std::string out;
  out += "; splashlaunch.ini: how the launch goes, beyond what QRS.dat says.";
  out += crlf;
  out += "; Each key stands at its default; take away the \"; \" before one to change it.";
  out += crlf;
  const char* section = nullptr;
  // The heading is written when the section changes, so this too relies on option_keys() keeping
  // each section's keys together.
  for (const OptionKey& key : option_keys()) {
    if (!section || std::string(section) != key.section) {
      section = key.section;
      out += crlf;
      out += '[';
      out += section;
      out += ']';
      out += crlf;
    }
    out += crlf;
    out += "; ";
    out += key.about;
    out += ". ";
    out += option_hint(key);
    out += crlf;
    out += "; ";
    out += key.name;
    out += " = ";
    // Taken from default-made LaunchOptions, so the file shows the defaults the program really
    // has.
    out += option_value(LaunchOptions{}, key);
    out += crlf;
  }
  return out;
}

// Measures the caption by reading the settings text back through the launcher's own reader and
// painter, so the answer fits the file that is to be written. The screen is the default one, 1920
// x 1080 at 96 DPI.
int caption_lines_needed(const std::string& settings, const NewLauncher& l) {
  CheckSetup setup{ProgramLocation{l.folder, l.stem}, ScreenSetup{}};
  NullPlatform platform(host_platform());
  set_up(platform, setup);
  std::size_t at = 0;
  // Hands the text out in pieces of the size asked for, with `at` keeping the place between calls.
  // At the end the rest is 0, and so is the count returned.
  ByteSource source = [&](char* buffer, std::size_t size) {
    std::size_t n = std::min(size, settings.size() - at);
    std::memcpy(buffer, settings.data() + at, n);
    at += n;
    return n;
  };
  SettingsItems items =
      type_items(read_raw_items(source, settings_item_count, "QRS.dat"), "QRS.dat", platform);
  Outcome o = play(setup, settings_from_items(items));
  if (!o.scene || !o.scene->at(ElementId::tekst_bar_text).visible) return 1;
  CaptionFit fit = measure_caption(*o.scene);
  // A caption that fits keeps one line. Otherwise the measured count is used: ink 40 pixels deep
  // at 15 twips is 600 twips, and 600 / 255 rounds up to 3 lines.
  return fit.needed_pixels > fit.available_pixels ? std::max(1, fit.lines_needed) : 1;
}

std::string template_readme(const NewFolderOptions& o, const NewLauncher& l) {
  std::string settings = "\"" + l.stem + " content\"";
  std::string lines[] = {
      l.stem + " (a splashlaunch launcher)",
      "",
      o.run ? "This file is what the launcher hands to " + *o.run + " once its splash has shown"
            : "This file is what the launcher opens once its splash has shown",
      "for " + std::to_string(o.duration) + (o.duration == 1 ? " second" : " seconds") +
          ", or at once when you click the splash. Put your own",
      "file in its place, or name another in " + settings + "/QRS.dat",
      "(target_file, item 4).",
      "",
      "The splash picture is " + settings + "/splash.jpg, a placeholder of " +
          std::to_string(o.width) + " x " + std::to_string(o.height),
      "pixels: replace it with your own picture, a JPEG or a PNG of that size.",
      "",
      "To start the program with the splash, or keep the splash until its",
      "window shows, see " + settings + "/splashlaunch.ini.",
      "",
      "Check the folder after each change:  splashcheck \"" + l.path(l.name) + "\"",
  };
  std::string out;
  for (const std::string& line : lines) out += line + crlf;
  return out;
}

RgbImage placeholder_picture(int width, int height) {
  RgbImage image;
  image.width = width;
  image.height = height;
  // Three bytes a pixel, rows from the top without padding. The cast comes first so that the
  // product is worked out in size_t and not in int.
  image.rgb.resize(static_cast<std::size_t>(width) * height * 3);
  // Slate blue at the top to a lighter grey-blue at the bottom.
  const int top[3] = {0x2B, 0x3A, 0x4F}, bottom[3] = {0x6A, 0x80, 0x96};
  for (int y = 0; y < height; ++y) {
    // Runs from 0 in the top row to 1 in the bottom one; a picture one row high would otherwise
    // divide by zero.
    double t = height > 1 ? double(y) / (height - 1) : 0;
    unsigned char* row = image.rgb.data() + static_cast<std::size_t>(y) * width * 3;
    for (int x = 0; x < width; ++x) {
      for (int c = 0; c < 3; ++c) {
        // Adding 0.5 makes the cut to a whole number round to the nearest: halfway down, red is 43
        // + 63 * 0.5 + 0.5 = 75.
        row[x * 3 + c] = static_cast<unsigned char>(top[c] + (bottom[c] - top[c]) * t + 0.5);
      }
    }
  }
  // The size, as large as a third of the height and four fifths of the
  // width allow; each dot a square of `scale` pixels.
  std::string label = std::to_string(width) + " x " + std::to_string(height);
  // Each character takes five columns and a gap, less the gap after the last. "480 x 300" has 9
  // characters, so 53 cells; the height allows 300 / 3 / 7 = 14 and the width 384 / 53 = 7, so the
  // scale is 7.
  int cells = static_cast<int>(label.size()) * 6 - 1;
  int scale = std::min(height / 3 / 7, width * 4 / 5 / cells);
  // Too small for even one pixel a dot, so the picture stays a plain gradient.
  if (scale < 1) return image;
  int left = (width - cells * scale) / 2, upper = (height - 7 * scale) / 2;
  for (std::size_t i = 0; i < label.size(); ++i) {
    const char* dots = glyph(label[i]);
    for (int gy = 0; gy < 7; ++gy) {
      for (int gx = 0; gx < 5; ++gx) {
        if (dots[gy * 5 + gx] != '1') continue;
        // Paints one dot as a square of `scale` by `scale` pixels. No bounds are tested here: the
        // limits on the scale keep the centred label inside the picture.
        for (int dy = 0; dy < scale; ++dy) {
          int y = upper + gy * scale + dy;
          unsigned char* p = image.rgb.data() + (static_cast<std::size_t>(y) * width + left +
                                                 (static_cast<int>(i) * 6 + gx) * scale) *
                                                    3;
          for (int dx = 0; dx < scale; ++dx, p += 3) p[0] = 0xE8, p[1] = 0xEE, p[2] = 0xF4;
        }
      }
    }
  }
  return image;
}

NewFolder plan_new_folder(const NewFolderOptions& o) {
  NewFolder f;
  f.launcher = new_launcher(o.program);
  const NewLauncher& l = f.launcher;
  std::string settings = template_settings(l.stem, template_values(o, l));
  if (o.caption) {
    // The line count is itself one of the settings, so the text has to be made once before it can
    // be measured. That first text stands unless more than one line is needed.
    int lines = caption_lines_needed(settings, l);
    if (lines > 1) settings = template_settings(l.stem, template_values(o, l, lines));
  }
  std::string content = l.content_folder();
  // Each entry gives the path, the contents, a file to copy from instead, and a description for
  // people.
  f.files.push_back({utf8_name(utf8_path(content) / "QRS.dat"), settings, "", "the settings"});
  f.files.push_back({utf8_name(utf8_path(content) / options_file_name), template_options(), "",
                     "the launch options, each at its default"});
  f.files.push_back({utf8_name(utf8_path(content) / "splash.jpg"),
                     jpeg_bytes(placeholder_picture(o.width, o.height)), "",
                     "a placeholder picture of " + std::to_string(o.width) + " x " +
                         std::to_string(o.height) + " pixels"});
  // The readme is the default target, so it is left out when the caller names something else to
  // open.
  if (!o.open) {
    f.files.push_back({l.path("readme.txt"), template_readme(o, l), "",
                       o.run ? "what " + *o.run + " is started with" : "what the launcher opens"});
  }
  if (o.copy_launcher) {
    std::optional<std::string> program = o.launcher;
    // A path given by the caller goes before the search; if neither yields a program, the whole
    // plan fails.
    if (!program) program = find_launcher_program();
    if (!program) {
      throw Failure(
          "--copy-launcher: no splashlaunch program beside splashcheck, nor one the "
          "system finds; name it with --copy-launcher=PATH.");
    }
    std::error_code ec;
    // A missing file also gives false here, so it ends in the same message as a folder would.
    if (!fs::is_regular_file(utf8_path(*program), ec)) {
      throw Failure("--copy-launcher: " + splashlaunch::quoted(*program) +
                    " is not a program file.");
    }
    // The contents stay empty, and the third value names the program to copy.
    f.files.push_back(
        {l.path(launcher_file_name(l.name)), "", *program, "the launcher, a copy of " + *program});
  }
  return f;
}

}  // namespace splashlaunch::check
