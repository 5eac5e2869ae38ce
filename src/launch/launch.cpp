#include "launch/launch.h"

#include "app/failure.h"
#include "settings/keywords.h"

namespace splashlaunch {

namespace {

SettingValue text_value(const std::string& s) { return SettingValue::make_text(s); }

// Settings folders are shared between Windows and Linux: there a backslash
// in a name is the folder separator.
SettingValue native_name(const SettingValue& v, char separator) {
  if (separator == '\\' || v.kind() != SettingValue::Kind::text) return v;
  std::string t = v.text();
  for (char& c : t) {
    if (c == '\\') c = separator;
  }
  SettingValue out = SettingValue::make_text(std::move(t));
  out.set_origin(v.origin());
  return out;
}

// One step of the loose addition, with a message that names the item whose
// number made the step numeric and could not be added.
SettingValue join(const SettingValue& so_far, const SettingValue& piece) {
  using Kind = SettingValue::Kind;
  bool numeric = !(so_far.kind() == Kind::text && piece.kind() == Kind::text) &&
                 !so_far.is_empty() && !piece.is_empty();
  if (numeric) {
    for (const SettingValue* side : {&so_far, &piece}) {
      bool convertible = true;
      if (side->kind() == Kind::text) {
        const std::string& t = side->text();
        std::size_t b = t.find_first_not_of(" \t");
        std::size_t e = t.find_last_not_of(" \t");
        double ignored = 0;
        convertible = b != std::string::npos && parse_decimal(t.substr(b, e - b + 1), ignored);
      }
      if (!convertible) {
        const SettingValue& culprit = side == &so_far ? piece : so_far;
        std::string who = culprit.origin().empty() ? std::string("a value") : culprit.origin();
        throw Failure(who + ": " + culprit.describe() +
                      " is not text, so the launch must add it as a number to " + side->describe() +
                      ", which is not a number. Write the name in quotes.");
      }
    }
  }
  return loose_add(so_far, piece);
}

std::string file_of(const SettingValue& v) {
  const std::string& o = v.origin();
  std::size_t cut = o.rfind(" item ");
  return cut == std::string::npos ? std::string("the settings file") : quoted(o.substr(0, cut));
}

std::string describe_field(const char* name, int item, const SettingValue& v,
                           const char* expected) {
  return std::string("  ") + name + " (item " + std::to_string(item) + ") is " + v.describe() +
         "; expected " + expected + "\n";
}

[[noreturn]] void no_rule(const SplashSettings& s) {
  std::string msg = "Nothing can be launched: no launch rule matches the settings in " +
                    file_of(s.launch_mode) + ".\n";
  msg += describe_field("launch_mode", 48, s.launch_mode, "\"with shell\" or \"without shell\"");
  msg += describe_field("target_location", 44, s.target_location, "\"current\" or \"project\"");
  if (!s.launch_mode.is_keyword(keyword::without_shell)) {
    msg += describe_field("shell_program_location", 46, s.shell_program_location,
                          "\"current\" or \"project\"");
  }
  msg += "Keywords must match exactly, small letters included.";
  throw Failure(msg);
}

// A piece joined from the program's folder is one path. When the folder
// holds a blank it is quoted, so the command line neither splits it nor lets
// a shorter path ("C:\Program.exe") run in its place.
std::string folder_piece(const std::string& folder, bool is_program, const SettingValue& joined) {
  std::string piece = joined.to_text();
  if (folder.find_first_of(" \t") == std::string::npos) return piece;
  if (is_program) return "\"" + piece + "\"";
  return quote_argument(piece);
}

}  // namespace

LaunchRequest resolve_launch(const SplashSettings& s, const std::string& folder, char separator) {
  bool without_shell = s.launch_mode.is_keyword(keyword::without_shell);
  bool with_shell = s.launch_mode.is_keyword(keyword::with_shell);
  bool target_current = s.target_location.is_keyword(keyword::current);
  bool target_project = s.target_location.is_keyword(keyword::project);
  bool program_current = s.shell_program_location.is_keyword(keyword::current);
  bool program_project = s.shell_program_location.is_keyword(keyword::project);

  int rule = 0;
  if (without_shell && target_current)
    rule = 1;
  else if (without_shell && target_project)
    rule = 2;
  else if (with_shell && program_current && target_current)
    rule = 3;
  else if (with_shell && program_project && target_current)
    rule = 4;
  else if (with_shell && program_current && target_project)
    rule = 5;
  else if (with_shell && program_project && target_project)
    rule = 6;
  if (rule == 0) no_rule(s);

  LaunchRequest request;
  request.rule = rule;
  request.show_command = s.window_state.to_integer();

  SettingValue target = native_name(s.target_file, separator);
  SettingValue program = native_name(s.shell_program, separator);
  SettingValue folder_sep = text_value(folder + separator);

  if (rule == 1) {
    request.kind = LaunchRequest::Kind::shell_open;
    request.what = target.to_text();
    return request;
  }
  if (rule == 2) {
    request.kind = LaunchRequest::Kind::shell_open;
    request.what = join(folder_sep, target).to_text();
    return request;
  }

  request.kind = LaunchRequest::Kind::command_line;
  SettingValue line;
  if (rule == 3 || rule == 5) {
    line = program;
  } else {
    line = text_value(folder_piece(folder, true, join(folder_sep, program)));
  }
  line = join(line, text_value(" "));
  if (rule == 3 || rule == 4) {
    line = join(line, target);
  } else {
    line = join(line, text_value(folder_piece(folder, false, join(folder_sep, target))));
  }
  request.what = line.to_text();

  if (split_command_line(request.what).empty()) {
    throw Failure(s.shell_program.origin() + ": the command line " + quoted(request.what) +
                  " names no program to run.");
  }
  return request;
}

}  // namespace splashlaunch
