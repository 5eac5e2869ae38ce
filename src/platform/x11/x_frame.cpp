/*
 * Copies a rectangle of a frame painted in memory to a window. The constructor decides once
 * whether the frame's 32-bit words already are the screen's pixel values. If so, put hands them to
 * Xlib unchanged; if not, put_converted builds a second image, translating colours through
 * x_pixel. The graphics context lives as long as the putter, which must therefore be destroyed
 * before the display is closed.
 */
#include "platform/x11/x_frame.h"

#include <X11/Xutil.h>

#include <bit>
#include <cstdlib>
#include <unordered_map>

#include "platform/x11/x_display.h"

namespace splashlaunch {

namespace {

// Whether a frame's words are the screen's pixel values.
bool frame_matches_screen(Display* display) {
  int screen = DefaultScreen(display);
  Visual* v = DefaultVisual(display, screen);
  if (v->c_class != TrueColor || DefaultDepth(display, screen) != 24) return false;
  if (v->red_mask != 0xFF0000 || v->green_mask != 0xFF00 || v->blue_mask != 0xFF) return false;
  int count = 0;
  XPixmapFormatValues* formats = XListPixmapFormats(display, &count);
  bool found = false;
  for (int i = 0; i < count; ++i) {
    // Depth 24 may also be stored packed in 3 bytes per pixel, which the frame's 4-byte words
    // would not fit.
    if (formats[i].depth == 24) found = formats[i].bits_per_pixel == 32;
  }
  if (formats) XFree(formats);
  return found;
}

}  // namespace

XFramePutter::XFramePutter(Display* display, Window window)
    : display_(display),
      window_(window),
      gc_(XCreateGC(display, window, 0, nullptr)),
      as_they_are_(frame_matches_screen(display)) {}

XFramePutter::~XFramePutter() { XFreeGC(display_, gc_); }

void XFramePutter::put(const PixelImage& frame, int frame_x, int frame_y, int x, int y, int width,
                       int height) {
  if (!as_they_are_) {
    put_converted(frame, frame_x, frame_y, x, y, width, height);
    return;
  }
  // This image borrows the frame's pixels and must not go to XDestroyImage, which would free them.
  XImage image{};
  image.width = frame.width();
  image.height = frame.height();
  image.format = ZPixmap;
  image.data = const_cast<char*>(reinterpret_cast<const char*>(frame.bytes()));
  // Names the order the words have in this machine's memory; Xlib swaps the bytes if the server's
  // order differs.
  image.byte_order = std::endian::native == std::endian::little ? LSBFirst : MSBFirst;
  image.bitmap_unit = 32;
  image.bitmap_bit_order = image.byte_order;
  image.bitmap_pad = 32;
  image.depth = 24;
  image.bytes_per_line = frame.stride();
  image.bits_per_pixel = 32;
  image.red_mask = 0xFF0000;
  image.green_mask = 0xFF00;
  image.blue_mask = 0xFF;
  // Fills in the function pointers Xlib works through, and needs the fields above set first.
  XInitImage(&image);
  XPutImage(display_, window_, gc_, &image, frame_x, frame_y, x, y, static_cast<unsigned>(width),
            static_cast<unsigned>(height));
}

// The rectangle must lie inside the frame, as the rows are read without a bounds check.
void XFramePutter::put_converted(const PixelImage& frame, int frame_x, int frame_y, int x, int y,
                                 int width, int height) {
  int screen = DefaultScreen(display_);
  XImage* image =
      XCreateImage(display_, DefaultVisual(display_, screen),
                   static_cast<unsigned>(DefaultDepth(display_, screen)), ZPixmap, 0, nullptr,
                   static_cast<unsigned>(width), static_cast<unsigned>(height), 32, 0);
  if (!image) return;
  // The row length is known once XCreateImage has worked it out. malloc is required, because
  // XDestroyImage releases the data with free.
  image->data = static_cast<char*>(std::malloc(static_cast<std::size_t>(image->bytes_per_line) *
                                               static_cast<std::size_t>(height)));
  if (!image->data) {
    XDestroyImage(image);
    return;
  }
  // Each colour is worked out once. A display with a colour map allocates
  // each one in a round trip, and holds few: there the frame's colours are
  // first brought to a 6 x 6 x 6 cube, so a photograph costs at most 216.
  Visual* visual = DefaultVisual(display_, screen);
  bool mapped_colours = visual->c_class != TrueColor && visual->c_class != DirectColor;
  auto to_cube = [](std::uint32_t rgb) {
    std::uint32_t out = 0;
    for (int shift = 0; shift < 24; shift += 8) {
      // Rounds to the nearest of six levels 51 apart: 100 gives 627 / 255 = 2, so 102.
      std::uint32_t level = (((rgb >> shift) & 0xFF) * 5 + 127) / 255;
      out |= (level * 51) << shift;
    }
    return out;
  };
  std::unordered_map<std::uint32_t, unsigned long> pixels;
  for (int row = 0; row < height; ++row) {
    const std::uint32_t* in = frame.row(frame_y + row) + frame_x;
    for (int column = 0; column < width; ++column) {
      // Drops the top byte, so words differing only there share one entry.
      std::uint32_t rgb = in[column] & 0xFFFFFF;
      if (mapped_colours) rgb = to_cube(rgb);
      auto [it, added] = pixels.try_emplace(rgb, 0);
      if (added) {
        // Swaps red and blue for x_pixel: 0x112233 becomes 0x332211.
        unsigned bgr = ((rgb & 0xFF) << 16) | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF);
        it->second = x_pixel(display_, bgr);
      }
      // Writes in the image's own depth and byte order, whatever the screen uses.
      XPutPixel(image, column, row, it->second);
    }
  }
  // The source starts at 0, 0 because this image holds just the rectangle.
  XPutImage(display_, window_, gc_, image, 0, 0, x, y, static_cast<unsigned>(width),
            static_cast<unsigned>(height));
  XDestroyImage(image);
}

}  // namespace splashlaunch
