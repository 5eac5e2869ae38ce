/*
 * Turns a file name or a command line into a running child process, and any obstacle into a
 * Failure or message worded for the user. Both ways of starting share one order: find the program,
 * check what can be checked, then call spawn, which builds the arguments and environment and
 * starts the child in its own session. A file goes through xdg-open, whose standard error is
 * caught in a memory file that StartedOpener owns and later reads to explain a failure. A command
 * line yields just a pid. run_for_output stands apart: it starts a helper, reads its output to the
 * end and reaps it.
 */
#include "platform/posix/process.h"

#include <fcntl.h>
#include <limits.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "app/failure.h"
#include "launch/launch.h"
#include "settings/items.h"

extern char** environ;

namespace splashlaunch {

namespace {

// The most of xdg-open's standard error that is kept. An application it
// starts in the foreground writes there too, for as long as it runs; past
// this its writes fail rather than fill memory.
constexpr off_t error_output_limit = 64 * 1024;

// The launcher's environment, with DESKTOP_STARTUP_ID set to `startup_id`
// when that is not empty.
std::vector<std::string> environment_for(const std::string& startup_id) {
  std::vector<std::string> out;
  const std::string key = "DESKTOP_STARTUP_ID=";
  for (char** e = environ; *e; ++e) {
    // The launcher's own DESKTOP_STARTUP_ID is dropped even when `startup_id` is empty, so a child
    // never inherits an id that was meant for the launcher. The '=' in the key keeps longer names
    // such as DESKTOP_STARTUP_ID_X from matching.
    if (std::strncmp(*e, key.c_str(), key.size()) != 0) out.emplace_back(*e);
  }
  if (!startup_id.empty()) out.push_back(key + startup_id);
  return out;
}

// An empty folder passes, since it means no change of folder. stat follows symlinks, so a link to
// a folder passes too.
void check_working_folder(const std::string& folder) {
  struct stat about {};
  if (folder.empty() || (stat(folder.c_str(), &about) == 0 && S_ISDIR(about.st_mode))) return;
  throw Failure("The folder the target is to start in, " + splashlaunch::quoted(folder) +
                    ", is not there (working folder in splashlaunch.ini).",
                "working_folder_missing");
}

// Starts `path` with `argv` in a new session, without waiting, standard
// error going to `error_output` when that is not -1. Throws Failure naming
// `what` when it cannot be started.
pid_t spawn(const std::string& path, const std::vector<std::string>& argv, int error_output,
            const std::string& what, const SpawnOptions& options = {}) {
  // `args` and `env` hold bare pointers into the strings of `argv` and `environment`. Neither
  // vector may change or go away before posix_spawn has returned.
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  std::vector<std::string> environment = environment_for(options.startup_id);
  std::vector<char*> env;
  for (const std::string& e : environment) env.push_back(const_cast<char*>(e.c_str()));
  env.push_back(nullptr);
  // Checked before the start because a failed change of folder in the child also comes back as
  // ENOENT, which would be reported below as a program that does not exist. It may throw, so it
  // also comes before anything that has to be destroyed.
  check_working_folder(options.working_folder);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The duplicate made in the child does not carry close-on-exec, so it survives the exec while
  // the original descriptor is closed there. With -1 the child keeps the launcher's standard
  // error.
  if (error_output != -1) posix_spawn_file_actions_adddup2(&actions, error_output, STDERR_FILENO);
  if (!options.working_folder.empty()) {
    posix_spawn_file_actions_addchdir_np(&actions, options.working_folder.c_str());
  }
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  // Its own session: the target outlives the launcher and is not hung up
  // with the terminal the launcher may have been started from.
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSID);
  pid_t pid = 0;
  // posix_spawn returns the error number itself and need not set errno, so `rc` is what gets
  // examined. The path is used as given; PATH is not searched here.
  int rc = posix_spawn(&pid, path.c_str(), &actions, &attr, args.data(), env.data());
  posix_spawnattr_destroy(&attr);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) {
    std::string reason = rc == ENOENT   ? "there is no such program"
                         : rc == EACCES ? "it is not an executable file or may not be run"
                                        : std::strerror(rc);
    throw Failure(what + " cannot be started: " + splashlaunch::quoted(path) + ": " + reason + ".");
  }
  return pid;
}

// A PATH that is set but empty is returned as it is, and then no folder is searched. The fixed
// list stands in only when the variable does not exist.
std::string search_path() {
  const char* path = std::getenv("PATH");
  return path ? path : "/usr/local/bin:/usr/bin:/bin";
}

// Where xdg-open's standard error goes: a file in memory, not a pipe. The
// launcher ends soon, and an application still writing into a pipe nobody
// reads would be killed by SIGPIPE.
int error_output_file() {
  // Close-on-exec keeps this descriptor out of other children, and without MFD_ALLOW_SEALING the
  // seals below would be refused.
  int fd = memfd_create("xdg-open standard error", MFD_CLOEXEC | MFD_ALLOW_SEALING);
  if (fd == -1) return -1;
  // The size has to be set first, as the grow seal would refuse it afterwards. The file is thus 64
  // KiB of zeros from the start, so its size says nothing about how much was written; what_it_said
  // goes by the offset instead. A result of -1 is no obstacle to the start: xdg-open then writes
  // to the launcher's standard error.
  if (ftruncate(fd, error_output_limit) != 0 ||
      fcntl(fd, F_ADD_SEALS, F_SEAL_GROW | F_SEAL_SHRINK | F_SEAL_SEAL) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

// Gives a clause without a full stop, which failure_of puts between "Cannot open ...: " and ".".
// It expects the status of a run that failed; status 0 would land in the default branch.
std::string opener_failure(int status) {
  if (WIFSIGNALED(status)) {
    return "xdg-open, which hands a file to the desktop's application for its type, was ended "
           "by signal " +
           std::to_string(WTERMSIG(status));
  }
  switch (WEXITSTATUS(status)) {
    case 1:
      return "xdg-open did not accept its arguments";
    case 2:
      return "xdg-open did not find the file";
    case 3:
      return "no application is set to open files of its type";
    case 4:
      return "no application is set to open files of its type, or the one that is set failed";
    default:
      return "xdg-open, which hands a file to the desktop's application for its type, failed";
  }
}

}  // namespace

std::optional<std::string> find_on_search_path(const std::string& program,
                                               const std::string& search_path) {
  std::size_t start = 0;
  for (;;) {
    std::size_t end = search_path.find(':', start);
    // For the last entry `end` is npos, and substr then takes all that is left. With
    // "/usr/bin::bin:/opt" the entries are "/usr/bin", "", "bin" and "/opt", and just the first
    // and last are looked in.
    std::string dir = search_path.substr(start, end == std::string::npos ? end : end - start);
    if (!dir.empty() && dir[0] == '/') {
      std::string candidate = dir + "/" + program;
      if (is_file(candidate) && access(candidate.c_str(), X_OK) == 0) {
        return candidate;
      }
    }
    if (end == std::string::npos) return std::nullopt;
    start = end + 1;
  }
}

std::optional<std::string> find_on_search_path(const std::string& program) {
  return find_on_search_path(program, search_path());
}

bool is_file(const std::string& path) {
  struct stat about {};
  return stat(path.c_str(), &about) == 0 && S_ISREG(about.st_mode);
}

namespace {

// Unlike is_file this also accepts folders, which xdg-open can open as well. A symlink whose
// target is gone counts as not existing.
bool exists(const std::string& path) {
  struct stat about {};
  return stat(path.c_str(), &about) == 0;
}

}  // namespace

bool looks_like_address(const std::string& name) {
  // A scheme is a letter, then letters, digits, '+', '-' and '.'; one
  // letter alone would be a Windows drive ("C:\..."), which names a file.
  std::size_t colon = name.find(':');
  // "C:\a.txt" has its colon at 1 and is a file; "mailto:x" has it at 6 and goes on to the checks
  // of its characters.
  if (colon == std::string::npos || colon < 2) return false;
  if (!std::isalpha(static_cast<unsigned char>(name[0]))) return false;
  // A blank or '/' before the colon makes it a file name: "notes/a:b" stops at the '/'.
  for (std::size_t i = 1; i < colon; ++i) {
    char c = name[i];
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.')) {
      return false;
    }
  }
  return true;
}

std::string opener_argument(const std::string& file) {
  return !file.empty() && file[0] == '-' ? "./" + file : file;
}

// Takes over `error_output`, which the destructor closes. The destructor neither waits for the
// process nor ends it, so an xdg-open that still runs carries on.
StartedOpener::StartedOpener(pid_t pid, int error_output, std::string file)
    : pid_(pid), error_output_(error_output), file_(std::move(file)) {}

StartedOpener::~StartedOpener() {
  if (error_output_ != -1) close(error_output_);
}

std::string StartedOpener::what_it_said() const {
  if (error_output_ == -1) return {};
  // The offset is shared with xdg-open's descriptor: it is how far it wrote.
  off_t length = lseek(error_output_, 0, SEEK_CUR);
  // Zero means nothing was written yet, and -1 that lseek failed.
  if (length <= 0) return {};
  std::string text(static_cast<std::size_t>(length), '\0');
  // pread leaves the shared offset alone. A plain read, or a seek back to the start, would move
  // the place where xdg-open writes next and spoil the length for a later call.
  ssize_t got = pread(error_output_, text.data(), text.size(), 0);
  text.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
  return text;
}

// Asks every 10 ms without blocking, and at least once even when `bound` is zero. When the process
// has ended this call reaps it, so a later call finds no child and gives nothing.
std::optional<std::string> StartedOpener::outcome(std::chrono::milliseconds bound) {
  const auto deadline = std::chrono::steady_clock::now() + bound;
  int status = 0;
  for (;;) {
    pid_t r = waitpid(pid_, &status, WNOHANG);
    if (r == pid_) break;
    // An interrupted waitpid is tried again until the deadline. Any other error, such as ECHILD
    // when the status was collected elsewhere, ends the wait with no failure; whoever holds that
    // status passes it to failure_of.
    if ((r == -1 && errno != EINTR) || std::chrono::steady_clock::now() >= deadline) {
      // Still running: the file is in an application's hands. What was
      // said so far goes where it would have gone without the launcher.
      std::string said = what_it_said();
      std::fwrite(said.data(), 1, said.size(), stderr);
      return std::nullopt;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return failure_of(status);
}

// Does not wait, so it serves outcome as well as a caller that has reaped the process itself. On
// success the captured text is passed on to standard error; on failure its trailing whitespace is
// cut and it becomes part of the message.
std::optional<std::string> StartedOpener::failure_of(int status) const {
  std::string said = what_it_said();
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0) {
    std::fwrite(said.data(), 1, said.size(), stderr);
    return std::nullopt;
  }
  while (!said.empty() && std::isspace(static_cast<unsigned char>(said.back()))) said.pop_back();
  std::string message =
      "Cannot open " + splashlaunch::quoted(file_) + ": " + opener_failure(status) + ".";
  // WEXITSTATUS means something only after a normal exit; for a signal, opener_failure has already
  // given the number.
  if (WIFEXITED(status)) {
    message += " xdg-open ended with status " + std::to_string(WEXITSTATUS(status));
    message += said.empty() ? std::string(".") : " and said: " + said;
  }
  if (WIFEXITED(status) && (WEXITSTATUS(status) == 3 || WEXITSTATUS(status) == 4)) {
    message +=
        "\nSet an application for this type of file in the desktop's settings, or launch the "
        "file \"with shell\" with a program of your choice.";
  }
  return format_failure(
      FailureInfo{"open_failed", item_of(&SplashSettings::target_file), "", "", 0, 0, message, ""});
}

namespace {

int target_item() { return item_of(&SplashSettings::target_file); }
int program_item() { return item_of(&SplashSettings::shell_program); }

std::string command_line_what(const std::string& command_line) {
  return "The command line " + splashlaunch::quoted(command_line) +
         ", made from shell_program and target_file,";
}

// What a command line starts: its program's file and the arguments.
struct Started {
  // `path` is the file to execute, while argv[0] stays as the command line had it: "sh -c x" may
  // give the path "/usr/bin/sh" with argv[0] "sh".
  std::string path;
  std::vector<std::string> argv;
};

bool is_executable_file(const std::string& path) {
  // The test for a regular file is needed because folders usually pass X_OK too, where it means
  // they may be entered.
  return is_file(path) && access(path.c_str(), X_OK) == 0;
}

// An unquoted program path with a blank in it is read as CreateProcess
// reads it on Windows: each part that ends before a blank, shortest first,
// is the program when it is one, and the rest are its arguments.
std::optional<Started> program_with_blanks(const std::string& command_line) {
  if (command_line.empty() || command_line[0] == '"') return std::nullopt;
  // For "/opt/my app/run -v" the blank at 7 gives "/opt/my", which is passed over if it is no
  // program. The blank at 15 gives "/opt/my app/run", and " -v" is left for the arguments.
  for (std::size_t i = 1; i < command_line.size(); ++i) {
    if (command_line[i] != ' ' && command_line[i] != '\t') continue;
    std::string head = command_line.substr(0, i);
    if (head.find('"') != std::string::npos) return std::nullopt;
    if (head.find('/') == std::string::npos || !is_executable_file(head)) continue;
    // The rest starts at the blank, so the first entry of its split stands in the program's place
    // and is overwritten with `head`.
    std::vector<std::string> argv = split_command_line(command_line.substr(i));
    argv[0] = head;
    return Started{head, argv};
  }
  return std::nullopt;
}

}  // namespace

std::vector<std::string> command_line_argv(const std::string& command_line) {
  std::vector<std::string> argv = split_command_line(command_line);
  // The ordinary split wins whenever it names an executable file. A name without a '/' is left
  // alone, as it is to be looked up on PATH. This relies on split_command_line giving at least one
  // entry.
  if (argv[0].find('/') != std::string::npos && !is_executable_file(argv[0])) {
    if (std::optional<Started> found = program_with_blanks(command_line)) return found->argv;
  }
  return argv;
}

namespace {

// The program of a command line, found as it will be started.
Started program_path(const std::string& command_line) {
  std::vector<std::string> argv = command_line_argv(command_line);
  if (argv[0].empty()) {
    throw Failure(
        "The command line " + splashlaunch::quoted(command_line) + " names no program to run.",
        "no_program", program_item());
  }
  std::string path = argv[0];
  // Just a bare name is searched for. A path with a '/' is returned even if nothing is there;
  // posix_check_command_line or the start itself reports that.
  if (path.find('/') == std::string::npos) {
    std::optional<std::string> found = find_on_search_path(path);
    if (!found) {
      throw Failure(command_line_what(command_line) +
                        " cannot be started: " + splashlaunch::quoted(path) +
                        ": there is no such program in the folders of PATH (" + search_path() +
                        "; empty and relative entries are not looked in).",
                    "program_missing", program_item());
    }
    path = *found;
  }
  return {path, argv};
}

}  // namespace

void posix_check_open(const std::string& file) {
  if (file.empty()) throw Failure("The file to open is empty.", "target_empty", target_item());
  // A file of that name wins, as xdg-open has it.
  if (!looks_like_address(file) || exists(file)) {
    struct stat about {};
    // Tested apart because exists() is false for this error too, and the user would be told that
    // the file does not exist. errno is read right after stat, before another call can change it.
    if (stat(file.c_str(), &about) != 0 && errno == ENAMETOOLONG) {
      throw Failure("The file to open, " + splashlaunch::quoted(file) +
                        ", has a name longer than the system allows (" +
                        std::to_string(file.size()) + " bytes; a path has at most " +
                        std::to_string(PATH_MAX - 1) + ", each name in it at most " +
                        std::to_string(NAME_MAX) + ").",
                    "target_too_long", target_item());
    }
    if (!exists(file)) {
      char cwd[PATH_MAX];
      // The folder is named only for a relative path, and left out when getcwd fails.
      std::string where =
          file[0] == '/' || !getcwd(cwd, sizeof cwd)
              ? std::string()
              : " (looked for in " + splashlaunch::quoted(cwd) + ")";
      throw Failure(
          "The file to open, " + splashlaunch::quoted(file) + ", does not exist" + where + ".",
          "target_missing", target_item());
    }
  }
  if (!find_on_search_path("xdg-open")) {
    throw Failure("Cannot open " + splashlaunch::quoted(file) +
                      ": xdg-open, which opens a file with its associated program, is not "
                      "installed (Debian package xdg-utils) in the folders of PATH.",
                  "no_file_opener", target_item());
  }
}

void posix_check_command_line(const std::string& command_line) {
  std::string path = program_path(command_line).path;
  if (path.find('/') == std::string::npos) return;
  if (!exists(path)) {
    throw Failure(command_line_what(command_line) + " cannot be started: " +
                      splashlaunch::quoted(path) + ": there is no such program.",
                  "program_missing", program_item());
  }
  // Found now rather than by the start, which may come after the splash.
  if (!is_file(path) || access(path.c_str(), X_OK) != 0) {
    throw Failure(command_line_what(command_line) +
                      " cannot be started: " + splashlaunch::quoted(path) +
                      ": it is not an executable file or may not be run.",
                  "program_not_executable", program_item());
  }
}

std::unique_ptr<StartedOpener> posix_shell_open(const std::string& file,
                                                const SpawnOptions& options) {
  // Throws unless xdg-open is found, which is what the use of `*opener` below rests on.
  posix_check_open(file);
  std::optional<std::string> opener = find_on_search_path("xdg-open");
  int error_output = error_output_file();
  try {
    pid_t pid = spawn(*opener, {"xdg-open", opener_argument(file)}, error_output,
                      "The file opener for " + splashlaunch::quoted(file), options);
    return std::make_unique<StartedOpener>(pid, error_output, file);
  } catch (...) {
    // Until a StartedOpener exists the descriptor belongs to this function, so a failed start has
    // to close it here.
    if (error_output != -1) close(error_output);
    throw;
  }
}

pid_t posix_start_command_line(const std::string& command_line, const SpawnOptions& options) {
  Started started = program_path(command_line);
  return spawn(started.path, started.argv, -1, command_line_what(command_line), options);
}

std::optional<std::string> run_for_output(const std::vector<std::string>& argv) {
  std::optional<std::string> path = find_on_search_path(argv[0]);
  if (!path) return std::nullopt;
  int out[2];
  // Close-on-exec keeps both pipe ends out of the child apart from its duplicate on standard
  // output. A stray write end would keep the pipe open after that output is closed.
  if (pipe2(out, O_CLOEXEC) != 0) return std::nullopt;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid = 0;
  int rc = posix_spawn(&pid, path->c_str(), &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // The launcher's write end must be closed before reading, or read would never report the end of
  // the output.
  close(out[1]);
  std::string text;
  if (rc == 0) {
    char buffer[4096];
    for (;;) {
      // The output is read to its end before waitpid. In the other order, a child that fills the
      // pipe would block on its write while the launcher waits for it to end.
      ssize_t n = read(out[0], buffer, sizeof buffer);
      if (n > 0) {
        text.append(buffer, static_cast<std::size_t>(n));
      } else if (n == 0 || errno != EINTR) {
        break;
      }
    }
  }
  close(out[0]);
  if (rc != 0) return std::nullopt;
  int status = 0;
  while (waitpid(pid, &status, 0) == -1 && errno == EINTR) {
  }
  // Output from a run that failed or was ended by a signal is discarded; a successful run that
  // wrote nothing gives an empty string, not nullopt.
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
  return text;
}

}  // namespace splashlaunch
