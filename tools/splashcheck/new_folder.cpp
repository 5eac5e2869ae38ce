#include "new_folder.h"

#include <fstream>
#include <system_error>

#include "app/failure.h"

namespace splashlaunch::check {

namespace fs = std::filesystem;

namespace {

bool is_there(const fs::path& p) {
  std::error_code ec;
  // A dangling symbolic link is there too: writing through it would make
  // a file elsewhere.
  return fs::exists(fs::symlink_status(p, ec));
}

// The folders on the way to `folder` that do not exist yet, outermost first.
std::vector<fs::path> missing_folders(const fs::path& folder) {
  std::vector<fs::path> missing;
  for (fs::path p = folder; !p.empty() && !is_there(p); p = p.parent_path()) {
    missing.insert(missing.begin(), p);
    if (p == p.parent_path()) break;
  }
  return missing;
}

void write_file(const PlannedFile& file) {
  fs::path to = utf8_path(file.path);
  std::error_code ec;
  if (!file.copy_from.empty()) {
    fs::path from = utf8_path(file.copy_from);
    // copy_options::none fails rather than replace a file that appeared
    // since it was looked for.
    if (!fs::copy_file(from, to, fs::copy_options::none, ec)) {
      throw Failure("The launcher could not be copied to " + quoted(file.path) + ": " +
                    ec.message() + ".");
    }
    // The copy must stay a program wherever the system marks programs.
    fs::permissions(to, fs::status(from, ec).permissions() | fs::perms::owner_exec,
                    fs::perm_options::replace, ec);
    return;
  }
  std::ofstream out(to, std::ios::binary);
  out.write(file.bytes.data(), static_cast<std::streamsize>(file.bytes.size()));
  out.close();
  if (!out) {
    fs::remove(to, ec);
    throw Failure("The file " + quoted(file.path) + " could not be written.");
  }
}

}  // namespace

Written write_new_folder(const NewFolder& folder) {
  for (const PlannedFile& file : folder.files) {
    if (is_there(utf8_path(file.path))) {
      throw Failure(quoted(file.path) +
                    " is there already, and splashcheck --new never overwrites a file. Move it "
                    "away, or choose another folder or name.");
    }
    fs::path up = utf8_path(file.path).parent_path();
    while (!up.empty() && !is_there(up) && up != up.parent_path()) up = up.parent_path();
    std::error_code ec;
    if (!up.empty() && is_there(up) && !fs::is_directory(up, ec)) {
      throw Failure(quoted(utf8_name(up)) + " is a file, so no folder can be made in it for " +
                    quoted(file.path) + ".");
    }
  }
  Written done;
  std::error_code ec;
  auto undo = [&] {
    for (auto f = done.files.rbegin(); f != done.files.rend(); ++f) fs::remove(utf8_path(*f), ec);
    // Only folders that are empty again go: remove() leaves any other.
    for (auto d = done.folders_made.rbegin(); d != done.folders_made.rend(); ++d) {
      fs::remove(utf8_path(*d), ec);
    }
  };
  try {
    for (const PlannedFile& file : folder.files) {
      for (const fs::path& missing : missing_folders(utf8_path(file.path).parent_path())) {
        if (!fs::create_directory(missing, ec) && ec) {
          throw Failure("The folder " + quoted(utf8_name(missing)) +
                        " could not be made: " + ec.message() + ".");
        }
        done.folders_made.push_back(utf8_name(missing));
      }
      write_file(file);
      done.files.push_back(file.path);
    }
  } catch (const Failure&) {
    undo();
    throw;
  }
  return done;
}

}  // namespace splashlaunch::check
