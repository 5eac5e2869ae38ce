// Files opened for reading on Windows: files on a disk only, never a pipe or
// a device, which could keep the program waiting before any window.
#pragma once

#include <windows.h>

#include <string>
#include <variant>

#include "platform/platform.h"

namespace splashlaunch {

// A handle open for reading `path`, or what is wrong.
std::variant<HANDLE, FileProblem> open_regular_file(const std::string& path);

class Win32InputFile : public InputFile {
 public:
  explicit Win32InputFile(HANDLE file) : file_(file) {}
  ~Win32InputFile() override;
  Win32InputFile(const Win32InputFile&) = delete;
  Win32InputFile& operator=(const Win32InputFile&) = delete;

  std::size_t read(char* buffer, std::size_t size) override;
  std::string read_error() const override { return error_; }

 private:
  HANDLE file_;
  std::string error_;
};

OpenedFile open_win32_input_file(const std::string& path);

}  // namespace splashlaunch
