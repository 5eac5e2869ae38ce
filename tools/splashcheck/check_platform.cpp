#include "check_platform.h"

#include <cairo.h>

#include <cstring>

#include "app/failure.h"
#include "platform/linux/picture_loader.h"

namespace splashlaunch::check {

namespace {

// Mid grey with a cross, so a preview made past a missing picture cannot be
// mistaken for a real one.
std::shared_ptr<const Picture> placeholder(PixelSize size) {
  int w = size.width > 0 ? size.width : 1, h = size.height > 0 ? size.height : 1;
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
  cairo_t* cr = cairo_create(surface);
  cairo_set_source_rgb(cr, 0.75, 0.75, 0.75);
  cairo_paint(cr);
  cairo_set_source_rgb(cr, 0.45, 0.45, 0.45);
  cairo_set_line_width(cr, 2);
  cairo_move_to(cr, 0, 0);
  cairo_line_to(cr, w, h);
  cairo_move_to(cr, w, 0);
  cairo_line_to(cr, 0, h);
  cairo_stroke(cr);
  cairo_destroy(cr);
  cairo_surface_flush(surface);
  PixelImage pixels(w, h, false);
  if (pixels.valid()) {
    const unsigned char* data = cairo_image_surface_get_data(surface);
    int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < h; ++y) {
      std::memcpy(pixels.row(y), data + static_cast<std::ptrdiff_t>(y) * stride,
                  static_cast<std::size_t>(w) * 4);
    }
  }
  cairo_surface_destroy(surface);
  return std::make_shared<PixelPicture>(w, h, std::move(pixels));
}

}  // namespace

CheckPlatform::CheckPlatform(ProgramLocation location, ScreenSetup screen)
    : location_(std::move(location)), screen_(screen) {}

std::shared_ptr<const Picture> CheckPlatform::load_picture(const std::string& path,
                                                           std::optional<PixelSize> shown_size,
                                                           PixelSize visible) {
  picture_paths.push_back(path);
  try {
    return linux_.load_picture(path, shown_size, visible);
  } catch (const Failure& failure) {
    picture_failures.push_back(failure.what());
    if (!placeholder_pictures) throw;
    // Unstretched, the element takes the picture's size; the area's size
    // keeps the rest of the layout as the author meant it.
    return placeholder(shown_size.value_or(placeholder_size));
  }
}

void CheckPlatform::shell_open(const std::string& file, int show_command) {
  launches.push_back({RecordedLaunch::Kind::shell_open, file, show_command});
}

void CheckPlatform::start_command_line(const std::string& command_line, int show_command) {
  launches.push_back({RecordedLaunch::Kind::command_line, command_line, show_command});
}

int CheckPlatform::run(WindowEvents&) {
  throw Failure("splashcheck runs no event loop.");
}

}  // namespace splashlaunch::check
