// What the checker takes from the system it runs on. The checking itself is
// the same everywhere; each system answers these questions the way its
// launcher will meet them (host_linux.cpp, host_win32.cpp).
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace splashlaunch::check {

// Before anything is opened or written: standard streams, COM.
void start_host();

// The command line's arguments in UTF-8.
std::vector<std::string> host_arguments(int argc, char** argv);

// The launcher's own back end here, asked only for what needs no window:
// files, the legacy code page, pictures, programs and colours.
Platform& host_platform();

// A picture of `width` x `height` opaque pixels (0x00RRGGBB, rows top
// down) that the back end's painter draws as it draws a decoded one.
std::shared_ptr<const Picture> host_picture(int width, int height,
                                            const std::vector<std::uint32_t>& rgb);

// The picture formats the launcher reads here, for the user.
const char* host_picture_kinds();

// Paths in UTF-8, whatever the system's own narrow encoding is.
std::filesystem::path to_path(const std::string& utf8);
std::string path_text(const std::filesystem::path& path);

// A splash frame painted by the launcher's painter, to look at, mark up
// and save.
class Canvas {
 public:
  virtual ~Canvas() = default;
  virtual int width() const = 0;
  virtual int height() const = 0;
  virtual std::uint32_t rgb(int x, int y) const = 0;  // 0x00RRGGBB
  virtual void fill(int x, int y, int width, int height, Colour colour) = 0;
  // A short label in a small plain face, white: its size, and drawing it
  // with its top-left at x, y.
  virtual PixelSize label_size(const std::string& text) = 0;
  virtual void draw_label(int x, int y, const std::string& text) = 0;
  // As PNG; "-" is standard output. Throws Failure naming the file.
  virtual void write_png(const std::string& path) = 0;
};

// Throws Failure when there is no memory for it.
std::unique_ptr<Canvas> paint_frame(const Scene& scene);

// Where a command line's program is found, as the launcher's system finds
// it: `name` as split from the command line, `launcher_folder` the
// launcher's own, `current` the folder it is started from.
struct ProgramSearch {
  std::optional<std::string> found;  // the file that will be started
  std::string searched;              // where a bare name is looked for, in words
  std::string hint;                  // when not found: what may help
};
ProgramSearch find_bare_program(const std::string& name, const std::string& launcher_folder,
                                const std::string& current);
// Whether the checker is the Windows one: launchers are then named as
// Windows names programs.
#ifdef _WIN32
inline constexpr bool running_on_windows = true;
#else
inline constexpr bool running_on_windows = false;
#endif

// The program and arguments a command line starts, as the launcher's system
// reads it.
std::vector<std::string> command_line_argv(const std::string& command_line);

// Whether the opener takes `name` as an address (https://..., mailto:...)
// rather than a file.
bool is_address(const std::string& name);
// Whether a name without a folder in it is looked up (PATH and the like).
bool is_bare_program_name(const std::string& name);
// The file a named program is, with what the system adds to its name
// (".exe" on Windows); nothing when there is none.
std::optional<std::string> program_file(const std::string& path);
// Whether the system can start that file; when not, why, and what to do.
std::optional<std::pair<std::string, std::string>> not_startable(const std::string& path);

// What stands between the launcher and opening a file with its program:
// a warning about the opener itself, or about the file's type having no
// program (the target named `name` is the existing file `file`).
struct OpenerProblem {
  std::string code;
  std::string message;
  std::string hint;
};
std::optional<OpenerProblem> opener_problem();
std::optional<OpenerProblem> association_problem(const std::string& file, const std::string& name);
// How the launcher opens a file, in words for the report.
const char* opener_words();
// A note for the launch plan about the window state, if it needs one.
const char* window_state_note();

}  // namespace splashlaunch::check
