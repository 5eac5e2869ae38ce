#include "preview.h"

#include <cairo.h>
#include <pango/pangocairo.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "app/failure.h"
#include "platform/linux/scene_painter.h"

namespace splashlaunch::check {

namespace {

struct SurfaceDeleter {
  void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
using Surface = std::unique_ptr<cairo_surface_t, SurfaceDeleter>;

Surface image(int width, int height) {
  Surface s(cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height));
  if (cairo_surface_status(s.get()) != CAIRO_STATUS_SUCCESS) {
    throw Failure("No memory for a " + std::to_string(width) + " x " + std::to_string(height) +
                  " picture.");
  }
  return s;
}

// The frame the launcher would show, as a cairo image to draw on and save.
Surface paint(const Scene& scene) {
  int width = window_pixel_width(scene), height = window_pixel_height(scene);
  PixelImage frame(width, height, false);
  if (!frame.valid()) image(width, height);  // no memory: the same failure
  paint_scene(frame, 0, 0, scene);
  Surface s = image(width, height);
  cairo_surface_flush(s.get());
  unsigned char* data = cairo_image_surface_get_data(s.get());
  int stride = cairo_image_surface_get_stride(s.get());
  for (int y = 0; y < height; ++y) {
    std::memcpy(data + static_cast<std::ptrdiff_t>(y) * stride, frame.row(y),
                static_cast<std::size_t>(width) * 4);
  }
  cairo_surface_mark_dirty(s.get());
  return s;
}

// Colours that stand out on most pictures, one an element.
const double outline_colours[][3] = {
    {1.0, 0.0, 0.6}, {0.0, 0.7, 1.0}, {1.0, 0.55, 0.0}, {0.2, 0.8, 0.2},
    {0.6, 0.3, 1.0}, {1.0, 0.85, 0.0}, {0.0, 0.9, 0.8}, {0.9, 0.1, 0.1},
};

void draw_outlines(cairo_t* cr, const Scene& scene) {
  double tpp = scene.twips_per_pixel > 0 ? scene.twips_per_pixel : 15;
  PangoLayout* layout = pango_cairo_create_layout(cr);
  PangoFontDescription* font = pango_font_description_from_string("Sans 7");
  pango_layout_set_font_description(layout, font);
  pango_font_description_free(font);

  // Labels at one corner go side by side, so that even a bar a few pixels
  // high shows all of its names.
  struct Corner {
    int x, y, used;
  };
  std::vector<Corner> corners;
  for (int i = element_count - 1; i >= 0; --i) {
    const Element& e = scene.elements[static_cast<std::size_t>(i)];
    if (!e.visible) continue;
    double x = to_pixels(e.rect.left, tpp), y = to_pixels(e.rect.top, tpp);
    double w = to_pixels(e.rect.width, tpp), h = to_pixels(e.rect.height, tpp);
    const double* c = outline_colours[i];
    cairo_set_source_rgb(cr, c[0], c[1], c[2]);
    cairo_set_line_width(cr, 1);
    double dash[] = {4, 2};
    cairo_set_dash(cr, dash, 2, i * 1.0);
    cairo_rectangle(cr, x + 0.5, y + 0.5, std::fmax(w - 1, 0), std::fmax(h - 1, 0));
    cairo_stroke(cr);
    cairo_set_dash(cr, nullptr, 0, 0);

    pango_layout_set_text(layout, e.name, -1);
    int tw = 0, th = 0;
    pango_layout_get_pixel_size(layout, &tw, &th);
    Corner* corner = nullptr;
    for (Corner& k : corners) {
      if (k.x == static_cast<int>(x) && k.y == static_cast<int>(y)) corner = &k;
    }
    if (!corner) corner = &corners.emplace_back(Corner{static_cast<int>(x), static_cast<int>(y), 0});
    double lx = x + 1 + corner->used, ly = y + 1;
    corner->used += tw + 6;
    cairo_rectangle(cr, lx, ly, tw + 4, th);
    cairo_fill(cr);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_move_to(cr, lx + 2, ly);
    pango_cairo_show_layout(cr, layout);
  }
  g_object_unref(layout);
}

}  // namespace

void write_preview(const Scene& scene, bool outline, const std::string& png_path) {
  Surface s = paint(scene);
  if (outline) {
    cairo_t* cr = cairo_create(s.get());
    draw_outlines(cr, scene);
    cairo_destroy(cr);
  }
  cairo_status_t status = cairo_surface_write_to_png(s.get(), png_path.c_str());
  if (status != CAIRO_STATUS_SUCCESS) {
    throw Failure("The preview " + quoted(png_path) + " could not be written: " +
                  cairo_status_to_string(status) + ".");
  }
}

CaptionFit measure_caption(const Scene& scene) {
  double tpp = scene.twips_per_pixel > 0 ? scene.twips_per_pixel : 15;
  const Element& text = scene.at(ElementId::tekst_bar_text);
  CaptionFit fit;
  fit.available_pixels = to_pixels(text.rect.height, tpp);

  // The text element alone, at the top of a window far taller than any
  // caption, white behind black: the lowest dark row is where it ends.
  Scene alone = scene;
  for (Element& e : alone.elements) e.visible = false;
  Element& t = alone.at(ElementId::tekst_bar_text);
  t.visible = true;
  t.fill.reset();
  t.text_colour = 0x000000;
  constexpr int tall = 4000;
  t.rect = {0, 0, text.rect.width, tall * tpp};
  alone.background = 0xFFFFFF;
  alone.window = {0, 0, text.rect.width, tall * tpp};
  Surface s = paint(alone);

  int w = cairo_image_surface_get_width(s.get()), h = cairo_image_surface_get_height(s.get());
  int stride = cairo_image_surface_get_stride(s.get());
  const unsigned char* data = cairo_image_surface_get_data(s.get());
  int bottom = 0;
  for (int y = h - 1; y >= 0 && bottom == 0; --y) {
    const auto* row = reinterpret_cast<const std::uint32_t*>(data + y * stride);
    for (int x = 0; x < w; ++x) {
      // Faint antialiasing at a glyph's edge is not text the eye misses.
      if (((row[x] >> 8) & 0xFF) < 0xA0) {
        bottom = y + 1;
        break;
      }
    }
  }
  fit.needed_pixels = bottom;
  fit.lines_needed = static_cast<int>(std::ceil(bottom * tpp / 255.0));
  return fit;
}

}  // namespace splashlaunch::check
