#include "raster/scene_painter.h"

#include <algorithm>
#include <utility>

#include "raster/pixel_picture.h"

namespace splashlaunch {

namespace {

struct PixelRect {
  int x = 0, y = 0, width = 0, height = 0;
  int right() const { return x + width; }
  int bottom() const { return y + height; }
};

PixelRect intersection(const PixelRect& a, const PixelRect& b) {
  int left = std::max(a.x, b.x), top = std::max(a.y, b.y);
  int right = std::min(a.right(), b.right()), bottom = std::min(a.bottom(), b.bottom());
  if (right <= left || bottom <= top) return {left, top, 0, 0};
  return {left, top, right - left, bottom - top};
}

// to_pixels, kept within what an int can hold with room to add two, so
// that absurd settings draw nonsense rather than overflow.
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

// Paints into the frame in window coordinates, never past `clip_` (the
// window's part that the frame holds).
class Painter {
 public:
  Painter(PixelImage& frame, int origin_x, int origin_y, PixelRect window)
      : frame_(frame), origin_x_(origin_x), origin_y_(origin_y) {
    clip_ = intersection(window, {origin_x, origin_y, frame.width(), frame.height()});
  }

  const PixelRect& clip() const { return clip_; }

  std::uint32_t* at(int x, int y) { return frame_.row(y - origin_y_) + (x - origin_x_); }

  void fill(const PixelRect& r, Colour colour) {
    PixelRect c = intersection(r, clip_);
    std::uint32_t pixel = opaque_pixel(colour);
    for (int y = c.y; y < c.bottom(); ++y) std::fill_n(at(c.x, y), c.width, pixel);
  }

  // The outline lies on the rectangle's own outermost pixels, as a
  // one-pixel pen does on Windows, so a bar reaching past the window loses
  // its outline with the rest.
  void outline(const PixelRect& r, Colour colour) {
    if (r.width <= 2 || r.height <= 2) {
      fill(r, colour);
      return;
    }
    fill({r.x, r.y, r.width, 1}, colour);
    fill({r.x, r.bottom() - 1, r.width, 1}, colour);
    fill({r.x, r.y + 1, 1, r.height - 2}, colour);
    fill({r.right() - 1, r.y + 1, 1, r.height - 2}, colour);
  }

  // `source` drawn width x height at (x, y), cut to `within`: copied when
  // the sizes agree, else sampled (only for shown sizes too large to have
  // been stored at). Alpha is laid over what is there.
  void picture(const PixelImage& source, int x, int y, int width, int height,
               const PixelRect& within) {
    PixelRect c = intersection(intersection({x, y, width, height}, within), clip_);
    if (c.width <= 0 || !source.valid()) return;
    bool exact = source.width() == width && source.height() == height;
    if (exact && !source.alpha()) {
      // The usual case, and the first frame waits for it: row copies.
      for (int py = c.y; py < c.bottom(); ++py) {
        std::copy_n(source.row(py - y) + (c.x - x), c.width, at(c.x, py));
      }
      return;
    }
    for (int py = c.y; py < c.bottom(); ++py) {
      long long sy = exact ? py - y : static_cast<long long>(py - y) * source.height() / height;
      const std::uint32_t* in = source.row(static_cast<int>(sy));
      std::uint32_t* out = at(c.x, py);
      for (int px = c.x; px < c.right(); ++px, ++out) {
        long long sx = exact ? px - x : static_cast<long long>(px - x) * source.width() / width;
        std::uint32_t p = in[sx];
        *out = source.alpha() ? over(p, *out) : p;
      }
    }
  }

  // `colour` laid on through the coverage in `mask`, whose first pixel is
  // at (x, y).
  void blend(const CoverageMask& mask, int x, int y, Colour colour) {
    PixelRect c = intersection({x, y, mask.width, mask.height}, clip_);
    std::uint32_t pixel = opaque_pixel(colour);
    for (int py = c.y; py < c.bottom(); ++py) {
      const std::uint8_t* cover =
          mask.alpha.data() + static_cast<std::size_t>(py - y) * mask.width + (c.x - x);
      std::uint32_t* out = at(c.x, py);
      for (int i = 0; i < c.width; ++i) {
        if (cover[i]) out[i] = mix(pixel, out[i], cover[i]);
      }
    }
  }

 private:
  static std::uint32_t over(std::uint32_t source, std::uint32_t target) {
    unsigned keep = 255 - (source >> 24);
    if (keep == 0) return source;
    std::uint32_t out = 0xFF000000u;
    for (int shift = 0; shift < 24; shift += 8) {
      unsigned s = (source >> shift) & 0xFF, t = (target >> shift) & 0xFF;
      out |= std::min(255u, s + (t * keep + 127) / 255) << shift;
    }
    return out;
  }

  static std::uint32_t mix(std::uint32_t ink, std::uint32_t target, unsigned cover) {
    std::uint32_t out = 0xFF000000u;
    for (int shift = 0; shift < 24; shift += 8) {
      unsigned i = (ink >> shift) & 0xFF, t = (target >> shift) & 0xFF;
      out |= ((i * cover + t * (255 - cover) + 127) / 255) << shift;
    }
    return out;
  }

  PixelImage& frame_;
  int origin_x_, origin_y_;
  PixelRect clip_;
};

void paint_picture(Painter& painter, const Element& e, const PixelRect& r) {
  const auto* picture = dynamic_cast<const PixelPicture*>(e.picture.get());
  if (!picture || r.width <= 0 || r.height <= 0) return;
  // Stretched: the element's rectangle. Not stretched: the stored pixels at
  // 1:1 from the element's top-left, whatever the rectangle says; they are
  // the picture's top-left part, cut to what the window can show.
  const PixelImage& stored = picture->pixels();
  int width = e.stretch ? r.width : stored.width();
  int height = e.stretch ? r.height : stored.height();
  painter.picture(stored, r.x, r.y, width, height, {r.x, r.y, width, height});
}

bool has_caption(const Element& e, const PixelRect& r) {
  return e.kind == ElementKind::text && e.visible && r.width > 0 && r.height > 0 && !e.text.empty();
}

CaptionRequest caption_request(const Element& e, const PixelRect& r, const PixelRect& clip,
                               double dpi) {
  CaptionRequest request;
  request.text = e.text;
  request.face = e.font.face;
  request.pixel_size = e.font.points * dpi / 72.0;
  request.bold = e.font.bold;
  request.alignment = e.alignment;
  request.width = r.width;
  request.height = r.height;
  PixelRect shown = intersection(r, clip);
  request.mask_left = shown.x - r.x;
  request.mask_top = shown.y - r.y;
  request.mask_width = shown.width;
  request.mask_height = shown.height;
  return request;
}

PixelRect window_rect(const Scene& scene) {
  return {0, 0, window_pixel_width(scene), window_pixel_height(scene)};
}

}  // namespace

const CoverageMask& CaptionCache::mask(const CaptionRequest& request) {
  for (const auto& [key, mask] : masks_) {
    if (key == request) return mask;
  }
  add(request, render_caption(request));
  return masks_.back().second;
}

void CaptionCache::add(const CaptionRequest& request, CoverageMask mask) {
  // A caption that changed leaves its old mask behind; a splash shows few.
  if (masks_.size() >= 8) masks_.erase(masks_.begin());
  masks_.emplace_back(request, std::move(mask));
}

// X sizes are 16-bit; no screen is anywhere near this.
constexpr int max_window_side = 32767;

int window_pixel_width(const Scene& scene) {
  return std::clamp(pixels(scene.window.width, scene_tpp(scene)), 1, max_window_side);
}

int window_pixel_height(const Scene& scene) {
  return std::clamp(pixels(scene.window.height, scene_tpp(scene)), 1, max_window_side);
}

void paint_scene(PixelImage& frame, int origin_x, int origin_y, const Scene& scene,
                 const PaintOptions& options) {
  if (!frame.valid()) return;
  double tpp = scene_tpp(scene);
  double dpi = 1440.0 / tpp;
  Painter painter(frame, origin_x, origin_y, window_rect(scene));
  painter.fill(painter.clip(), scene.background);

  CaptionCache own_cache;
  CaptionCache& cache = options.cache ? *options.cache : own_cache;
  for (const Element& e : scene.elements) {
    if (!e.visible) continue;
    PixelRect r = pixels_of(e.rect, tpp);
    switch (e.kind) {
      case ElementKind::rectangle:
        if (r.width <= 0 || r.height <= 0) break;
        if (e.fill) painter.fill(r, *e.fill);
        if (e.outline) painter.outline(r, *e.outline);
        break;
      case ElementKind::picture:
        paint_picture(painter, e, r);
        break;
      case ElementKind::text:
        // Like DrawText: the fill, then the caption, and whatever does not
        // fit the rectangle's height is cut off there.
        if (!has_caption(e, r)) break;
        if (e.fill) painter.fill(r, *e.fill);
        if (options.captions) {
          CaptionRequest request = caption_request(e, r, painter.clip(), dpi);
          if (request.mask_width > 0) {
            painter.blend(cache.mask(request), r.x + request.mask_left, r.y + request.mask_top,
                          e.text_colour);
          }
        }
        break;
    }
  }
}

void fill_pixels(PixelImage& frame, int x, int y, int width, int height, Colour colour) {
  if (!frame.valid()) return;
  Painter painter(frame, 0, 0, {0, 0, frame.width(), frame.height()});
  painter.fill({x, y, width, height}, colour);
}

void blend_mask(PixelImage& frame, const CoverageMask& mask, int x, int y, Colour colour) {
  if (!frame.valid()) return;
  Painter painter(frame, 0, 0, {0, 0, frame.width(), frame.height()});
  painter.blend(mask, x, y, colour);
}

std::vector<CaptionRequest> scene_captions(const Scene& scene, int origin_x, int origin_y,
                                           int frame_width, int frame_height) {
  double tpp = scene_tpp(scene);
  // Masks cover only what the frame holds: a window may reach far off
  // the screen.
  PixelRect window =
      intersection(window_rect(scene), {origin_x, origin_y, frame_width, frame_height});
  std::vector<CaptionRequest> captions;
  for (const Element& e : scene.elements) {
    PixelRect r = pixels_of(e.rect, tpp);
    if (!has_caption(e, r)) continue;
    CaptionRequest request = caption_request(e, r, window, 1440.0 / tpp);
    if (request.mask_width > 0) captions.push_back(std::move(request));
  }
  return captions;
}

}  // namespace splashlaunch

namespace splashlaunch {

bool scene_has_captions(const Scene& scene) {
  return !scene_captions(scene, 0, 0, window_pixel_width(scene), window_pixel_height(scene))
              .empty();
}

}  // namespace splashlaunch
