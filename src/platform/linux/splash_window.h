// The splash on X: a borderless splash-type window placed exactly where the
// scene says, painted from the scene through an off-screen buffer.
#pragma once

#include <X11/Xlib.h>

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
  // hidden) and repaints it whole.
  void show_scene(const Scene& scene);

  // Handles an event on this window: repaints what an expose uncovers,
  // takes the focus once mapped, and reports input for the core.
  SplashInput handle(const XEvent& event);

  Window window() const { return window_; }

 private:
  struct Geometry {
    int x = 0, y = 0, width = 0, height = 0;
    bool operator==(const Geometry&) const = default;
  };
  static Geometry geometry_of(const Scene& scene);
  void set_properties(const Geometry& g);
  void make_buffer(const Geometry& g);
  void free_buffer();
  void copy_to_window(int x, int y, int width, int height);

  Display* display_;
  Window window_ = 0;
  Atom delete_window_ = 0;
  Geometry geometry_;
  bool mapped_ = false;
  // The back buffer covers the part of the window that lies on the screen
  // (all of it, normally); buffer_x_, buffer_y_ is where that part begins.
  Pixmap buffer_ = 0;
  int buffer_x_ = 0, buffer_y_ = 0, buffer_width_ = 0, buffer_height_ = 0;
  GC gc_ = nullptr;
};

// The key code the core expects (Windows virtual-key style; 27 is Esc).
int windows_key_code(unsigned long keysym);

}  // namespace splashlaunch
