#include "check_platform.h"

#include <cmath>
#include <cstdint>

#include "app/failure.h"
#include "platform/linux/picture_loader.h"

namespace splashlaunch::check {

namespace {

// Mid grey with a cross, so a preview made past a missing picture cannot be
// mistaken for a real one.
std::shared_ptr<const Picture> placeholder(PixelSize size) {
  int w = size.width > 0 ? size.width : 1, h = size.height > 0 ? size.height : 1;
  PixelImage pixels(w, h, false);
  if (pixels.valid()) {
    std::uint32_t light = opaque_pixel(0xBFBFBF), dark = opaque_pixel(0x737373);
    // Two-pixel-wide diagonals: a pixel is on one when its centre is within
    // a pixel of it.
    double length = std::hypot(w, h);
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        double cx = x + 0.5, cy = y + 0.5;
        double down = std::abs(cx * h - cy * w) / length,
               up = std::abs(cx * h + cy * w - double(w) * h) / length;
        pixels.row(y)[x] = down <= 1 || up <= 1 ? dark : light;
      }
    }
  }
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

int CheckPlatform::run(WindowEvents&) { throw Failure("splashcheck runs no event loop."); }

}  // namespace splashlaunch::check
