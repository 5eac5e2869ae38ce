// The splash on X: a borderless splash-type window placed exactly where the
// scene says. Each frame is painted whole into an image in memory, then
// copied to the window, so nothing flickers and the screen shows exactly the
// pixels a tool gets from paint_scene on an image of its own.
#pragma once

#include <X11/Xlib.h>

#include <chrono>
#include <exception>
#include <future>
#include <memory>
#include <vector>

#include "platform/x11/x_frame.h"
#include "raster/pixel_image.h"
#include "raster/scene_painter.h"
#include "splash/scene.h"

namespace splashlaunch {

// What an X event for the splash asks of the core.
struct SplashInput {
  enum class Kind { none, key_down, mouse_down, closed } kind = Kind::none;
  int key_code = 0;
};

class SplashWindow {
 public:
  // Creates the window for `scene` without showing it.
  SplashWindow(Display* display, const Scene& scene);
  ~SplashWindow();
  SplashWindow(const SplashWindow&) = delete;
  SplashWindow& operator=(const SplashWindow&) = delete;

  // Brings the window in line with the scene (place, size, shown or
  // hidden) and repaints it whole. The first time, the frame goes on screen
  // without its captions, which follow as soon as they are drawn: loading
  // the text libraries and starting fontconfig take longer than all the
  // rest, and the picture need not wait for them.
  void show_scene(const Scene& scene);

  // Handles an event on this window: repaints what an expose uncovers,
  // takes the focus once mapped, and reports input for the core.
  SplashInput handle(const XEvent& event);

  Window window() const { return window_; }
  // Whether the frame on screen is whole: mapped, with its captions (or
  // all of it that can be drawn).
  bool complete() const { return complete_; }
  // Raises the splash above other windows and gives it the keyboard.
  void come_forward();

 private:
  struct Geometry {
    int x = 0, y = 0, width = 0, height = 0;
    bool operator==(const Geometry&) const = default;
  };
  static Geometry geometry_of(const Scene& scene);
  void set_properties(const Geometry& g);
  void make_frame(const Geometry& g);
  void paint_frame(const Scene& scene, bool captions);
  // Starts making the masks of the scene's captions on a thread of their
  // own; captions_ready takes them into captions_.
  void start_captions(const Scene& scene);
  // Whether captions can be painted, waiting up to `wait` for the masks
  // being made; false for good when the text cannot be drawn (standard
  // error has been told).
  bool captions_ready(std::chrono::milliseconds wait);
  void copy_to_window(int x, int y, int width, int height);

  Display* display_;
  Window window_ = 0;
  Atom delete_window_ = 0;
  Geometry geometry_;
  bool mapped_ = false;
  // The frame covers the part of the window that lies on the screen (all
  // of it, normally); frame_x_, frame_y_ is where that part begins.
  PixelImage frame_;
  int frame_x_ = 0, frame_y_ = 0;
  std::unique_ptr<XFramePutter> putter_;
  CaptionCache captions_;
  struct MadeCaption {
    CaptionRequest request;
    CoverageMask mask;
  };
  std::future<std::vector<MadeCaption>> captions_made_;
  bool first_frame_ = true;
  bool complete_ = false;
  bool text_broken_ = false;
};

// The key code the core expects (Windows virtual-key style; 27 is Esc).
int windows_key_code(unsigned long keysym);

// Whether a press of this X pointer button is a press for the core: the
// left, middle and right buttons and the back and forward buttons, which
// Windows reports as presses too. X reports each turn of a wheel as a press
// of buttons 4 to 7; scrolling over the splash is no press.
bool is_mouse_press(unsigned int x_button);

// What a key or pointer event of X means to the core: a key on its press,
// with its key code; a counted button on its press. Releases mean nothing,
// or one click would count twice. `keysym` is looked at for key events,
// `button` for pointer events.
SplashInput input_of(int x_event_type, unsigned long keysym, unsigned int button);

}  // namespace splashlaunch
