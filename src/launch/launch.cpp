/*
 * Turns the settings and the program's folder into one launch request: either a file to open or a
 * whole command line. The settings' keywords are looked up in a table of rules, and the row found
 * decides which pieces are used and whether each is joined to the folder. Pieces are put together
 * with the settings' loose addition, so a value that is a number rather than text can make a step
 * numeric or make it fail. A finished command line is split again to prove that it names a
 * program. Faults in the settings leave as a Failure built around the item to correct.
 */
#include "launch/launch.h"

#include "app/failure.h"
#include "settings/items.h"
#include "settings/keywords.h"

namespace splashlaunch {

namespace {

SettingValue text_value(const std::string& s) { return SettingValue::make_text(s); }

// Settings folders are shared between Windows and Linux: there a backslash
// in a name is the folder separator.
SettingValue native_name(const SettingValue& v, char separator) {
  // Only text can hold a backslash, and where the separator is itself a backslash there is nothing
  // to change.
  if (separator == '\\' || v.kind() != SettingValue::Kind::text) return v;
  std::string t = v.text();
  for (char& c : t) {
    if (c == '\\') c = separator;
  }
  SettingValue out = SettingValue::make_text(std::move(t));
  // The rebuilt text is a new value, so the origin is carried over: join may hand this copy to
  // value_failure as the item to blame.
  out.set_origin(v.origin());
  return out;
}

// One step of the loose addition, with a message that names the item whose
// number made the step numeric and could not be added.
SettingValue join(const SettingValue& so_far, const SettingValue& piece) {
  using Kind = SettingValue::Kind;
  // Two texts are simply put together and an empty side adds nothing, so neither case needs the
  // number check below.
  bool numeric = !(so_far.kind() == Kind::text && piece.kind() == Kind::text) &&
                 !so_far.is_empty() && !piece.is_empty();
  if (numeric) {
    for (const SettingValue* side : {&so_far, &piece}) {
      bool convertible = true;
      if (side->kind() == Kind::text) {
        const std::string& t = side->text();
        std::size_t b = t.find_first_not_of(" \t");
        // Blanks around a number are allowed: " 12 " gives b = 1 and e = 2, so "12" is parsed.
        // Text of blanks alone leaves b at npos, which stops the test before substr is reached.
        std::size_t e = t.find_last_not_of(" \t");
        double ignored = 0;
        convertible = b != std::string::npos && parse_decimal(t.substr(b, e - b + 1), ignored);
      }
      if (!convertible) {
        // The blame goes to the other side. A numeric step has at most one text side, so when that
        // text is no number, the value that is not text is what forced the addition.
        const SettingValue& culprit = side == &so_far ? piece : so_far;
        throw value_failure(culprit, "join_not_number",
                            culprit.describe() +
                                " is not text, so the launch must add it as a number to " +
                                side->describe() + ", which is not a number.",
                            "Write the name in double quotes.");
      }
    }
  }
  return loose_add(so_far, piece);
}

// One line of the no-rule message: the item, its value, what it takes.
std::string describe_item(const SettingValue& v, SettingValue SplashSettings::*member) {
  const ItemInfo& item = item_info(item_of(member));
  std::string line = std::string("  ") + item.field + " (item " + std::to_string(item.number) +
                     ") is " + v.describe() + "; expected " + keyword_list(item);
  if (v.kind() == SettingValue::Kind::text) {
    if (auto meant = near_keyword(item, v.text())) {
      line += " (did you mean " + quoted(*meant) + "?)";
    }
  }
  return line + "\n";
}

// Lists the items that the rules compare, and shell_program_location only when launch_mode is not
// without_shell, because the rules for that mode ignore it. The failure points at launch_mode's
// place in the settings.
[[noreturn]] void no_rule(const SplashSettings& s) {
  using S = SplashSettings;
  std::string msg = "Nothing can be launched: no launch rule matches the settings.\n";
  msg += describe_item(s.launch_mode, &S::launch_mode);
  msg += describe_item(s.target_location, &S::target_location);
  if (!s.launch_mode.is_keyword(keyword::without_shell)) {
    msg += describe_item(s.shell_program_location, &S::shell_program_location);
  }
  const ItemOrigin& o = s.launch_mode.origin();
  throw Failure(FailureInfo{"no_launch_rule", item_of(&S::launch_mode), s.launch_mode.describe(),
                            o.file, o.line, o.column, msg,
                            "Keywords must match exactly, small letters included."});
}

bool is_blank(char c) { return c == ' ' || c == '\t'; }

bool holds_blank(const std::string& s) { return s.find_first_of(" \t") != std::string::npos; }

// A target joined from the folder is one path, whatever holds the blank or
// the quote: the folder or the name.
std::string target_piece(const SettingValue& folder_sep, const SettingValue& target) {
  // Joining comes before quoting, so the folder "C:\My App\" and "a.txt" become the single
  // argument "C:\My App\a.txt" in one pair of quotes.
  return quote_argument(join(folder_sep, target).to_text());
}

// The program joined from the folder, found the way CreateProcess reads an
// unquoted program name but never outside the folder, so that no shorter
// path ("C:\Program.exe") can win and "viewer --fullscreen" keeps its
// argument. A program's name takes no escapes, so it is quoted for its
// blanks only.
std::string program_piece(const SettingValue& folder_sep, const SettingValue& shell_program,
                          const ProgramExists& program_exists) {
  const std::string head = folder_sep.text();
  // The join keeps the folder at the front, so cutting off head.size() characters leaves
  // shell_program as it was added. Going through join also gives a value that cannot be added its
  // usual message.
  const std::string written = join(folder_sep, shell_program).to_text().substr(head.size());
  std::size_t end = written.size();
  // Starts at 1 so that the bare folder is never tried as a program. For "my viewer --full" the
  // cuts are "my" at 2 and "my viewer" at 9; if only the second exists, end is 9 and " --full"
  // stays as the arguments. With no hit, the whole text is the program.
  for (std::size_t i = 1; i < written.size(); ++i) {
    if (is_blank(written[i]) && program_exists(head + written.substr(0, i))) {
      end = i;
      break;
    }
  }
  std::string program = head + written.substr(0, end);
  // Only the part taken as the program is checked, so quotes in the arguments after an accepted
  // cut pass through.
  if (program.find('"') != std::string::npos) {
    throw value_failure(shell_program, &SplashSettings::shell_program, "program_quoted",
                        "The program " + quoted(program) +
                            " holds a double quote, which the program's name in a command line "
                            "cannot carry.",
                        "Under \"project\" the launcher finds the program in its folder and "
                        "quotes it itself: write the name without quotes, then its arguments.");
  }
  return (holds_blank(program) ? "\"" + program + "\"" : program) + written.substr(end);
}

}  // namespace

const std::array<LaunchRule, 6> launch_rules = {{
    // rule, launch_mode, shell_program_location, target_location,
    //   what is started, with shell_program, with target_file
    {1, keyword::without_shell, nullptr, keyword::current,  //
     LaunchRequest::Kind::shell_open, Piece::none, Piece::as_written},
    {2, keyword::without_shell, nullptr, keyword::project,  //
     LaunchRequest::Kind::shell_open, Piece::none, Piece::from_folder},
    {3, keyword::with_shell, keyword::current, keyword::current,  //
     LaunchRequest::Kind::command_line, Piece::as_written, Piece::as_written},
    {4, keyword::with_shell, keyword::project, keyword::current,  //
     LaunchRequest::Kind::command_line, Piece::from_folder, Piece::as_written},
    {5, keyword::with_shell, keyword::current, keyword::project,  //
     LaunchRequest::Kind::command_line, Piece::as_written, Piece::from_folder},
    {6, keyword::with_shell, keyword::project, keyword::project,  //
     LaunchRequest::Kind::command_line, Piece::from_folder, Piece::from_folder},
}};

// Keywords must match exactly. For example, with_shell with project for the shell program and
// current for the target gives rule 4. The result points into the table, so the caller does not
// own it.
const LaunchRule* match_launch_rule(const SplashSettings& s) {
  for (const LaunchRule& rule : launch_rules) {
    if (s.launch_mode.is_keyword(rule.launch_mode) &&
        (rule.shell_program_location == nullptr ||
         s.shell_program_location.is_keyword(rule.shell_program_location)) &&
        s.target_location.is_keyword(rule.target_location)) {
      return &rule;
    }
  }
  return nullptr;
}

LaunchRequest resolve_launch(const SplashSettings& s, const std::string& folder, char separator,
                             const ProgramExists& program_exists) {
  const LaunchRule* rule = match_launch_rule(s);
  // no_rule always throws, so rule is not null from here on.
  if (rule == nullptr) no_rule(s);

  LaunchRequest request;
  request.rule = rule->number;
  request.kind = rule->kind;
  request.state = static_cast<WindowState>(s.window_state.to_integer());

  // The converted copies build the request, while the failures thrown directly below quote the
  // item as the user wrote it.
  SettingValue target = native_name(s.target_file, separator);
  SettingValue program = native_name(s.shell_program, separator);
  SettingValue folder_sep = text_value(folder + separator);

  if (rule->kind == LaunchRequest::Kind::shell_open) {
    // A file to open is one name and not a command line, so it gets no quotes and target_at stays
    // 0.
    request.what =
        rule->target == Piece::from_folder ? join(folder_sep, target).to_text() : target.to_text();
    return request;
  }

  // Under as_written this stays as it is, so the user's own quotes and arguments reach the command
  // line unchanged.
  SettingValue line = program;
  if (rule->program == Piece::from_folder) {
    // Joined to the folder, an empty name would make the folder itself the
    // program.
    if (program.to_text().find_first_not_of(" \t") == std::string::npos) {
      throw value_failure(s.shell_program, &SplashSettings::shell_program, "no_program",
                          s.shell_program.describe() + " names no program: rule " +
                              std::to_string(rule->number) +
                              " joins shell_program to the program's folder " + quoted(folder) +
                              ", and that would name the folder itself.",
                          "Write the name of the program in that folder, or set "
                          "shell_program_location to \"current\" for one on the search path.");
    }
    // Checked before program_piece, whose own quote failure would blame shell_program for a quote
    // that comes from the folder.
    if (folder.find('"') != std::string::npos) {
      throw value_failure(s.shell_program, &SplashSettings::shell_program, "folder_quoted",
                          "The program's folder " + quoted(folder) +
                              " holds a double quote. Rule " + std::to_string(rule->number) +
                              " joins shell_program to that folder, and the program's name in a "
                              "command line cannot carry a double quote.",
                          "Move the launcher to a folder whose name has none.");
    }
    line = text_value(program_piece(folder_sep, program, program_exists));
  }
  // A shell_program that is a number fails here, because a lone blank cannot be added to it as a
  // number.
  line = join(line, text_value(" "));
  // Measured before the target is added: after "viewer " the target begins at 7.
  request.target_at = line.to_text().size();
  // A target as written gets no quotes, so a name with blanks splits into several arguments unless
  // the setting quotes it. If the line so far reads as a number, as "12 " does, a target that is
  // the number 3 is added to it instead of following it.
  line =
      join(line, rule->target == Piece::from_folder ? text_value(target_piece(folder_sep, target))
                                                    : target);
  request.what = line.to_text();
  // A numeric join leaves no target piece of its own to point at.
  if (line.kind() != SettingValue::Kind::text) request.target_at = 0;

  // Testing the finished line catches an empty shell_program too, since the line then begins with
  // the joining blank. front() is valid because split_command_line always returns a program name,
  // even an empty one.
  if (split_command_line(request.what).front().empty()) {
    throw value_failure(s.shell_program, &SplashSettings::shell_program, "no_program",
                        s.shell_program.describe() + " names no program: the command line " +
                            quoted(request.what) +
                            " begins with a blank or with an empty name in quotes, and Windows "
                            "starts nothing for it.",
                        "Write the name or path of the program to run.");
  }
  return request;
}

}  // namespace splashlaunch

namespace splashlaunch {

// With a backslash as separator, "C:\x\a.txt" is cut at 4 and gives "C:\x", while "C:\a.txt" is
// cut at 2 after a colon and gives "C:\". A cut at 2 also guarantees that path[1] exists.
std::string folder_of(const std::string& path, char separator) {
  std::size_t cut = path.find_last_of(separator == '\\' ? "\\/" : "/");
  if (cut == std::string::npos) return {};
  // "/file" and "C:\file" lie in a root, which keeps its separator.
  bool root = cut == 0 || (separator == '\\' && cut == 2 && path[1] == ':');
  return path.substr(0, root ? cut + 1 : cut);
}

}  // namespace splashlaunch
