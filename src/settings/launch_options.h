// splashlaunch.ini: what the settings file cannot say, in an optional file
// beside it. INI as Windows users know it:
//
//   ; a comment, and so is a line that begins with #
//   [launch]
//   start = with splash
//   close = when window shows
//
// Sections, keys and keywords are matched without regard to letter case,
// and runs of blanks inside them count as one. A value may stand in double
// quotes, which are dropped. The file is read in the settings file's
// encodings: a UTF-8 or UTF-16 byte-order mark decides, else UTF-8 when all
// of it is valid UTF-8, else the platform's legacy code page.
//
// Without the file every value is its default, and the program runs as the
// settings file alone says. Anything the reader does not know is a failure
// naming the file, the line, the key and the value.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/platform.h"

namespace splashlaunch {

struct LaunchOptions {
  // When the target is started: when the countdown has run out, or as
  // soon as the splash's first complete frame is on screen.
  enum class Start { after_splash, with_splash };
  // When the splash closes: when the countdown has run out, or when a
  // window of the started program shows (the countdown run out first,
  // `longest` seconds after the start at the latest).
  enum class Close { after_duration, when_window_shows };
  // The folder the target starts in: the launcher's current folder, the
  // launcher's own folder, or the folder of the file or program started.
  enum class WorkingFolder { as_started, launcher, target };
  // What a second start of the same settings folder does while the first
  // shows its splash.
  enum class SecondStart { allowed, brings_first_forward };

  Start start = Start::after_splash;
  Close close = Close::after_duration;
  int longest = 60;  // seconds
  WorkingFolder working_folder = WorkingFolder::as_started;
  SecondStart second_start = SecondStart::allowed;

  std::string file;      // the file read; empty when there is none
  std::string encoding;  // as SettingsItems::encoding says it

  // Whether the splash stays once the target has started.
  bool splash_outlasts_start() const {
    return start == Start::with_splash || close == Close::when_window_shows;
  }
};

// One key of the file: its section, its name as written in the file, and
// the keywords it takes (the first is the default) or its range.
struct OptionKey {
  const char* section;
  const char* name;
  std::vector<const char*> keywords;  // empty for a number
  int min = 0;
  int max = 0;
  int default_number = 0;
  const char* unit = "";
  const char* about = "";  // one line: what the key is for
};

// Every key, in the order a new file lists them.
const std::vector<OptionKey>& option_keys();

// The value `key` has in `options` as the file writes it: "with splash",
// "60".
std::string option_value(const LaunchOptions& options, const OptionKey& key);

// What `key` takes, as a mistake's hint says it: "Write "after splash" or
// "with splash"."
std::string option_hint(const OptionKey& key);

// The file's name, and its path beside the settings file of base_path.
inline constexpr const char* options_file_name = "splashlaunch.ini";
std::string options_file(const std::string& base_path, char separator);

// Reads the options from the file's bytes. `file_name` names it in
// messages. Throws Failure for anything it does not take.
LaunchOptions parse_launch_options(std::string_view bytes, const std::string& file_name,
                                   const Platform& platform);

// Reads base_path's splashlaunch.ini; the defaults when there is none.
// Throws Failure when it is there but cannot be read, or holds a mistake.
LaunchOptions read_launch_options(const std::string& base_path, const Platform& platform);

// Files longer than this are no settings a person wrote.
inline constexpr std::size_t max_options_bytes = 64 * 1024;

}  // namespace splashlaunch
