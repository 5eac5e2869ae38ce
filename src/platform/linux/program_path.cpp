#include "platform/linux/program_path.h"

#include <sys/auxv.h>
#include <unistd.h>

#include <filesystem>
#include <system_error>

#include "app/failure.h"

namespace splashlaunch {

ProgramLocation split_program_path(const std::string& absolute_path) {
  std::filesystem::path p(absolute_path);
  ProgramLocation where;
  where.folder = p.parent_path().string();
  if (where.folder.empty()) where.folder = "/";
  where.name = p.stem().string();
  return where;
}

ProgramLocation linux_program_location() {
  std::error_code ec;
  const char* executed = reinterpret_cast<const char*>(getauxval(AT_EXECFN));
  if (executed != nullptr && *executed != '\0') {
    // The working directory has not changed since the exec, so a relative
    // path still resolves as it did for the kernel.
    std::filesystem::path p = std::filesystem::absolute(executed, ec).lexically_normal();
    if (!ec && std::filesystem::exists(p, ec)) return split_program_path(p.string());
  }
  std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) {
    throw Failure("The program cannot find its own file (/proc/self/exe: " + ec.message() + ").");
  }
  return split_program_path(self.string());
}

}  // namespace splashlaunch
