// One splash per settings folder: the first start owns an X selection named
// from the folder's full path, and a second start asks the owner to bring
// its splash to the front. Nothing is written anywhere; the selection goes
// with the connection.
#pragma once

#include <X11/Xlib.h>

#include <string>

namespace splashlaunch {

class SingleStart {
 public:
  // Claims `settings_folder` on `display`. claimed() says whether it was
  // free; when not, the owner has been asked to come forward.
  SingleStart(Display* display, const std::string& settings_folder);
  ~SingleStart();
  SingleStart(const SingleStart&) = delete;
  SingleStart& operator=(const SingleStart&) = delete;

  bool claimed() const { return claimed_; }
  // Whether `event` is a later start's request to come forward.
  bool asks_to_come_forward(const XEvent& event) const;

 private:
  Display* display_;
  Window owner_ = 0;
  Atom request_ = 0;
  bool claimed_ = false;
};

// The selection's name for a folder: the same for every spelling of its
// path that leads to the same place.
std::string single_start_selection(const std::string& settings_folder);

}  // namespace splashlaunch
