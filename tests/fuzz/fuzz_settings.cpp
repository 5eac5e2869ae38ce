// Fuzzes everything a settings file reaches: the reader, the typing of
// items in every encoding, every SettingValue operation, read_settings and
// the launch rules, the command-line quoting and splitting, and the whole
// start sequence with its countdown on a platform without a window.
//
// A Failure is the program telling the user what is wrong: expected. A
// crash, undefined behaviour, a leak, any other exception, a hang, or a
// broken property checked below is a finding.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <system_error>
#include <vector>

#include "app/failure.h"
#include "app/program.h"
#include "launch/launch.h"
#include "platform/null/null_platform.h"
#include "settings/launch_options.h"
#include "settings/list_reader.h"
#include "settings/setting_value.h"
#include "settings/shift.h"
#include "settings/splash_settings.h"

using namespace splashlaunch;
namespace {

// Aborts with a message: libFuzzer then saves the input as a crash.
[[noreturn]] void finding(const std::string& what) {
  std::fprintf(stderr, "finding: %s\n", what.c_str());
  std::abort();
}

// Choices (chunking, picture size, events) come from the input's own hash,
// so every input replays exactly and the corpus stays plain settings files.
std::uint64_t hash_of(const std::string& s) {
  std::uint64_t h = 1469598103934665603ull;
  for (unsigned char c : s) h = (h ^ c) * 1099511628211ull;
  return h;
}

// The source hands out small, odd-sized pieces when the hash says so, so
// that items and the byte-order mark straddle the reader's refills.
ByteSource source_of(const std::string& s, std::size_t piece) {
  auto pos = std::make_shared<std::size_t>(0);
  return [&s, pos, piece](char* buffer, std::size_t size) {
    std::size_t n = std::min({size, piece, s.size() - *pos});
    std::memcpy(buffer, s.data() + *pos, n);
    *pos += n;
    return n;
  };
}

void check_quoting(const std::string& x) {
  std::vector<std::string> args = split_command_line("p " + quote_argument(x));
  if (args.size() != 2 || args[1] != x) finding("quote_argument does not split back");
}

const char* const keywords[] = {"MAX",    "MIN",   "NORMAL", "Left",    "Right",
                                "Center", "Right2", "Down",  "Down2",   "Down3",
                                "current", "project", "with shell", "without shell"};

void exercise(const SettingValue& v) {
  for (const char* k : keywords) (void)v.is_keyword(k);
  if (v.is_true() && v.is_false()) finding("a value is both True and False");
  try {
    double n = v.to_number();
    if (v.kind() == SettingValue::Kind::number && std::isfinite(n)) {
      double back = 0;
      if (!parse_decimal(format_number(n), back) || back != n) {
        finding("format_number does not read back: " + format_number(n));
      }
    }
    (void)v.to_integer();
  } catch (const Failure&) {
  }
  (void)v.describe();
  check_quoting(v.to_text());
}

void add(const SettingValue& a, const SettingValue& b) {
  try {
    exercise(loose_add(a, b));
  } catch (const Failure&) {
  }
}

std::string native(const SettingValue& v, char separator) {
  std::string t = v.to_text();
  if (separator != '\\') {
    for (char& c : t) {
      if (c == '\\') c = separator;
    }
  }
  return t;
}

// A piece joined from the folder must come back from the split as one
// argument, exactly as joined, whatever blanks or quotes it holds.
void check_launch(const SplashSettings& s, const std::string& folder, char separator) {
  LaunchRequest r;
  try {
    r = resolve_launch(s, folder, separator, [](const std::string&) { return false; });
  } catch (const Failure&) {
    return;
  }
  if (r.kind != LaunchRequest::Kind::command_line) return;
  std::vector<std::string> args = split_command_line(r.what);
  if (args[0].empty()) finding("a command line without a program was accepted");

  std::string program = native(s.shell_program, separator);
  bool plain_program = program.find('"') == std::string::npos &&
                       program.find_first_not_of(" \t") != std::string::npos;
  std::string prefix = folder + separator;
  bool program_joined = r.rule == 4 || r.rule == 6;
  bool target_joined = r.rule == 5 || r.rule == 6;
  if (program_joined && plain_program && args[0] != prefix + program) {
    finding("the joined program does not come back whole: " + r.what);
  }
  if (target_joined && plain_program &&
      args.back() != prefix + native(s.target_file, separator)) {
    finding("the joined target does not come back whole: " + r.what);
  }
}

struct Folder {
  const char* path;
  char separator;
} const folders[] = {
    {"/opt/demo", '/'},     {"/opt/my demo", '/'},   {"/", '/'},
    {"C:\\Demo", '\\'},     {"C:\\My Demo", '\\'},   {"C:\\", '\\'},
};

// A launcher folder of this process, with a blank in its name.
struct Launcher {
  std::filesystem::path root;
  Launcher() {
    std::random_device random;
    root = std::filesystem::temp_directory_path() /
           ("splashlaunch fuzz " + std::to_string(random()) + std::to_string(random()));
    std::filesystem::create_directories(root / "start content");
  }
  ~Launcher() {
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
  }
};

// Load, then events as the hash picks them, ending with Esc. However the
// run goes, it launches at most once, never after a failure, and an ended
// program does nothing more.
void run_program(const std::string& input, std::uint64_t h) {
  static Launcher launcher;
  std::ofstream(launcher.root / "start content" / "QRS.dat", std::ios::binary) << input;

  // No program lies in the folder (platform.programs is empty): a joined
  // shell_program is the program as a whole.
  NullPlatform platform;
  platform.location = {launcher.root.string(), "start"};
  platform.screen = {0, 0, 1920, 1080};
  const double tpps[] = {15, 12, 10, 7.5};
  platform.tpp = tpps[h & 3];
  h >>= 2;
  const std::optional<PixelSize> pictures[] = {
      PixelSize{400, 300}, PixelSize{1, 1}, PixelSize{60000, 60000}, std::nullopt};
  if (const std::optional<PixelSize>& picture = pictures[h & 3]) {
    platform.pictures[(launcher.root / "start content" / "splash.jpg").string()] = *picture;
  }
  h >>= 2;

  Program form(platform);
  bool running = form.on_load();
  for (int event = 0; event < 12; ++event, h >>= 2) {
    std::size_t launches_before = platform.launches.size();
    bool was_running = running;
    switch (h & 3) {
      case 0:
      case 1: running = form.on_tick(); break;
      case 2: running = form.on_mouse_down(); break;
      case 3: running = form.on_key_down('A'); break;
    }
    if (!was_running && (running || platform.launches.size() != launches_before)) {
      finding("an ended program handled an event");
    }
  }
  if (running) form.on_key_down(key_escape);
  if (platform.launches.size() > 1) finding("launched more than once");
  if (form.exit_status() == 1 && !platform.launches.empty()) finding("launched, then failed");
  if (platform.launches.size() == 1 && (!form.ended() || form.exit_status() != 0)) {
    finding("launched without ending with status 0");
  }
  if (form.exit_status() == 1 && !form.failure()) finding("failed without saying what failed");
  // A Failure is an expected outcome. Anything else that reaches the one
  // catch (a standard exception, bad_alloc) is a fault in the program.
  for (const std::string& message : platform.failures) {
    if (message.rfind("Unexpected error", 0) == 0 || message == "Out of memory.") {
      finding("the program caught a non-Failure exception: " + message);
    }
  }
}

}  // namespace

// The same bytes as splashlaunch.ini: read, or refused with a failure that
// names a line of the file.
void check_options(const std::string& input) {
  NullPlatform platform;
  try {
    LaunchOptions options = parse_launch_options(input, "splashlaunch.ini", platform);
    if (options.longest < 1 || options.longest > 3600) finding("longest out of its range");
  } catch (const Failure& failure) {
    const FailureInfo& info = failure.info();
    if (info.line < 0 || info.file != "splashlaunch.ini" || info.message.empty()) {
      finding("a failure of splashlaunch.ini names no place in it");
    }
  }
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  const std::uint64_t h = hash_of(input);
  check_quoting(input);
  check_options(input);

  ReadResult raw;
  try {
    const std::size_t pieces[] = {16 * 1024, 1, 3, 7};
    raw = read_raw_items(source_of(input, pieces[h & 3]), settings_item_count, "QRS.dat");
  } catch (const Failure&) {
    run_program(input, h >> 2);
    return 0;
  }
  if (raw.items.size() > static_cast<std::size_t>(settings_item_count)) {
    finding("the reader gave more items than wanted");
  }

  NullPlatform platform;
  try {
    SettingsItems items = type_items(raw, "QRS.dat", platform);
    const std::vector<SettingValue>& v = items.values;
    for (const SettingValue& value : v) exercise(value);
    for (std::size_t i = 0; i + 1 < v.size(); ++i) add(v[i], v[i + 1]);
    // Whatever the items hold, the shift check names a real item and line.
    if (std::optional<Failure> shifted = shift_failure(items)) {
      const FailureInfo& info = shifted->info();
      if (info.item < 1 || info.item > static_cast<int>(v.size()) || info.line < 1) {
        finding("a shift named no item of the file");
      }
    }
    if (v.size() >= static_cast<std::size_t>(settings_item_count)) {
      SplashSettings s = settings_from_items(items);
      for (const Folder& f : folders) check_launch(s, f.path, f.separator);
    }
  } catch (const Failure&) {
  }

  run_program(input, h >> 2);
  return 0;
}
