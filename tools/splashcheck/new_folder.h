// Writing a new launcher folder: never over a file that is there, and
// nothing left behind when it cannot be finished.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "template.h"

namespace splashlaunch::check {

// Names are UTF-8 throughout; on Windows a plain std::string path would be
// taken in the ANSI code page.
inline std::filesystem::path utf8_path(const std::string& name) {
  return std::filesystem::path(std::u8string(name.begin(), name.end()));
}
inline std::string utf8_name(const std::filesystem::path& path) {
  std::u8string name = path.u8string();
  return std::string(name.begin(), name.end());
}

struct Written {
  std::vector<std::string> folders_made;  // outermost first
  std::vector<std::string> files;
};

// Writes `folder`'s files, making the folders they lie in. Throws Failure
// naming the file when one is there already (nothing is written then) or
// when one cannot be written (what was written is removed again).
Written write_new_folder(const NewFolder& folder);

}  // namespace splashlaunch::check
