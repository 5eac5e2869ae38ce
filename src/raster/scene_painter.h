// Draws a Scene into pixels in memory. The same code paints the splash
// window's frames and, in tools, an image with no display at all, so both
// show one frame. Only the captions need the text engine, and they come as
// coverage masks that can be made beforehand, on another thread.
#pragma once

#include <utility>
#include <vector>

#include "raster/pixel_image.h"
#include "splash/scene.h"
#include "text/caption.h"

namespace splashlaunch {

// Caption masks kept for reuse: each frame asks for the same few captions.
class CaptionCache {
 public:
  // The mask for `request`, made now when it is not here yet (which throws
  // Failure when no text library can be loaded).
  const CoverageMask& mask(const CaptionRequest& request);
  // Keeps a mask made elsewhere (on another thread, say).
  void add(const CaptionRequest& request, CoverageMask mask);

 private:
  std::vector<std::pair<CaptionRequest, CoverageMask>> masks_;
};

struct PaintOptions {
  // false: text elements are painted without their glyphs (the fill only),
  // so the picture and the bars can be shown before the fonts are ready and
  // the full paint that follows changes nothing but the caption's pixels.
  bool captions = true;
  // Where caption masks are kept; nullptr makes them for this paint only.
  CaptionCache* cache = nullptr;
};

// Paints the whole window of `scene` into `frame`, whose pixel (0, 0) is
// the window's pixel (origin_x, origin_y): the background, then each
// visible element from the bottommost to the topmost, all cut at the
// window's edges and the frame's. Pictures must have come from
// load_picture_file.
void paint_scene(PixelImage& frame, int origin_x, int origin_y, const Scene& scene,
                 const PaintOptions& options = {});

// The caption of every text element whose glyphs paint_scene would draw
// into a frame of frame_width x frame_height at (origin_x, origin_y).
std::vector<CaptionRequest> scene_captions(const Scene& scene, int origin_x, int origin_y,
                                           int frame_width, int frame_height);

// Two of the painter's verbs, for other drawings into a frame (the failure
// report, splashcheck's outlines); both cut at the frame's edges. A filled
// rectangle, and `colour` laid on through the coverage in `mask`, whose
// first pixel goes at (x, y).
void fill_pixels(PixelImage& frame, int x, int y, int width, int height, Colour colour);
void blend_mask(PixelImage& frame, const CoverageMask& mask, int x, int y, Colour colour);

// Whether painting `scene` draws any glyphs.
bool scene_has_captions(const Scene& scene);

// Window size in whole pixels, never smaller than 1 x 1.
int window_pixel_width(const Scene& scene);
int window_pixel_height(const Scene& scene);

}  // namespace splashlaunch
