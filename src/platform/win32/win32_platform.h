// The Windows back end: Win32 window and timer, GDI drawing, WIC pictures,
// the shell and CreateProcessW for launching, MessageBoxW for failures.
#pragma once

#include <windows.h>

#include <memory>

#include "platform/platform.h"
#include "platform/win32/single_start.h"
#include "platform/win32/target_watch.h"

namespace splashlaunch {

// Whether the shell takes `name` as an address for a program of its scheme
// ("https://...", "mailto:..."), not as a file.
bool is_shell_address(const std::wstring& name);

class Win32Platform : public Platform {
 public:
  explicit Win32Platform(HINSTANCE instance);
  ~Win32Platform() override;
  Win32Platform(const Win32Platform&) = delete;
  Win32Platform& operator=(const Win32Platform&) = delete;

  ProgramLocation program_location() override;
  char path_separator() const override { return '\\'; }

  OpenedFile open_input_file(const std::string& path) const override;
  LegacyText decode_legacy_text(std::string_view bytes) const override;  // the ANSI code page

  double twips_per_pixel() override;
  ScreenRect primary_display() override;
  Colour system_colour(SystemColour which) override;

  std::shared_ptr<const Picture> load_picture(const std::string& path, PictureBound bound) override;

  bool program_file_exists(const std::string& path) override;
  void check_open(const std::string& file) override;
  void check_command_line(const std::string& command_line) override;
  std::optional<std::string> find_program(const std::string& name) override;
  void shell_open(const std::string& file, const StartOptions& options) override;
  void start_command_line(const std::string& command_line, const StartOptions& options) override;
  bool claim_single_start(const std::string& settings_folder) override;

  void report_failure(const std::string& message) override;
  void tell(const std::string& line) override;

  int run(WindowEvents& events) override;

 private:
  static LRESULT CALLBACK window_proc(HWND window, UINT message, WPARAM w, LPARAM l);
  LRESULT handle(UINT message, WPARAM w, LPARAM l);
  template <class Handler>
  void deliver(Handler handler);
  void create_window();
  void show_scene();
  void paint();
  void end();
  void wait_for_events();
  void tell_target_window();
  void tell_target_end();
  void come_forward();
  TargetWatch* watch_for(const StartOptions& options);

  HINSTANCE instance_;
  HWND window_ = nullptr;
  WindowEvents* events_ = nullptr;
  bool in_handler_ = false;
  bool ended_ = false;
  // What the user has seen of the failure about to be reported: Windows'
  // own dialog, or their own cancelling of it, is not followed by a box.
  enum class Seen { nothing, shown_by_windows, cancelled };
  Seen seen_ = Seen::nothing;
  // For a watched start: the started program, until the splash is gone.
  std::unique_ptr<TargetWatch> watch_;
  std::unique_ptr<SingleStart> single_start_;
};

}  // namespace splashlaunch
