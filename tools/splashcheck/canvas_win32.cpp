// Splash frames on Windows: the launcher's GDI painter into a memory DIB
// section, saved as PNG by WIC.
#include <windows.h>

#include <objbase.h>
#include <wincodec.h>
#include <wrl/client.h>

#include <vector>

#include "app/failure.h"
#include "host.h"
#include "platform/win32/gdi_painter.h"
#include "platform/win32/wic_picture.h"
#include "platform/win32/wide_text.h"

using Microsoft::WRL::ComPtr;

namespace splashlaunch::check {

namespace {

[[noreturn]] void no_memory(int width, int height) {
  throw Failure("No memory for a " + std::to_string(width) + " x " + std::to_string(height) +
                " picture.");
}

// The PNG bytes of 32-bit BGRX rows, as 8-bit RGB.
std::vector<char> png_bytes(const std::uint32_t* pixels, int width, int height) {
  // The lambda never returns; its vector return type only lets the callers write "return
  // fail(...)" in a function that has to return a vector.
  auto fail = [](const char* step, HRESULT hr) -> std::vector<char> {
    throw Failure(std::string("The PNG encoder (WIC) failed to ") + step + ": " +
                  system_reason(static_cast<DWORD>(hr)));
  };
  IWICImagingFactory* wic = wic_factory();
  ComPtr<IStream> stream;
  HRESULT hr = CreateStreamOnHGlobal(nullptr, TRUE, &stream);
  if (FAILED(hr)) return fail("make its output", hr);
  ComPtr<IWICBitmapEncoder> encoder;
  hr = wic->CreateEncoder(GUID_ContainerFormatPng, nullptr, &encoder);
  // From here each step runs only if the one before it succeeded, so hr still holds the first
  // error when it is checked.
  if (SUCCEEDED(hr)) hr = encoder->Initialize(stream.Get(), WICBitmapEncoderNoCache);
  if (FAILED(hr)) return fail("start", hr);
  ComPtr<IWICBitmapFrameEncode> frame;
  hr = encoder->CreateNewFrame(&frame, nullptr);
  if (SUCCEEDED(hr)) hr = frame->Initialize(nullptr);
  if (SUCCEEDED(hr)) hr = frame->SetSize(static_cast<UINT>(width), static_cast<UINT>(height));
  // SetPixelFormat takes this by address and may replace it with the nearest format the encoder
  // supports. The rows below are packed as 24-bit BGR, so another format must stop the work here
  // instead of giving wrong colours.
  WICPixelFormatGUID format = GUID_WICPixelFormat24bppBGR;
  if (SUCCEEDED(hr)) hr = frame->SetPixelFormat(&format);
  if (FAILED(hr)) return fail("set up the picture", hr);
  if (format != GUID_WICPixelFormat24bppBGR) return fail("take 24-bit pixels", E_FAIL);

  // Three bytes a pixel, rounded up to a multiple of 4: a width of 5 gives 15 + 3 = 18, cut to 16,
  // and a width of 4 stays at 12. The padding bytes stay 0 from the vector.
  const UINT stride = (static_cast<UINT>(width) * 3 + 3) & ~3u;
  std::vector<BYTE> rows(static_cast<std::size_t>(stride) * static_cast<std::size_t>(height));
  for (int y = 0; y < height; ++y) {
    BYTE* out = rows.data() + static_cast<std::size_t>(y) * stride;
    const std::uint32_t* in = pixels + static_cast<std::size_t>(y) * width;
    // The lowest byte goes first, which is blue, then green, then red; the unused top byte of each
    // pixel is dropped.
    for (int x = 0; x < width; ++x) {
      *out++ = static_cast<BYTE>(in[x]);
      *out++ = static_cast<BYTE>(in[x] >> 8);
      *out++ = static_cast<BYTE>(in[x] >> 16);
    }
  }
  hr = frame->WritePixels(static_cast<UINT>(height), stride, static_cast<UINT>(rows.size()),
                          rows.data());
  // The frame has to be committed before the encoder, and the stream holds a complete PNG only
  // after both.
  if (SUCCEEDED(hr)) hr = frame->Commit();
  if (SUCCEEDED(hr)) hr = encoder->Commit();
  if (FAILED(hr)) return fail("write the picture", hr);

  // The memory still belongs to the stream, which was made to free it on release. So it is only
  // locked and copied here, while the stream is alive.
  HGLOBAL memory = nullptr;
  hr = GetHGlobalFromStream(stream.Get(), &memory);
  if (FAILED(hr)) return fail("hand over its output", hr);
  STATSTG stat = {};
  // The length comes from the stream, because the memory block itself can be larger than the data
  // written to it.
  stream->Stat(&stat, STATFLAG_NONAME);
  const char* bytes = static_cast<const char*>(GlobalLock(memory));
  std::vector<char> png(bytes, bytes + stat.cbSize.QuadPart);
  GlobalUnlock(memory);
  return png;
}

// Writes the bytes to a file, or to standard output when the path is "-". The standard handle is
// not opened here, so it is neither closed nor followed by a deletion.
void write_file(const std::string& path, const std::vector<char>& bytes) {
  bool to_standard_output = path == "-";
  HANDLE file = to_standard_output ? GetStdHandle(STD_OUTPUT_HANDLE)
                                   : CreateFileW(to_wide(path).c_str(), GENERIC_WRITE, 0, nullptr,
                                                 CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  std::string name = to_standard_output ? std::string("standard output") : quoted(path);
  if (file == nullptr || file == INVALID_HANDLE_VALUE) {
    throw Failure("Cannot write " + name + ": " + system_reason(GetLastError()));
  }
  DWORD written = 0;
  BOOL ok = WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  // Kept at once, because CloseHandle below can overwrite the thread's last error.
  DWORD error = GetLastError();
  // The file is closed whether or not the write succeeded, since ok is tested last. A failed close
  // counts as the error only if the write itself had none to tell.
  if (!to_standard_output && !CloseHandle(file) && ok) {
    ok = FALSE;
    error = GetLastError();
  }
  if (!ok || written != bytes.size()) {
    // No partly written picture is left behind. The file was opened without sharing, so this works
    // only after the handle has been closed.
    if (!to_standard_output) DeleteFileW(to_wide(path).c_str());
    throw Failure("Cannot write " + name + ": " + system_reason(error));
  }
}

// A canvas whose pixels are drawn by GDI and also read and written directly in memory. The two
// sides meet in flushed_: dc() marks GDI output as possibly pending, and at() flushes it before
// the first direct access that follows. Code that draws through GDI must therefore ask dc() again
// after any direct access.
class DibCanvas : public Canvas {
 public:
  DibCanvas(int width, int height) : width_(width), height_(height) {
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;  // top-down rows
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    dc_ = CreateCompatibleDC(nullptr);
    bitmap_ = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    // The destructor does not run when a constructor throws, so whichever of the two handles was
    // made is released here.
    if (dc_ == nullptr || bitmap_ == nullptr) {
      release();
      no_memory(width, height);
    }
    pixels_ = static_cast<std::uint32_t*>(bits);
    // The bitmap the DC came with is kept, because it has to be selected back before ours can be
    // deleted.
    old_bitmap_ = SelectObject(dc_, bitmap_);
    // A label is a few pixels high; the launcher's own text face is no
    // better at that size than the system's small one.
    label_font_ = CreateFontW(-MulDiv(7, 96, 72), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE,
                              DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                              DEFAULT_QUALITY, DEFAULT_PITCH | FF_SWISS, L"Tahoma");
  }
  ~DibCanvas() override { release(); }
  DibCanvas(const DibCanvas&) = delete;
  DibCanvas& operator=(const DibCanvas&) = delete;

  // For GDI to draw with.
  HDC dc() {
    flushed_ = false;
    return dc_;
  }

  int width() const override { return width_; }
  int height() const override { return height_; }
  // Neither this nor at() checks the range: x and y must lie inside the canvas.
  std::uint32_t rgb(int x, int y) const override { return at(x, y) & 0xFFFFFF; }
  void fill(int x, int y, int w, int h, Colour colour) override {
    std::uint32_t pixel =
        (colour_red(colour) << 16) | (colour_green(colour) << 8) | colour_blue(colour);
    // The rectangle is clipped to the canvas on all sides: x = -3 with w = 5 paints columns 0 and
    // 1 only.
    for (int row = y < 0 ? 0 : y; row < y + h && row < height_; ++row) {
      for (int column = x < 0 ? 0 : x; column < x + w && column < width_; ++column) {
        at(column, row) = pixel;
      }
    }
  }
  PixelSize label_size(const std::string& text) override {
    std::wstring wide = to_wide(text);
    RECT r = {0, 0, 0, 0};
    // Uses dc_ and not dc(), because measuring with DT_CALCRECT draws nothing and so leaves no
    // output to flush.
    HGDIOBJ old = SelectObject(dc_, label_font_);
    DrawTextW(dc_, wide.c_str(), static_cast<int>(wide.size()), &r,
              DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
    SelectObject(dc_, old);
    return {r.right - r.left, r.bottom - r.top};
  }
  void draw_label(int x, int y, const std::string& text) override {
    std::wstring wide = to_wide(text);
    PixelSize size = label_size(text);
    RECT r = {x, y, x + size.width, y + size.height};
    // Goes through dc() so that the next direct pixel access flushes this text first.
    HGDIOBJ old = SelectObject(dc(), label_font_);
    SetBkMode(dc_, TRANSPARENT);
    SetTextColor(dc_, RGB(255, 255, 255));
    DrawTextW(dc_, wide.c_str(), static_cast<int>(wide.size()), &r,
              DT_SINGLELINE | DT_NOPREFIX | DT_NOCLIP);
    SelectObject(dc_, old);
  }
  void write_png(const std::string& path) override {
    // Called only for its flush: png_bytes reads the pixels through the bare pointer, past the
    // check in at().
    at(0, 0);
    write_file(path, png_bytes(pixels_, width_, height_));
  }

 private:
  // GDI may still be drawing into the section; it is done before the pixels
  // are touched directly.
  std::uint32_t& at(int x, int y) const {
    if (!flushed_) {
      GdiFlush();
      flushed_ = true;
    }
    return pixels_[static_cast<std::size_t>(y) * width_ + x];
  }
  // Undoes the constructor from any stage, skipping what was not made. The old bitmap goes back
  // into the DC first, because GDI does not delete a bitmap that is still selected.
  void release() {
    if (label_font_ != nullptr) DeleteObject(label_font_);
    if (dc_ != nullptr && old_bitmap_ != nullptr) SelectObject(dc_, old_bitmap_);
    if (bitmap_ != nullptr) DeleteObject(bitmap_);
    if (dc_ != nullptr) DeleteDC(dc_);
    label_font_ = nullptr;
    old_bitmap_ = nullptr;
    bitmap_ = nullptr;
    dc_ = nullptr;
  }

  int width_;
  int height_;
  HDC dc_ = nullptr;
  HBITMAP bitmap_ = nullptr;
  HGDIOBJ old_bitmap_ = nullptr;
  HFONT label_font_ = nullptr;
  std::uint32_t* pixels_ = nullptr;
  // Mutable because at() is const and still has to record its flush. It starts true, as nothing
  // has been drawn yet.
  mutable bool flushed_ = true;
};

}  // namespace

std::unique_ptr<Canvas> paint_frame(const Scene& scene) {
  RECT window = pixel_rect(scene.window, scene.twips_per_pixel);
  int width = window.right - window.left, height = window.bottom - window.top;
  // A window without area still gets one pixel: a DIB section cannot have a side of 0, and
  // write_png touches pixel (0, 0).
  if (width < 1) width = 1;
  if (height < 1) height = 1;
  auto canvas = std::make_unique<DibCanvas>(width, height);
  paint_scene(canvas->dc(), scene, width, height);
  return canvas;
}

}  // namespace splashlaunch::check
