// The failure report on screen: a small centred window with the message and
// an OK button, drawn with the same pixels and text engine as the splash.
#pragma once

#include <X11/Xlib.h>

#include <functional>
#include <string>

namespace splashlaunch {

// Shows `message` until the user closes it (Enter, Esc, Space, OK, or the
// window manager's close). On `display` when one is open already, in which
// case events for the program's other windows go to `other_event` (so the
// splash still repaints beneath); otherwise on a connection of its own.
// Returns false when no display could be reached and nothing was shown.
bool show_message_window(Display* display, const std::string& message,
                         const std::function<void(XEvent&)>& other_event);

}  // namespace splashlaunch
