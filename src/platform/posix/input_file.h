// Files opened for reading on Linux: regular files only, and never an open
// that waits (a named pipe without a writer would hold it forever).
#pragma once

#include <string>
#include <variant>

#include "platform/platform.h"

namespace splashlaunch {

// A descriptor open for reading `path` (blocking reads), or what is wrong.
std::variant<int, FileProblem> open_regular_file(const std::string& path);

class PosixInputFile : public InputFile {
 public:
  explicit PosixInputFile(int fd) : fd_(fd) {}
  ~PosixInputFile() override;
  PosixInputFile(const PosixInputFile&) = delete;
  PosixInputFile& operator=(const PosixInputFile&) = delete;

  std::size_t read(char* buffer, std::size_t size) override;
  std::string read_error() const override { return error_; }

 private:
  int fd_;
  std::string error_;
};

OpenedFile open_posix_input_file(const std::string& path);

// Descriptors 0, 1 and 2 opened on /dev/null where they are closed, so that
// no file the program opens later (the X connection above all) becomes its
// standard error by chance and gets the failure line written into it.
void make_standard_descriptors_valid();

}  // namespace splashlaunch
