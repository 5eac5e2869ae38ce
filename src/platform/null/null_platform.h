// A platform that shows nothing and starts nothing: it keeps in memory the
// scenes it is asked to show and writes down every launch and failure, so
// the core can be run where there is no window. The unit tests, the fuzz
// targets and splashcheck run the core on it.
//
// Alone, it reads real files through the C++ library, takes the legacy
// code page for Windows-1252 and has the pictures and programs it is given
// below. Over a host platform it asks the host for those services instead
// (files, the legacy code page, pictures, programs, colours), so a checker
// sees the files as the real program would, while the screen, the window
// and the launches stay here.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "launch/launch.h"
#include "platform/platform.h"

namespace splashlaunch {

// A picture of a size and no pixels.
class SizedPicture : public Picture {
 public:
  SizedPicture(int width, int height) : width_(width), height_(height) {}
  int width() const override { return width_; }
  int height() const override { return height_; }

 private:
  int width_, height_;
};

class NullPlatform : public Platform {
 public:
  NullPlatform() = default;
  // Borrows the host's files, legacy code page, pictures, programs and
  // colours; the host must outlive this platform.
  explicit NullPlatform(Platform& host) : host_(&host) {}

  // What it reports of itself.
  ProgramLocation location{"/opt/demo", "start"};
  char separator = '/';
  double tpp = 15;
  ScreenRect screen{0, 0, 1280, 1024};
  std::string legacy_name = "Windows-1252";

  // Without a host: pictures by path (a path not listed is missing), and the
  // files a command line could start.
  std::map<std::string, PixelSize> pictures;
  std::set<std::string> programs;
  // When set, a picture that cannot be loaded is written down in
  // picture_failures and this one takes its place, so a run can go on.
  std::function<std::shared_ptr<const Picture>(PictureBound bound)> stand_in_picture;

  // Files and programs that check_open and check_command_line find missing
  // (a command line that begins with one), and whether launching fails.
  std::vector<std::string> missing;
  bool fail_start = false;

  // What it was asked.
  struct Launch {
    LaunchRequest::Kind kind = LaunchRequest::Kind::shell_open;
    std::string what;
    WindowState state = WindowState::hidden;
    std::string working_folder;
    bool watched = false;
  };
  std::vector<Launch> launches;
  std::vector<std::string> failures;
  std::vector<std::string> told;
  // Folders a program name is looked for in, among `programs`.
  std::vector<std::string> search_path{"/usr/bin"};
  // Whether another start holds the splash of the folder claimed.
  bool held_by_another_start = false;
  std::vector<std::string> claims;
  std::vector<std::string> picture_loads;
  std::vector<std::string> picture_failures;
  std::optional<PictureBound> last_bound;
  // The scene as run() would have shown it after Load.
  std::vector<Scene> shown_scenes;

  ProgramLocation program_location() override { return location; }
  char path_separator() const override { return separator; }
  OpenedFile open_input_file(const std::string& path) const override;
  LegacyText decode_legacy_text(std::string_view bytes) const override;
  double twips_per_pixel() override { return tpp; }
  ScreenRect primary_display() override { return screen; }
  Colour system_colour(SystemColour which) override;
  std::shared_ptr<const Picture> load_picture(const std::string& path, PictureBound bound) override;
  bool program_file_exists(const std::string& path) override;
  void check_open(const std::string& file) override;
  void check_command_line(const std::string& command_line) override;
  std::optional<std::string> find_program(const std::string& name) override;
  void shell_open(const std::string& file, const StartOptions& options) override;
  void start_command_line(const std::string& command_line, const StartOptions& options) override;
  bool claim_single_start(const std::string& settings_folder) override;
  void report_failure(const std::string& message) override { failures.push_back(message); }
  void tell(const std::string& line) override { told.push_back(line); }
  // Raises Load and keeps the scene that would be shown; no event follows.
  int run(WindowEvents& events) override;

 private:
  Platform* host_ = nullptr;
};

}  // namespace splashlaunch
