#include "locate.h"

#include <filesystem>

#include "app/failure.h"
#include "host.h"
#include "settings/splash_settings.h"

namespace splashlaunch::check {

namespace fs = std::filesystem;

namespace {

const std::string content_suffix = " content";

bool ends_with(const std::string& s, const std::string& tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// As the launcher finds itself: its folder, and its file name without the
// extension.
ProgramLocation split_program_path(const fs::path& program) {
  ProgramLocation where;
  where.folder = path_text(program.parent_path());
  where.name = launcher_name(path_text(program.filename()), running_on_windows);
  return where;
}

// The program that owns the settings folder `folder` ("/x/start content"):
// the launcher's name is the folder's name without " content".
Located from_settings_folder(const fs::path& folder, const std::string& given_as) {
  std::string leaf = path_text(folder.filename());
  if (!ends_with(leaf, content_suffix) || leaf.size() == content_suffix.size()) {
    throw Failure(quoted(path_text(folder)) +
                  " is not a settings folder: its name must be the program's name followed by "
                  "\" content\" (for a program \"start\": \"start content\").");
  }
  fs::path program =
      folder.parent_path() / to_path(leaf.substr(0, leaf.size() - content_suffix.size()));
  Located where;
  where.program = split_program_path(program);
  where.given_as = given_as;
  return where;
}

}  // namespace

Located locate(const std::string& argument) {
  if (argument.empty()) throw Failure("The name to check is empty.");
  std::error_code ec;
  fs::path p = fs::absolute(to_path(argument), ec).lexically_normal();
  if (ec) throw Failure(quoted(argument) + " cannot be made an absolute path: " + ec.message());
  // "dir/" normalises to "dir/" with an empty file name.
  if (p.filename().empty() && p.has_parent_path() && p != p.root_path()) p = p.parent_path();

  Located where;
  auto status = fs::status(p, ec);
  if (fs::is_directory(status)) {
    where = from_settings_folder(p, "settings folder");
  } else if (fs::exists(status) && p.filename() == "QRS.dat") {
    where = from_settings_folder(p.parent_path(), "settings file");
  } else {
    // A program: it may not exist yet, as long as its settings folder does.
    where.program = split_program_path(p);
    where.given_as = "program";
    fs::path folder = to_path(where.program.folder) / to_path(where.program.name + content_suffix);
    if (!fs::exists(p, ec) && !fs::is_directory(folder, ec)) {
      throw Failure("Nothing to check at " + quoted(path_text(p)) +
                    ": it is not a program, a settings folder or a QRS.dat, and there is no "
                    "settings folder " +
                    quoted(path_text(folder)) + " beside it.");
    }
  }
  return where;
}

}  // namespace splashlaunch::check
