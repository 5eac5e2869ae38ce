// One splash per settings folder: the first start holds a mutex named from
// the folder's full path, and marks its splash window with the same name, so
// that a second start finds that window and asks it to come to the front.
// Nothing is written anywhere; the mutex goes with the process.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

namespace splashlaunch {

class SingleStart {
 public:
  // Claims `settings_folder` for the splash `window`. claimed() says whether
  // it was free; when not, the splash that holds it has been asked to come
  // forward.
  SingleStart(HWND window, const std::string& settings_folder);
  // Lets the folder go; its owner destroys it once the window is gone.
  ~SingleStart();
  SingleStart(const SingleStart&) = delete;
  SingleStart& operator=(const SingleStart&) = delete;

  bool claimed() const { return claimed_; }
  // Takes the mark off the window; before the window is destroyed.
  void unmark();

  // The message a later start posts to the splash that holds the folder.
  static UINT come_forward_message();

 private:
  HWND window_;
  std::wstring name_;
  HANDLE mutex_ = nullptr;
  bool claimed_ = false;
  bool marked_ = false;
};

// The mutex's name for a folder's full path: the same whatever the letter
// case, the kind of slash or a trailing one, and no backslash after its
// "Local\" prefix.
std::wstring single_start_name(std::wstring_view full_path);

}  // namespace splashlaunch
