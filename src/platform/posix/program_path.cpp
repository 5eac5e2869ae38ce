#include "platform/posix/program_path.h"

#include <limits.h>
#include <sys/auxv.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "app/failure.h"
#include "settings/splash_settings.h"

namespace splashlaunch {

namespace {

// `path` made absolute against the working directory, with "." and ".."
// taken away as written (no symlink is followed), as the kernel read it.
std::string absolute_lexical(const std::string& path) {
  std::string whole = path;
  if (path.empty() || path[0] != '/') {
    char cwd[PATH_MAX];
    if (!getcwd(cwd, sizeof cwd)) return {};
    whole = std::string(cwd) + "/" + path;
  }
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (start <= whole.size()) {
    std::size_t end = whole.find('/', start);
    if (end == std::string::npos) end = whole.size();
    std::string part = whole.substr(start, end - start);
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    start = end + 1;
  }
  std::string out;
  for (const std::string& part : parts) out += "/" + part;
  return out.empty() ? "/" : out;
}

}  // namespace

ProgramLocation split_program_path(const std::string& absolute_path) {
  std::size_t slash = absolute_path.rfind('/');
  std::string file = slash == std::string::npos ? absolute_path : absolute_path.substr(slash + 1);
  ProgramLocation where;
  where.folder = slash == std::string::npos || slash == 0 ? "/" : absolute_path.substr(0, slash);
  where.name = launcher_name(file, false);
  return where;
}

ProgramLocation posix_program_location() {
  const char* executed = reinterpret_cast<const char*>(getauxval(AT_EXECFN));
  if (executed != nullptr && *executed != '\0') {
    // The working directory has not changed since the exec, so a relative
    // path still resolves as it did for the kernel.
    std::string p = absolute_lexical(executed);
    struct stat about {};
    if (!p.empty() && stat(p.c_str(), &about) == 0) return split_program_path(p);
  }
  char self[PATH_MAX];
  ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  if (n <= 0) {
    throw Failure("The program cannot find its own file (/proc/self/exe: " +
                  std::string(std::strerror(errno)) + ").");
  }
  return split_program_path(std::string(self, static_cast<std::size_t>(n)));
}

}  // namespace splashlaunch
