#include "platform/win32/gdi_painter.h"

#include <cmath>

#include "platform/win32/wic_picture.h"
#include "platform/win32/wide_text.h"

namespace splashlaunch {
namespace {

COLORREF to_colorref(Colour c) {
  return RGB(colour_red(c), colour_green(c), colour_blue(c));
}

void fill(HDC dc, const RECT& r, Colour colour) {
  HBRUSH brush = CreateSolidBrush(to_colorref(colour));
  FillRect(dc, &r, brush);
  DeleteObject(brush);
}

// A one-pixel outline along the inside of the rectangle, like a shape's
// border, so an outlined element never reaches past its own rectangle.
void outline(HDC dc, const RECT& r, Colour colour) {
  HBRUSH brush = CreateSolidBrush(to_colorref(colour));
  FrameRect(dc, &r, brush);
  DeleteObject(brush);
}

void draw_picture(HDC dc, const RECT& r, const Element& element) {
  const auto* picture = dynamic_cast<const WicPicture*>(element.picture.get());
  if (picture == nullptr) return;
  const int area_width = r.right - r.left;
  const int area_height = r.bottom - r.top;
  // Stretched, the picture fills its rectangle; unscaled, its stored pixels
  // (its top-left part, as much as the window can show) go at 1:1 from the
  // top-left corner and the rectangle cuts them.
  const int width = element.stretch ? area_width : picture->stored_width();
  const int height = element.stretch ? area_height : picture->stored_height();
  HBITMAP bitmap = picture->bitmap_at(width, height);
  if (bitmap == nullptr) return;
  const int shown_width = width < area_width ? width : area_width;
  const int shown_height = height < area_height ? height : area_height;

  HDC source = CreateCompatibleDC(dc);
  HGDIOBJ old = SelectObject(source, bitmap);
  BLENDFUNCTION blend = {AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
  GdiAlphaBlend(dc, r.left, r.top, shown_width, shown_height, source, 0, 0, shown_width,
                shown_height, blend);
  SelectObject(source, old);
  DeleteDC(source);
}

UINT alignment_format(Alignment alignment) {
  switch (alignment) {
    case Alignment::right:
      return DT_RIGHT;
    case Alignment::center:
      return DT_CENTER;
    case Alignment::left:
      break;
  }
  return DT_LEFT;
}

void draw_text(HDC dc, RECT r, const Element& element, double twips_per_pixel) {
  if (element.text.empty()) return;
  const int dpi = static_cast<int>(std::lround(1440.0 / twips_per_pixel));
  const int hundredths = static_cast<int>(std::lround(element.font.points * 100.0));
  const std::wstring face = to_wide(element.font.face);
  HFONT font = CreateFontW(-MulDiv(hundredths, dpi, 7200), 0, 0, 0,
                           element.font.bold ? FW_BOLD : FW_NORMAL, FALSE, FALSE, FALSE,
                           static_cast<DWORD>(element.font.charset), OUT_DEFAULT_PRECIS,
                           CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE,
                           face.c_str());
  HGDIOBJ old_font = SelectObject(dc, font);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, to_colorref(element.text_colour));
  // DrawText itself shows "&&" as one ampersand and underlines the character
  // after a single one, and without DT_NOCLIP it cuts what the rectangle
  // cannot hold.
  std::wstring text = to_wide(element.text);
  DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &r,
            DT_WORDBREAK | DT_TOP | alignment_format(element.alignment));
  SelectObject(dc, old_font);
  DeleteObject(font);
}

}  // namespace

RECT pixel_rect(const Rect& r, double twips_per_pixel) {
  RECT px;
  px.left = to_pixels(r.left, twips_per_pixel);
  px.top = to_pixels(r.top, twips_per_pixel);
  px.right = px.left + to_pixels(r.width, twips_per_pixel);
  px.bottom = px.top + to_pixels(r.height, twips_per_pixel);
  return px;
}

void paint_scene(HDC dc, const Scene& scene, int width, int height) {
  RECT all = {0, 0, width, height};
  fill(dc, all, scene.background);
  for (const Element& element : scene.elements) {
    if (!element.visible) continue;
    RECT r = pixel_rect(element.rect, scene.twips_per_pixel);
    if (r.right <= r.left || r.bottom <= r.top) continue;
    if (element.fill) fill(dc, r, *element.fill);
    if (element.kind == ElementKind::picture) draw_picture(dc, r, element);
    if (element.kind == ElementKind::text) draw_text(dc, r, element, scene.twips_per_pixel);
    if (element.outline) outline(dc, r, *element.outline);
  }
}

}  // namespace splashlaunch
