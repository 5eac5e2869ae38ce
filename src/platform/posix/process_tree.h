// The processes a start gave rise to: what the launcher started and what
// that started in turn, and hearing when the first of them ends.
#pragma once

#include <sys/types.h>

#include <optional>

#include "platform/platform.h"

namespace splashlaunch {

// Whether `pid` is `ancestor` or was started by it, directly or through
// others that still run (as /proc tells).
bool is_descendant(pid_t pid, pid_t ancestor);

// A child process of the launcher, watched without polling: fd() becomes
// readable when it has ended.
class WatchedChild {
 public:
  explicit WatchedChild(pid_t pid);
  ~WatchedChild();
  WatchedChild(const WatchedChild&) = delete;
  WatchedChild& operator=(const WatchedChild&) = delete;

  pid_t pid() const { return pid_; }
  // -1 where the system has no process descriptors; ended() is then asked
  // at each tick.
  int fd() const { return fd_; }
  // How it ended, once it has, reaped; nothing while it runs.
  std::optional<int> ended();

 private:
  pid_t pid_;
  int fd_ = -1;
};

// The end of a child as the core is told it, from waitpid's status.
ProcessEnd process_end(int wait_status);

}  // namespace splashlaunch
