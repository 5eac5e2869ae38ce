#include "platform/x11/single_start.h"

#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "platform/x11/x_display.h"

namespace splashlaunch {

std::string single_start_selection(const std::string& settings_folder) {
  std::string path = settings_folder;
  if (char* real = realpath(settings_folder.c_str(), nullptr)) {
    path = real;
    std::free(real);
  }
  // FNV-1a: an atom's name is kept by the server for good, so it gets a
  // short one.
  std::uint64_t hash = 1469598103934665603ull;
  for (unsigned char c : path) hash = (hash ^ c) * 1099511628211ull;
  char name[48];
  std::snprintf(name, sizeof name, "_SPLASHLAUNCH_START_%016llx",
                static_cast<unsigned long long>(hash));
  return name;
}

SingleStart::SingleStart(Display* display, const std::string& settings_folder)
    : display_(display) {
  Atom selection = x_atom(display_, single_start_selection(settings_folder).c_str());
  request_ = x_atom(display_, "_SPLASHLAUNCH_COME_FORWARD");
  owner_ = XCreateWindow(display_, DefaultRootWindow(display_), -1, -1, 1, 1, 0, 0, InputOnly,
                         CopyFromParent, 0, nullptr);
  // Looked at and taken in one step, so two starts at the same moment
  // cannot both take it.
  XGrabServer(display_);
  Window holder = XGetSelectionOwner(display_, selection);
  if (holder == None) XSetSelectionOwner(display_, selection, owner_, CurrentTime);
  XUngrabServer(display_);
  claimed_ = holder == None;
  if (!claimed_) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = holder;
    event.xclient.message_type = request_;
    event.xclient.format = 32;
    XSendEvent(display_, holder, False, NoEventMask, &event);
  }
  XFlush(display_);
}

SingleStart::~SingleStart() {
  XDestroyWindow(display_, owner_);
  XFlush(display_);
}

bool SingleStart::asks_to_come_forward(const XEvent& event) const {
  return event.type == ClientMessage && event.xclient.window == owner_ &&
         event.xclient.message_type == request_;
}

}  // namespace splashlaunch
