#include "platform/posix/process_tree.h"

#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <string>

namespace splashlaunch {

namespace {

// The parent of `pid`, from the fourth field of /proc/PID/stat; the second
// field, the program's name in parentheses, may itself hold blanks and
// parentheses, so the fields are counted after its last ')'.
std::optional<pid_t> parent_of(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text;
  if (!std::getline(stat, text)) return std::nullopt;
  std::size_t close = text.rfind(')');
  if (close == std::string::npos || close + 4 >= text.size()) return std::nullopt;
  // ") S 1234 ..."
  std::size_t at = text.find(' ', close + 3);
  if (at == std::string::npos) return std::nullopt;
  try {
    return static_cast<pid_t>(std::stol(text.substr(at + 1)));
  } catch (...) {
    return std::nullopt;
  }
}

}  // namespace

bool is_descendant(pid_t pid, pid_t ancestor) {
  // A chain of more than a few dozen starts is no program starting up.
  for (int step = 0; step < 64 && pid > 1; ++step) {
    if (pid == ancestor) return true;
    std::optional<pid_t> parent = parent_of(pid);
    if (!parent) return false;
    pid = *parent;
  }
  return false;
}

WatchedChild::WatchedChild(pid_t pid) : pid_(pid) {
#ifdef SYS_pidfd_open
  fd_ = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
#endif
}

WatchedChild::~WatchedChild() {
  if (fd_ != -1) close(fd_);
}

std::optional<int> WatchedChild::ended() {
  int status = 0;
  pid_t r;
  do r = waitpid(pid_, &status, WNOHANG);
  while (r == -1 && errno == EINTR);
  if (r != pid_) return std::nullopt;
  if (fd_ != -1) close(fd_);
  fd_ = -1;
  return status;
}

ProcessEnd process_end(int wait_status) {
  if (WIFSIGNALED(wait_status)) return {0, WTERMSIG(wait_status)};
  return {WEXITSTATUS(wait_status), 0};
}

}  // namespace splashlaunch
