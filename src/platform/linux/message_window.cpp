/*
 * Shows a message with an error sign and an OK button in a plain X window, and blocks until the
 * user dismisses it. The text is measured first, because its size decides the size of the window;
 * then the window is created and mapped, and an event loop hands its events to the box, which
 * repaints itself or marks itself closed. Drawing goes through the cairo and Pango functions that
 * text_library() supplies, so these must load before anything else happens. The X connection is
 * either the caller's, whose other events are passed back during the loop, or one opened and
 * closed here.
 */
#include "platform/linux/message_window.h"

#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <cairo-xlib.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>

#include "app/failure.h"
#include "platform/linux/text_library.h"
#include "platform/linux/x_display.h"

namespace splashlaunch {

namespace {

// A rectangle in window pixels. The right and bottom edges lie outside it: with x = 196 and width
// = 88, contains accepts 196 to 283.
struct Box {
  int x = 0, y = 0, width = 0, height = 0;
  bool contains(int px, int py) const {
    return px >= x && py >= y && px < x + width && py < y + height;
  }
};

// Sizes at 96 DPI, scaled to the screen's.
struct Look {
  double scale = 1;
  // Rounds to whole pixels, halves upwards for positive sizes: at 144 DPI the scale is 1.5 and
  // px(13) is 19.5, so 20.
  int px(double at_96) const { return static_cast<int>(std::lround(at_96 * scale)); }
};

// The caller owns the layout and must g_object_unref it. The font size is absolute, in pixels
// already scaled by look, so Pango does not apply a resolution of its own on top. The layout keeps
// its own copy of the font description, which can be freed at once.
PangoLayout* message_layout(cairo_t* cr, const std::string& text, const Look& look) {
  PangoLayout* layout = text_library().pango_cairo_create_layout(cr);
  PangoFontDescription* font = text_library().pango_font_description_from_string("Sans");
  text_library().pango_font_description_set_absolute_size(font, look.px(13) * PANGO_SCALE);
  text_library().pango_layout_set_font_description(layout, font);
  text_library().pango_font_description_free(font);
  text_library().pango_layout_set_text(layout, text.c_str(), -1);
  return layout;
}

// State of the open box. lay_out must run before the window and surfaces are created, since it
// sets width and height, and both surfaces must exist before paint.
struct MessageWindow {
  Display* display = nullptr;
  Window window = 0;
  Atom delete_window = 0;
  Look look;
  std::string text;  // valid UTF-8
  int width = 0, height = 0;
  Box icon, message, button;
  bool pressed = false;
  bool closed = false;
  // Drawn in memory, then copied: no flicker, and no glyph caches tied to
  // the X connection.
  cairo_surface_t* frame = nullptr;
  cairo_surface_t* window_surface = nullptr;

  // Places everything from the measured text. At scale 1 with text 100 x 16, the text starts at x
  // = 62, y = 24; the width is max(62 + 100 + 16, 300) = 300, the button lies at (196, 68) and the
  // height is 68 + 28 + 16 = 112.
  void lay_out(cairo_t* measure) {
    int margin = look.px(16);
    icon = {margin, margin, look.px(32), look.px(32)};
    PangoLayout* layout = message_layout(measure, text, look);
    text_library().pango_layout_set_width(layout, look.px(380) * PANGO_SCALE);
    // Paths often hold no spaces; they may break anywhere rather than run
    // off the window.
    text_library().pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
    int tw = 0, th = 0;
    text_library().pango_layout_get_pixel_size(layout, &tw, &th);
    text_library().g_object_unref(layout);
    int text_left = icon.x + icon.width + look.px(14);
    // Text shorter than the icon is centred beside it; taller text starts level with its top. The
    // width kept is the wrapping width, not tw, so that paint breaks the lines where they were
    // measured.
    message = {text_left, margin + std::max(0, (icon.height - th) / 2), look.px(380), th};
    width = std::max(text_left + tw + margin, look.px(300));
    int content_bottom = std::max(icon.y + icon.height, message.y + th);
    button = {0, content_bottom + look.px(20), look.px(88), look.px(28)};
    button.x = width - margin - button.width;
    height = button.y + button.height + margin;
  }

  // Redraws the whole box whatever changed, so callers need not track damaged areas.
  void paint() {
    cairo_t* cr = text_library().cairo_create(frame);
    text_library().cairo_set_source_rgb(cr, 0.96, 0.96, 0.96);
    text_library().cairo_paint(cr);

    // The error sign: a red disc with a white cross.
    double r = icon.width / 2.0, cx = icon.x + r, cy = icon.y + r;
    text_library().cairo_arc(cr, cx, cy, r, 0, 2 * std::numbers::pi);
    text_library().cairo_set_source_rgb(cr, 0.80, 0.13, 0.13);
    text_library().cairo_fill(cr);
    double arm = r * 0.42;
    text_library().cairo_set_line_width(cr, std::max(2.0, r * 0.2));
    text_library().cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    text_library().cairo_move_to(cr, cx - arm, cy - arm);
    text_library().cairo_line_to(cr, cx + arm, cy + arm);
    text_library().cairo_move_to(cr, cx + arm, cy - arm);
    text_library().cairo_line_to(cr, cx - arm, cy + arm);
    text_library().cairo_set_source_rgb(cr, 1, 1, 1);
    text_library().cairo_stroke(cr);

    PangoLayout* layout = message_layout(cr, text, look);
    text_library().pango_layout_set_width(layout, message.width * PANGO_SCALE);
    text_library().pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
    text_library().cairo_set_source_rgb(cr, 0, 0, 0);
    text_library().cairo_move_to(cr, message.x, message.y);
    text_library().pango_cairo_show_layout(cr, layout);
    text_library().g_object_unref(layout);

    // The default button: accent-coloured border, darker while held down.
    text_library().cairo_rectangle(cr, button.x + 0.5, button.y + 0.5, button.width - 1, button.height - 1);
    double fill = pressed ? 0.80 : 0.90;
    text_library().cairo_set_source_rgb(cr, fill, fill, fill);
    // Keeps the path, which the border stroke below still needs.
    text_library().cairo_fill_preserve(cr);
    text_library().cairo_set_source_rgb(cr, 0.0, 0.47, 0.84);
    text_library().cairo_set_line_width(cr, 1);
    text_library().cairo_stroke(cr);
    PangoLayout* ok = message_layout(cr, "OK", look);
    int ow = 0, oh = 0;
    text_library().pango_layout_get_pixel_size(ok, &ow, &oh);
    text_library().cairo_set_source_rgb(cr, 0, 0, 0);
    text_library().cairo_move_to(cr, button.x + (button.width - ow) / 2, button.y + (button.height - oh) / 2);
    text_library().pango_cairo_show_layout(cr, ok);
    text_library().g_object_unref(ok);

    text_library().cairo_destroy(cr);
    text_library().cairo_surface_flush(frame);

    // The finished frame replaces the window's pixels in one step.
    cr = text_library().cairo_create(window_surface);
    text_library().cairo_set_source_surface(cr, frame, 0, 0);
    text_library().cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    text_library().cairo_paint(cr);
    text_library().cairo_destroy(cr);
    text_library().cairo_surface_flush(window_surface);
    XFlush(display);
  }

  void handle(XEvent& event) {
    switch (event.type) {
      case Expose:
        // count tells how many Expose events are still to follow; as paint covers everything, the
        // last one is enough.
        if (event.xexpose.count == 0) paint();
        break;
      case MapNotify:
        // X refuses the input focus to a window that is not viewable, so this waits for the
        // mapping.
        x_take_focus(display, window);
        break;
      case KeyPress: {
        // Index 0 is the key without modifiers, so Shift with Space closes the box as well.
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
        // Counts only after a press that began on the button. X keeps sending the pointer's events
        // here while it is held, so letting go outside is seen too and cancels the click.
        if (pressed && event.xbutton.button == Button1) {
          pressed = false;
          closed = button.contains(event.xbutton.x, event.xbutton.y);
          if (!closed) paint();
        }
        break;
      case ClientMessage:
        // The window manager's close request arrives as a message and destroys nothing itself; the
        // loop ends and the normal cleanup follows.
        if (static_cast<Atom>(event.xclient.data.l[0]) == delete_window) closed = true;
        break;
      default:
        break;
    }
  }
};

// Pango needs valid UTF-8, but a message may quote a path holding arbitrary bytes. Invalid ones
// become U+FFFD. GLib returns a new string, which is copied and then freed.
std::string valid_utf8(const std::string& text) {
  gchar* valid = text_library().g_utf8_make_valid(text.data(), static_cast<gssize>(text.size()));
  std::string result = valid;
  text_library().g_free(valid);
  return result;
}

}  // namespace

// Returns false when the text libraries do not load or no display opens, and true once the box was
// shown, even if waiting for events broke off early.
bool show_message_window(Display* shared, const std::string& message,
                         const std::function<void(XEvent&)>& other_event) {
  // Without its text the window would say nothing; the message has been
  // written to standard error already.
  try {
    text_library();
  } catch (const Failure&) {
    return false;
  }
  Display* display = shared ? shared : open_x_display();
  if (!display) return false;

  MessageWindow box;
  box.display = display;
  box.text = valid_utf8(message);
  box.look.scale = x_dpi(display) / 96.0;
  {
    // Measuring needs a cairo context before there is a window, so a one-pixel image stands in.
    cairo_surface_t* scratch = text_library().cairo_image_surface_create(CAIRO_FORMAT_RGB24, 1, 1);
    cairo_t* measure = text_library().cairo_create(scratch);
    box.lay_out(measure);
    text_library().cairo_destroy(measure);
    text_library().cairo_surface_destroy(scratch);
  }

  int screen = DefaultScreen(display);
  // Centred where the splash appears, not across the seam of two monitors.
  ScreenRect shown_on = x_primary_display(display);
  int x = shown_on.left + (shown_on.width - box.width) / 2;
  int y = shown_on.top + (shown_on.height - box.height) / 2;
  XSetWindowAttributes attributes{};
  // Nearly the grey that paint uses (0.96 * 255 is about 245, or 0xF5), so areas the server clears
  // do not flash in another colour.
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
  // Title, type and geometry are set before mapping, when a window manager reads them to place and
  // decorate the window.
  x_set_title(display, box.window, "splashlaunch");
  x_set_window_type(display, box.window, "_NET_WM_WINDOW_TYPE_DIALOG");
  x_set_fixed_geometry(display, box.window, x, y, box.width, box.height);
  box.delete_window = x_accept_delete(display, box.window);

  box.frame = text_library().cairo_image_surface_create(CAIRO_FORMAT_RGB24, box.width, box.height);
  // The window takes its visual from the root, so the default visual describes it correctly to
  // cairo.
  box.window_surface = text_library().cairo_xlib_surface_create(
      display, box.window, DefaultVisual(display, screen), box.width, box.height);
  // Nothing is painted here; the first Expose does that.
  XMapRaised(display, box.window);
  XFlush(display);

  while (!box.closed) {
    if (!x_wait_for_event(display, std::nullopt)) break;
    XEvent event;
    XNextEvent(display, &event);
    if (event.xany.window == box.window) {
      box.handle(event);
    } else if (other_event) {
      other_event(event);
    }
  }

  text_library().cairo_surface_destroy(box.frame);
  // A connection of our own is closed below; cairo must let go of it first.
  if (!shared) text_library().cairo_device_finish(text_library().cairo_surface_get_device(box.window_surface));
  text_library().cairo_surface_destroy(box.window_surface);
  XDestroyWindow(display, box.window);
  if (shared) {
    // Sends the destroy request now, as the caller may not touch the connection for a while;
    // XCloseDisplay sends it by itself.
    XFlush(display);
  } else {
    XCloseDisplay(display);
  }
  return true;
}

}  // namespace splashlaunch
