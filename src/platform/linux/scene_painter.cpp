#include "platform/linux/scene_painter.h"

#include <pango/pangocairo.h>

#include <algorithm>

#include "platform/linux/picture_loader.h"
#include "splash/mnemonic.h"

namespace splashlaunch {

namespace {

struct PixelRect {
  int x = 0, y = 0, width = 0, height = 0;
};

// to_pixels, kept within what cairo's fixed-point coordinates and an int
// can hold, so that absurd settings draw nonsense rather than overflow.
int pixels(double twips, double tpp) {
  constexpr double limit = 1 << 22;
  double px = twips / tpp;
  if (!(px > -limit)) px = -limit;  // NaN too
  if (px > limit) px = limit;
  return to_pixels(px, 1);
}

double scene_tpp(const Scene& scene) {
  return scene.twips_per_pixel > 0 ? scene.twips_per_pixel : 15;
}

PixelRect pixels_of(const Rect& r, double tpp) {
  return {pixels(r.left, tpp), pixels(r.top, tpp), pixels(r.width, tpp), pixels(r.height, tpp)};
}

void set_colour(cairo_t* cr, Colour c) {
  cairo_set_source_rgb(cr, colour_red(c) / 255.0, colour_green(c) / 255.0, colour_blue(c) / 255.0);
}

void fill_rect(cairo_t* cr, int x, int y, int width, int height) {
  cairo_rectangle(cr, x, y, width, height);
  cairo_fill(cr);
}

// The outline lies on the rectangle's own outermost pixels, as a one-pixel
// pen does on Windows, so a bar reaching past the window loses its outline
// with the rest.
void outline_rect(cairo_t* cr, const PixelRect& r) {
  if (r.width <= 2 || r.height <= 2) {
    fill_rect(cr, r.x, r.y, r.width, r.height);
    return;
  }
  fill_rect(cr, r.x, r.y, r.width, 1);
  fill_rect(cr, r.x, r.y + r.height - 1, r.width, 1);
  fill_rect(cr, r.x, r.y + 1, 1, r.height - 2);
  fill_rect(cr, r.x + r.width - 1, r.y + 1, 1, r.height - 2);
}

void paint_rectangle(cairo_t* cr, const Element& e, const PixelRect& r) {
  if (r.width <= 0 || r.height <= 0) return;
  if (e.fill) {
    set_colour(cr, *e.fill);
    fill_rect(cr, r.x, r.y, r.width, r.height);
  }
  if (e.outline) {
    set_colour(cr, *e.outline);
    outline_rect(cr, r);
  }
}

void paint_picture(cairo_t* cr, const Element& e, const PixelRect& r) {
  const auto* picture = dynamic_cast<const CairoPicture*>(e.picture.get());
  if (!picture) return;
  // Stretched: the element's rectangle. Not stretched: the picture's own
  // size from the element's top-left, whatever the rectangle says.
  int width = e.stretch ? r.width : picture->width();
  int height = e.stretch ? r.height : picture->height();
  if (width <= 0 || height <= 0) return;

  cairo_save(cr);
  cairo_rectangle(cr, r.x, r.y, width, height);
  cairo_clip(cr);
  cairo_translate(cr, r.x, r.y);
  int sw = picture->surface_width(), sh = picture->surface_height();
  bool exact = sw == width && sh == height;
  if (!exact) cairo_scale(cr, static_cast<double>(width) / sw, static_cast<double>(height) / sh);
  cairo_set_source_surface(cr, picture->surface(), 0, 0);
  cairo_pattern_t* pattern = cairo_get_source(cr);
  cairo_pattern_set_filter(pattern, exact ? CAIRO_FILTER_NEAREST : CAIRO_FILTER_GOOD);
  cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
  cairo_paint(cr);
  cairo_restore(cr);
}

// Like DrawText with word breaks: the caption wraps at spaces and at its own
// line breaks, ampersands underline, and whatever does not fit the
// rectangle's height is cut off there.
void paint_text(cairo_t* cr, const Element& e, const PixelRect& r, double dpi) {
  if (r.width <= 0 || r.height <= 0 || e.text.empty()) return;
  MnemonicText shown = parse_mnemonic(e.text);

  cairo_save(cr);
  cairo_rectangle(cr, r.x, r.y, r.width, r.height);
  cairo_clip(cr);
  if (e.fill) {
    set_colour(cr, *e.fill);
    cairo_paint(cr);
  }

  PangoLayout* layout = pango_cairo_create_layout(cr);
  // The same glyphs on screen and in an image: whole-pixel metrics and grey
  // antialiasing, whatever the X resources ask for.
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_SLIGHT);
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_ON);
  pango_cairo_context_set_font_options(pango_layout_get_context(layout), options);
  cairo_font_options_destroy(options);
  pango_layout_context_changed(layout);

  PangoFontDescription* font = pango_font_description_new();
  pango_font_description_set_family(font, e.font.face.c_str());
  pango_font_description_set_weight(font, e.font.bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
  pango_font_description_set_absolute_size(font, e.font.points * dpi / 72.0 * PANGO_SCALE);
  pango_layout_set_font_description(layout, font);
  pango_font_description_free(font);

  pango_layout_set_width(layout, r.width * PANGO_SCALE);
  pango_layout_set_wrap(layout, PANGO_WRAP_WORD);
  pango_layout_set_alignment(layout, e.alignment == Alignment::right    ? PANGO_ALIGN_RIGHT
                                     : e.alignment == Alignment::center ? PANGO_ALIGN_CENTER
                                                                        : PANGO_ALIGN_LEFT);
  pango_layout_set_text(layout, shown.text.c_str(), static_cast<int>(shown.text.size()));
  if (!shown.underlined.empty()) {
    PangoAttrList* attributes = pango_attr_list_new();
    for (const UnderlinedRange& u : shown.underlined) {
      PangoAttribute* a = pango_attr_underline_new(PANGO_UNDERLINE_SINGLE);
      a->start_index = static_cast<guint>(u.start);
      a->end_index = static_cast<guint>(u.end);
      pango_attr_list_insert(attributes, a);
    }
    pango_layout_set_attributes(layout, attributes);
    pango_attr_list_unref(attributes);
  }

  set_colour(cr, e.text_colour);
  cairo_move_to(cr, r.x, r.y);
  pango_cairo_show_layout(cr, layout);
  g_object_unref(layout);
  cairo_restore(cr);
}

}  // namespace

// X sizes are 16-bit; no screen is anywhere near this.
constexpr int max_window_side = 32767;

int window_pixel_width(const Scene& scene) {
  return std::clamp(pixels(scene.window.width, scene_tpp(scene)), 1, max_window_side);
}

int window_pixel_height(const Scene& scene) {
  return std::clamp(pixels(scene.window.height, scene_tpp(scene)), 1, max_window_side);
}

void paint_scene(cairo_t* cr, const Scene& scene) {
  double tpp = scene_tpp(scene);
  double dpi = 1440.0 / tpp;

  cairo_save(cr);
  cairo_rectangle(cr, 0, 0, window_pixel_width(scene), window_pixel_height(scene));
  cairo_clip(cr);
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
  set_colour(cr, scene.background);
  cairo_paint(cr);

  for (const Element& e : scene.elements) {
    if (!e.visible) continue;
    PixelRect r = pixels_of(e.rect, tpp);
    switch (e.kind) {
      case ElementKind::rectangle:
        paint_rectangle(cr, e, r);
        break;
      case ElementKind::picture:
        paint_picture(cr, e, r);
        break;
      case ElementKind::text:
        paint_text(cr, e, r, dpi);
        break;
    }
  }
  cairo_restore(cr);
}

}  // namespace splashlaunch
