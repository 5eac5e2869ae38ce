// A Platform for checking: the launcher's own Linux pictures and colours,
// a screen chosen on the command line, and launches that are written down
// instead of started. Nothing it does opens a display or starts a process.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/linux/linux_platform.h"
#include "platform/platform.h"

namespace splashlaunch::check {

struct RecordedLaunch {
  enum class Kind { shell_open, command_line };
  Kind kind = Kind::shell_open;
  std::string what;
  int show_command = 0;
};

struct ScreenSetup {
  PixelSize screen{1920, 1080};
  double dpi = 96;
};

class CheckPlatform : public Platform {
 public:
  CheckPlatform(ProgramLocation location, ScreenSetup screen);

  // When set, a picture that cannot be read is replaced by a grey
  // placeholder of the area's size, so that a check can go on past it. The
  // failure is still written down in picture_failures.
  bool placeholder_pictures = false;
  // The placeholder's size when the picture is not stretched (it would
  // otherwise take the missing picture's own size).
  PixelSize placeholder_size{400, 300};

  std::vector<RecordedLaunch> launches;
  std::vector<std::string> failures;
  std::vector<std::string> picture_failures;
  std::vector<std::string> picture_paths;

  ProgramLocation program_location() override { return location_; }
  char path_separator() const override { return linux_.path_separator(); }
  OpenedFile open_input_file(const std::string& path) const override {
    return linux_.open_input_file(path);
  }
  std::string legacy_code_page() const override { return linux_.legacy_code_page(); }
  std::string legacy_to_utf8(std::string_view bytes) const override {
    return linux_.legacy_to_utf8(bytes);
  }
  double twips_per_pixel() override { return 1440.0 / screen_.dpi; }
  ScreenRect primary_display() override {
    return {0, 0, screen_.screen.width, screen_.screen.height};
  }
  Colour system_colour(SystemColour which) override { return linux_.system_colour(which); }
  std::shared_ptr<const Picture> load_picture(const std::string& path,
                                              std::optional<PixelSize> shown_size,
                                              PixelSize visible) override;
  bool program_file_exists(const std::string& path) override {
    return linux_.program_file_exists(path);
  }
  // Where the launch looks for its file and program depends on the
  // directory it is started from, which the check is told (plan.cpp); the
  // window object is not stopped here, so that the rest can be checked.
  void check_open(const std::string&) override {}
  void check_command_line(const std::string&) override {}
  void shell_open(const std::string& file, int show_command) override;
  void start_command_line(const std::string& command_line, int show_command) override;
  void report_failure(const std::string& message) override { failures.push_back(message); }
  // The checker drives the window object itself; there is no event loop.
  int run(WindowEvents& events) override;

 private:
  ProgramLocation location_;
  ScreenSetup screen_;
  // Only ever asked for what needs no display: colours, files, text
  // encoding, pictures.
  LinuxPlatform linux_;
};

}  // namespace splashlaunch::check
