#include "platform/win32/single_start.h"

#include <cstdint>
#include <cwchar>
#include <vector>

#include "platform/win32/wide_text.h"

namespace splashlaunch {

namespace {

// The folder's path as the file system has it: through links and short
// names to the one path it has. As written, when it cannot be opened.
std::wstring final_path(const std::wstring& folder) {
  HANDLE handle =
      CreateFileW(folder.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                  nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle != INVALID_HANDLE_VALUE) {
    std::vector<wchar_t> buffer(MAX_PATH);
    DWORD length =
        GetFinalPathNameByHandleW(handle, buffer.data(), static_cast<DWORD>(buffer.size()), 0);
    if (length >= buffer.size()) {
      buffer.resize(length + 1);
      length =
          GetFinalPathNameByHandleW(handle, buffer.data(), static_cast<DWORD>(buffer.size()), 0);
    }
    CloseHandle(handle);
    if (length > 0 && length < buffer.size()) return std::wstring(buffer.data(), length);
  }
  DWORD length = GetFullPathNameW(folder.c_str(), 0, nullptr, nullptr);
  if (length == 0) return folder;
  std::vector<wchar_t> buffer(length);
  length = GetFullPathNameW(folder.c_str(), length, buffer.data(), nullptr);
  return std::wstring(buffer.data(), length);
}

struct Search {
  const std::wstring* name;
  HWND own;
};

BOOL CALLBACK ask_to_come_forward(HWND window, LPARAM l) {
  const Search& search = *reinterpret_cast<const Search*>(l);
  if (window == search.own || GetPropW(window, search.name->c_str()) == nullptr) return TRUE;
  // This start is the one the user just made, so it may hand the
  // foreground on.
  DWORD pid = 0;
  GetWindowThreadProcessId(window, &pid);
  AllowSetForegroundWindow(pid);
  PostMessageW(window, SingleStart::come_forward_message(), 0, 0);
  return FALSE;
}

}  // namespace

std::wstring single_start_name(std::wstring_view full_path) {
  std::wstring path(full_path);
  for (wchar_t& c : path) {
    if (c == L'/') c = L'\\';
  }
  while (path.size() > 1 && path.back() == L'\\') path.pop_back();
  // Windows compares names by their upper-case forms, whatever the user's
  // language.
  if (!path.empty()) {
    std::wstring upper(path.size(), L'\0');
    LCMapStringW(LOCALE_INVARIANT, LCMAP_UPPERCASE, path.data(), static_cast<int>(path.size()),
                 upper.data(), static_cast<int>(upper.size()));
    path = upper;
  }
  // FNV-1a over the UTF-16 units: a path may be longer than an object's name
  // may be, and holds backslashes, which a name after "Local\" may not.
  std::uint64_t hash = 14695981039346656037ull;
  for (wchar_t c : path) {
    hash = (hash ^ (static_cast<std::uint16_t>(c) & 0xFF)) * 1099511628211ull;
    hash = (hash ^ (static_cast<std::uint16_t>(c) >> 8)) * 1099511628211ull;
  }
  wchar_t name[64];
  std::swprintf(name, 64, L"Local\\splashlaunch-%016llx", static_cast<unsigned long long>(hash));
  return name;
}

UINT SingleStart::come_forward_message() {
  static const UINT message = RegisterWindowMessageW(L"splashlaunch.come forward");
  return message;
}

SingleStart::SingleStart(HWND window, const std::string& settings_folder)
    : window_(window), name_(single_start_name(final_path(to_wide(settings_folder)))) {
  // Marked first: whoever finds the mutex taken finds its window too.
  marked_ = SetPropW(window_, name_.c_str(), window_) != FALSE;
  mutex_ = CreateMutexW(nullptr, FALSE, name_.c_str());
  // A name that cannot be had at all holds no splash back.
  claimed_ = mutex_ == nullptr || GetLastError() != ERROR_ALREADY_EXISTS;
  if (claimed_) return;
  CloseHandle(mutex_);
  mutex_ = nullptr;
  unmark();
  Search search{&name_, window_};
  EnumWindows(ask_to_come_forward, reinterpret_cast<LPARAM>(&search));
}

void SingleStart::unmark() {
  if (marked_) RemovePropW(window_, name_.c_str());
  marked_ = false;
}

SingleStart::~SingleStart() {
  if (mutex_ != nullptr) CloseHandle(mutex_);
}

}  // namespace splashlaunch
