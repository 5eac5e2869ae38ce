// The one interface between the portable core and a platform back end.
//
// The core decides everything; a back end puts pixels on screen, delivers
// events and makes operating-system calls. Every text is UTF-8. Every
// operation that can fail throws splashlaunch::Failure (app/failure.h) with
// a message that names what is at fault.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "app/failure.h"
#include "splash/scene.h"

namespace splashlaunch {

struct ProgramLocation {
  // The program's folder as the system gives it: no trailing separator,
  // except at the root ("/" on Linux, "C:\" on Windows).
  std::string folder;
  // The program's file name without its extension ("start" for start.exe).
  std::string name;
};

struct PixelSize {
  int width = 0;
  int height = 0;
};

// A part of the screen in pixels, in the coordinates a window is placed in.
struct ScreenRect {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
};

// The most of a picture that can ever be on screen, which is all a decoder
// need make of it. Stretched, the picture is drawn at exactly `size`;
// otherwise at its own size from its top-left corner, cut at `size` (a
// side that is not positive cuts nothing).
struct PictureBound {
  PixelSize size;
  bool stretched = false;
};

// How a started program's first window is shown: window_state's number,
// handed on as it is (Windows' SW_ values; the named ones are those the
// settings' keywords give).
enum class WindowState : int { hidden = 0, normal = 1, minimized = 2, maximized = 3 };

// How the target is started.
struct StartOptions {
  WindowState state = WindowState::hidden;
  // The folder it starts in; empty: the launcher's own current folder.
  std::string working_folder;
  // The splash stays after the start. The back end then tells
  // WindowEvents::on_target_window and on_target_ended, gives the started
  // program the desktop's launch feedback, and lets it take the foreground.
  bool watched = false;
};

// How a started process ended: its exit status, or the signal that ended
// it (Linux; 0 when it exited).
struct ProcessEnd {
  long status = 0;
  int signal = 0;
};

enum class SystemColour { window, window_text, button_text };

// Why a file could not be opened for reading. The back end finds out what
// the system says; the core words the message.
enum class FileFault {
  not_found,              // the file does not exist, though its folder does
  folder_not_found,       // the folder it lies in does not exist
  folder_not_folder,      // a name on the way to it is a file, not a folder
  folder_not_searchable,  // the folder it lies in may not be searched
  permission_denied,      // the file may not be read
  symlink_loop,           // its name leads through a loop of symbolic links
  name_too_long,          // longer than the system takes
  is_folder,
  is_named_pipe,
  is_device,
  is_socket,
  not_regular,  // some other kind of object that is not a plain file
  other,        // `reason` holds the system's own words
};

struct FileProblem {
  FileFault fault = FileFault::other;
  std::string reason;  // the system's words, for FileFault::other
};

// A regular file, open for reading.
class InputFile {
 public:
  virtual ~InputFile() = default;
  // Fills `buffer` with up to `size` bytes and returns how many; 0 at the
  // end, or after a read error, which read_error() then words.
  virtual std::size_t read(char* buffer, std::size_t size) = 0;
  virtual std::string read_error() const = 0;  // empty while there is none
};

using OpenedFile = std::variant<std::unique_ptr<InputFile>, FileProblem>;

// What the core's window object offers the back end's event loop. Each
// handler returns false once the program has ended; the back end then stops
// delivering events, tears the window down and returns exit_status().
class WindowEvents {
 public:
  virtual ~WindowEvents() = default;
  virtual bool on_load() = 0;
  virtual bool on_tick() = 0;
  virtual bool on_key_down(int key_code) = 0;  // 27 is Esc
  virtual bool on_mouse_down() = 0;            // any button, on the press
  virtual void on_closed_from_outside() = 0;   // ends, launches nothing
  // The first complete frame of the splash is on screen: once, after Load.
  virtual bool on_frame_shown() = 0;
  // For a watched start: a window of the started program shows. Told once.
  virtual bool on_target_window() = 0;
  // For a watched start: the started process ended before any window of
  // it showed. Not told when the start cannot be tied to a process (the
  // shell handed the file to a program already running).
  virtual bool on_target_ended(const ProcessEnd& end) = 0;
  // The back end failed where no handler runs: the window cannot be made or
  // shown, or an opener tells of its failure only once the window is gone.
  // The program ends with the failure, which the core reports.
  virtual void on_failure(const Failure& failure) = 0;
  // The display went away, while the splash was shown on it or before. The
  // program ends, launching nothing. Returns what to write on standard
  // error, where the user still can read it; empty when nothing more is to
  // be said.
  virtual std::string on_display_lost(bool while_shown) = 0;
  virtual int exit_status() const = 0;
  virtual const Scene& scene() const = 0;
};

inline constexpr int key_escape = 27;

class Platform {
 public:
  virtual ~Platform() = default;

  // Where the program lies.
  virtual ProgramLocation program_location() = 0;
  virtual char path_separator() const = 0;

  // Opens `path` for reading. Only a regular file is opened, and the open
  // never waits: a named pipe or a device would otherwise hold the program
  // before any window, where the user cannot even press Esc.
  virtual OpenedFile open_input_file(const std::string& path) const = 0;

  // Text of the settings file in its legacy code page (a file without a
  // byte-order mark that is not UTF-8) as UTF-8, with the code page's name
  // for the user.
  struct LegacyText {
    std::string utf8;
    std::string code_page;
  };
  virtual LegacyText decode_legacy_text(std::string_view bytes) const = 0;

  // Display.
  virtual double twips_per_pixel() = 0;  // 1440 / DPI
  // The primary display: the splash is placed on it, and its positions are
  // measured from its top-left corner.
  virtual ScreenRect primary_display() = 0;
  virtual Colour system_colour(SystemColour which) = 0;

  // Decodes the picture in `path` by its content, no larger than `bound`
  // needs; width() and height() still report the picture's own size. The
  // file is opened as open_input_file opens; a picture whose decoding would
  // read more than max_pixels_read pixels (app/file_messages.h) is refused
  // unread.
  virtual std::shared_ptr<const Picture> load_picture(const std::string& path,
                                                      PictureBound bound) = 0;

  // Whether `path` names a file that a command line could start: on
  // Windows also with ".exe" added when the name has no extension. The
  // launch rules ask it to find where a program's name ends.
  virtual bool program_file_exists(const std::string& path) = 0;

  // Whether shell_open(file) and start_command_line(command_line) can work,
  // asked at start, before any window shows: each throws the Failure the
  // launch would meet for a file or a program that is not there, and does
  // nothing else. The launch itself asks again.
  virtual void check_open(const std::string& file) = 0;
  virtual void check_command_line(const std::string& command_line) = 0;

  // Where a program name without a folder is found when a command line
  // starts it; nothing when it is found nowhere.
  virtual std::optional<std::string> find_program(const std::string& name) = 0;

  // Opens `file` with the desktop's association. Throws when the open cannot
  // be handed over. A back end whose opener tells its outcome only later
  // hands a failure to WindowEvents::on_failure: once the window is gone,
  // or, for a watched start, as soon as it is heard.
  virtual void shell_open(const std::string& file, const StartOptions& options) = 0;
  // Starts `command_line` (Windows-style quoting) as a new process, without
  // waiting for it.
  virtual void start_command_line(const std::string& command_line,
                                  const StartOptions& options) = 0;

  // Makes this start the one that shows the splash of `settings_folder` (a
  // full path) until its window is gone, without writing anything. False
  // when another start holds it: that start's splash has been asked to
  // come to the front.
  virtual bool claim_single_start(const std::string& settings_folder) = 0;

  // Tells the user what failed: on standard error and, when a display can be
  // had, on screen. Returns once the user has seen it.
  virtual void report_failure(const std::string& message) = 0;
  // One line on standard error, for what the user may want to know but
  // need not answer.
  virtual void tell(const std::string& line) = 0;

  // Creates the window of `events.scene()` (not yet shown) and starts the
  // 1000 ms timer; raises Load; shows the window as the active window when
  // the program is still running and the scene asks for it; then delivers
  // events one at a time until a handler returns false or the window is
  // closed from outside. Returns events.exit_status().
  virtual int run(WindowEvents& events) = 0;
};

}  // namespace splashlaunch
