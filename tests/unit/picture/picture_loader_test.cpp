/*
 * Checks that load_picture_file turns a JPEG or PNG file into stored pixels within a PictureBound
 * and refuses what it cannot read, hold or read in time. A bound is a size and a flag: with true
 * the picture is stretched to that size, with false only its top-left part up to that size is
 * kept, and a size left empty keeps the whole. The picture reports its own size in either case,
 * apart from that of its pixels. bound_of builds the bound, refusal turns an expected Failure into
 * a value, and flat pictures let a few sample pixels stand for all.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <cstdio>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "app/failure.h"
#include "picture/picture_decoders.h"
#include "picture/picture_loader.h"
#include "picture/test_pictures.h"

namespace splashlaunch {
namespace {

// The bound for a picture stretched to `shown` when that is given, else
// shown at its own size and cut at `visible`.
PictureBound bound_of(std::optional<PixelSize> shown, PixelSize visible) {
  // shown wins over visible: a stretched picture is stored whole at the shown size, so the visible
  // part plays no role in the bound.
  if (shown) return {*shown, true};
  return {visible, false};
}

using testing::TempFolder;

// The failure that loading the picture ends in; a picture that loads fails
// the test case `what`.
std::optional<Failure> refusal(const std::string& path, PictureBound bound,
                               const std::string& what) {
  // Only Failure is caught; an exception of another type leaves the function and ends the running
  // test, along with the cases still to come.
  try {
    load_picture_file(path, bound);
  } catch (const Failure& f) {
    return f;
  }
  ADD_FAILURE() << what << ": loaded";
  return std::nullopt;
}

// The pixel at x, y of a picture's stored pixels, as 0xAARRGGBB.
std::uint32_t stored_pixel(const PixelPicture& picture, int x, int y) {
  return picture.pixels().row(y)[x];
}

// JPEG is lossy; a flat colour comes back within a few levels.
void expect_near_rgb(std::uint32_t pixel, std::uint32_t rgb) {
  for (int shift : {0, 8, 16}) {
    int got = (pixel >> shift) & 0xFF, want = (rgb >> shift) & 0xFF;
    EXPECT_NEAR(got, want, 6) << std::hex << pixel << " vs " << rgb;
  }
}

TEST(PictureLoader, JpegByContent) {
  TempFolder folder;
  std::string path = folder.path("splash.jpg");
  testing::write_jpeg(path, 40, 30, 0xC02010);
  // An empty bound neither stretches nor cuts, so all 40 by 30 pixels are stored.
  auto picture = load_picture_file(path, {});
  EXPECT_EQ(picture->width(), 40);
  EXPECT_EQ(picture->height(), 30);
  EXPECT_EQ(picture->pixels().width(), 40);
  expect_near_rgb(stored_pixel(*picture, 20, 15), 0xC02010);
}

// Windows decodes by content, so a PNG saved as splash.jpg must show too;
// its transparency is kept, premultiplied.
TEST(PictureLoader, PngNamedJpgByContent) {
  TempFolder folder;
  std::string path = folder.path("splash.jpg");
  testing::write_png(path, 2, 1, {0x00FF00FF, 0xFF000080});
  auto picture = load_picture_file(path, {});
  EXPECT_EQ(picture->width(), 2);
  EXPECT_EQ(picture->height(), 1);
  EXPECT_TRUE(picture->pixels().alpha());
  EXPECT_EQ(stored_pixel(*picture, 0, 0), 0xFF00FF00u);
  // Red 0xFF at alpha 0x80 premultiplies to 0xFF * 0x80 / 0xFF = 0x80, and the alpha moves from
  // the low byte of the written value to the high byte of the stored one.
  EXPECT_EQ(stored_pixel(*picture, 1, 0), 0x80800000u);
}

TEST(PictureLoader, StretchedPictureIsStoredAtShownSizeButKeepsItsOwnSize) {
  TempFolder folder;
  std::string path = folder.path("big.jpg");
  testing::write_jpeg(path, 800, 600, 0x2040C0);
  auto picture = load_picture_file(path, {{123, 45}, true});
  EXPECT_EQ(picture->width(), 800);
  EXPECT_EQ(picture->height(), 600);
  EXPECT_EQ(picture->pixels().width(), 123);
  EXPECT_EQ(picture->pixels().height(), 45);
  expect_near_rgb(stored_pixel(*picture, 60, 20), 0x2040C0);
}

// Shrunk to the shown size where the picture is larger, left at its own
// size where it is smaller (for the loader to enlarge).
TEST(PictureLoader, JpegDecoderHoldsNoMoreThanIsShown) {
  TempFolder folder;
  std::string path = folder.path("big.jpg");
  testing::write_jpeg(path, 800, 600, 0x808080);
  struct Case {
    std::optional<PixelSize> shown;
    int width, height;
  };
  // Each side is capped on its own: for 1600 by 300 the width stays at 800 because it would have
  // to grow, while the height shrinks from 600 to 300. Without a shown size the empty visible size
  // leaves 800 by 600.
  for (const Case& c : {Case{PixelSize{100, 75}, 100, 75}, Case{PixelSize{101, 75}, 101, 75},
                        Case{PixelSize{400, 300}, 400, 300}, Case{PixelSize{10, 599}, 10, 599},
                        Case{PixelSize{1600, 300}, 800, 300}, Case{PixelSize{1600, 1200}, 800, 600},
                        Case{std::nullopt, 800, 600}}) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    ASSERT_NE(file, nullptr);
    DecodedPicture d = decode_jpeg(file, path, bound_of(c.shown, {}));
    std::fclose(file);
    EXPECT_EQ(d.own_width, 800);
    EXPECT_EQ(d.pixels.width(), c.width);
    EXPECT_EQ(d.pixels.height(), c.height);
  }
}

// Each stored pixel is the average of the area it covers, partly covered
// pixels counting by their share, colour weighted by alpha.
TEST(PictureLoader, ShrinkingAveragesTheCoveredArea) {
  struct Case {
    const char* what;
    int width, height;
    std::vector<std::uint32_t> rgba;
    PixelSize shown;
    std::vector<std::uint32_t> stored;  // premultiplied 0xAARRGGBB
  };
  // Halves: each stored pixel covers 2 by 2, and two whites with two blacks give 127.5, stored as
  // 0x80. Thirds: each covers 1.5 source pixels, so the left is (0 * 1 + 90 * 0.5) / 1.5 = 30 =
  // 0x1E and the right (90 * 0.5 + 180 * 1) / 1.5 = 150 = 0x96. Beside red, the transparent green
  // adds nothing to the colour; it only halves the alpha and the premultiplied red.
  const Case cases[] = {
      {"halves",
       4,
       2,
       {0x000000FF, 0x204060FF, 0xFFFFFFFF, 0xFFFFFFFF, 0x000000FF, 0x204060FF, 0x000000FF,
        0x000000FF},
       {2, 1},
       {0xFF102030, 0xFF808080}},
      {"thirds into halves",
       3,
       1,
       {0x000000FF, 0x5A5A5AFF, 0xB4B4B4FF},
       {2, 1},
       {0xFF1E1E1E, 0xFF969696}},
      {"opaque red beside transparent", 2, 1, {0xFF0000FF, 0x00FF0000}, {1, 1}, {0x80800000}},
  };
  for (const Case& c : cases) {
    TempFolder folder;
    std::string path = folder.path("splash.png");
    testing::write_png(path, c.width, c.height, c.rgba);
    auto picture = load_picture_file(path, {c.shown, true});
    ASSERT_EQ(picture->pixels().width(), c.shown.width) << c.what;
    for (int x = 0; x < c.shown.width; ++x) {
      EXPECT_EQ(stored_pixel(*picture, x, 0), c.stored[static_cast<std::size_t>(x)])
          << c.what << " x " << x;
    }
  }
}

TEST(PictureLoader, BadFilesFailNamingTheFile) {
  struct Case {
    const char* what;
    std::function<void(const std::string& path, TempFolder&)> make;
    const char* reason;
  };
  // Takes a function that writes a whole picture and returns one that leaves just the first half
  // of it at path. The whole copy lies beside the folder of path, within the same temporary
  // folder.
  auto truncated = [](auto write) {
    return [write](const std::string& path, TempFolder& folder) {
      std::string whole = folder.path("whole");
      write(whole);
      std::string bytes = testing::read_bytes(whole);
      testing::write_bytes(path, bytes.substr(0, bytes.size() / 2));
    };
  };
  // A maker finds the parent folder present and empty, and decides what, if anything, stands at
  // path. The reason needs only to occur somewhere in the message. An ASSERT inside a maker
  // returns from that lambda alone, not from the test.
  const Case cases[] = {
      {"missing", [](const std::string&, TempFolder&) {}, "does not exist"},
      {"empty", [](const std::string& p, TempFolder&) { testing::write_bytes(p, ""); },
       "the file is empty"},
      {"text",
       [](const std::string& p, TempFolder&) { testing::write_bytes(p, "QRS, not a picture"); },
       "it is not a JPEG or PNG picture"},
      {"folder", [](const std::string& p, TempFolder&) { std::filesystem::create_directory(p); },
       "is a folder, not a file"},
      // A named pipe without a writer would hold an ordinary open forever.
      {"named pipe",
       [](const std::string& p, TempFolder&) { ASSERT_EQ(mkfifo(p.c_str(), 0600), 0); },
       "is a named pipe, not a file"},
      {"device",
       [](const std::string& p, TempFolder&) { std::filesystem::create_symlink("/dev/null", p); },
       "is a device, not a file"},
      {"loop of symbolic links",
       [](const std::string& p, TempFolder&) { std::filesystem::create_symlink(p, p); },
       "a loop of symbolic links"},
      {"settings folder a file",
       [](const std::string& p, TempFolder&) {
         // Cuts the path at its last slash to get the parent, then puts a file in its place, so
         // that path leads through something that is not a folder.
         std::string folder = p.substr(0, p.rfind('/'));
         std::filesystem::remove_all(folder);
         testing::write_bytes(folder, "a file");
       },
       "is not a folder"},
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
      {"absurd png size, no pixel data",
       [](const std::string& p, TempFolder&) { testing::write_png_header(p, 100000, 100000); },
       "at 100000 x 100000 pixels it is too large to show in time"},
  };
  for (const Case& c : cases) {
    TempFolder folder;
    std::string path = folder.path("start content/splash.jpg");
    std::filesystem::create_directories(folder.path("start content"));
    c.make(path, folder);
    std::optional<Failure> f = refusal(path, {{40, 30}, true}, c.what);
    // refusal has already recorded the failure and there is no message to check; the other cases
    // still run.
    if (!f) continue;
    std::string message = f->what();
    EXPECT_NE(message.find("\"" + path + "\""), std::string::npos) << c.what << ": " << message;
    EXPECT_NE(message.find(c.reason), std::string::npos) << c.what << ": " << message;
  }
}

// Pictures far larger than any screen, shown stretched small: read as they
// stream in, whatever their own size, and still reporting it.
TEST(PictureLoader, HugePicturesStretchedSmallLoad) {
  struct Case {
    const char* what;
    void (*write)(const std::string& path, int width, int height, std::uint32_t rgb);
    int width, height;
    PixelSize shown;
  };
  // write_flat_jpeg also takes a fifth argument, so a lambda without captures, which converts to a
  // plain function pointer, fits it to the four parameters of write.
  auto jpeg = [](const std::string& p, int w, int h, std::uint32_t rgb) {
    testing::write_flat_jpeg(p, w, h, rgb);
  };
  // 8000 by 8000 is 64 million pixels, the most that is read. From 20000 by 20 to 40 by 30 the
  // width shrinks 500 times while the height grows by half, so both directions of scaling meet in
  // one picture.
  const Case cases[] = {
      {"jpeg", jpeg, 8000, 8000, {40, 30}},
      {"png, a decompression bomb", testing::write_flat_png, 20000, 1000, {40, 30}},
      {"png, wide and flat: enlarged in height", testing::write_flat_png, 20000, 20, {40, 30}},
  };
  for (const Case& c : cases) {
    TempFolder folder;
    std::string path = folder.path("splash.jpg");
    c.write(path, c.width, c.height, 0xC02010);
    auto picture = load_picture_file(path, {c.shown, true});
    EXPECT_EQ(picture->width(), c.width) << c.what;
    EXPECT_EQ(picture->height(), c.height) << c.what;
    ASSERT_EQ(picture->pixels().width(), c.shown.width) << c.what;
    ASSERT_EQ(picture->pixels().height(), c.shown.height) << c.what;
    for (auto [x, y] : {std::pair{0, 0}, std::pair{20, 15}, std::pair{39, 29}}) {
      expect_near_rgb(stored_pixel(*picture, x, y), 0xC02010);
    }
  }
  rusage usage{};
  // ru_maxrss is the highest value since the process began, in KiB on Linux, so it includes tests
  // that ran before in the same process; it is printed for the reader and not checked.
  getrusage(RUSAGE_SELF, &usage);
  std::printf("peak memory of the test so far: %ld KiB\n", usage.ru_maxrss);
}

// Decoding time is bounded like memory: what would mean reading more than
// max_pixels_read pixels is refused before its pixels are read, naming the
// picture's own size and the limit.
TEST(PictureLoader, PicturesTooCostlyToReadAreRefused) {
  struct Case {
    const char* what;
    void (*write)(const std::string& path, int width, int height, std::uint32_t rgb);
    int width, height;
    std::optional<PixelSize> shown;
    PixelSize visible;
  };
  auto jpeg = [](const std::string& p, int w, int h, std::uint32_t rgb) {
    testing::write_flat_jpeg(p, w, h, rgb);
  };
  auto progressive = [](const std::string& p, int w, int h, std::uint32_t rgb) {
    testing::write_flat_jpeg(p, w, h, rgb, true);
  };
  // Writes only a header that claims the size, so the refusal has to come from the numbers in it;
  // the colour has no use here.
  auto png_bomb = [](const std::string& p, int w, int h, std::uint32_t) {
    testing::write_png_header(p, w, h);
  };
  // The cost is counted in pixels read, not stored: 20000 by 20000 is 400 million for a result of
  // 40 by 30. An unstretched PNG counts whole rows down to the last visible one, 32000 * 2001 =
  // 64,032,000, just past the limit, although only 1920 columns are seen. The progressive JPEG
  // counts in full, at 108 million, because its pixels are complete only after the last scan.
  const Case cases[] = {
      {"png stretched, every row read",
       testing::write_flat_png,
       20000,
       20000,
       PixelSize{40, 30},
       {40, 30}},
      {"png header of a bomb", png_bomb, 100000, 100000, PixelSize{400, 300}, {400, 300}},
      {"png unstretched, read down to the last row seen",
       testing::write_flat_png,
       32000,
       2001,
       std::nullopt,
       {1920, 2001}},
      {"jpeg stretched", jpeg, 20000, 20000, PixelSize{40, 30}, {40, 30}},
      {"progressive jpeg, read whole however little is seen",
       progressive,
       12000,
       9000,
       std::nullopt,
       {40, 30}},
  };
  for (const Case& c : cases) {
    TempFolder folder;
    std::string path = folder.path("splash.jpg");
    c.write(path, c.width, c.height, 0xC02010);
    std::optional<Failure> f = refusal(path, bound_of(c.shown, c.visible), c.what);
    if (!f) continue;
    std::string message = f->what();
    std::string size = std::to_string(c.width) + " x " + std::to_string(c.height) + " pixels";
    EXPECT_NE(message.find("\"" + path + "\""), std::string::npos) << c.what << ": " << message;
    EXPECT_NE(message.find(size), std::string::npos) << c.what << ": " << message;
    EXPECT_NE(message.find("at most 64 million"), std::string::npos) << c.what << ": " << message;
    EXPECT_EQ(f->info().code, "picture_unreadable") << c.what;
  }
  // Just within the limit: read.
  TempFolder folder;
  std::string path = folder.path("splash.jpg");
  // 32000 * 2000 is exactly 64 million, one row fewer than the refused case above, so the limit
  // itself still passes.
  testing::write_flat_png(path, 32000, 2000, 0xC02010);
  EXPECT_EQ(load_picture_file(path, {{1920, 2000}, false})->width(), 32000);
}

// Unstretched pictures far larger than any screen: only the part the window
// can show is decoded and stored, the rows below it never read, and the
// picture still reports its own size for the layout.
TEST(PictureLoader, HugeUnstretchedPicturesAreCutToWhatCanBeSeen) {
  struct Case {
    const char* what;
    void (*write)(const std::string& path, int width, int height, std::uint32_t rgb);
    int width, height;
    PixelSize visible;
    PixelSize stored;
  };
  auto jpeg = [](const std::string& p, int w, int h, std::uint32_t rgb) {
    testing::write_flat_jpeg(p, w, h, rgb);
  };
  // Stored is the smaller of own and visible size on each side: 300 by 20000 seen through 400 by
  // 30 keeps 300 by 30. JPEG is coded in blocks of at least 8 by 8 pixels, so a visible part of 5
  // by 3 must be trimmed out of a block.
  const Case cases[] = {
      {"jpeg", jpeg, 20000, 20000, {40, 30}, {40, 30}},
      {"jpeg, narrower than an iMCU", jpeg, 20000, 20000, {5, 3}, {5, 3}},
      {"jpeg, as wide as it is", jpeg, 300, 20000, {400, 30}, {300, 30}},
      {"png", testing::write_flat_png, 20000, 20000, {40, 30}, {40, 30}},
      {"png, shorter than visible", testing::write_flat_png, 20000, 20, {40, 30}, {40, 20}},
      {"png, as wide as it is", testing::write_flat_png, 30, 20000, {40, 30}, {30, 30}},
  };
  for (const Case& c : cases) {
    TempFolder folder;
    std::string path = folder.path("splash.jpg");
    c.write(path, c.width, c.height, 0xC02010);
    // A picture of 20000 by 20000 is refused when stretched, but here the PNG needs only its first
    // 30 rows, 20000 * 30 = 600,000 pixels.
    auto picture = load_picture_file(path, {c.visible, false});
    EXPECT_EQ(picture->width(), c.width) << c.what;
    EXPECT_EQ(picture->height(), c.height) << c.what;
    ASSERT_EQ(picture->pixels().width(), c.stored.width) << c.what;
    ASSERT_EQ(picture->pixels().height(), c.stored.height) << c.what;
    // Taken from the stored size, not the visible one, so the last sample stays inside where the
    // picture is the smaller of the two.
    for (auto [x, y] : {std::pair{0, 0}, std::pair{c.stored.width / 2, c.stored.height / 2},
                        std::pair{c.stored.width - 1, c.stored.height - 1}}) {
      expect_near_rgb(stored_pixel(*picture, x, y), 0xC02010);
    }
  }
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  std::printf("peak memory of the test so far: %ld KiB\n", usage.ru_maxrss);
}

// The part kept is the picture's top-left, pixel for pixel.
TEST(PictureLoader, UnstretchedPngKeepsItsTopLeftPart) {
  TempFolder folder;
  std::string path = folder.path("splash.png");
  std::vector<std::uint32_t> rgba;
  for (std::uint32_t y = 0; y < 3; ++y) {
    // Red encodes the column and green the row, in steps of 40, so a shifted or swapped pixel
    // shows: the one at 1, 1 is written as 0x282800FF.
    for (std::uint32_t x = 0; x < 4; ++x) rgba.push_back((x * 40) << 24 | (y * 40) << 16 | 0xFF);
  }
  testing::write_png(path, 4, 3, rgba);
  auto picture = load_picture_file(path, {{2, 2}, false});
  EXPECT_EQ(picture->width(), 4);
  EXPECT_EQ(picture->height(), 3);
  ASSERT_EQ(picture->pixels().width(), 2);
  ASSERT_EQ(picture->pixels().height(), 2);
  for (std::uint32_t y = 0; y < 2; ++y) {
    for (std::uint32_t x = 0; x < 2; ++x) {
      // The mask drops the alpha byte; at 1, 1 the stored colour must be 0x282800, with red now in
      // bits 16 to 23.
      EXPECT_EQ(stored_pixel(*picture, static_cast<int>(x), static_cast<int>(y)) & 0xFFFFFF,
                (x * 40) << 16 | (y * 40) << 8)
          << x << ", " << y;
    }
  }
}

// What cannot be held is refused, naming the picture's own size whatever
// size it would have been decoded at.
TEST(PictureLoader, TooLargeToHoldIsRefusedNamingItsOwnSize) {
  struct Case {
    const char* what;
    std::function<void(const std::string& path)> write;
    std::optional<PixelSize> shown;
    PixelSize visible;
    const char* reason;
  };
  auto flat_jpeg = [](bool progressive) {
    return [progressive](const std::string& p) {
      testing::write_flat_jpeg(p, 20000, 20000, 0x808080, progressive);
    };
  };
  auto flat_png = [](const std::string& p) { testing::write_flat_png(p, 20000, 20000, 0x808080); };
  // An interlaced PNG spreads its pixels over seven passes, so even a small visible part cannot be
  // had from the first rows alone.
  auto png_header = [](bool interlaced) {
    return [interlaced](const std::string& p) {
      testing::write_png_header(p, 20000, 20000, interlaced);
    };
  };
  // The file claims 20000 by 20000 in each case, while the part to be held differs. With 16385 by
  // 100 visible, only about 1.6 million pixels would be stored and 2 million read, so it is the
  // width that is refused, not the amount.
  const Case cases[] = {
      {"jpeg, unstretched, all of it visible",
       flat_jpeg(false),
       std::nullopt,
       {},
       "at 20000 x 20000 pixels it is too large"},
      {"jpeg, unstretched, the visible part too large",
       flat_jpeg(false),
       std::nullopt,
       {17000, 17000},
       "at 20000 x 20000 pixels it is too large"},
      {"jpeg, shown larger than can be held",
       flat_jpeg(false),
       PixelSize{17000, 17000},
       {17000, 17000},
       "at 20000 x 20000 pixels it is too large"},
      {"progressive jpeg, stretched small",
       flat_jpeg(true),
       PixelSize{400, 300},
       {400, 300},
       "at 20000 x 20000 pixels it is too large to show (a progressive JPEG"},
      {"progressive jpeg, unstretched, a small part visible",
       flat_jpeg(true),
       std::nullopt,
       {40, 30},
       "at 20000 x 20000 pixels it is too large to show (a progressive JPEG"},
      {"png, unstretched, all of it visible",
       png_header(false),
       std::nullopt,
       {},
       "at 20000 x 20000 pixels it is too large"},
      {"png, unstretched, the visible part too large",
       flat_png,
       std::nullopt,
       {16385, 100},
       "at 20000 x 20000 pixels it is too large"},
      {"interlaced png, stretched small",
       png_header(true),
       PixelSize{40, 30},
       {40, 30},
       "at 20000 x 20000 pixels it is too large"},
      {"interlaced png, unstretched, a small part visible",
       png_header(true),
       std::nullopt,
       {40, 30},
       "at 20000 x 20000 pixels it is too large"},
  };
  for (const Case& c : cases) {
    TempFolder folder;
    std::string path = folder.path("splash.jpg");
    c.write(path);
    std::optional<Failure> f = refusal(path, bound_of(c.shown, c.visible), c.what);
    if (!f) continue;
    std::string message = f->what();
    EXPECT_NE(message.find("\"" + path + "\""), std::string::npos) << c.what << ": " << message;
    EXPECT_NE(message.find(c.reason), std::string::npos) << c.what << ": " << message;
  }
}

// A progressive picture that can be held decodes like any other.
TEST(PictureLoader, SmallProgressiveJpegLoads) {
  TempFolder folder;
  std::string path = folder.path("splash.jpg");
  testing::write_flat_jpeg(path, 300, 200, 0x2040C0, true);
  // Both sides shrink by ten, and 15, 10 is the middle of the result; the width reported is still
  // the 300 of the file.
  auto picture = load_picture_file(path, {{30, 20}, true});
  EXPECT_EQ(picture->width(), 300);
  expect_near_rgb(stored_pixel(*picture, 15, 10), 0x2040C0);
}

}  // namespace
}  // namespace splashlaunch
