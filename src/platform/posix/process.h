// Starting the target on Linux: never through a shell. A command line is not
// waited for; xdg-open only for a short while, to hear of its failure.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace splashlaunch {

// The first executable file named `program` in an absolute folder of
// `search_path` (a PATH value, folders separated by ':'). Empty and relative
// entries are skipped: they would mean the working folder, which is the
// user's home or a download folder more often than not.
std::optional<std::string> find_on_search_path(const std::string& program,
                                               const std::string& search_path);
// The same along the environment's PATH, or the system's default path when
// PATH is not set.
std::optional<std::string> find_on_search_path(const std::string& program);

// Whether `path` names a file (following symlinks), not a folder.
bool is_file(const std::string& path);

// Names xdg-open takes for addresses rather than files: a scheme and a
// colon ("https://...", "mailto:...").
bool looks_like_address(const std::string& name);

// What xdg-open is given for `file`: a name that begins with '-' gets "./"
// so that it is not read as an option.
std::string opener_argument(const std::string& file);

// How a target is started beyond its command line.
struct SpawnOptions {
  std::string working_folder;  // empty: the launcher's own
  std::string startup_id;      // DESKTOP_STARTUP_ID for it; empty: none
};

// An xdg-open that has been handed a file and not yet been heard from.
class StartedOpener {
 public:
  StartedOpener(pid_t pid, int error_output, std::string file);
  ~StartedOpener();
  StartedOpener(const StartedOpener&) = delete;
  StartedOpener& operator=(const StartedOpener&) = delete;

  // Waits at most `bound` for xdg-open to end. Gives the failure to tell the
  // user when it ended with one, and nothing when it succeeded or is still
  // running, which means it has handed the file to an application.
  std::optional<std::string> outcome(std::chrono::milliseconds bound);
  // The same for xdg-open's wait status, once someone else has reaped it.
  std::optional<std::string> failure_of(int wait_status) const;

  pid_t pid() const { return pid_; }

 private:
  std::string what_it_said() const;

  pid_t pid_;
  int error_output_;
  std::string file_;
};

// The program and arguments a command line starts: split as the Windows C
// runtime splits it, and an unquoted program path with a blank in it read
// as CreateProcess reads one, the shortest part before a blank that is a
// program first.
std::vector<std::string> command_line_argv(const std::string& command_line);

// What posix_shell_open and posix_start_command_line check before they
// start anything: the file and xdg-open; that the program is there.
void posix_check_open(const std::string& file);
void posix_check_command_line(const std::string& command_line);

// Hands `file` to xdg-open as one argument. Throws Failure when the file
// does not exist or xdg-open is not installed.
std::unique_ptr<StartedOpener> posix_shell_open(const std::string& file,
                                                const SpawnOptions& options = {});

// Splits `command_line` Windows-style and starts it in a new session.
// Throws Failure when it cannot be started.
pid_t posix_start_command_line(const std::string& command_line, const SpawnOptions& options = {});

// Runs `argv` (its program found as above), waits for it and gives what it
// wrote on standard output; nothing when it could not run or failed.
std::optional<std::string> run_for_output(const std::vector<std::string>& argv);

}  // namespace splashlaunch
