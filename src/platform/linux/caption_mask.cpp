/*
 * Turns a caption request into a mask of coverage bytes. render_caption tries the light renderer
 * first and falls back to Pango when that returns false. The Pango path lays the text out, draws
 * it with cairo on an 8-bit alpha surface and copies that into the mask, holding one mutex
 * throughout because the font map is shared.
 */
#include "platform/linux/caption_mask.h"

#include <algorithm>
#include <mutex>

#include "platform/linux/glyph_text.h"
#include "platform/linux/text_library.h"
#include "splash/mnemonic.h"

namespace splashlaunch {

namespace {

// Pango's font maps are not safe to share between threads, and a mask may
// be made on any; so every caption Pango draws goes through one map, one
// thread at a time.
std::mutex& pango_mutex() {
  static std::mutex mutex;
  return mutex;
}

// Call with pango_mutex held. The map is made by the first call and reused by later ones.
PangoFontMap* caption_font_map(const TextLibrary& t) {
  static PangoFontMap* map = t.pango_cairo_font_map_new();  // kept for good
  return map;
}

// The caption laid out as DrawText with word breaks lays it out: wrapped at
// spaces and at its own line breaks, ampersands underlined.
PangoLayout* caption_layout(const TextLibrary& t, cairo_t* cr, const CaptionRequest& request) {
  MnemonicText shown = parse_mnemonic(request.text);
  PangoContext* context = t.pango_font_map_create_context(caption_font_map(t));
  t.pango_cairo_update_context(cr, context);
  PangoLayout* layout = t.pango_layout_new(context);
  // The layout keeps its own reference to the context.
  t.g_object_unref(context);
  // The same glyphs on screen and in an image: whole-pixel metrics and grey
  // antialiasing, whatever the X resources ask for.
  cairo_font_options_t* options = t.cairo_font_options_create();
  t.cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
  t.cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_SLIGHT);
  t.cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_ON);
  t.pango_cairo_context_set_font_options(t.pango_layout_get_context(layout), options);
  t.cairo_font_options_destroy(options);
  // The options were changed on the context behind the layout's back, so it must be told to drop
  // anything computed from the old ones.
  t.pango_layout_context_changed(layout);

  PangoFontDescription* font = t.pango_font_description_new();
  t.pango_font_description_set_family(font, request.face.c_str());
  t.pango_font_description_set_weight(font, request.bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
  // An absolute size is in 1/1024 of a pixel and is not scaled by the resolution: 16 pixels become
  // 16384.
  t.pango_font_description_set_absolute_size(font, request.pixel_size * PANGO_SCALE);
  t.pango_layout_set_font_description(layout, font);
  t.pango_font_description_free(font);

  t.pango_layout_set_width(layout, request.width * PANGO_SCALE);
  t.pango_layout_set_wrap(layout, PANGO_WRAP_WORD);
  t.pango_layout_set_alignment(layout, request.alignment == Alignment::right ? PANGO_ALIGN_RIGHT
                                       : request.alignment == Alignment::center
                                           ? PANGO_ALIGN_CENTER
                                           : PANGO_ALIGN_LEFT);
  t.pango_layout_set_text(layout, shown.text.c_str(), static_cast<int>(shown.text.size()));
  if (!shown.underlined.empty()) {
    PangoAttrList* attributes = t.pango_attr_list_new();
    for (const UnderlinedRange& u : shown.underlined) {
      PangoAttribute* a = t.pango_attr_underline_new(PANGO_UNDERLINE_SINGLE);
      // Pango counts these in bytes of the text set above, with the end exclusive.
      a->start_index = static_cast<guint>(u.start);
      a->end_index = static_cast<guint>(u.end);
      // The list takes ownership of the attribute, so it is not freed here; the layout in turn
      // holds its own reference to the list.
      t.pango_attr_list_insert(attributes, a);
    }
    t.pango_layout_set_attributes(layout, attributes);
    t.pango_attr_list_unref(attributes);
  }
  return layout;
}

// Negative sides become 0, so a mask with no area has an empty `alpha`, which render_caption_pango
// tests for.
CoverageMask empty_mask(const CaptionRequest& request) {
  CoverageMask mask;
  mask.width = std::max(request.mask_width, 0);
  mask.height = std::max(request.mask_height, 0);
  mask.alpha.assign(static_cast<std::size_t>(mask.width) * mask.height, 0);
  return mask;
}

}  // namespace

CoverageMask render_caption_pango(const CaptionRequest& request) {
  const TextLibrary& t = text_library();
  CoverageMask mask = empty_mask(request);
  if (mask.alpha.empty()) return mask;
  std::lock_guard<std::mutex> lock(pango_mutex());
  cairo_surface_t* surface = t.cairo_image_surface_create(CAIRO_FORMAT_A8, mask.width, mask.height);
  cairo_t* cr = t.cairo_create(surface);
  PangoLayout* layout = caption_layout(t, cr, request);
  // Moves the mask's top-left corner to the surface's origin: with mask_left at 30, ink at x = 40
  // of the text rectangle falls in column 10.
  t.cairo_translate(cr, -request.mask_left, -request.mask_top);
  t.cairo_move_to(cr, 0, 0);
  t.pango_cairo_show_layout(cr, layout);
  t.g_object_unref(layout);
  t.cairo_destroy(cr);
  // cairo asks for a flush before the pixels are read directly.
  t.cairo_surface_flush(surface);
  // If the surface failed, the mask stays all zeros.
  if (t.cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS) {
    const unsigned char* data = t.cairo_image_surface_get_data(surface);
    int stride = t.cairo_image_surface_get_stride(surface);
    for (int y = 0; y < mask.height; ++y) {
      // Copied by rows because cairo pads them to 4 bytes: a mask 10 wide has a stride of 12,
      // while `alpha` has no gaps.
      std::copy_n(data + static_cast<std::ptrdiff_t>(y) * stride, mask.width,
                  mask.alpha.begin() + static_cast<std::ptrdiff_t>(y) * mask.width);
    }
  }
  t.cairo_surface_destroy(surface);
  return mask;
}

CoverageMask render_caption(const CaptionRequest& request) {
  CoverageMask mask;
  // A failed attempt may leave partial coverage in `mask`; it is dropped, and Pango starts from a
  // mask of its own.
  if (render_caption_light(request, mask)) return mask;
  return render_caption_pango(request);
}

}  // namespace splashlaunch
