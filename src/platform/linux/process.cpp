/*
 * Starts the target as a separate process, either by handing a file or URL to xdg-open or by
 * running a split command line. Both routes check their input first, so that the user gets a
 * specific message, and end in spawn_detached, which turns a failed start into a Failure.
 */
#include "platform/linux/process.h"

#include <spawn.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "app/failure.h"
#include "launch/launch.h"

// Passed to posix_spawnp so that the target inherits the launcher's environment. It is the C
// library's variable, so it must be declared outside the namespace.
extern char** environ;

namespace splashlaunch {

std::optional<std::string> find_on_search_path(const std::string& program) {
  const char* path = std::getenv("PATH");
  std::string dirs = path ? path : "/usr/local/bin:/usr/bin:/bin";
  std::size_t start = 0;
  for (;;) {
    std::size_t end = dirs.find(':', start);
    std::string dir = dirs.substr(start, end == std::string::npos ? std::string::npos : end - start);
    // An empty entry in PATH means the current directory: "/usr/bin:" yields "/usr/bin" and then
    // ".".
    if (dir.empty()) dir = ".";
    std::string candidate = dir + "/" + program;
    std::error_code ec;
    // Folders usually carry the execute bit too, so access alone would accept one. The error_code
    // form keeps an unreadable entry from throwing, and the search goes on.
    if (std::filesystem::is_regular_file(candidate, ec) && access(candidate.c_str(), X_OK) == 0) {
      return candidate;
    }
    if (end == std::string::npos) return std::nullopt;
    start = end + 1;
  }
}

bool looks_like_url(const std::string& name) {
  std::size_t colon = name.find("://");
  if (colon == std::string::npos || colon == 0) return false;
  for (std::size_t i = 0; i < colon; ++i) {
    char c = name[i];
    // isalnum is undefined for negative values, which a plain char can hold for non-ASCII bytes,
    // hence the cast.
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.')) {
      return false;
    }
  }
  return true;
}

// `argv` must not be empty: its first item is both the program and its own argument zero. The
// callers here ensure that.
void spawn_detached(const std::vector<std::string>& argv, const std::string& what) {
  std::vector<char*> args;
  // These pointers borrow the strings in `argv`, which outlive the call; the null entry ends the
  // list.
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);

  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  // Its own session: the target outlives the launcher and is not hung up
  // with the terminal the launcher may have been started from.
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSID);
  pid_t pid = 0;
  int rc = posix_spawnp(&pid, args[0], nullptr, &attr, args.data(), environ);
  posix_spawnattr_destroy(&attr);
  // posix_spawnp returns the error number itself, so errno is not consulted.
  if (rc != 0) {
    std::string reason = rc == ENOENT ? "there is no such program (looked for along PATH when "
                                        "the name has no folder)"
                         : rc == EACCES ? "it is not an executable file or may not be run"
                                        : std::strerror(rc);
    throw Failure(what + " cannot be started: " + quoted(argv[0]) + ": " + reason + ".");
  }
}

void linux_shell_open(const std::string& file) {
  // Must come first, as the code below reads file[0].
  if (file.empty()) {
    throw Failure("The file to open (target_file, item 4) is empty.");
  }
  if (!looks_like_url(file)) {
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) {
      std::string where = file[0] == '/' ? std::string()
                                         : " (looked for in " +
                                               quoted(std::filesystem::current_path(ec).string()) +
                                               ")";
      throw Failure("The file to open, " + quoted(file) + " (target_file, item 4), does not exist" +
                    where + ".");
    }
  }
  // Looked up beforehand so that a missing xdg-open is reported with the package to install, not
  // as a general start failure.
  if (!find_on_search_path("xdg-open")) {
    throw Failure("Cannot open " + quoted(file) +
                  ": xdg-open, which opens a file with its associated program, is not installed "
                  "(Debian package xdg-utils).");
  }
  // A name beginning with '-' would be taken for an option.
  std::string argument = file[0] == '-' ? "./" + file : file;
  spawn_detached({"xdg-open", argument}, "The file opener for " + quoted(file));
}

void linux_start_command_line(const std::string& command_line) {
  std::vector<std::string> argv = split_command_line(command_line);
  // The first word is the program, so without one there is nothing to start.
  if (argv.empty() || argv[0].empty()) {
    throw Failure("The command line " + quoted(command_line) +
                  " names no program to run (shell_program, item 6).");
  }
  // The text ends in a comma because spawn_detached continues the sentence with "cannot be
  // started".
  spawn_detached(argv, "The command line " + quoted(command_line) +
                          ", made from shell_program (item 6) and target_file (item 4),");
}

}  // namespace splashlaunch
