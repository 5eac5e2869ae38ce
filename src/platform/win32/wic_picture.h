// Pictures decoded by WIC, which recognises JPEG, PNG, BMP and GIF by their
// content whatever the file is called.
#pragma once

#include <windows.h>
#include <wincodec.h>
#include <wrl/client.h>

#include <memory>
#include <optional>
#include <string>

#include "platform/platform.h"
#include "splash/scene.h"

namespace splashlaunch {

class WicPicture : public Picture {
 public:
  WicPicture(int width, int height, Microsoft::WRL::ComPtr<IWICBitmapSource> pixels);
  ~WicPicture() override;
  WicPicture(const WicPicture&) = delete;
  WicPicture& operator=(const WicPicture&) = delete;

  int width() const override { return width_; }
  int height() const override { return height_; }
  // The size of the decoded pixels: the shown size when stretched, the part
  // that can be seen when not.
  int stored_width() const;
  int stored_height() const;

  // The picture as a premultiplied 32-bit DIB of exactly `width` × `height`,
  // scaled by WIC when the decoded pixels have another size. The last one
  // made is kept, so repaints cost a blit. Null when it cannot be made.
  HBITMAP bitmap_at(int width, int height) const;

 private:
  int width_;
  int height_;
  Microsoft::WRL::ComPtr<IWICBitmapSource> pixels_;  // decoded, in memory
  mutable HBITMAP cached_ = nullptr;
  mutable int cached_width_ = 0;
  mutable int cached_height_ = 0;
};

// WIC's factory, made on first use once COM is initialised. Throws Failure
// when WIC is not there.
IWICImagingFactory* wic_factory();

// Decodes the picture now, so a damaged file fails here, naming it, and not
// later while painting. Stretched to a size (both sides positive), the
// pixels are kept at that size only (a big JPEG is then decoded smaller,
// not held at full size). Otherwise only the top-left part up to the
// bound's size is kept (a side that is not positive keeps the picture's
// own), since the window cuts the rest.
std::shared_ptr<const Picture> load_wic_picture(const std::string& path, PictureBound bound);

}  // namespace splashlaunch
