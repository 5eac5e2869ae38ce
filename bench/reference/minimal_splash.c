/* The yardstick: about the least a splash can do with Xlib and
 * libjpeg-turbo. It maps a window, decodes the JPEG (DCT-scaled to no less
 * than the shown size, then sampled to it), puts it with XPutImage and waits
 * to be killed. No window-manager hints, no text, no error handling beyond
 * giving up.
 *   minimal_splash PICTURE X Y [WIDTH HEIGHT] */
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <stdio.h>
#include <stdlib.h>
/* after stdio.h, which it needs */
#include <jpeglib.h>
#include <unistd.h>

int main(int argc, char** argv) {
  if (argc < 4) return 2;
  FILE* f = fopen(argv[1], "rb");
  if (!f) return 1;
  Display* d = XOpenDisplay(NULL);
  if (!d) return 1;

  struct jpeg_decompress_struct info;
  struct jpeg_error_mgr err;
  info.err = jpeg_std_error(&err);
  jpeg_create_decompress(&info);
  jpeg_stdio_src(&info, f);
  jpeg_read_header(&info, TRUE);
  int w = argc > 5 ? atoi(argv[4]) : (int)info.image_width;
  int h = argc > 5 ? atoi(argv[5]) : (int)info.image_height;

  int screen = DefaultScreen(d);
  Window win = XCreateSimpleWindow(d, RootWindow(d, screen), atoi(argv[2]), atoi(argv[3]),
                                   (unsigned)w, (unsigned)h, 0, 0, 0);
  XSelectInput(d, win, ExposureMask);
  XMapWindow(d, win);
  XFlush(d);

  info.out_color_space = JCS_EXT_BGRX;
  info.scale_denom = 8;
  for (info.scale_num = 1; info.scale_num < 8; ++info.scale_num) {
    jpeg_calc_output_dimensions(&info);
    if ((int)info.output_width >= w && (int)info.output_height >= h) break;
  }
  jpeg_start_decompress(&info);
  int dw = (int)info.output_width, dh = (int)info.output_height;
  unsigned char* decoded = malloc((size_t)dw * (size_t)dh * 4);
  while (info.output_scanline < info.output_height) {
    JSAMPROW row = decoded + (size_t)info.output_scanline * (size_t)dw * 4;
    jpeg_read_scanlines(&info, &row, 1);
  }
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  fclose(f);

  unsigned* shown = (unsigned*)decoded;
  if (dw != w || dh != h) {
    shown = malloc((size_t)w * (size_t)h * 4);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        shown[y * w + x] = ((unsigned*)decoded)[(y * dh / h) * dw + x * dw / w];
  }
  XImage* image = XCreateImage(d, DefaultVisual(d, screen), (unsigned)DefaultDepth(d, screen),
                               ZPixmap, 0, (char*)shown, (unsigned)w, (unsigned)h, 32, 0);
  GC gc = DefaultGC(d, screen);
  XPutImage(d, win, gc, image, 0, 0, 0, 0, (unsigned)w, (unsigned)h);
  XFlush(d);
  for (;;) {
    XEvent e;
    XNextEvent(d, &e);
    if (e.type == Expose) XPutImage(d, win, gc, image, 0, 0, 0, 0, (unsigned)w, (unsigned)h);
  }
}
