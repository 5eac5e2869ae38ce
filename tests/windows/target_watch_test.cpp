// Which processes count as the started program's: itself and what it
// starts, never a process whose number a parent that has ended once had.
#include "platform/win32/target_watch.h"

#include <gtest/gtest.h>

#include <optional>

namespace splashlaunch {
namespace {

ULONGLONG started_at(HANDLE process) {
  FILETIME created, exited, kernel, user;
  EXPECT_TRUE(GetProcessTimes(process, &created, &exited, &kernel, &user));
  return (static_cast<ULONGLONG>(created.dwHighDateTime) << 32) | created.dwLowDateTime;
}

// A child of this process, held before it runs a line of its own.
class Child {
 public:
  Child() {
    wchar_t self[MAX_PATH];
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    std::wstring line = L"\"" + std::wstring(self) + L"\" --gtest_list_tests";
    EXPECT_TRUE(CreateProcessW(self, line.data(), nullptr, nullptr, FALSE, CREATE_SUSPENDED,
                               nullptr, nullptr, &startup, &process_));
  }
  ~Child() {
    TerminateProcess(process_.hProcess, 0);
    WaitForSingleObject(process_.hProcess, INFINITE);
    CloseHandle(process_.hThread);
    CloseHandle(process_.hProcess);
  }
  DWORD pid() const { return process_.dwProcessId; }
  HANDLE handle() const { return process_.hProcess; }

 private:
  PROCESS_INFORMATION process_ = {};
};

TEST(IsDescendant, TheStartedProcessAndWhatItStarts) {
  Child child;
  const DWORD self = GetCurrentProcessId();
  const ULONGLONG self_started = started_at(GetCurrentProcess());
  const ULONGLONG child_started = started_at(child.handle());
  // A second is 10 million FILETIME units.
  const ULONGLONG later = child_started + 10'000'000;
  struct Case {
    const char* what;
    DWORD pid;
    DWORD root;
    ULONGLONG root_started;
    bool counts;
  };
  const Case cases[] = {
      {"the started process itself", child.pid(), child.pid(), child_started, true},
      {"a process it started", child.pid(), self, self_started, true},
      {"the process that started it", self, child.pid(), child_started, false},
      {"a root younger than the child: its number once had another owner", child.pid(), self, later,
       false},
      {"no such process", 0xFFFFFFF0, self, self_started, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(is_descendant(c.pid, c.root, c.root_started), c.counts) << c.what;
  }
}

}  // namespace
}  // namespace splashlaunch
