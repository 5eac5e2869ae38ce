/*
 * Finds the launcher program on Windows, beside the running executable before the system's search
 * path, and gives a copy of it a file name. A launcher found in neither place comes back as
 * nullopt.
 */
#include <windows.h>

#include <vector>

#include "launcher_program.h"
#include "platform/win32/wide_text.h"

namespace splashlaunch::check {

std::optional<std::string> find_launcher_program() {
  // This splashcheck.exe's own folder first: the zip has both side by side.
  std::vector<wchar_t> self(MAX_PATH);
  for (;;) {
    DWORD length = GetModuleFileNameW(nullptr, self.data(), static_cast<DWORD>(self.size()));
    if (length == 0) break;
    // A length equal to the buffer size means the path was cut off, so the buffer doubles and the
    // call is made again.
    if (length < self.size()) {
      std::wstring path(self.data(), length);
      std::size_t slash = path.find_last_of(L"\\/");
      std::wstring beside = path.substr(0, slash + 1) + L"splashlaunch.exe";
      DWORD attributes = GetFileAttributesW(beside.c_str());
      if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
        return to_utf8(beside);
      }
      break;
    }
    self.resize(self.size() * 2);
  }
  wchar_t found[MAX_PATH];
  DWORD length = SearchPathW(nullptr, L"splashlaunch.exe", nullptr, MAX_PATH, found, nullptr);
  // When the buffer is too small SearchPathW returns the size it needs, and found holds no usable
  // path.
  if (length == 0 || length >= MAX_PATH) return std::nullopt;
  return to_utf8(std::wstring(found, length));
}

std::string launcher_file_name(const std::string& name) {
  std::size_t slash = name.find_last_of("\\/");
  // Searching after the last slash keeps a dot in a folder's name from passing for an extension:
  // "a.b/start" becomes "a.b/start.exe".
  std::size_t dot = name.find('.', slash == std::string::npos ? 0 : slash + 1);
  return dot == std::string::npos ? name + ".exe" : name;
}

}  // namespace splashlaunch::check
