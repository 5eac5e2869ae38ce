/*
 * Exercises load_picture_file and decode_jpeg against real files: each test makes a TempFolder,
 * writes a picture or a broken file into it, loads it, and checks sizes, single pixels or the text
 * of the Failure. Two sizes run through the tests: the picture's own, which width() and height()
 * report, and that of the cairo surface, which follows the shown size once one is given.
 * stored_pixel reads the surface, and expect_near_rgb allows for JPEG loss.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>

#include "app/failure.h"
#include "linux_test_pictures.h"
#include "platform/linux/picture_decoders.h"
#include "platform/linux/picture_loader.h"

namespace splashlaunch {
namespace {

using testing::TempFolder;

// The pixel at x, y of a picture's stored surface, as 0xAARRGGBB.
std::uint32_t stored_pixel(const CairoPicture& picture, int x, int y) {
  cairo_surface_t* s = picture.surface();
  // Cairo may hold drawing back, so the surface is flushed before its bytes are read directly.
  cairo_surface_flush(s);
  // The stride counts bytes and may exceed width times four, so the row is found on the byte
  // pointer and only then read as 32-bit pixels.
  const unsigned char* row =
      cairo_image_surface_get_data(s) + y * cairo_image_surface_get_stride(s);
  return reinterpret_cast<const std::uint32_t*>(row)[x];
}

// JPEG is lossy; a flat colour comes back within a few levels.
void expect_near_rgb(std::uint32_t pixel, std::uint32_t rgb) {
  // Shifts 0, 8 and 16 take blue, green and red in turn; the alpha byte is left out of the
  // comparison.
  for (int shift : {0, 8, 16}) {
    int got = (pixel >> shift) & 0xFF, want = (rgb >> shift) & 0xFF;
    EXPECT_NEAR(got, want, 6) << std::hex << pixel << " vs " << rgb;
  }
}

TEST(PictureLoader, JpegByContent) {
  TempFolder folder;
  std::string path = folder.path("splash.jpg");
  testing::write_jpeg(path, 40, 30, 0xC02010);
  auto picture = load_picture_file(path, std::nullopt);
  EXPECT_EQ(picture->width(), 40);
  EXPECT_EQ(picture->height(), 30);
  EXPECT_EQ(picture->surface_width(), 40);
  expect_near_rgb(stored_pixel(*picture, 20, 15), 0xC02010);
}

// Windows decodes by content, so a PNG saved as splash.jpg must show too;
// its transparency is kept, premultiplied as cairo wants it.
TEST(PictureLoader, PngNamedJpgByContent) {
  TempFolder folder;
  std::string path = folder.path("splash.jpg");
  // write_png takes 0xRRGGBBAA while the surface holds 0xAARRGGBB: half-transparent red 0xFF000080
  // has its red scaled by 0x80/0xFF and comes back as 0x80800000.
  testing::write_png(path, 2, 1, {0x00FF00FF, 0xFF000080});
  auto picture = load_picture_file(path, std::nullopt);
  EXPECT_EQ(picture->width(), 2);
  EXPECT_EQ(picture->height(), 1);
  EXPECT_EQ(cairo_image_surface_get_format(picture->surface()), CAIRO_FORMAT_ARGB32);
  EXPECT_EQ(stored_pixel(*picture, 0, 0), 0xFF00FF00u);
  EXPECT_EQ(stored_pixel(*picture, 1, 0), 0x80800000u);
}

TEST(PictureLoader, StretchedPictureIsStoredAtShownSizeButKeepsItsOwnSize) {
  TempFolder folder;
  std::string path = folder.path("big.jpg");
  testing::write_jpeg(path, 800, 600, 0x2040C0);
  auto picture = load_picture_file(path, PixelSize{123, 45});
  EXPECT_EQ(picture->width(), 800);
  EXPECT_EQ(picture->height(), 600);
  EXPECT_EQ(picture->surface_width(), 123);
  EXPECT_EQ(picture->surface_height(), 45);
  expect_near_rgb(stored_pixel(*picture, 60, 20), 0x2040C0);
}

// The smallest DCT scale (n/8) whose output still covers the shown size.
TEST(PictureLoader, JpegDecodesAtTheSmallestSufficientScale) {
  TempFolder folder;
  std::string path = folder.path("big.jpg");
  testing::write_jpeg(path, 800, 600, 0x808080);
  struct Case {
    std::optional<PixelSize> shown;
    int width, height;
  };
  // Eighths of 800 by 600 go in steps of 100 by 75: a width of 101 no longer fits 1/8 and gets
  // 2/8, or 200 by 150. The side that needs more decides, since 599 rows exceed 7/8 (525) and
  // force full size for a width of 10. Nothing goes above 8/8, so 1600 by 1200 still decodes at
  // 800 by 600.
  for (const Case& c : {Case{PixelSize{100, 75}, 100, 75}, Case{PixelSize{101, 75}, 200, 150},
                        Case{PixelSize{400, 300}, 400, 300}, Case{PixelSize{10, 599}, 800, 600},
                        Case{PixelSize{1600, 1200}, 800, 600}, Case{std::nullopt, 800, 600}}) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    ASSERT_NE(file, nullptr);
    DecodedPicture d = decode_jpeg(file, path, c.shown);
    std::fclose(file);
    EXPECT_EQ(d.own_width, 800);
    EXPECT_EQ(cairo_image_surface_get_width(d.surface), c.width);
    EXPECT_EQ(cairo_image_surface_get_height(d.surface), c.height);
    // decode_jpeg hands over a bare cairo surface and leaves the file open, so the test releases
    // both.
    cairo_surface_destroy(d.surface);
  }
}

TEST(PictureLoader, BadFilesFailNamingTheFile) {
  struct Case {
    const char* what;
    std::function<void(const std::string& path, TempFolder&)> make;
    const char* reason;
  };
  // Wraps a picture writer so that only the first half of its bytes reaches path: the signature
  // survives, the rest of the picture data does not.
  auto truncated = [](auto write) {
    return [write](const std::string& path, TempFolder& folder) {
      std::string whole = folder.path("whole");
      write(whole);
      std::string bytes = testing::read_bytes(whole);
      testing::write_bytes(path, bytes.substr(0, bytes.size() / 2));
    };
  };
  const Case cases[] = {
      {"missing", [](const std::string&, TempFolder&) {}, "the file does not exist"},
      {"empty", [](const std::string& p, TempFolder&) { testing::write_bytes(p, ""); },
       "the file is empty"},
      {"text",
       [](const std::string& p, TempFolder&) { testing::write_bytes(p, "QRS, not a picture"); },
       "it is not a JPEG or PNG picture"},
      {"folder", [](const std::string& p, TempFolder&) { std::filesystem::create_directory(p); },
       "it is a folder"},
      {"jpeg signature, then nothing",
       [](const std::string& p, TempFolder&) { testing::write_bytes(p, "\xFF\xD8\xFF"); },
       "not a readable JPEG picture"},
      {"truncated jpeg",
       truncated([](const std::string& p) { testing::write_jpeg(p, 64, 64, 0x123456); }),
       "not a readable JPEG picture"},
      {"truncated png", truncated([](const std::string& p) {
         testing::write_png(p, 64, 64, std::vector<std::uint32_t>(64 * 64, 0x10203040));
       }),
       "not a readable PNG picture"},
      {"absurd png size",
       [](const std::string& p, TempFolder&) { testing::write_png_header(p, 100000, 100000); },
       "too large"},
  };
  for (const Case& c : cases) {
    TempFolder folder;
    std::string path = folder.path("start content/splash.jpg");
    std::filesystem::create_directories(folder.path("start content"));
    // The missing case writes nothing here; the folder around path exists, so only the file itself
    // is at fault.
    c.make(path, folder);
    try {
      load_picture_file(path, PixelSize{40, 30});
      ADD_FAILURE() << c.what << ": loaded";
    } catch (const Failure& f) {
      std::string message = f.what();
      EXPECT_NE(message.find("\"" + path + "\""), std::string::npos) << c.what << ": " << message;
      EXPECT_NE(message.find(c.reason), std::string::npos) << c.what << ": " << message;
    }
  }
}

}  // namespace
}  // namespace splashlaunch
