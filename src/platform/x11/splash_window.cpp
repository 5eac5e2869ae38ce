#include "platform/x11/splash_window.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <sys/resource.h>
#include <unistd.h>
#include <algorithm>
#include <array>

#include <chrono>
#include <cstdlib>
#include <exception>
#include <future>
#include <vector>

#include "app/failure.h"
#include "platform/posix/error_line.h"
#include "platform/posix/fresh_pages.h"
#include "platform/x11/x_display.h"
#include "platform/x11/x_frame.h"
#include "raster/scene_painter.h"

namespace splashlaunch {

namespace {

// The Motif hints every window manager still reads for "no decorations".
struct MotifHints {
  unsigned long flags = 2;  // decorations field is valid
  unsigned long functions = 0;
  unsigned long decorations = 0;
  long input_mode = 0;
  unsigned long status = 0;
};

// Every atom the window needs, asked for in one round trip; Xlib keeps them,
// so x_atom finds each without asking the server again.
void intern_atoms(Display* display) {
  std::array<const char*, 12> names{"_NET_WM_NAME",
                                    "UTF8_STRING",
                                    "_NET_WM_PID",
                                    "_NET_WM_WINDOW_TYPE",
                                    "_NET_WM_WINDOW_TYPE_SPLASH",
                                    "_MOTIF_WM_HINTS",
                                    "_NET_WM_STATE",
                                    "_NET_WM_STATE_SKIP_TASKBAR",
                                    "_NET_WM_STATE_SKIP_PAGER",
                                    "WM_PROTOCOLS",
                                    "WM_DELETE_WINDOW",
                                    "_NET_ACTIVE_WINDOW"};
  std::array<Atom, names.size()> atoms{};
  XInternAtoms(display, const_cast<char**>(names.data()), static_cast<int>(names.size()), False,
               atoms.data());
}

// Has the server copy the desktop under the window onto itself, which
// changes no pixel: the same part of the same drawable, read and written
// through the same clip (the root window's own visible part; other windows
// are left alone). The first time a server writes to that part of its
// screen memory in a while can cost it about half a millisecond (its pages
// are faulted in again); sent as the window is made, which is before the
// picture is decoded, that cost is paid meanwhile, not when the picture is
// put.
void touch_screen_under(Display* display, int x, int y, int width, int height) {
  int screen = DefaultScreen(display);
  int left = std::max(0, x), top = std::max(0, y);
  int right = std::min(x + width, DisplayWidth(display, screen));
  int bottom = std::min(y + height, DisplayHeight(display, screen));
  if (right <= left || bottom <= top) return;
  Window root = RootWindow(display, screen);
  XGCValues values{};
  values.graphics_exposures = False;
  GC gc = XCreateGC(display, root, GCGraphicsExposures, &values);
  XCopyArea(display, root, root, gc, left, top, static_cast<unsigned>(right - left),
            static_cast<unsigned>(bottom - top), left, top);
  XFreeGC(display, gc);
  XFlush(display);
}

}  // namespace

int windows_key_code(unsigned long keysym) {
  if (keysym == XK_Escape) return 27;
  if (keysym == XK_Return || keysym == XK_KP_Enter) return 13;
  if (keysym >= XK_a && keysym <= XK_z) return static_cast<int>(keysym - XK_a + 'A');
  if ((keysym >= XK_A && keysym <= XK_Z) || (keysym >= XK_0 && keysym <= XK_9) ||
      keysym == XK_space) {
    return static_cast<int>(keysym);
  }
  return 0;  // some other key; the core ignores all but Esc
}

bool is_mouse_press(unsigned int x_button) {
  return (x_button >= Button1 && x_button <= Button3) || x_button == 8 || x_button == 9;
}

SplashInput input_of(int x_event_type, unsigned long keysym, unsigned int button) {
  if (x_event_type == KeyPress) return {SplashInput::Kind::key_down, windows_key_code(keysym)};
  if (x_event_type == ButtonPress && is_mouse_press(button)) {
    return {SplashInput::Kind::mouse_down, 0};
  }
  return {};
}

SplashWindow::Geometry SplashWindow::geometry_of(const Scene& scene) {
  return {to_pixels(std::clamp(scene.window.left, -1e9, 1e9), scene.twips_per_pixel),
          to_pixels(std::clamp(scene.window.top, -1e9, 1e9), scene.twips_per_pixel),
          window_pixel_width(scene), window_pixel_height(scene)};
}

SplashWindow::SplashWindow(Display* display, const Scene& scene)
    : display_(display), geometry_(geometry_of(scene)) {
  int screen = DefaultScreen(display_);
  intern_atoms(display_);
  touch_screen_under(display_, geometry_.x, geometry_.y, geometry_.width, geometry_.height);
  XSetWindowAttributes attributes{};
  // No background: every pixel of the window comes from the frame, which is
  // put at once after the map and again on each Expose. A background would
  // be drawn only to be covered an instant later, and the picture would
  // wait behind that drawing.
  attributes.background_pixmap = None;
  attributes.event_mask = ExposureMask | KeyPressMask | ButtonPressMask | StructureNotifyMask;
  // Expose is answered from the frame in memory, so the server need not
  // keep the contents of a covered window.
  attributes.bit_gravity = NorthWestGravity;
  window_ = XCreateWindow(display_, RootWindow(display_, screen), geometry_.x, geometry_.y,
                          static_cast<unsigned>(geometry_.width),
                          static_cast<unsigned>(geometry_.height), 0, CopyFromParent, InputOutput,
                          CopyFromParent, CWBackPixmap | CWEventMask | CWBitGravity, &attributes);

  x_set_title(display_, window_, "splashlaunch");
  x_set_window_type(display_, window_, "_NET_WM_WINDOW_TYPE_SPLASH");
  MotifHints motif;
  Atom motif_atom = x_atom(display_, "_MOTIF_WM_HINTS");
  XChangeProperty(display_, window_, motif_atom, motif_atom, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(&motif), 5);
  // No taskbar or pager entry; and, unlike a message, not kept above others.
  std::array<Atom, 2> states{x_atom(display_, "_NET_WM_STATE_SKIP_TASKBAR"),
                             x_atom(display_, "_NET_WM_STATE_SKIP_PAGER")};
  XChangeProperty(display_, window_, x_atom(display_, "_NET_WM_STATE"), XA_ATOM, 32,
                  PropModeReplace, reinterpret_cast<const unsigned char*>(states.data()),
                  static_cast<int>(states.size()));
  delete_window_ = x_accept_delete(display_, window_);
  putter_ = std::make_unique<XFramePutter>(display_, window_);
  set_properties(geometry_);
  make_frame(geometry_);
}

SplashWindow::~SplashWindow() {
  putter_.reset();
  XDestroyWindow(display_, window_);
  XFlush(display_);
}

void SplashWindow::set_properties(const Geometry& g) {
  x_set_fixed_geometry(display_, window_, g.x, g.y, g.width, g.height);
}

void SplashWindow::make_frame(const Geometry& g) {
  int screen = DefaultScreen(display_);
  int left = std::max(0, -g.x), top = std::max(0, -g.y);
  int right = std::min(g.width, DisplayWidth(display_, screen) - g.x);
  int bottom = std::min(g.height, DisplayHeight(display_, screen) - g.y);
  if (right <= left || bottom <= top) left = top = 0, right = bottom = 1;
  frame_x_ = left;
  frame_y_ = top;
  frame_ = PixelImage(right - left, bottom - top, false);
  if (!frame_.valid()) throw Failure("There is no memory for the splash's pixels.");
  map_in_pages(frame_.bytes(), static_cast<std::size_t>(frame_.stride()) * frame_.height());
}

void SplashWindow::copy_to_window(int x, int y, int width, int height) {
  int fw = frame_.width(), fh = frame_.height();
  int left = std::max(x, frame_x_), top = std::max(y, frame_y_);
  int right = std::min(x + width, frame_x_ + fw), bottom = std::min(y + height, frame_y_ + fh);
  if (right <= left || bottom <= top) return;
  putter_->put(frame_, left - frame_x_, top - frame_y_, left, top, right - left, bottom - top);
}

void SplashWindow::show_scene(const Scene& scene) {
  Geometry wanted = geometry_of(scene);
  if (!(wanted == geometry_)) {
    geometry_ = wanted;
    set_properties(geometry_);
    XMoveResizeWindow(display_, window_, geometry_.x, geometry_.y,
                      static_cast<unsigned>(geometry_.width),
                      static_cast<unsigned>(geometry_.height));
    make_frame(geometry_);
  }

  // The first frame leaves the captions out; they follow on the text bar's
  // own background, which is already there, so no pixel shown is wrong.
  bool later_captions = first_frame_ && scene_has_captions(scene);
  first_frame_ = false;
  bool with_captions = !later_captions && captions_ready(std::chrono::milliseconds(0));
  paint_frame(scene, with_captions);

  if (scene.window_visible && !mapped_) {
    XMapWindow(display_, window_);
    mapped_ = true;
  } else if (!scene.window_visible && mapped_) {
    XUnmapWindow(display_, window_);
    mapped_ = false;
  }
  if (mapped_) copy_to_window(0, 0, geometry_.width, geometry_.height);
  XFlush(display_);
  // The captions follow at once, normally. On a machine too busy to make
  // them soon, the splash goes on without them (Esc and clicks still
  // answered) and they come with a later frame.
  if (later_captions) start_captions(scene);
  if (later_captions && captions_ready(std::chrono::milliseconds(200))) {
    paint_frame(scene, true);
    with_captions = true;
    if (mapped_) copy_to_window(0, 0, geometry_.width, geometry_.height);
    XFlush(display_);
  }
  complete_ = mapped_ && (with_captions || text_broken_ || !scene_has_captions(scene));
}

void SplashWindow::come_forward() {
  if (!mapped_) return;
  XRaiseWindow(display_, window_);
  x_take_focus(display_, window_);
}

void SplashWindow::start_captions(const Scene& scene) {
  std::vector<CaptionRequest> requests =
      scene_captions(scene, frame_x_, frame_y_, frame_.width(), frame_.height());
  // Loading the text libraries and starting fontconfig is milliseconds of
  // work, and the X server is still drawing the first frame. On a thread of
  // the lowest priority it runs only while neither the server nor anything
  // else wants the processor. The thread shares nothing: it gets the
  // requests and hands back the masks (or what failed) through the future.
  captions_made_ = std::async(std::launch::async, [requests = std::move(requests)] {
    setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), 19);
    std::vector<MadeCaption> made;
    for (const CaptionRequest& request : requests)
      made.push_back({request, render_caption(request)});
    return made;
  });
}

bool SplashWindow::captions_ready(std::chrono::milliseconds wait) {
  if (!captions_made_.valid()) return !text_broken_;
  if (captions_made_.wait_for(wait) != std::future_status::ready) return false;
  try {
    for (MadeCaption& made : captions_made_.get())
      captions_.add(made.request, std::move(made.mask));
  } catch (const Failure& f) {
    // The splash shows all but its captions, and the launch goes on.
    print_error_line(f.what());
    text_broken_ = true;
  }
  return !text_broken_;
}

void SplashWindow::paint_frame(const Scene& scene, bool captions) {
  PaintOptions options;
  options.captions = captions;
  options.cache = &captions_;
  try {
    paint_scene(frame_, frame_x_, frame_y_, scene, options);
  } catch (const Failure& failure) {
    // The text cannot be drawn: the splash shows all but its captions, and
    // the launch goes on.
    print_error_line(failure.what());
    text_broken_ = true;
    options.captions = false;
    paint_scene(frame_, frame_x_, frame_y_, scene, options);
  }
}

SplashInput SplashWindow::handle(const XEvent& event) {
  switch (event.type) {
    case Expose:
      copy_to_window(event.xexpose.x, event.xexpose.y, event.xexpose.width, event.xexpose.height);
      XFlush(display_);
      break;
    case MapNotify:
      // Only a viewable window can take the focus; Esc must work at once.
      x_take_focus(display_, window_);
      break;
    case KeyPress:
    case KeyRelease: {
      XKeyEvent key = event.xkey;
      return input_of(event.type, XLookupKeysym(&key, 0), 0);
    }
    case ButtonPress:
    case ButtonRelease:
      return input_of(event.type, 0, event.xbutton.button);
    case ClientMessage:
      if (static_cast<Atom>(event.xclient.data.l[0]) == delete_window_) {
        return {SplashInput::Kind::closed, 0};
      }
      break;
    case DestroyNotify:
      return {SplashInput::Kind::closed, 0};
    default:
      break;
  }
  return {};
}

}  // namespace splashlaunch
