#include "platform/posix/input_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>

namespace splashlaunch {

namespace {

std::string folder_of(const std::string& path) {
  std::size_t cut = path.find_last_of('/');
  if (cut == std::string::npos) return ".";
  return cut == 0 ? "/" : path.substr(0, cut);
}

FileProblem kind_problem(mode_t mode) {
  if (S_ISDIR(mode)) return {FileFault::is_folder, {}};
  if (S_ISFIFO(mode)) return {FileFault::is_named_pipe, {}};
  if (S_ISCHR(mode) || S_ISBLK(mode)) return {FileFault::is_device, {}};
  if (S_ISSOCK(mode)) return {FileFault::is_socket, {}};
  return {FileFault::not_regular, {}};
}

// `error` came from looking the file up (stat) or from opening it.
FileProblem errno_problem(int error, const std::string& path, bool opening) {
  switch (error) {
    case ENOENT: {
      struct stat folder {};
      if (::stat(folder_of(path).c_str(), &folder) != 0) {
        return {errno == ENOTDIR ? FileFault::folder_not_folder : FileFault::folder_not_found, {}};
      }
      return {FileFault::not_found, {}};
    }
    case ENOTDIR:
      return {FileFault::folder_not_folder, {}};
    case EACCES:
    case EPERM:
      // Looking a name up needs only the right to search its folders;
      // opening needs the right to read the file as well.
      if (!opening || ::access(folder_of(path).c_str(), X_OK) != 0) {
        return {FileFault::folder_not_searchable, {}};
      }
      return {FileFault::permission_denied, {}};
    case ELOOP:
      return {FileFault::symlink_loop, {}};
    case ENAMETOOLONG:
      return {FileFault::name_too_long, {}};
    default:
      return {FileFault::other, std::strerror(error)};
  }
}

}  // namespace

std::variant<int, FileProblem> open_regular_file(const std::string& path) {
  // Looked at before it is opened, so that no device is ever opened.
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return errno_problem(errno, path, false);
  if (!S_ISREG(info.st_mode)) return kind_problem(info.st_mode);

  // O_NONBLOCK still, should the name have become something else since.
  int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return errno_problem(errno, path, true);
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    FileProblem problem = kind_problem(info.st_mode);
    ::close(fd);
    return problem;
  }
  int flags = ::fcntl(fd, F_GETFL);
  if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  return fd;
}

PosixInputFile::~PosixInputFile() { ::close(fd_); }

std::size_t PosixInputFile::read(char* buffer, std::size_t size) {
  if (!error_.empty()) return 0;
  for (;;) {
    ssize_t got = ::read(fd_, buffer, size);
    if (got >= 0) return static_cast<std::size_t>(got);
    if (errno == EINTR) continue;
    error_ = std::strerror(errno);
    return 0;
  }
}

OpenedFile open_posix_input_file(const std::string& path) {
  std::variant<int, FileProblem> opened = open_regular_file(path);
  if (const FileProblem* problem = std::get_if<FileProblem>(&opened)) return *problem;
  return std::make_unique<PosixInputFile>(std::get<int>(opened));
}

void make_standard_descriptors_valid() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    // open() takes the lowest free descriptor, which is this one.
    int opened = ::open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
    if (opened >= 0 && opened != fd) {
      ::dup2(opened, fd);
      ::close(opened);
    }
  }
}

}  // namespace splashlaunch
