#include "platform/x11/message_window.h"

#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>

#include "app/failure.h"
#include "platform/x11/x_display.h"
#include "platform/x11/x_frame.h"
#include "raster/pixel_image.h"
#include "raster/scene_painter.h"
#include "text/caption.h"
#include "text/text_libraries.h"

namespace splashlaunch {

namespace {

struct Box {
  int x = 0, y = 0, width = 0, height = 0;
  bool contains(int px, int py) const {
    return px >= x && py >= y && px < x + width && py < y + height;
  }
};

// Sizes at 96 DPI, scaled to the screen's.
struct Look {
  double scale = 1;
  int px(double at_96) const { return static_cast<int>(std::lround(at_96 * scale)); }
};

// Colours as 0x00BBGGRR.
constexpr unsigned face_colour = 0xF5F5F5, ink = 0x000000, sign_red = 0x2121CC, white = 0xFFFFFF;
constexpr unsigned button_face = 0xE6E6E6, button_held = 0xCCCCCC, accent = 0xD67800;

// The message's text, or a button's, as the text engine draws it; never a
// mnemonic, since messages quote file names and values as they are.
CaptionRequest message_text(const std::string& text, const Look& look, int width) {
  CaptionRequest r;
  r.text = text;
  r.mnemonics = false;
  r.face = "Sans";
  r.pixel_size = look.px(13);
  r.width = width;
  return r;
}

void fill(PixelImage& frame, const Box& b, unsigned colour) {
  fill_pixels(frame, b.x, b.y, b.width, b.height, colour);
}

void draw_text(PixelImage& frame, const CaptionRequest& text, int x, int y) {
  CaptionRequest r = text;
  r.mask_width = r.width;
  r.mask_height = r.height;
  blend_mask(frame, render_caption(r), x, y, ink);
}

// The coverage of a shape in a box of width x height: how much of each
// pixel `inside` holds, from 4 x 4 samples.
template <typename Inside>
CoverageMask coverage(int width, int height, Inside inside) {
  CoverageMask mask;
  mask.width = width;
  mask.height = height;
  mask.alpha.resize(static_cast<std::size_t>(width) * height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      unsigned hits = 0;
      for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) hits += inside(x + (i + 0.5) / 4, y + (j + 0.5) / 4);
      }
      mask.alpha[static_cast<std::size_t>(y) * width + x] =
          static_cast<std::uint8_t>(hits * 255 / 16);
    }
  }
  return mask;
}

// The error sign: a red disc with a white cross of round-ended strokes.
void draw_sign(PixelImage& frame, const Box& icon) {
  double r = icon.width / 2.0;
  blend_mask(frame,
             coverage(icon.width, icon.height,
                      [&](double x, double y) { return std::hypot(x - r, y - r) <= r; }),
             icon.x, icon.y, sign_red);
  double arm = r * 0.42, half_pen = std::max(2.0, r * 0.2) / 2;
  // Whether the point is on the stroke from (r - arm, r - arm * d) to
  // (r + arm, r + arm * d), d being 1 or -1.
  auto on_stroke = [&](double x, double y, double d) {
    double t = std::clamp(((x - r) + (y - r) * d) / (4 * arm), -0.5, 0.5);
    return std::hypot(x - (r + 2 * arm * t), y - (r + 2 * arm * t * d)) <= half_pen;
  };
  blend_mask(
      frame,
      coverage(icon.width, icon.height,
               [&](double x, double y) { return on_stroke(x, y, 1) || on_stroke(x, y, -1); }),
      icon.x, icon.y, white);
}

struct MessageWindow {
  Display* display = nullptr;
  Window window = 0;
  Atom delete_window = 0;
  Look look;
  std::string text;
  int width = 0, height = 0;
  Box icon, message, button;
  bool pressed = false;
  bool closed = false;
  // Drawn in memory, then put: no flicker.
  PixelImage frame;
  std::unique_ptr<XFramePutter> putter;

  void lay_out() {
    int margin = look.px(16);
    icon = {margin, margin, look.px(32), look.px(32)};
    TextExtent extent = measure_caption(message_text(text, look, look.px(380)));
    int text_left = icon.x + icon.width + look.px(14);
    message = {text_left, margin + std::max(0, (icon.height - extent.height) / 2), look.px(380),
               extent.height};
    width = std::max(text_left + extent.width + margin, look.px(300));
    int content_bottom = std::max(icon.y + icon.height, message.y + extent.height);
    button = {0, content_bottom + look.px(20), look.px(88), look.px(28)};
    button.x = width - margin - button.width;
    height = button.y + button.height + margin;
  }

  void paint() {
    fill(frame, {0, 0, width, height}, face_colour);
    draw_sign(frame, icon);
    CaptionRequest words = message_text(text, look, message.width);
    words.height = message.height;
    draw_text(frame, words, message.x, message.y);

    // The default button: accent-coloured border, darker while held down.
    fill(frame, button, accent);
    fill(frame, {button.x + 1, button.y + 1, button.width - 2, button.height - 2},
         pressed ? button_held : button_face);
    CaptionRequest ok = message_text("OK", look, button.width);
    TextExtent ok_size = measure_caption(ok);
    ok.alignment = Alignment::center;
    ok.height = ok_size.height;
    draw_text(frame, ok, button.x, button.y + (button.height - ok_size.height) / 2);

    putter->put(frame, 0, 0, 0, 0, width, height);
    XFlush(display);
  }

  void handle(XEvent& event) {
    switch (event.type) {
      case Expose:
        if (event.xexpose.count == 0) paint();
        break;
      case MapNotify:
        x_take_focus(display, window);
        break;
      case KeyPress: {
        KeySym key = XLookupKeysym(&event.xkey, 0);
        if (key == XK_Return || key == XK_KP_Enter || key == XK_Escape || key == XK_space) {
          closed = true;
        }
        break;
      }
      case ButtonPress:
        if (event.xbutton.button == Button1 && button.contains(event.xbutton.x, event.xbutton.y)) {
          pressed = true;
          paint();
        }
        break;
      case ButtonRelease:
        if (pressed && event.xbutton.button == Button1) {
          pressed = false;
          closed = button.contains(event.xbutton.x, event.xbutton.y);
          if (!closed) paint();
        }
        break;
      case ClientMessage:
        if (static_cast<Atom>(event.xclient.data.l[0]) == delete_window) closed = true;
        break;
      default:
        break;
    }
  }
};

}  // namespace

bool show_message_window(Display* shared, const std::string& message,
                         const std::function<void(XEvent&)>& other_event) {
  // Without its text the window would say nothing; the message has been
  // written to standard error already.
  try {
    text_libraries();
  } catch (const Failure&) {
    return false;
  }
  Display* display = shared ? shared : open_x_display();
  if (!display) return false;

  MessageWindow box;
  box.display = display;
  box.text = message;
  box.look.scale = x_dpi(display) / 96.0;
  try {
    box.lay_out();
    box.frame = PixelImage(box.width, box.height, false);
  } catch (const Failure&) {
    box.frame = PixelImage();  // no font at all
  }
  if (!box.frame.valid()) {
    if (!shared) XCloseDisplay(display);
    return false;
  }

  int screen = DefaultScreen(display);
  // Centred where the splash appears, not across the seam of two monitors.
  ScreenRect shown_on = x_primary_display(display);
  int x = shown_on.left + (shown_on.width - box.width) / 2;
  int y = shown_on.top + (shown_on.height - box.height) / 2;
  XSetWindowAttributes attributes{};
  attributes.background_pixel = x_pixel(display, 0xF5F5F5);
  // Seen only without a window manager, where it sets the box off the
  // windows beneath.
  attributes.border_pixel = x_pixel(display, 0x808080);
  attributes.event_mask =
      ExposureMask | KeyPressMask | ButtonPressMask | ButtonReleaseMask | StructureNotifyMask;
  box.window =
      XCreateWindow(display, RootWindow(display, screen), x, y, static_cast<unsigned>(box.width),
                    static_cast<unsigned>(box.height), 1, CopyFromParent, InputOutput,
                    CopyFromParent, CWBackPixel | CWBorderPixel | CWEventMask, &attributes);
  x_set_title(display, box.window, "splashlaunch");
  x_set_window_type(display, box.window, "_NET_WM_WINDOW_TYPE_DIALOG");
  x_set_fixed_geometry(display, box.window, x, y, box.width, box.height);
  box.delete_window = x_accept_delete(display, box.window);

  box.putter = std::make_unique<XFramePutter>(display, box.window);
  XMapRaised(display, box.window);
  XFlush(display);

  while (!box.closed) {
    if (x_wait_for_event(display, std::nullopt) != Wake::event) break;
    XEvent event;
    XNextEvent(display, &event);
    if (event.xany.window == box.window) {
      box.handle(event);
    } else if (other_event) {
      other_event(event);
    }
  }

  box.putter.reset();
  XDestroyWindow(display, box.window);
  if (shared) {
    XFlush(display);
  } else {
    XCloseDisplay(display);
  }
  return true;
}

}  // namespace splashlaunch
