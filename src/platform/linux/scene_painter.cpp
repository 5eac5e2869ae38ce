#include "platform/linux/scene_painter.h"

#include <algorithm>

#include "platform/linux/picture_loader.h"
#include "platform/linux/text_library.h"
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
  // Stretched: the element's rectangle. Not stretched: the stored pixels at
  // 1:1 from the element's top-left, whatever the rectangle says; they are
  // the picture's top-left part, cut to what the window can show.
  int sw = picture->surface_width(), sh = picture->surface_height();
  int width = e.stretch ? r.width : sw;
  int height = e.stretch ? r.height : sh;
  if (width <= 0 || height <= 0) return;

  cairo_save(cr);
  cairo_rectangle(cr, r.x, r.y, width, height);
  cairo_clip(cr);
  cairo_translate(cr, r.x, r.y);
  bool exact = sw == width && sh == height;
  if (!exact) cairo_scale(cr, static_cast<double>(width) / sw, static_cast<double>(height) / sh);
  cairo_set_source_surface(cr, picture->surface(), 0, 0);
  cairo_pattern_t* pattern = cairo_get_source(cr);
  cairo_pattern_set_filter(pattern, exact ? CAIRO_FILTER_NEAREST : CAIRO_FILTER_GOOD);
  cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
  cairo_paint(cr);
  cairo_restore(cr);
}

// The caption laid out as DrawText with word breaks lays it out: wrapped at
// spaces and at its own line breaks, ampersands underlined. Fonts come from
// `font_map` when given, else from the thread's default map, as
// pango_cairo_create_layout does.
PangoLayout* caption_layout(const TextLibrary& t, cairo_t* cr, const Element& e, int width,
                            double dpi, PangoFontMap* font_map) {
  MnemonicText shown = parse_mnemonic(e.text);
  PangoLayout* layout = nullptr;
  if (font_map) {
    PangoContext* context = t.pango_font_map_create_context(font_map);
    t.pango_cairo_update_context(cr, context);
    layout = t.pango_layout_new(context);
    t.g_object_unref(context);
  } else {
    layout = t.pango_cairo_create_layout(cr);
  }
  // The same glyphs on screen and in an image: whole-pixel metrics and grey
  // antialiasing, whatever the X resources ask for.
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_SLIGHT);
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_ON);
  t.pango_cairo_context_set_font_options(t.pango_layout_get_context(layout), options);
  cairo_font_options_destroy(options);
  t.pango_layout_context_changed(layout);

  PangoFontDescription* font = t.pango_font_description_new();
  t.pango_font_description_set_family(font, e.font.face.c_str());
  t.pango_font_description_set_weight(font, e.font.bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
  t.pango_font_description_set_absolute_size(font, e.font.points * dpi / 72.0 * PANGO_SCALE);
  t.pango_layout_set_font_description(layout, font);
  t.pango_font_description_free(font);

  t.pango_layout_set_width(layout, width * PANGO_SCALE);
  t.pango_layout_set_wrap(layout, PANGO_WRAP_WORD);
  t.pango_layout_set_alignment(layout, e.alignment == Alignment::right    ? PANGO_ALIGN_RIGHT
                                       : e.alignment == Alignment::center ? PANGO_ALIGN_CENTER
                                                                          : PANGO_ALIGN_LEFT);
  t.pango_layout_set_text(layout, shown.text.c_str(), static_cast<int>(shown.text.size()));
  if (!shown.underlined.empty()) {
    PangoAttrList* attributes = t.pango_attr_list_new();
    for (const UnderlinedRange& u : shown.underlined) {
      PangoAttribute* a = t.pango_attr_underline_new(PANGO_UNDERLINE_SINGLE);
      a->start_index = static_cast<guint>(u.start);
      a->end_index = static_cast<guint>(u.end);
      t.pango_attr_list_insert(attributes, a);
    }
    t.pango_layout_set_attributes(layout, attributes);
    t.pango_attr_list_unref(attributes);
  }
  return layout;
}

bool has_caption(const Element& e, const PixelRect& r) {
  return e.kind == ElementKind::text && e.visible && r.width > 0 && r.height > 0 &&
         !e.text.empty();
}

// Like DrawText: the fill, then the caption, and whatever does not fit the
// rectangle's height is cut off there. Without `options.captions` only the
// fill is painted, so a later full paint only adds the glyphs.
void paint_text(cairo_t* cr, const Element& e, const PixelRect& r, double dpi,
                const PaintOptions& options) {
  if (!has_caption(e, r)) return;
  cairo_save(cr);
  cairo_rectangle(cr, r.x, r.y, r.width, r.height);
  cairo_clip(cr);
  if (e.fill) {
    set_colour(cr, *e.fill);
    cairo_paint(cr);
  }
  if (options.captions) {
    const TextLibrary& t = text_library();
    PangoLayout* layout = caption_layout(t, cr, e, r.width, dpi, options.font_map);
    set_colour(cr, e.text_colour);
    cairo_move_to(cr, r.x, r.y);
    t.pango_cairo_show_layout(cr, layout);
    t.g_object_unref(layout);
  }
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

void paint_scene(cairo_t* cr, const Scene& scene, const PaintOptions& options) {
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
        paint_text(cr, e, r, dpi, options);
        break;
    }
  }
  cairo_restore(cr);
}

bool scene_has_captions(const Scene& scene) {
  double tpp = scene_tpp(scene);
  for (const Element& e : scene.elements) {
    if (has_caption(e, pixels_of(e.rect, tpp))) return true;
  }
  return false;
}

void prepare_captions(const Scene& scene, PangoFontMap* font_map) {
  const TextLibrary& t = text_library();
  double tpp = scene_tpp(scene);
  // The frame the captions will be painted on is an image of this format;
  // its font options are the ones the layouts are cached under.
  cairo_surface_t* scratch = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 1, 1);
  cairo_t* cr = cairo_create(scratch);
  for (const Element& e : scene.elements) {
    PixelRect r = pixels_of(e.rect, tpp);
    if (!has_caption(e, r)) continue;
    PangoLayout* layout = caption_layout(t, cr, e, r.width, 1440.0 / tpp, font_map);
    int width = 0, height = 0;
    t.pango_layout_get_pixel_size(layout, &width, &height);
    t.g_object_unref(layout);
  }
  cairo_destroy(cr);
  cairo_surface_destroy(scratch);
}

}  // namespace splashlaunch
