// A platform that records what the core asks of it, for tests without a
// window. Test code only.
#pragma once

#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/failure.h"
#include "platform/platform.h"
#include "settings/encoding.h"

namespace splashlaunch::testing {

class FakePicture : public Picture {
 public:
  FakePicture(int w, int h) : w_(w), h_(h) {}
  int width() const override { return w_; }
  int height() const override { return h_; }

 private:
  int w_, h_;
};

class StdioFile : public InputFile {
 public:
  explicit StdioFile(std::FILE* f) : f_(f) {}
  ~StdioFile() override { std::fclose(f_); }
  std::size_t read(char* buffer, std::size_t size) override {
    return std::fread(buffer, 1, size, f_);
  }
  std::string read_error() const override { return std::ferror(f_) ? "read error" : ""; }

 private:
  std::FILE* f_;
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
  std::string legacy_name = "Windows-1252";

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
  // Real files, read through stdio: what the core makes of a file's
  // bytes is tested here; the back ends' own opening in their tests.
  OpenedFile open_input_file(const std::string& path) const override {
    namespace fs = std::filesystem;
    fs::path p(std::u8string(path.begin(), path.end()));
    std::error_code ec;
    if (fs::is_directory(p, ec)) return FileProblem{FileFault::is_folder, {}};
    if (!fs::exists(p, ec)) {
      return FileProblem{fs::is_directory(p.parent_path(), ec) ? FileFault::not_found
                                                               : FileFault::folder_not_found,
                         {}};
    }
    std::FILE* f = std::fopen(p.string().c_str(), "rb");
    if (!f) return FileProblem{FileFault::other, "cannot be opened"};
    return std::make_unique<StdioFile>(f);
  }
  std::string legacy_code_page() const override { return legacy_name; }
  std::string legacy_to_utf8(std::string_view bytes) const override {
    return windows_1252_to_utf8(bytes);
  }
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
  // Files and programs that are not there, for the checks at start.
  std::vector<std::string> missing;
  void check_open(const std::string& file) override {
    for (const std::string& m : missing) {
      if (file == m) throw Failure("The file to open, " + quoted(file) + ", does not exist.");
    }
  }
  void check_command_line(const std::string& line) override {
    for (const std::string& m : missing) {
      if (line.rfind(m, 0) == 0) throw Failure("There is no program " + quoted(m) + ".");
    }
  }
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
