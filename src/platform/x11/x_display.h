// The X connection: opened only when something must be shown or measured,
// so a launch at once needs no display at all.
#pragma once

#include <X11/Xlib.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>

#include "platform/platform.h"

namespace splashlaunch {

// Connects to $DISPLAY; nullptr when there is none to be had. Protocol
// errors (a focus request that comes too early, say) are ignored, since the
// window works on without them.
Display* open_x_display();

// What to do when the connection breaks (the X server went away): the
// handler returns the exit status and the process ends with it at once, as
// Xlib allows nothing else.
void on_x_connection_lost(std::function<int()> handler);

// Xft.dpi when the X resources give a usable one, else 96.
double x_dpi(Display* display);

// The rectangle the splash is placed in: the RandR primary monitor (the
// first monitor when none is primary), else the first Xinerama head, else
// the whole X screen.
ScreenRect x_primary_display(Display* display);

// An atom by name, created when missing.
Atom x_atom(Display* display, const char* name);

// The pixel value of a 0x00BBGGRR colour on the default visual.
unsigned long x_pixel(Display* display, unsigned colour);

// Top-level window properties shared by the splash and the message window:
// names, class, input hint and process id.
void x_set_title(Display* display, Window window, const std::string& title);
void x_set_window_type(Display* display, Window window, const char* type_atom);
// Placed at x, y with exactly this size; the window manager is asked to
// honour the position and not to let the user resize.
void x_set_fixed_geometry(Display* display, Window window, int x, int y, int width, int height);
// Asks the window manager to send WM_DELETE_WINDOW instead of killing the
// connection; returns that atom.
Atom x_accept_delete(Display* display, Window window);
// Gives `window` the keyboard and asks the window manager to activate it.
void x_take_focus(Display* display, Window window);

using SteadyTime = std::chrono::steady_clock::time_point;

// What ended a wait.
enum class Wake { deadline, event, descriptor };

// Sleeps until X has an event queued, `descriptor` (when not -1) can be
// read, or `deadline` passes (forever without one). Without a display it
// waits for the descriptor and the deadline only.
Wake x_wait_for_event(Display* display, std::optional<SteadyTime> deadline,
                      int descriptor = -1);

// The name of the display the user asked for, for messages.
std::string x_display_name();

}  // namespace splashlaunch
