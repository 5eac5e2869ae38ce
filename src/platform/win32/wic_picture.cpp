#include "platform/win32/wic_picture.h"

#include <algorithm>
#include <cstdint>
#include <initializer_list>

#include "app/failure.h"
#include "app/file_messages.h"
#include "platform/win32/input_file.h"
#include "platform/win32/wide_text.h"

using Microsoft::WRL::ComPtr;

namespace splashlaunch {

IWICImagingFactory* wic_factory() {
  // One factory for the run, made after wWinMain has initialised COM. It is
  // never released: a release at exit would come after CoUninitialize.
  static IWICImagingFactory* instance = nullptr;
  if (instance == nullptr) {
    HRESULT hr = CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                                  IID_PPV_ARGS(&instance));
    if (FAILED(hr)) {
      instance = nullptr;
      throw Failure("The picture decoder (WIC) is not available: " +
                    system_reason(static_cast<DWORD>(hr)));
    }
  }
  return instance;
}

namespace {

IWICImagingFactory* factory() { return wic_factory(); }

// The system has no sentence for most WIC codes, and its general ones
// ("The parameter is incorrect") would not help the user see what is wrong.
std::string picture_reason(HRESULT hr) {
  switch (hr) {
    case WINCODEC_ERR_COMPONENTNOTFOUND:
    case WINCODEC_ERR_UNKNOWNIMAGEFORMAT:
      return "it is not a picture in a known format (JPEG, PNG, BMP or GIF)";
    case WINCODEC_ERR_BADHEADER:
    case WINCODEC_ERR_BADIMAGE:
    case WINCODEC_ERR_BADSTREAMDATA:
    case WINCODEC_ERR_FRAMEMISSING:
    case WINCODEC_ERR_STREAMREAD:
    case WINCODEC_ERR_STREAMNOTAVAILABLE:
      return "the picture is damaged or cut short";
    case WINCODEC_ERR_IMAGESIZEOUTOFRANGE:
    case E_OUTOFMEMORY:
      return "it is too big to be held in memory";
    default:
      return system_reason(static_cast<DWORD>(hr));
  }
}

// WIC finds no decoder for an empty file, and Wine's none for a PNG cut
// short, since its decoder reads the whole picture before it accepts the
// file. Neither is "not a picture", so the first bytes decide what to say.
std::string unknown_format_reason(const std::string& path) {
  HANDLE file = CreateFileW(to_wide(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return picture_reason(WINCODEC_ERR_COMPONENTNOTFOUND);
  unsigned char head[8] = {};
  DWORD got = 0;
  const BOOL read = ReadFile(file, head, sizeof head, &got, nullptr);
  CloseHandle(file);
  if (read && got == 0) return "the file is empty";
  const auto starts_with = [&](std::initializer_list<unsigned char> magic) {
    return got >= magic.size() && std::equal(magic.begin(), magic.end(), head);
  };
  if (starts_with({0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'}) ||
      starts_with({0xff, 0xd8, 0xff}) || starts_with({'G', 'I', 'F', '8'}) ||
      starts_with({'B', 'M'})) {
    return picture_reason(WINCODEC_ERR_BADSTREAMDATA);
  }
  return picture_reason(WINCODEC_ERR_COMPONENTNOTFOUND);
}

void check(HRESULT hr, const std::string& path) {
  if (FAILED(hr)) {
    const bool unknown =
        hr == WINCODEC_ERR_COMPONENTNOTFOUND || hr == WINCODEC_ERR_UNKNOWNIMAGEFORMAT;
    throw Failure("The picture " + quoted(path) + " cannot be loaded: " +
                      (unknown ? unknown_format_reason(path) : picture_reason(hr)),
                  "picture_unreadable");
  }
}

ComPtr<IWICBitmapSource> scaled(IWICBitmapSource* source, UINT width, UINT height) {
  ComPtr<IWICBitmapScaler> scaler;
  if (FAILED(factory()->CreateBitmapScaler(&scaler)) ||
      FAILED(scaler->Initialize(source, width, height, WICBitmapInterpolationModeFant))) {
    return nullptr;
  }
  return scaler;
}

}  // namespace

WicPicture::WicPicture(int width, int height, ComPtr<IWICBitmapSource> pixels)
    : width_(width), height_(height), pixels_(std::move(pixels)) {}

WicPicture::~WicPicture() {
  if (cached_ != nullptr) DeleteObject(cached_);
}

int WicPicture::stored_width() const {
  UINT width = 0, height = 0;
  pixels_->GetSize(&width, &height);
  return static_cast<int>(width);
}

int WicPicture::stored_height() const {
  UINT width = 0, height = 0;
  pixels_->GetSize(&width, &height);
  return static_cast<int>(height);
}

HBITMAP WicPicture::bitmap_at(int width, int height) const {
  if (width <= 0 || height <= 0) return nullptr;
  if (cached_ != nullptr && cached_width_ == width && cached_height_ == height) return cached_;

  ComPtr<IWICBitmapSource> source = pixels_;
  UINT have_width = 0;
  UINT have_height = 0;
  pixels_->GetSize(&have_width, &have_height);
  if (have_width != static_cast<UINT>(width) || have_height != static_cast<UINT>(height)) {
    source = scaled(pixels_.Get(), static_cast<UINT>(width), static_cast<UINT>(height));
    if (!source) return nullptr;
  }

  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;  // top-down, as WIC hands rows out
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (bitmap == nullptr) return nullptr;
  const UINT stride = static_cast<UINT>(width) * 4;
  const UINT size = stride * static_cast<UINT>(height);
  if (FAILED(source->CopyPixels(nullptr, stride, size, static_cast<BYTE*>(bits)))) {
    DeleteObject(bitmap);
    return nullptr;
  }

  if (cached_ != nullptr) DeleteObject(cached_);
  cached_ = bitmap;
  cached_width_ = width;
  cached_height_ = height;
  return cached_;
}

std::shared_ptr<const Picture> load_wic_picture(const std::string& path, PictureBound bound) {
  IWICImagingFactory* wic = factory();
  std::variant<HANDLE, FileProblem> opened = open_regular_file(path);
  if (const FileProblem* problem = std::get_if<FileProblem>(&opened)) {
    throw Failure(file_problem_message(picture_file_role, path, *problem), "picture_unreadable");
  }
  // The decoder reads through the handle until the pixels are copied out
  // at the end, which is when it is closed.
  struct Closer {
    HANDLE file;
    ~Closer() { CloseHandle(file); }
  } closer{std::get<HANDLE>(opened)};

  // Decoding from a handle, WIC tells an empty file only as "invalid".
  LARGE_INTEGER size = {};
  if (GetFileSizeEx(closer.file, &size) && size.QuadPart == 0) {
    throw Failure("The picture " + quoted(path) + " cannot be loaded: the file is empty",
                  "picture_unreadable");
  }

  ComPtr<IWICBitmapDecoder> decoder;
  check(wic->CreateDecoderFromFileHandle(reinterpret_cast<ULONG_PTR>(closer.file), nullptr,
                                         WICDecodeMetadataCacheOnDemand, &decoder),
        path);
  ComPtr<IWICBitmapFrameDecode> frame;
  check(decoder->GetFrame(0, &frame), path);
  UINT width = 0;
  UINT height = 0;
  check(frame->GetSize(&width, &height), path);
  if (width == 0 || height == 0 || width > INT32_MAX / 4 || height > INT32_MAX / 4) {
    check(WINCODEC_ERR_BADIMAGE, path);
  }

  ComPtr<IWICBitmapSource> source = frame;
  const PixelSize& shown = bound.size;
  const PixelSize& visible = bound.size;
  const bool stretched = bound.stretched && shown.width > 0 && shown.height > 0;
  // The same bound as everywhere: every row of a stretched picture is read,
  // of one shown at its own size the rows down to the last that can be seen.
  const long long rows =
      stretched || visible.height <= 0 ? height : std::min<long long>(height, visible.height);
  if (pixels_read(width, rows) > max_pixels_read) {
    throw Failure(too_many_pixels_message(path, width, height, pixels_read(width, rows)),
                  "picture_unreadable");
  }
  if (stretched &&
      (static_cast<UINT>(shown.width) != width || static_cast<UINT>(shown.height) != height)) {
    // On a JPEG frame the scaler lets the decoder scale in the DCT, so a
    // photo straight off a camera is never decoded at full size.
    source = scaled(frame.Get(), static_cast<UINT>(shown.width), static_cast<UINT>(shown.height));
    if (!source) check(E_FAIL, path);
  } else if (!stretched) {
    // Unstretched, the window cuts the picture at its edges: only the
    // top-left part that can be seen is copied out of the decoder.
    const UINT keep_width =
        visible.width > 0 ? std::min(width, static_cast<UINT>(visible.width)) : width;
    const UINT keep_height =
        visible.height > 0 ? std::min(height, static_cast<UINT>(visible.height)) : height;
    if (keep_width != width || keep_height != height) {
      ComPtr<IWICBitmapClipper> clipper;
      const WICRect part = {0, 0, static_cast<INT>(keep_width), static_cast<INT>(keep_height)};
      check(wic->CreateBitmapClipper(&clipper), path);
      check(clipper->Initialize(frame.Get(), &part), path);
      source = clipper;
    }
  }

  ComPtr<IWICFormatConverter> converter;
  check(wic->CreateFormatConverter(&converter), path);
  check(converter->Initialize(source.Get(), GUID_WICPixelFormat32bppPBGRA,
                              WICBitmapDitherTypeNone, nullptr, 0.0,
                              WICBitmapPaletteTypeCustom),
        path);
  ComPtr<IWICBitmap> pixels;
  check(wic->CreateBitmapFromSource(converter.Get(), WICBitmapCacheOnLoad, &pixels), path);

  return std::make_shared<WicPicture>(static_cast<int>(width), static_cast<int>(height),
                                      std::move(pixels));
}

}  // namespace splashlaunch
