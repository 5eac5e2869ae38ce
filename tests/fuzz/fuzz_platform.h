// A platform for the fuzz targets: no window, no process, pictures of a
// size the target picks. It records launches so a target can check that a
// run launched at most once. Test code only.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>

#include "app/failure.h"
#include "platform/platform.h"
#include "settings/encoding.h"

namespace splashlaunch::fuzzing {

class FuzzPicture : public Picture {
 public:
  FuzzPicture(int w, int h) : w_(w), h_(h) {}
  int width() const override { return w_; }
  int height() const override { return h_; }

 private:
  int w_, h_;
};

class FuzzFile : public InputFile {
 public:
  explicit FuzzFile(std::FILE* f) : f_(f) {}
  ~FuzzFile() override { std::fclose(f_); }
  std::size_t read(char* buffer, std::size_t size) override {
    return std::fread(buffer, 1, size, f_);
  }
  std::string read_error() const override { return std::ferror(f_) ? "read error" : ""; }

 private:
  std::FILE* f_;
};

class FuzzPlatform : public Platform {
 public:
  ProgramLocation location{"/opt/demo", "start"};
  char separator = '/';
  double tpp = 15;
  ScreenRect screen{0, 0, 1920, 1080};
  // The splash picture's size; nullopt: the picture is missing.
  std::optional<PixelSize> picture = PixelSize{400, 300};

  int launches = 0;
  int failures = 0;

  ProgramLocation program_location() override { return location; }
  char path_separator() const override { return separator; }
  OpenedFile open_input_file(const std::string& path) const override {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return FileProblem{FileFault::not_found, {}};
    return std::make_unique<FuzzFile>(f);
  }
  std::string legacy_code_page() const override { return "Windows-1252"; }
  std::string legacy_to_utf8(std::string_view bytes) const override {
    return windows_1252_to_utf8(bytes);
  }
  double twips_per_pixel() override { return tpp; }
  ScreenRect primary_display() override { return screen; }
  Colour system_colour(SystemColour which) override {
    return which == SystemColour::window ? 0xFFFFFF : 0x000000;
  }
  std::shared_ptr<const Picture> load_picture(const std::string& path, std::optional<PixelSize>,
                                              PixelSize) override {
    if (!picture) throw Failure("The splash picture " + quoted(path) + " is missing.");
    return std::make_shared<FuzzPicture>(picture->width, picture->height);
  }
  // No program lies in the folder: a joined shell_program is the program
  // as a whole.
  bool program_file_exists(const std::string&) override { return false; }
  void check_open(const std::string&) override {}
  void check_command_line(const std::string&) override {}
  void shell_open(const std::string&, int) override { ++launches; }
  void start_command_line(const std::string&, int) override { ++launches; }

  // A Failure is an expected outcome. Anything else that reaches Form1's
  // catch (a standard exception, bad_alloc) is a fault in the program.
  void report_failure(const std::string& message) override {
    ++failures;
    if (message.rfind("Unexpected error", 0) == 0 || message == "Out of memory.") {
      std::fprintf(stderr, "finding: Form1 caught a non-Failure exception: %s\n",
                   message.c_str());
      std::abort();
    }
  }
  int run(WindowEvents& events) override {
    events.on_load();
    return events.exit_status();
  }
};

// Aborts with a message: libFuzzer then saves the input as a crash.
[[noreturn]] inline void finding(const std::string& what) {
  std::fprintf(stderr, "finding: %s\n", what.c_str());
  std::abort();
}

}  // namespace splashlaunch::fuzzing
