// Fuzzes the text engine: the first bytes choose the size, the rectangle,
// the part of it in the mask, the alignment, the weight and whether '&'
// marks mnemonics; the rest is the text as a settings file or a message
// could hold it. Whatever the text, render_caption fills a mask of exactly
// the size asked for; a crash, undefined behaviour, a leak or a hang is a
// finding.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "text/caption.h"

using namespace splashlaunch;

namespace {

struct Bytes {
  const std::uint8_t* data;
  std::size_t size;
  int take(int range) {
    if (size == 0) return 0;
    int v = *data++ % range;
    --size;
    return v;
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Bytes in{data, size};
  CaptionRequest r;
  r.face = in.take(4) == 0 ? "Liberation Serif" : "Arial";
  r.pixel_size = 1 + in.take(48) + in.take(4) / 4.0;
  r.bold = in.take(2) == 1;
  r.alignment = static_cast<Alignment>(in.take(3));
  r.width = in.take(250) - 10;
  r.height = in.take(120) - 10;
  r.mask_left = in.take(40) - 5;
  r.mask_top = in.take(40) - 5;
  r.mask_width = in.take(250) - 10;
  r.mask_height = in.take(120) - 10;
  r.mnemonics = in.take(2) == 0;
  r.text.assign(reinterpret_cast<const char*>(in.data), in.size);

  CoverageMask mask = render_caption(r);
  int w = r.mask_width > 0 ? r.mask_width : 0, h = r.mask_height > 0 ? r.mask_height : 0;
  if (mask.width != w || mask.height != h ||
      mask.alpha.size() != static_cast<std::size_t>(w) * static_cast<std::size_t>(h)) {
    std::abort();
  }
  return 0;
}
