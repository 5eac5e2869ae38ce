// Frames painted in memory put on a window: as they are when the screen's
// pixels have the frame's layout (24-bit TrueColor, the usual case), else
// converted pixel by pixel. The splash and the message window both draw
// this way, so neither flickers.
#pragma once

#include <X11/Xlib.h>

#include "raster/pixel_image.h"

namespace splashlaunch {

class XFramePutter {
 public:
  XFramePutter(Display* display, Window window);
  ~XFramePutter();
  XFramePutter(const XFramePutter&) = delete;
  XFramePutter& operator=(const XFramePutter&) = delete;

  // Puts the width x height pixels of `frame` from (frame_x, frame_y) at
  // (x, y) of the window.
  void put(const PixelImage& frame, int frame_x, int frame_y, int x, int y, int width, int height);

 private:
  void put_converted(const PixelImage& frame, int frame_x, int frame_y, int x, int y, int width,
                     int height);

  Display* display_;
  Window window_;
  GC gc_;
  bool as_they_are_;
};

}  // namespace splashlaunch
