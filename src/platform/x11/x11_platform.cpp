#include "platform/x11/x11_platform.h"

#include <algorithm>
#include <chrono>

#include "app/failure.h"
#include "picture/picture_loader.h"
#include "platform/posix/error_line.h"
#include "platform/posix/input_file.h"
#include "platform/posix/process.h"
#include "platform/posix/process_tree.h"
#include "platform/posix/program_path.h"
#include "platform/x11/message_window.h"
#include "platform/x11/single_start.h"
#include "platform/x11/splash_window.h"
#include "platform/x11/target_watch.h"
#include "platform/x11/x_display.h"
#include "settings/encoding.h"

namespace splashlaunch {

namespace {

constexpr std::chrono::milliseconds tick_interval{1000};
// How long xdg-open is given to fail before it counts as handed over: it
// finds no application within a fraction of a second, while one it starts
// in the foreground keeps it running.
constexpr std::chrono::milliseconds opener_wait{2000};

}  // namespace

X11Platform::X11Platform() = default;

X11Platform::~X11Platform() {
  watch_.reset();
  single_start_.reset();
  window_.reset();
  if (display_) XCloseDisplay(display_);
}

ProgramLocation X11Platform::program_location() { return posix_program_location(); }

OpenedFile X11Platform::open_input_file(const std::string& path) const {
  return open_posix_input_file(path);
}

Platform::LegacyText X11Platform::decode_legacy_text(std::string_view bytes) const {
  return {windows_1252_to_utf8(bytes), "Windows-1252"};
}

Display* X11Platform::display() {
  if (display_) return display_;
  display_ = open_x_display();
  if (!display_) {
    std::string name = x_display_name();
    throw Failure(name.empty() ? "The splash cannot be shown: no display is set (DISPLAY is empty)."
                               : "The splash cannot be shown: the display " + quoted(name) +
                                     " could not be opened.");
  }
  return display_;
}

double X11Platform::twips_per_pixel() {
  if (!dpi_) dpi_ = x_dpi(display());
  return 1440.0 / *dpi_;
}

ScreenRect X11Platform::primary_display() { return x_primary_display(display()); }

Colour X11Platform::system_colour(SystemColour which) {
  switch (which) {
    case SystemColour::window:
      return 0xFFFFFF;
    case SystemColour::window_text:
      return 0x000000;
    case SystemColour::button_text:
      return 0x000000;
  }
  return 0;
}

std::shared_ptr<const Picture> X11Platform::load_picture(const std::string& path,
                                                         PictureBound bound) {
  return load_picture_file(path, bound);
}

bool X11Platform::program_file_exists(const std::string& path) { return is_file(path); }

std::optional<std::string> X11Platform::find_program(const std::string& name) {
  return find_on_search_path(name);
}

TargetWatch* X11Platform::watch_for(const StartOptions& options, const std::string& name) {
  if (!options.watched || !display_) return nullptr;
  watch_ = std::make_unique<TargetWatch>(display_, name);
  return watch_.get();
}

// Linux has no window state to hand a new process, so the state goes unused
// here.
void X11Platform::shell_open(const std::string& file, const StartOptions& options) {
  TargetWatch* watch = watch_for(options, file);
  opener_ = posix_shell_open(
      file, {options.working_folder, watch ? watch->startup_id() : std::string()});
  opened_at_ = std::chrono::steady_clock::now();
  if (watch) watch->started(opener_->pid());
}

void X11Platform::start_command_line(const std::string& command_line,
                                     const StartOptions& options) {
  TargetWatch* watch = watch_for(options, command_line);
  pid_t pid = posix_start_command_line(
      command_line, {options.working_folder, watch ? watch->startup_id() : std::string()});
  if (watch) watch->started(pid);
}

bool X11Platform::claim_single_start(const std::string& settings_folder) {
  single_start_ = std::make_unique<SingleStart>(display(), settings_folder);
  return single_start_->claimed();
}

void X11Platform::check_open(const std::string& file) { posix_check_open(file); }

void X11Platform::check_command_line(const std::string& command_line) {
  posix_check_command_line(command_line);
}

void X11Platform::tell(const std::string& line) { print_error_line(line); }

void X11Platform::report_failure(const std::string& message) {
  print_error_line(message);

  // Shown on the splash's own connection when there is one, so the splash
  // keeps repainting beneath the message as a Windows message box's owner
  // does.
  show_message_window(display_, message, [this](XEvent& event) {
    if (window_ && event.xany.window == window_->window() && event.type == Expose) {
      window_->handle(event);
    }
  });
}

bool X11Platform::show_scene(WindowEvents& events) {
  const Scene& scene = events.scene();
  if (!window_) {
    if (!scene.window_visible) return true;
    // Load has asked for the display's DPI already, so it is open; should
    // it not be, the user hears why nothing appears.
    if (!display_) display_ = open_x_display();
    if (!display_) {
      events.on_failure(Failure("The splash cannot be shown: the display " +
                                quoted(x_display_name()) + " could not be opened."));
      return false;
    }
    window_ = std::make_unique<SplashWindow>(display_, scene);
  }
  window_->show_scene(scene);
  return true;
}

std::optional<bool> X11Platform::deliver(WindowEvents& events, const XEvent& event) {
  if (watch_ && watch_->shows_window(event)) {
    // Once it shows a window, how it ends is no news.
    watch_->forget_child();
    return events.on_target_window();
  }
  if (single_start_ && single_start_->asks_to_come_forward(event)) {
    if (window_) window_->come_forward();
    return std::nullopt;
  }
  if (!window_ || event.xany.window != window_->window()) return std::nullopt;
  SplashInput input = window_->handle(event);
  switch (input.kind) {
    case SplashInput::Kind::key_down:
      return events.on_key_down(input.key_code);
    case SplashInput::Kind::mouse_down:
      return events.on_mouse_down();
    case SplashInput::Kind::closed:
      events.on_closed_from_outside();
      return false;
    case SplashInput::Kind::none:
      return std::nullopt;
  }
  return std::nullopt;
}

std::optional<bool> X11Platform::child_ended(WindowEvents& events) {
  WatchedChild* child = watch_ ? watch_->child() : nullptr;
  std::optional<int> status = child ? child->ended() : std::nullopt;
  if (!status) return std::nullopt;
  watch_->forget_child();
  if (!opener_) return events.on_target_ended(process_end(*status));
  // xdg-open: a failure is told at once; a success means the file is in
  // the hands of a program the desktop starts, which may be no child of it.
  std::optional<std::string> failure = opener_->failure_of(*status);
  opener_.reset();
  if (failure) {
    events.on_failure(Failure(*failure));
    return false;
  }
  watch_->accept_any_window();
  return std::nullopt;
}

bool X11Platform::tell_complete_frame(WindowEvents& events) {
  if (frame_told_ || !window_ || !window_->complete()) return true;
  frame_told_ = true;
  // On screen, not only sent: the server has drawn what it was given.
  XSync(display_, False);
  return events.on_frame_shown() && show_scene(events);
}

int X11Platform::finish(WindowEvents& events) {
  watch_.reset();
  window_.reset();
  single_start_.reset();
  if (display_) XCloseDisplay(display_);
  display_ = nullptr;
  // Only now that the splash is gone: a wait while it still showed would
  // look like a hang. A watched opener has had its time already.
  if (opener_) {
    auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - opened_at_);
    std::optional<std::string> failure =
        opener_->outcome(std::max(opener_wait - waited, std::chrono::milliseconds(0)));
    opener_.reset();
    if (failure) events.on_failure(Failure(*failure));
  }
  on_x_connection_lost(nullptr);
  events_ = nullptr;
  return events.exit_status();
}

int X11Platform::run(WindowEvents& events) {
  // Timer1 runs from the window's creation, which is now; its ticks are
  // only handled once Load has returned.
  const auto created = std::chrono::steady_clock::now();
  events_ = &events;
  on_x_connection_lost([this] {
    std::string line = events_->on_display_lost(window_ != nullptr);
    if (!line.empty()) print_error_line(line);
    return events_->exit_status();
  });

  if (!events.on_load() || !show_scene(events) || !tell_complete_frame(events)) {
    return finish(events);
  }

  auto next_tick = created + tick_interval;
  for (;;) {
    std::optional<bool> handled;
    WatchedChild* child = watch_ ? watch_->child() : nullptr;
    if (std::chrono::steady_clock::now() >= next_tick) {
      handled = events.on_tick();
      // Without a process descriptor, the end of the child is looked for
      // at each tick.
      if (handled.value_or(false) && child && child->fd() == -1) {
        if (std::optional<bool> ended = child_ended(events)) handled = ended;
      }
      // Each deadline follows the last, so ticks do not drift; ticks missed
      // while a handler ran are merged into one, as Windows merges timer
      // messages.
      auto now = std::chrono::steady_clock::now();
      do next_tick += tick_interval;
      while (next_tick <= now);
    } else {
      switch (x_wait_for_event(window_ ? display_ : nullptr, next_tick, child ? child->fd() : -1)) {
        case Wake::event: {
          XEvent event;
          XNextEvent(display_, &event);
          handled = deliver(events, event);
          break;
        }
        case Wake::descriptor:
          handled = child_ended(events);
          break;
        case Wake::deadline:
          break;
      }
    }
    if (!handled) continue;  // no handler ran: nothing to repaint
    if (!*handled || !show_scene(events) || !tell_complete_frame(events)) return finish(events);
  }
}

}  // namespace splashlaunch
