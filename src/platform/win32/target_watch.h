// The started program as the splash waits for it: which window that shows
// is one of its own, and the end of its process, heard without polling.
//
// Windows tells every window's showing (EVENT_OBJECT_SHOW). Wine tells only
// its creation, so a window of the program that is created hidden is kept
// and looked at again when the foreground moves away from the splash (a
// window the program shows takes it, as the start allowed) and at each of
// the splash's ticks.
#pragma once

#include <windows.h>

#include <optional>
#include <vector>

#include "platform/platform.h"

namespace splashlaunch {

class TargetWatch {
 public:
  // Made before the start, so that no window of the program is missed.
  TargetWatch();
  ~TargetWatch();
  TargetWatch(const TargetWatch&) = delete;
  TargetWatch& operator=(const TargetWatch&) = delete;

  // The program started as `process`, which the watch now owns: its windows
  // count, and those of the processes it starts. Null when the start cannot
  // be tied to a process (the shell handed the file to a program running
  // already): then the first window another process shows counts.
  void started(HANDLE process);

  // The process to wait for: null once it has ended, once a window of it
  // has shown, or when there is none.
  HANDLE process() const { return process_; }
  // The process has ended. Its end is told once whatever was queued before
  // has been handled: a window it showed at the last moment comes first.
  void process_ended();
  // The process can no longer be waited for; its end goes unheard.
  void forget_process();
  bool end_pending() const { return end_.has_value(); }
  // How it ended, once; nothing when a window has shown meanwhile.
  std::optional<ProcessEnd> take_end();

  // Looks again at the windows of the program that were hidden when made.
  void look_again();
  // True once, when a window that counts has shown.
  bool take_window();
  // The window that showed; null before one has.
  HWND window() const { return window_; }

 private:
  static void CALLBACK on_event(HWINEVENTHOOK hook, DWORD event, HWND window, LONG object,
                                LONG child, DWORD thread, DWORD time);
  void made(HWND window);
  void shown(HWND window);
  // Whether the start is known yet: what process it made, or that it made
  // none.
  bool start_known() const { return pid_ != 0 || any_window_; }
  // Visible, top-level and unowned: a program's own window, not a part or
  // a helper of another.
  bool shows(HWND window) const;
  // Whether the window is the started program's.
  bool belongs(HWND window) const;

  static TargetWatch* current_;
  HWINEVENTHOOK hook_ = nullptr;
  HANDLE process_ = nullptr;
  DWORD pid_ = 0;
  ULONGLONG started_at_ = 0;
  bool any_window_ = false;
  std::vector<HWND> hidden_;
  HWND window_ = nullptr;
  bool told_ = false;
  std::optional<ProcessEnd> end_;
};

// Whether process `pid` is process `root` (which started at `root_started`,
// in FILETIME units) or was started by it, directly or through processes
// that still run. A parent that started after its child is not its parent
// but a later process under a reused number.
bool is_descendant(DWORD pid, DWORD root, ULONGLONG root_started);

}  // namespace splashlaunch
