#include "preview.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "host.h"
#include "label_layout.h"

namespace splashlaunch::check {

namespace {

// Colours that stand out on most pictures, one an element (0x00BBGGRR).
const Colour outline_colours[] = {
    0x9900FF, 0xFFB300, 0x008CFF, 0x33CC33, 0xFF4D99, 0x00D9FF, 0xCCE600, 0x1A1AE6,
};

// A one-pixel outline on the rectangle's own outermost pixels, dashed 4 on,
// 2 off, the dashes of each element shifted by `phase` so that outlines on
// the same edge stay apart.
void dashed_outline(Canvas& frame, int x, int y, int w, int h, int phase, Colour colour) {
  if (w <= 0 || h <= 0) return;
  // Around the rectangle clockwise from its top-left pixel.
  int along = 0;
  auto dot = [&](int px, int py) {
    if ((along++ + phase) % 6 < 4) frame.fill(px, py, 1, 1, colour);
  };
  for (int i = 0; i < w; ++i) dot(x + i, y);
  for (int i = 1; i < h; ++i) dot(x + w - 1, y + i);
  for (int i = w - 2; i >= 0 && h > 1; --i) dot(x + i, y + h - 1);
  for (int i = h - 2; i >= 1 && w > 1; --i) dot(x, y + i);
}

// A dotted line from a label that had to go elsewhere to its element,
// straight across where the two face each other.
void leader(Canvas& frame, const Box& label, const Box& element, Colour colour) {
  int left = std::max(label.x, element.x), right = std::min(label.right(), element.right());
  int top = std::max(label.y, element.y), bottom = std::min(label.bottom(), element.bottom());
  if (left < right && (label.bottom() < element.y || element.bottom() < label.y)) {
    int x = (left + right) / 2;
    int from = std::min(label.bottom(), element.bottom()), to = std::max(label.y, element.y);
    for (int y = from; y < to; y += 2) frame.fill(x, y, 1, 1, colour);
  } else if (top < bottom && (label.right() < element.x || element.right() < label.x)) {
    int y = (top + bottom) / 2;
    int from = std::min(label.right(), element.right()), to = std::max(label.x, element.x);
    for (int x = from; x < to; x += 2) frame.fill(x, y, 1, 1, colour);
  }
}

void draw_outlines(Canvas& frame, const Scene& scene) {
  double tpp = scene.twips_per_pixel > 0 ? scene.twips_per_pixel : 15;
  struct Named {
    int index;
    PixelSize text;
  };
  std::vector<Named> named;
  std::vector<LabelRequest> requests;
  for (int i = 0; i < element_count; ++i) {
    const Element& e = scene.elements[static_cast<std::size_t>(i)];
    if (!e.visible) continue;
    Box box{to_pixels(e.rect.left, tpp), to_pixels(e.rect.top, tpp), to_pixels(e.rect.width, tpp),
            to_pixels(e.rect.height, tpp)};
    dashed_outline(frame, box.x, box.y, box.width, box.height, i, outline_colours[i]);
    PixelSize size = frame.label_size(element_role(static_cast<ElementId>(i)));
    named.push_back({i, size});
    requests.push_back({box, size.width + 4, size.height, e.kind == ElementKind::text});
  }
  std::vector<Box> places = place_labels(requests, frame.width(), frame.height());
  for (std::size_t k = 0; k < named.size(); ++k) {
    const Box& at = places[k];
    Colour colour = outline_colours[named[k].index];
    leader(frame, at, requests[k].element, colour);
    frame.fill(at.x, at.y, at.width, at.height, colour);
    frame.draw_label(at.x + 2, at.y, element_role(static_cast<ElementId>(named[k].index)));
  }
}

}  // namespace

void write_preview(const Scene& scene, bool outline, const std::string& png_path) {
  std::unique_ptr<Canvas> frame = paint_frame(scene);
  if (outline) draw_outlines(*frame, scene);
  frame->write_png(png_path);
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
  std::unique_ptr<Canvas> frame = paint_frame(alone);

  int bottom = 0;
  for (int y = frame->height() - 1; y >= 0 && bottom == 0; --y) {
    for (int x = 0; x < frame->width(); ++x) {
      // Faint antialiasing at a glyph's edge is not text the eye misses.
      if (((frame->rgb(x, y) >> 8) & 0xFF) < 0xA0) {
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
