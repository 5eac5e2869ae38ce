/*
 * Holds the dealings with Xlib and XCB that need no window class: opening the connection,
 * measuring the screen, turning colours into pixel values, setting window properties and sleeping
 * until there is work. open_x_display comes first, since it installs the process-wide error
 * handlers that the other calls lean on when a request fails. The state kept here is the
 * connection-lost handler and the flag that the error handlers are in place; the Display itself
 * belongs to the caller. x_wait_for_event takes nothing from the queue, so its caller fetches the
 * event itself.
 */
#include "platform/x11/x_display.h"

#include <X11/Xatom.h>
#include <X11/Xlib-xcb.h>
#include <X11/Xresource.h>
#include <X11/Xutil.h>
#include <xcb/randr.h>
#include <xcb/xinerama.h>

#include <poll.h>
#include <unistd.h>

#include <bit>
#include <cerrno>
#include <cstdlib>

namespace splashlaunch {

namespace {

// A static inside a function is built on first use, so a handler can be registered before a
// connection is opened.
std::function<int()>& lost_handler() {
  static std::function<int()> handler;
  return handler;
}

// Xlib's default handler prints the error and ends the process. With this one a failed request
// passes silently, so code that needs to know must look at a reply.
int ignore_error(Display*, XErrorEvent*) { return 0; }

// Xlib calls this when the connection is gone and would end the process itself if it returned, so
// the exit status has to be given here. With the handler cleared the status is 0.
int connection_lost(Display*) {
  int status = lost_handler() ? lost_handler()() : 0;
  std::exit(status);
}

// countr_zero of an empty mask gives the full width of the type, and shifting by that much is
// undefined, hence the 0.
int channel_shift(unsigned long mask) { return mask ? std::countr_zero(mask) : 0; }
int channel_bits(unsigned long mask) { return std::popcount(mask); }

// Fits an 8-bit value to the width of a contiguous mask, then moves it into place. For a green
// mask of 0x07E0 (6 bits, shift 5), 255 becomes 255 >> 2 = 63, and 63 << 5 = 0x07E0.
unsigned long to_channel(unsigned value, unsigned long mask) {
  int bits = channel_bits(mask);
  unsigned long v = bits >= 8 ? static_cast<unsigned long>(value) << (bits - 8)
                              : static_cast<unsigned long>(value) >> (8 - bits);
  return (v << channel_shift(mask)) & mask;
}

}  // namespace

Display* open_x_display() {
  static bool handlers_set = false;
  if (!handlers_set) {
    XSetErrorHandler(ignore_error);
    XSetIOErrorHandler(connection_lost);
    handlers_set = true;
  }
  // A server that is there but busy (many clients connecting at once, or a
  // session still starting) can refuse a connection for a moment; a few
  // short retries keep that from ending the splash. With no display named
  // there is nothing to wait for.
  const char* name = std::getenv("DISPLAY");
  for (int attempt = 0;; ++attempt) {
    if (Display* display = XOpenDisplay(nullptr)) return display;
    // Attempt 4 is the fifth try, so an unreachable display holds the caller up for 750 ms of
    // sleep in all.
    if (!name || !*name || attempt == 4) return nullptr;
    usleep(50000u << attempt);  // 50, 100, 200, 400 ms
  }
}

// Replaces the handler before it; nullptr clears it, which must happen before anything the handler
// refers to is destroyed.
void on_x_connection_lost(std::function<int()> handler) { lost_handler() = std::move(handler); }

double x_dpi(Display* display) {
  // The string belongs to Xlib and must not be freed.
  const char* value = XGetDefault(display, "Xft", "dpi");
  if (!value) return 96;
  char* end = nullptr;
  double dpi = std::strtod(value, &end);
  // Anything outside what real screens have is a typo, not a wish.
  if (end == value || !(dpi >= 24 && dpi <= 1200)) return 96;
  return dpi;
}

ScreenRect x_primary_display(Display* display) {
  // Through XCB: both extensions are asked after in one round trip, and
  // the monitors in one more. Xlib's RandR and Xinerama libraries take two
  // round trips more, setting up the generic events they never use here.
  xcb_connection_t* connection = XGetXCBConnection(display);
  // Both queries are sent here without waiting; the answers are collected below and stay cached in
  // the connection, so they are not freed.
  xcb_prefetch_extension_data(connection, &xcb_randr_id);
  xcb_prefetch_extension_data(connection, &xcb_xinerama_id);
  xcb_window_t root = static_cast<xcb_window_t>(DefaultRootWindow(display));
  ScreenRect found;

  // A server older than RandR 1.5 answers GetMonitors with an error.
  const xcb_query_extension_reply_t* randr = xcb_get_extension_data(connection, &xcb_randr_id);
  if (randr && randr->present) {
    xcb_generic_error_t* error = nullptr;
    // The 1 asks for active monitors only.
    xcb_randr_get_monitors_reply_t* reply = xcb_randr_get_monitors_reply(
        connection, xcb_randr_get_monitors(connection, root, 1), &error);
    if (reply) {
      bool primary = false;
      for (auto it = xcb_randr_get_monitors_monitors_iterator(reply); it.rem > 0;
           xcb_randr_monitor_info_next(&it)) {
        const xcb_randr_monitor_info_t& m = *it.data;
        if (m.width == 0 || m.height == 0) continue;
        // The first monitor with an area is a stand-by that the first one marked primary replaces.
        // With a plain monitor followed by a primary one, the second wins, and no later one
        // displaces it.
        if (found.width == 0 || (m.primary && !primary)) {
          found = {m.x, m.y, m.width, m.height};
          primary = m.primary;
        }
      }
      std::free(reply);
    }
    std::free(error);
    // An error reply or a list without a usable monitor leaves the width 0 and falls through to
    // Xinerama.
    if (found.width > 0) return found;
  }

  const xcb_query_extension_reply_t* xinerama =
      xcb_get_extension_data(connection, &xcb_xinerama_id);
  if (xinerama && xinerama->present) {
    xcb_generic_error_t* error = nullptr;
    xcb_xinerama_query_screens_reply_t* reply = xcb_xinerama_query_screens_reply(
        connection, xcb_xinerama_query_screens(connection), &error);
    if (reply && xcb_xinerama_query_screens_screen_info_length(reply) > 0) {
      const xcb_xinerama_screen_info_t& head = *xcb_xinerama_query_screens_screen_info(reply);
      // Copied by value, as head points into the reply that is freed next.
      found = {head.x_org, head.y_org, head.width, head.height};
    }
    std::free(reply);
    std::free(error);
    if (found.width > 0 && found.height > 0) return found;
  }

  int screen = DefaultScreen(display);
  return {0, 0, DisplayWidth(display, screen), DisplayHeight(display, screen)};
}

Atom x_atom(Display* display, const char* name) { return XInternAtom(display, name, False); }

// Red is the low byte, so 0x0000FF is pure red. Visuals with channel masks are computed locally;
// the others need a colour map entry, which costs a round trip.
unsigned long x_pixel(Display* display, unsigned colour) {
  Visual* visual = DefaultVisual(display, DefaultScreen(display));
  unsigned r = colour & 0xFF, g = (colour >> 8) & 0xFF, b = (colour >> 16) & 0xFF;
  if (visual->c_class == TrueColor || visual->c_class == DirectColor) {
    return to_channel(r, visual->red_mask) | to_channel(g, visual->green_mask) |
           to_channel(b, visual->blue_mask);
  }
  XColor c{};
  // 257 stretches 8 bits to the full 16: 255 * 257 = 65535.
  c.red = static_cast<unsigned short>(r * 257);
  c.green = static_cast<unsigned short>(g * 257);
  c.blue = static_cast<unsigned short>(b * 257);
  c.flags = DoRed | DoGreen | DoBlue;
  if (XAllocColor(display, DefaultColormap(display, DefaultScreen(display)), &c)) return c.pixel;
  // When the map has no room, the mean of the channels picks black or white: (200, 100, 90)
  // averages 130 and becomes white.
  return (r + g + b) / 3 >= 128 ? WhitePixel(display, DefaultScreen(display))
                                : BlackPixel(display, DefaultScreen(display));
}

void x_set_title(Display* display, Window window, const std::string& title) {
  XStoreName(display, window, title.c_str());
  XChangeProperty(display, window, x_atom(display, "_NET_WM_NAME"), x_atom(display, "UTF8_STRING"),
                  8, PropModeReplace, reinterpret_cast<const unsigned char*>(title.data()),
                  static_cast<int>(title.size()));
  XClassHint class_hint{};
  std::string name = "splashlaunch";
  // XClassHint wants writable strings; the local buffer is enough, since the call copies it into
  // the property.
  class_hint.res_name = name.data();
  class_hint.res_class = name.data();
  XSetClassHint(display, window, &class_hint);
  XWMHints wm_hints{};
  wm_hints.flags = InputHint | StateHint;
  wm_hints.input = True;
  wm_hints.initial_state = NormalState;
  XSetWMHints(display, window, &wm_hints);
  // Window managers and test tools find a process's windows by this.
  long pid = static_cast<long>(getpid());
  // Xlib reads format 32 data as an array of long, even where long has 64 bits, so the id must be
  // widened from pid_t first.
  XChangeProperty(display, window, x_atom(display, "_NET_WM_PID"), XA_CARDINAL, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(&pid), 1);
}

void x_set_window_type(Display* display, Window window, const char* type_atom) {
  Atom type = x_atom(display, type_atom);
  XChangeProperty(display, window, x_atom(display, "_NET_WM_WINDOW_TYPE"), XA_ATOM, 32,
                  PropModeReplace, reinterpret_cast<const unsigned char*>(&type), 1);
}

void x_set_fixed_geometry(Display* display, Window window, int x, int y, int width, int height) {
  XSizeHints* hints = XAllocSizeHints();
  if (!hints) return;
  // The US flags claim the user chose the place and size, which many window managers respect more
  // than a program's own wish.
  hints->flags = USPosition | PPosition | USSize | PSize | PMinSize | PMaxSize | PWinGravity;
  hints->x = x;
  hints->y = y;
  // Equal minimum and maximum sizes are what tells the window manager that the window cannot be
  // resized.
  hints->width = hints->min_width = hints->max_width = width;
  hints->height = hints->min_height = hints->max_height = height;
  // The position is that of the window's own top-left pixel, not of a frame.
  hints->win_gravity = StaticGravity;
  XSetWMNormalHints(display, window, hints);
  XFree(hints);
}

Atom x_accept_delete(Display* display, Window window) {
  Atom delete_window = x_atom(display, "WM_DELETE_WINDOW");
  // This replaces the window's whole protocol list, so a further protocol would have to go into
  // the same call.
  XSetWMProtocols(display, window, &delete_window, 1);
  return delete_window;
}

void x_take_focus(Display* display, Window window) {
  // Works where no window manager answers the message below. On a window not yet viewable it
  // causes a protocol error, which ignore_error swallows.
  XSetInputFocus(display, window, RevertToParent, CurrentTime);
  XEvent request{};
  request.xclient.type = ClientMessage;
  request.xclient.window = window;
  request.xclient.message_type = x_atom(display, "_NET_ACTIVE_WINDOW");
  request.xclient.format = 32;
  request.xclient.data.l[0] = 1;  // from an application
  request.xclient.data.l[1] = CurrentTime;
  // Sent to the root window with these masks, the message reaches the window manager, which
  // listens there.
  XSendEvent(display, DefaultRootWindow(display), False,
             SubstructureRedirectMask | SubstructureNotifyMask, &request);
  XFlush(display);
}

Wake x_wait_for_event(Display* display, std::optional<SteadyTime> deadline, int descriptor) {
  for (;;) {
    // Checked before sleeping, because events Xlib has already read no longer make the socket
    // readable. XPending also flushes waiting requests. A queued event is reported even if the
    // deadline has passed.
    if (display && XPending(display) > 0) return Wake::event;
    int timeout_ms = -1;
    if (deadline) {
      auto left = *deadline - std::chrono::steady_clock::now();
      if (left <= left.zero()) return Wake::deadline;
      // Rounded up: waking a little early would only mean a second sleep.
      timeout_ms = static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(left).count());
    }
    // poll skips negative descriptors, so a missing display or descriptor needs no case of its
    // own.
    pollfd fds[2] = {{display ? ConnectionNumber(display) : -1, POLLIN, 0},
                     {descriptor, POLLIN, 0}};
    int ready = ::poll(fds, 2, timeout_ms);
    // A signal starts the loop again with the time left worked out afresh; other failures count as
    // the deadline, so the caller regains control.
    if (ready < 0 && errno != EINTR) return Wake::deadline;
    // Readable X data only leads back to XPending, as it may hold no whole event.
    if (ready > 0 && (fds[1].revents & POLLIN)) return Wake::descriptor;
  }
}

std::string x_display_name() {
  const char* name = std::getenv("DISPLAY");
  return name ? name : "";
}

}  // namespace splashlaunch
