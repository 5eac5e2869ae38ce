/* The floor: a window mapped and filled with one colour, nothing read,
 * nothing decoded.
 *   bare_window X Y WIDTH HEIGHT */
#include <X11/Xlib.h>
#include <stdlib.h>

int main(int argc, char** argv) {
  if (argc < 5) return 2;
  Display* d = XOpenDisplay(NULL);
  if (!d) return 1;
  int screen = DefaultScreen(d);
  Window win = XCreateSimpleWindow(d, RootWindow(d, screen), atoi(argv[1]), atoi(argv[2]),
                                   (unsigned)atoi(argv[3]), (unsigned)atoi(argv[4]), 0, 0,
                                   0x2c5364);
  XMapWindow(d, win);
  XFlush(d);
  for (;;) {
    XEvent e;
    XNextEvent(d, &e);
  }
}
