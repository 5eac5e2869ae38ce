// The placeholder JPEG of a new folder on Windows: WIC's own encoder, the
// same system codec that decodes the launcher's pictures.
#include <windows.h>

#include <objbase.h>
#include <wincodec.h>
#include <wrl/client.h>

#include "app/failure.h"
#include "jpeg_writer.h"
#include "platform/win32/wic_picture.h"
#include "platform/win32/wide_text.h"

using Microsoft::WRL::ComPtr;

namespace splashlaunch::check {

// Swaps the pixels to WIC's byte order, encodes them into a memory stream and copies the finished
// bytes out. Each step runs only if hr still holds success, so the first failure is the one
// reported. The size check comes first because the swap loop and WritePixels rely on exactly width
// * height * 3 bytes.
std::string jpeg_bytes(const RgbImage& image) {
  if (image.width <= 0 || image.height <= 0 ||
      image.rgb.size() != static_cast<std::size_t>(image.width) * image.height * 3) {
    throw Failure("The placeholder picture has no pixels to encode.");
  }
  // Always throws; the string return type only lets callers write "return fail(hr)".
  auto fail = [](HRESULT hr) -> std::string {
    throw Failure("The placeholder picture could not be encoded: " +
                  system_reason(static_cast<DWORD>(hr)) + ".");
  };
  // WIC takes blue, green, red.
  const UINT stride = static_cast<UINT>(image.width) * 3;
  std::vector<BYTE> bgr(image.rgb.size());
  for (std::size_t i = 0; i + 2 < bgr.size(); i += 3) {
    bgr[i] = image.rgb[i + 2];
    bgr[i + 1] = image.rgb[i + 1];
    bgr[i + 2] = image.rgb[i];
  }

  IWICImagingFactory* wic = wic_factory();
  ComPtr<IStream> stream;
  // TRUE makes the stream own its memory block and free it on its last release, so the block is
  // not freed here.
  HRESULT hr = CreateStreamOnHGlobal(nullptr, TRUE, &stream);
  ComPtr<IWICBitmapEncoder> encoder;
  if (SUCCEEDED(hr)) hr = wic->CreateEncoder(GUID_ContainerFormatJpeg, nullptr, &encoder);
  if (SUCCEEDED(hr)) hr = encoder->Initialize(stream.Get(), WICBitmapEncoderNoCache);
  ComPtr<IWICBitmapFrameEncode> frame;
  ComPtr<IPropertyBag2> options;
  if (SUCCEEDED(hr)) hr = encoder->CreateNewFrame(&frame, &options);
  if (FAILED(hr)) return fail(hr);
  // The quality the Linux build writes, so both placeholders look alike.
  PROPBAG2 quality = {};
  quality.pstrName = const_cast<LPOLESTR>(L"ImageQuality");
  VARIANT value;
  VariantInit(&value);
  // WIC takes this option as a float from 0 to 1, so 0.9 corresponds to libjpeg's 90 out of 100.
  // Options must be written before the frame's Initialize, which reads them.
  value.vt = VT_R4;
  value.fltVal = 0.9f;
  options->Write(1, &quality, &value);
  hr = frame->Initialize(options.Get());
  if (SUCCEEDED(hr)) {
    hr = frame->SetSize(static_cast<UINT>(image.width), static_cast<UINT>(image.height));
  }
  WICPixelFormatGUID format = GUID_WICPixelFormat24bppBGR;
  if (SUCCEEDED(hr)) hr = frame->SetPixelFormat(&format);
  // SetPixelFormat may succeed yet put a different format into its argument. The buffer holds
  // 24-bit BGR, so any substitute has to count as a failure.
  if (SUCCEEDED(hr) && format != GUID_WICPixelFormat24bppBGR) {
    hr = WINCODEC_ERR_UNSUPPORTEDPIXELFORMAT;
  }
  if (SUCCEEDED(hr)) {
    hr = frame->WritePixels(static_cast<UINT>(image.height), stride, static_cast<UINT>(bgr.size()),
                            bgr.data());
  }
  // The frame must be committed before the encoder, which then completes the file in the stream.
  if (SUCCEEDED(hr)) hr = frame->Commit();
  if (SUCCEEDED(hr)) hr = encoder->Commit();
  HGLOBAL memory = nullptr;
  if (SUCCEEDED(hr)) hr = GetHGlobalFromStream(stream.Get(), &memory);
  STATSTG stat = {};
  if (SUCCEEDED(hr)) hr = stream->Stat(&stat, STATFLAG_NONAME);
  if (FAILED(hr)) return fail(hr);
  const char* bytes = static_cast<const char*>(GlobalLock(memory));
  // The length comes from the stream, since the memory block can be larger than what was written.
  // The copy is made while the block is locked and the stream still alive.
  std::string jpeg(bytes, static_cast<std::size_t>(stat.cbSize.QuadPart));
  GlobalUnlock(memory);
  return jpeg;
}

}  // namespace splashlaunch::check
