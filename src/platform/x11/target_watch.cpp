/*
 * Announces a launch to the desktop through startup messages, then decides from X events when the
 * launched program has a window on screen. Constructing a TargetWatch selects map events on the
 * root window, creates a hidden window to send from, and broadcasts a "new:" message with a fresh
 * id; destroying it broadcasts "remove:" with the same id. In between, shows_window takes each
 * event and tests the mapped window and those inside it with counts, which goes by process id,
 * startup id or, if allowed, mere presence. The process test works only once started has supplied
 * a pid.
 */
#include "platform/x11/target_watch.h"

#include <X11/Xatom.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <vector>

#include "platform/x11/x_display.h"

namespace splashlaunch {

namespace {

// The protocol's messages go to the root window in pieces of 20 bytes, the
// first as _NET_STARTUP_INFO_BEGIN, the rest as _NET_STARTUP_INFO, ending
// with a NUL byte.
void send_startup_message(Display* display, Window from, const std::string& text) {
  Atom begin = x_atom(display, "_NET_STARTUP_INFO_BEGIN");
  Atom more = x_atom(display, "_NET_STARTUP_INFO");
  // The NUL is counted in the pieces: 19 bytes of text fit one message, while 20 need a second
  // that carries the NUL alone.
  std::string bytes = text + '\0';
  for (std::size_t at = 0; at < bytes.size(); at += 20) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.display = display;
    event.xclient.window = from;
    event.xclient.message_type = at == 0 ? begin : more;
    event.xclient.format = 8;
    std::memcpy(event.xclient.data.b, bytes.data() + at, std::min<std::size_t>(20, bytes.size() - at));
    XSendEvent(display, DefaultRootWindow(display), False, PropertyChangeMask, &event);
  }
  XFlush(display);
}

// The server's time now, as a window manager compares it with the user's
// last input: the time stamp of a change to a property of our own.
Time server_time(Display* display, Window window) {
  Atom atom = x_atom(display, "_SPLASHLAUNCH_TIME");
  // Appending nothing leaves the property's value alone but still makes the server send a
  // PropertyNotify with its time. The window must have PropertyChangeMask selected, or the wait
  // below never ends.
  XChangeProperty(display, window, atom, XA_CARDINAL, 32, PropModeAppend, nullptr, 0);
  XEvent event;
  // Blocks until the matching event comes; other events stay queued in order for the main loop.
  XIfEvent(
      display, &event,
      [](Display*, XEvent* e, XPointer w) {
        return e->type == PropertyNotify && e->xproperty.window == *reinterpret_cast<Window*>(w)
                   ? True
                   : False;
      },
      reinterpret_cast<XPointer>(&window));
  return event.xproperty.time;
}

std::optional<long> cardinal_property(Display* display, Window window, const char* name) {
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(display, window, x_atom(display, name), 0, 1, False, XA_CARDINAL, &type,
                         &format, &count, &after, &data) != Success) {
    return std::nullopt;
  }
  std::optional<long> value;
  if (data && type == XA_CARDINAL && format == 32 && count == 1) {
    // Xlib hands back format 32 items as longs, even where a long has 64 bits.
    value = *reinterpret_cast<long*>(data);
  }
  if (data) XFree(data);
  return value;
}

// Empty when the property is missing or not made of bytes. The length asked for is in units of
// four bytes, so a value is cut at 1024 bytes.
std::string text_property(Display* display, Window window, const char* name) {
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(display, window, x_atom(display, name), 0, 256, False, AnyPropertyType,
                         &type, &format, &count, &after, &data) != Success) {
    return {};
  }
  std::string value;
  if (data && format == 8) value.assign(reinterpret_cast<char*>(data), count);
  if (data) XFree(data);
  return value;
}

}  // namespace

// Quotes and backslashes in the value are escaped so they cannot end the field early: key NAME
// with value a"b gives NAME="a\"b".
std::string startup_field(const std::string& key, const std::string& value) {
  std::string out = key + "=\"";
  for (char c : value) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + '"';
}

TargetWatch::TargetWatch(Display* display, const std::string& name) : display_(display) {
  Window root = DefaultRootWindow(display_);
  // Added to whatever this connection selects on the root already.
  XWindowAttributes attributes{};
  XGetWindowAttributes(display_, root, &attributes);
  XSelectInput(display_, root, attributes.your_event_mask | SubstructureNotifyMask);

  XSetWindowAttributes set{};
  set.event_mask = PropertyChangeMask;
  announcer_ = XCreateWindow(display_, root, -1, -1, 1, 1, 0, 0, InputOnly, CopyFromParent,
                             CWEventMask, &set);
  // Keeps ids apart when one process launches more than once.
  static unsigned launches = 0;
  startup_id_ = "splashlaunch-" + std::to_string(getpid()) + "-" + std::to_string(++launches) +
                "_TIME" + std::to_string(server_time(display_, announcer_));
  send_startup_message(display_, announcer_,
                       "new: " + startup_field("ID", startup_id_) + " " +
                           startup_field("NAME", name) + " SCREEN=" +
                           std::to_string(DefaultScreen(display_)));
}

TargetWatch::~TargetWatch() {
  send_startup_message(display_, announcer_, "remove: " + startup_field("ID", startup_id_));
  XDestroyWindow(display_, announcer_);
  XFlush(display_);
}

void TargetWatch::started(pid_t pid) {
  pid_ = pid;
  child_ = std::make_unique<WatchedChild>(pid);
}

bool TargetWatch::shows_window(const XEvent& event) {
  // Answers true at most once; told_ silences every later event.
  if (told_ || event.type != MapNotify || event.xmap.event != DefaultRootWindow(display_)) return false;
  // A window manager maps its frame, with the program's window already in
  // it; the program's own window carries what tells whose it is.
  std::vector<Window> candidates{event.xmap.window};
  // Breadth first, over a list that grows as it is walked: children are fetched for the first 8
  // windows only and at most 64 are tested, which bounds the round trips to the server.
  for (std::size_t i = 0; i < candidates.size() && i < 64; ++i) {
    if (counts(candidates[i], event.xmap.override_redirect)) return told_ = true;
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    if (i < 8 && XQueryTree(display_, candidates[i], &root, &parent, &children, &count)) {
      candidates.insert(candidates.end(), children, children + count);
    }
    if (children) XFree(children);
  }
  return false;
}

bool TargetWatch::counts(Window window, bool override_redirect) {
  std::optional<long> pid = cardinal_property(display_, window, "_NET_WM_PID");
  // Must come before the looser tests below, or any_window_ would let this process's own windows
  // count.
  if (pid && *pid == getpid()) return false;  // the splash, or the message window
  if (pid && pid_ > 0 && is_descendant(static_cast<pid_t>(*pid), pid_)) return true;
  if (text_property(display_, window, "_NET_STARTUP_ID") == startup_id_) return true;
  // Menus and tooltips are no program's window.
  return any_window_ && !override_redirect &&
         (pid || !text_property(display_, window, "WM_CLASS").empty());
}

}  // namespace splashlaunch
