// The started program as the splash waits for it: which new window on the
// screen is one of its own, and the desktop's launch feedback, told by the
// freedesktop startup-notification protocol, so that a window manager that
// keeps new windows from stealing the focus still gives it to this one.
#pragma once

#include <X11/Xlib.h>
#include <sys/types.h>

#include <memory>
#include <string>

#include "platform/posix/process_tree.h"

namespace splashlaunch {

class TargetWatch {
 public:
  // Made before the start: from now on every top-level window mapped is
  // looked at, and the desktop hears of a launch named `name`.
  TargetWatch(Display* display, const std::string& name);
  // Tells the desktop the launch is over.
  ~TargetWatch();
  TargetWatch(const TargetWatch&) = delete;
  TargetWatch& operator=(const TargetWatch&) = delete;

  // DESKTOP_STARTUP_ID for the started program.
  const std::string& startup_id() const { return startup_id_; }

  // The process started: its windows count, and those of what it starts.
  void started(pid_t pid);
  // The start can no longer be tied to a process (the desktop has handed
  // the file to a program of its own starting): from now on the first
  // top-level window another client maps counts.
  void accept_any_window() { any_window_ = true; }

  WatchedChild* child() { return child_.get(); }
  void forget_child() { child_.reset(); }

  // Whether `event` is the mapping of a window that counts; true once.
  bool shows_window(const XEvent& event);

 private:
  bool counts(Window window, bool override_redirect);

  Display* display_;
  Window announcer_ = 0;  // the sender of the protocol's messages
  std::string startup_id_;
  pid_t pid_ = 0;
  std::unique_ptr<WatchedChild> child_;
  bool any_window_ = false;
  bool told_ = false;
};

// "ID=\"…\"": a key and a value of a startup-notification message, the value
// quoted with its quotes and backslashes escaped.
std::string startup_field(const std::string& key, const std::string& value);

}  // namespace splashlaunch
