// Paints the core's scene with GDI. Stateless: everything it draws comes
// from the scene it is handed.
#pragma once

#include <windows.h>

#include "splash/scene.h"

namespace splashlaunch {

// A rectangle in twips as whole device pixels.
RECT pixel_rect(const Rect& r, double twips_per_pixel);

// Paints `scene` into `dc`, whose drawing area is `width` × `height` pixels
// (the window's client area; what lies outside it is cut off).
void paint_scene(HDC dc, const Scene& scene, int width, int height);

}  // namespace splashlaunch
