// The Windows parts of a new launcher folder: its placeholder JPEG as WIC
// writes it and the launcher reads it back, and the launcher's file name.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include "jpeg_writer.h"
#include "launcher_program.h"
#include "platform/win32/wic_picture.h"

namespace splashlaunch::check {
namespace {

struct ComApartment {
  ComApartment() { CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED); }
  ~ComApartment() { CoUninitialize(); }
};

TEST(WicJpeg, ReadsBackAsThePicture) {
  ComApartment com;
  // Quarters of red, green, blue and white: far apart after any JPEG loss.
  RgbImage image{64, 48, {}};
  const unsigned char colours[4][3] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}};
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      const unsigned char* c = colours[(y >= 24) * 2 + (x >= 32)];
      image.rgb.insert(image.rgb.end(), c, c + 3);
    }
  }
  std::string jpeg = jpeg_bytes(image);
  ASSERT_GT(jpeg.size(), 4u);
  EXPECT_EQ(jpeg.substr(0, 3), std::string("\xFF\xD8\xFF"));

  char folder[MAX_PATH], path[MAX_PATH];
  ASSERT_NE(GetTempPathA(MAX_PATH, folder), 0u);
  ASSERT_NE(GetTempFileNameA(folder, "slj", 0, path), 0u);
  std::ofstream(path, std::ios::binary) << jpeg;
  auto picture = std::dynamic_pointer_cast<const WicPicture>(
      load_wic_picture(path, PictureBound{{64, 48}, true}));
  std::remove(path);
  ASSERT_TRUE(picture);
  EXPECT_EQ(picture->width(), 64);
  EXPECT_EQ(picture->height(), 48);
  HBITMAP bitmap = picture->bitmap_at(64, 48);
  DIBSECTION dib = {};
  ASSERT_EQ(GetObjectW(bitmap, sizeof dib, &dib), static_cast<int>(sizeof dib));
  const auto* rows = static_cast<const unsigned char*>(dib.dsBm.bmBits);
  const int centres[4][2] = {{16, 12}, {48, 12}, {16, 36}, {48, 36}};
  for (int i = 0; i < 4; ++i) {
    int x = centres[i][0], y = centres[i][1];
    // Top-down rows of blue, green, red, alpha.
    const unsigned char* p = rows + y * dib.dsBm.bmWidthBytes + x * 4;
    for (int channel = 0; channel < 3; ++channel) {
      EXPECT_NEAR(p[2 - channel], colours[i][channel], 24) << "quarter " << i;
    }
  }
}

TEST(WicJpeg, RefusesAnEmptyPicture) {
  EXPECT_ANY_THROW(jpeg_bytes(RgbImage{0, 0, {}}));
  EXPECT_ANY_THROW(jpeg_bytes(RgbImage{2, 2, std::vector<unsigned char>(5)}));
}

TEST(LauncherFile, GetsExeWhenItHasNoExtension) {
  const struct {
    const char* name;
    const char* file;
  } cases[] = {
      {"manual", "manual.exe"},
      {"manual.exe", "manual.exe"},
      {"my.app", "my.app"},
      {"dir.d\\manual", "dir.d\\manual.exe"},
  };
  for (const auto& c : cases) EXPECT_EQ(launcher_file_name(c.name), c.file) << c.name;
}

}  // namespace
}  // namespace splashlaunch::check
