#include "platform/win32/target_watch.h"

#include <tlhelp32.h>

#include <algorithm>
#include <unordered_map>

namespace splashlaunch {

namespace {

// The hidden windows kept for a second look: a starting program makes a
// handful, and the bound keeps other programs' windows from growing the
// list while the start is not yet known.
constexpr std::size_t most_hidden = 64;

ULONGLONG file_time(const FILETIME& t) {
  return (static_cast<ULONGLONG>(t.dwHighDateTime) << 32) | t.dwLowDateTime;
}

std::optional<ULONGLONG> started_at(HANDLE process) {
  FILETIME created, exited, kernel, user;
  if (!GetProcessTimes(process, &created, &exited, &kernel, &user)) return std::nullopt;
  return file_time(created);
}

std::optional<ULONGLONG> started_at(DWORD pid) {
  HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid);
  if (process == nullptr) return std::nullopt;
  std::optional<ULONGLONG> at = started_at(process);
  CloseHandle(process);
  return at;
}

std::unordered_map<DWORD, DWORD> parents_of_running_processes() {
  std::unordered_map<DWORD, DWORD> parents;
  HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return parents;
  PROCESSENTRY32W entry = {};
  entry.dwSize = sizeof entry;
  for (BOOL more = Process32FirstW(snapshot, &entry); more;
       more = Process32NextW(snapshot, &entry)) {
    parents[entry.th32ProcessID] = entry.th32ParentProcessID;
  }
  CloseHandle(snapshot);
  return parents;
}

bool is_top_level_and_unowned(HWND window) {
  return GetAncestor(window, GA_PARENT) == GetDesktopWindow() &&
         GetWindow(window, GW_OWNER) == nullptr;
}

}  // namespace

bool is_descendant(DWORD pid, DWORD root, ULONGLONG root_started) {
  if (pid == root) return true;
  std::optional<ULONGLONG> child_started = started_at(pid);
  if (!child_started) return false;
  const std::unordered_map<DWORD, DWORD> parents = parents_of_running_processes();
  // A chain of more than a few dozen starts is no program starting up.
  for (int step = 0; step < 64; ++step) {
    auto parent = parents.find(pid);
    if (parent == parents.end()) return false;
    if (parent->second == root) return root_started <= *child_started;
    std::optional<ULONGLONG> parent_started = started_at(parent->second);
    if (!parent_started || *parent_started > *child_started) return false;
    pid = parent->second;
    child_started = parent_started;
  }
  return false;
}

TargetWatch* TargetWatch::current_ = nullptr;

TargetWatch::TargetWatch() {
  current_ = this;
  // Out of context: the events come to this thread's message loop, and no
  // code of ours is loaded into other programs.
  hook_ = SetWinEventHook(EVENT_OBJECT_CREATE, EVENT_OBJECT_SHOW, nullptr, on_event, 0, 0,
                          WINEVENT_OUTOFCONTEXT | WINEVENT_SKIPOWNPROCESS);
}

TargetWatch::~TargetWatch() {
  if (hook_ != nullptr) UnhookWinEvent(hook_);
  forget_process();
  if (current_ == this) current_ = nullptr;
}

void TargetWatch::started(HANDLE process) {
  process_ = process;
  any_window_ = process == nullptr;
  if (process_ != nullptr) {
    // Held open, the process's number cannot pass to another one meanwhile.
    pid_ = GetProcessId(process_);
    started_at_ = started_at(process_).value_or(0);
  }
  // Windows made between the hook and now were not yet known to be its own.
  std::vector<HWND> seen;
  seen.swap(hidden_);
  for (HWND each : seen) made(each);
}

void TargetWatch::forget_process() {
  if (process_ != nullptr) CloseHandle(process_);
  process_ = nullptr;
}

void TargetWatch::process_ended() {
  DWORD code = 0;
  GetExitCodeProcess(process_, &code);
  forget_process();
  // long has 32 bits here: a crash's NTSTATUS such as 0xC0000005 comes out
  // negative, which the message also gives in hex.
  end_ = ProcessEnd{static_cast<long>(code), 0};
}

std::optional<ProcessEnd> TargetWatch::take_end() {
  look_again();
  std::optional<ProcessEnd> end;
  if (!window_) end.swap(end_);
  end_.reset();
  return end;
}

void CALLBACK TargetWatch::on_event(HWINEVENTHOOK, DWORD event, HWND window, LONG object,
                                    LONG child, DWORD, DWORD) {
  if (current_ == nullptr || window == nullptr || object != OBJID_WINDOW || child != CHILDID_SELF)
    return;
  if (event == EVENT_OBJECT_SHOW) current_->shown(window);
  if (event == EVENT_OBJECT_CREATE) current_->made(window);
}

void TargetWatch::made(HWND window) {
  if (window_ != nullptr || !is_top_level_and_unowned(window)) return;
  // Until the start is known, whose window it is cannot be told: all are
  // kept, and looked at again then.
  if (start_known() && !belongs(window)) return;
  if (start_known() && shows(window)) {
    window_ = window;
    return;
  }
  hidden_.erase(std::remove_if(hidden_.begin(), hidden_.end(), [](HWND w) { return !IsWindow(w); }),
                hidden_.end());
  if (hidden_.size() < most_hidden) hidden_.push_back(window);
}

void TargetWatch::shown(HWND window) {
  if (window_ == nullptr && start_known() && shows(window) && belongs(window)) window_ = window;
}

void TargetWatch::look_again() {
  if (window_ != nullptr || !start_known()) return;
  for (HWND each : hidden_) {
    if (IsWindow(each) && shows(each)) {
      window_ = each;
      break;
    }
  }
}

// Tooltips and the like, which any program shows, are no start's window
// when the start cannot be tied to a process.
bool TargetWatch::shows(HWND window) const {
  if (!IsWindowVisible(window) || !is_top_level_and_unowned(window)) return false;
  return !any_window_ || (GetWindowLongPtrW(window, GWL_EXSTYLE) & WS_EX_TOOLWINDOW) == 0;
}

bool TargetWatch::belongs(HWND window) const {
  DWORD pid = 0;
  GetWindowThreadProcessId(window, &pid);
  if (pid == 0 || pid == GetCurrentProcessId()) return false;
  return any_window_ || is_descendant(pid, pid_, started_at_);
}

bool TargetWatch::take_window() {
  if (window_ == nullptr || told_) return false;
  told_ = true;
  // Once it shows a window, how it ends is no news.
  forget_process();
  end_.reset();
  hidden_.clear();
  return true;
}

}  // namespace splashlaunch
