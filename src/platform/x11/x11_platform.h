// The X11 back end: Xlib for the window and its events; the frame painted
// in memory (src/raster) with the text engine's captions (src/text) and the
// decoded picture (src/picture); files and launching from src/platform/posix.
#pragma once

#include <X11/Xlib.h>

#include <chrono>
#include <memory>
#include <optional>

#include "platform/platform.h"

namespace splashlaunch {

class SingleStart;
class SplashWindow;
class StartedOpener;
class TargetWatch;

class X11Platform : public Platform {
 public:
  X11Platform();
  ~X11Platform() override;
  X11Platform(const X11Platform&) = delete;
  X11Platform& operator=(const X11Platform&) = delete;

  ProgramLocation program_location() override;
  char path_separator() const override { return '/'; }
  OpenedFile open_input_file(const std::string& path) const override;
  // Windows-1252: what the Windows program reads in most of the world, so
  // that a folder made on Windows reads the same here.
  LegacyText decode_legacy_text(std::string_view bytes) const override;

  double twips_per_pixel() override;
  ScreenRect primary_display() override;
  Colour system_colour(SystemColour which) override;

  std::shared_ptr<const Picture> load_picture(const std::string& path, PictureBound bound) override;

  bool program_file_exists(const std::string& path) override;
  // xdg-open's failure is told once the window is gone; see finish().
  std::optional<std::string> find_program(const std::string& name) override;
  void shell_open(const std::string& file, const StartOptions& options) override;
  void start_command_line(const std::string& command_line, const StartOptions& options) override;
  bool claim_single_start(const std::string& settings_folder) override;

  void check_open(const std::string& file) override;
  void check_command_line(const std::string& command_line) override;
  void report_failure(const std::string& message) override;
  void tell(const std::string& line) override;

  int run(WindowEvents& events) override;

 private:
  // The connection, opened on first need; throws Failure when there is none.
  Display* display();
  // Creates the window on first need and brings it in line with the
  // scene; false when it cannot be shown (and the program has been told).
  bool show_scene(WindowEvents& events);
  // The handler's result for input on the splash; nullopt when the event
  // ran no handler.
  std::optional<bool> deliver(WindowEvents& events, const XEvent& event);
  // What the end of the watched process means to the core.
  std::optional<bool> child_ended(WindowEvents& events);
  // Tells the core of the first complete frame, once; false when the
  // program has ended.
  bool tell_complete_frame(WindowEvents& events);
  // A watch for a start that the splash outlasts, made before it.
  TargetWatch* watch_for(const StartOptions& options, const std::string& name);
  int finish(WindowEvents& events);

  Display* display_ = nullptr;
  std::optional<double> dpi_;
  std::unique_ptr<SplashWindow> window_;
  WindowEvents* events_ = nullptr;
  std::unique_ptr<StartedOpener> opener_;
  std::chrono::steady_clock::time_point opened_at_;
  std::unique_ptr<TargetWatch> watch_;
  std::unique_ptr<SingleStart> single_start_;
  bool frame_told_ = false;
};

}  // namespace splashlaunch
