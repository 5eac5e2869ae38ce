// A platform that records what the core asks of it, for tests without a
// window. Test code only.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "app/failure.h"
#include "platform/platform.h"

namespace splashlaunch::testing {

class FakePicture : public Picture {
 public:
  FakePicture(int w, int h) : w_(w), h_(h) {}
  int width() const override { return w_; }
  int height() const override { return h_; }

 private:
  int w_, h_;
};

class FakePlatform : public Platform {
 public:
  ProgramLocation location{"/opt/demo", "start"};
  char separator = '/';
  double tpp = 15;
  ScreenRect screen{0, 0, 1280, 1024};
  // Pictures by path; a path not listed fails to load.
  std::map<std::string, PixelSize> pictures;
  bool fail_start = false;
  // Files a command line could start, by path.
  std::set<std::string> programs;

  struct Launch {
    std::string kind;  // "open" or "run"
    std::string what;
    int show_command;
  };
  std::vector<Launch> launches;
  std::vector<std::string> failures;
  std::vector<std::string> picture_loads;
  std::optional<PixelSize> last_shown_size;
  std::optional<PixelSize> last_visible;
  // The window of each prepare_window, and how many pictures had been
  // loaded by then.
  std::vector<Rect> prepared_windows;
  std::size_t loads_before_prepare = 0;

  ProgramLocation program_location() override { return location; }
  char path_separator() const override { return separator; }
  SettingsEncoding settings_encoding() const override {
    return SettingsEncoding::utf8_else_windows_1252;
  }
  std::string ansi_to_utf8(std::string_view bytes) const override { return std::string(bytes); }
  double twips_per_pixel() override { return tpp; }
  ScreenRect primary_display() override { return screen; }
  Colour system_colour(SystemColour which) override {
    return which == SystemColour::window ? 0xFFFFFF : 0x000000;
  }
  void prepare_window(const Scene& scene) override {
    prepared_windows.push_back(scene.window);
    loads_before_prepare = picture_loads.size();
  }
  std::shared_ptr<const Picture> load_picture(const std::string& path,
                                              std::optional<PixelSize> shown,
                                              PixelSize visible) override {
    picture_loads.push_back(path);
    last_shown_size = shown;
    last_visible = visible;
    auto it = pictures.find(path);
    if (it == pictures.end()) throw Failure("The splash picture " + quoted(path) + " is missing.");
    return std::make_shared<FakePicture>(it->second.width, it->second.height);
  }
  bool program_file_exists(const std::string& path) override { return programs.count(path) > 0; }
  void shell_open(const std::string& file, int show) override {
    if (fail_start) throw Failure("cannot open " + file);
    launches.push_back({"open", file, show});
  }
  void start_command_line(const std::string& line, int show) override {
    if (fail_start) throw Failure("cannot start " + line);
    launches.push_back({"run", line, show});
  }
  void report_failure(const std::string& message) override { failures.push_back(message); }
  int run(WindowEvents& events) override {
    events.on_load();
    return events.exit_status();
  }
};

}  // namespace splashlaunch::testing
