#include <filesystem>
#include <system_error>

#include "launcher_program.h"
#include "platform/posix/process.h"

namespace splashlaunch::check {

std::optional<std::string> find_launcher_program() {
  std::error_code ec;
  // Our own file, not the name we were started by: a splashcheck linked
  // into ~/bin still finds the splashlaunch installed beside the real one.
  std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (!ec) {
    std::filesystem::path beside = self.parent_path() / "splashlaunch";
    if (is_file(beside.string())) return beside.string();
  }
  return find_on_search_path("splashlaunch");
}

std::string launcher_file_name(const std::string& name) { return name; }

}  // namespace splashlaunch::check
