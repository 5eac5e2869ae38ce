// What a preview shows where the splash picture cannot be read.
#pragma once

#include <memory>

#include "platform/platform.h"

namespace splashlaunch::check {

// Mid grey with a cross, so a preview made past a missing picture cannot be
// mistaken for a real one.
std::shared_ptr<const Picture> missing_picture(PixelSize size);

}  // namespace splashlaunch::check
