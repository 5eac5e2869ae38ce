#include <gtest/gtest.h>

#include <algorithm>

#include "picture/picture_loader.h"
#include "picture/test_pictures.h"
#include "raster/scene_painter.h"

namespace splashlaunch {
namespace {

constexpr std::uint32_t outside = 0x123456;  // the canvas beyond the window
constexpr std::uint32_t background = 0xF0E0D0;
constexpr int canvas_width = 60, canvas_height = 50;

// A scene with a 40 x 30 pixel window at 96 DPI and every element hidden.
Scene empty_scene() {
  Scene scene;
  scene.window = {0, 0, 40 * 15, 30 * 15};
  scene.background = 0xD0E0F0;  // 0x00BBGGRR of `background`
  scene.twips_per_pixel = 15;
  for (Element& e : scene.elements) e.visible = false;
  return scene;
}

Element& show(Scene& scene, ElementId id, ElementKind kind, int x, int y, int w, int h) {
  Element& e = scene.at(id);
  e.visible = true;
  e.kind = kind;
  e.rect = {x * 15.0, y * 15.0, w * 15.0, h * 15.0};
  return e;
}

// The scene painted onto an image larger than the window, so that what is
// cut at the window's edges can be seen not to be there.
class Canvas {
 public:
  // The frame may begin left of and above the window: (origin_x,
  // origin_y) is the window's pixel at the frame's top-left.
  explicit Canvas(const Scene& scene, int origin_x = 0, int origin_y = 0)
      : image_(canvas_width, canvas_height, false) {
    for (int y = 0; y < canvas_height; ++y) std::fill_n(image_.row(y), canvas_width, outside);
    paint_scene(image_, origin_x, origin_y, scene);
  }

  // 0xRRGGBB
  std::uint32_t at(int x, int y) const { return image_.row(y)[x] & 0xFFFFFF; }

  struct Box {
    int left = canvas_width, top = canvas_height, right = -1, bottom = -1;
    bool empty() const { return right < left; }
  };
  // Where the pixels differ from `base`.
  Box ink(std::uint32_t base) const {
    Box b;
    for (int y = 0; y < canvas_height; ++y) {
      for (int x = 0; x < canvas_width; ++x) {
        if (at(x, y) == base || at(x, y) == outside) continue;
        b.left = std::min(b.left, x), b.right = std::max(b.right, x);
        b.top = std::min(b.top, y), b.bottom = std::max(b.bottom, y);
      }
    }
    return b;
  }

 private:
  PixelImage image_;
};

TEST(ScenePainter, BackgroundFillsTheWindowOnly) {
  Canvas canvas(empty_scene());
  EXPECT_EQ(canvas.at(0, 0), background);
  EXPECT_EQ(canvas.at(39, 29), background);
  EXPECT_EQ(canvas.at(40, 10), outside);
  EXPECT_EQ(canvas.at(10, 30), outside);
}

TEST(ScenePainter, RectangleFillWithOutlineOnItsOwnEdgePixels) {
  Scene scene = empty_scene();
  Element& bar = show(scene, ElementId::progress, ElementKind::rectangle, 5, 5, 10, 6);
  bar.fill = 0x00FFFF00;  // cyan
  bar.outline = 0;
  Canvas canvas(scene);
  EXPECT_EQ(canvas.at(5, 5), 0x000000u);
  EXPECT_EQ(canvas.at(14, 10), 0x000000u);
  EXPECT_EQ(canvas.at(14, 7), 0x000000u);
  EXPECT_EQ(canvas.at(6, 6), 0x00FFFFu);
  EXPECT_EQ(canvas.at(13, 9), 0x00FFFFu);
  EXPECT_EQ(canvas.at(15, 7), background);
  EXPECT_EQ(canvas.at(4, 7), background);
}

// The bar reaches below the window: it is cut there with its lower outline.
TEST(ScenePainter, ElementsAreCutAtTheWindowsEdges) {
  Scene scene = empty_scene();
  Element& bar = show(scene, ElementId::progress, ElementKind::rectangle, 30, 20, 20, 20);
  bar.fill = 0x0000FF;
  bar.outline = 0;
  Canvas canvas(scene);
  EXPECT_EQ(canvas.at(35, 29), 0xFF0000u);
  EXPECT_EQ(canvas.at(35, 30), outside);
  EXPECT_EQ(canvas.at(45, 25), outside);
}

TEST(ScenePainter, LaterElementsCoverEarlierOnesAndHiddenOnesDrawNothing) {
  Scene scene = empty_scene();
  show(scene, ElementId::apaksa, ElementKind::rectangle, 0, 0, 20, 20).fill = 0xFFFFFF;
  show(scene, ElementId::progress, ElementKind::rectangle, 0, 0, 10, 10).fill = 0x00FF00;
  Element& frame = show(scene, ElementId::logo_malas, ElementKind::rectangle, 0, 0, 40, 30);
  frame.outline = 0;
  frame.visible = false;
  Canvas canvas(scene);
  EXPECT_EQ(canvas.at(5, 5), 0x00FF00u);
  EXPECT_EQ(canvas.at(15, 15), 0xFFFFFFu);
  EXPECT_EQ(canvas.at(0, 25), background);
}

std::shared_ptr<const PixelPicture> green_picture(const testing::TempFolder& folder, int w, int h) {
  std::string path = folder.path("green.png");
  testing::write_png(path, w, h, std::vector<std::uint32_t>(w * h, 0x00FF00FF));
  return load_picture_file(path, {});
}

TEST(ScenePainter, StretchedPictureFillsItsRectangle) {
  testing::TempFolder folder;
  Scene scene = empty_scene();
  Element& logo = show(scene, ElementId::logo, ElementKind::picture, 2, 3, 30, 20);
  logo.picture = green_picture(folder, 4, 4);
  logo.stretch = true;
  Canvas canvas(scene);
  Canvas::Box box = canvas.ink(background);
  EXPECT_EQ(box.left, 2);
  EXPECT_EQ(box.top, 3);
  EXPECT_EQ(box.right, 31);
  EXPECT_EQ(box.bottom, 22);
  EXPECT_EQ(canvas.at(16, 12), 0x00FF00u);
}

// Not stretched: the picture's own size from the element's top-left, and
// cut at the window even though it is larger.
TEST(ScenePainter, UnstretchedPictureKeepsItsOwnSize) {
  testing::TempFolder folder;
  Scene scene = empty_scene();
  Element& logo = show(scene, ElementId::logo, ElementKind::picture, 30, 2, 5, 5);
  logo.picture = green_picture(folder, 20, 8);
  Canvas canvas(scene);
  EXPECT_EQ(canvas.at(39, 9), 0x00FF00u);
  EXPECT_EQ(canvas.at(39, 10), background);
  EXPECT_EQ(canvas.at(40, 5), outside);
}

TEST(ScenePainter, PictureElementWithoutPictureDrawsNothing) {
  Scene scene = empty_scene();
  show(scene, ElementId::virsma, ElementKind::picture, 0, 0, 40, 30);
  Canvas canvas(scene);
  EXPECT_TRUE(canvas.ink(background).empty());
}

Canvas::Box text_ink(const std::string& caption, Alignment alignment, int height = 24) {
  Scene scene = empty_scene();
  Element& text = show(scene, ElementId::tekst_bar_text, ElementKind::text, 4, 3, 32, height);
  text.text = caption;
  text.alignment = alignment;
  text.text_colour = 0;
  return Canvas(scene).ink(background);
}

TEST(ScenePainter, TextStaysInsideItsRectangle) {
  Canvas::Box box = text_ink("Wide wide words wrap", Alignment::left);
  ASSERT_FALSE(box.empty());
  EXPECT_GE(box.left, 4);
  EXPECT_LE(box.right, 35);
  EXPECT_GE(box.top, 3);
  EXPECT_LE(box.bottom, 26);
  // More than one line of 11-pixel text: the caption wrapped.
  EXPECT_GT(box.bottom - box.top, 12);
}

TEST(ScenePainter, TextIsCutAtItsRectanglesBottom) {
  Canvas::Box box = text_ink("Wide wide words wrap", Alignment::left, 4);
  ASSERT_FALSE(box.empty());
  EXPECT_LE(box.bottom, 6);
}

TEST(ScenePainter, TextAlignment) {
  struct Case {
    Alignment alignment;
    int min_left, max_right;  // where the ink of "ab" may lie
  };
  for (const Case& c : {Case{Alignment::left, 4, 18}, Case{Alignment::right, 22, 35},
                        Case{Alignment::center, 12, 28}}) {
    Canvas::Box box = text_ink("ab", c.alignment);
    ASSERT_FALSE(box.empty());
    EXPECT_GE(box.left, c.min_left) << static_cast<int>(c.alignment);
    EXPECT_LE(box.right, c.max_right) << static_cast<int>(c.alignment);
  }
}

// "&a" shows an underlined a, which reaches below the plain letter.
TEST(ScenePainter, AmpersandUnderlinesTheNextCharacter) {
  Canvas::Box plain = text_ink("a", Alignment::left);
  Canvas::Box marked = text_ink("&a", Alignment::left);
  Canvas::Box doubled = text_ink("&&", Alignment::left);
  Canvas::Box ampersand = text_ink("&", Alignment::left);
  EXPECT_GT(marked.bottom, plain.bottom);
  EXPECT_EQ(marked.left, plain.left);
  EXPECT_FALSE(doubled.empty());
  EXPECT_TRUE(ampersand.empty());
}

// A window partly off the screen: the frame holds only the part on it, and
// every pixel there, the caption's included, is where a whole frame has it.
TEST(ScenePainter, FrameHoldingPartOfTheWindowMatchesTheWhole) {
  Scene scene = empty_scene();
  show(scene, ElementId::progress, ElementKind::rectangle, 5, 6, 20, 10).fill = 0x0000FF;
  Element& text = show(scene, ElementId::tekst_bar_text, ElementKind::text, 2, 12, 36, 16);
  text.text = "Wide &words";
  text.alignment = Alignment::center;
  Canvas whole(scene);
  Canvas part(scene, 7, 9);
  bool inked = false;
  for (int y = 0; y + 9 < 30; ++y) {
    for (int x = 0; x + 7 < 40; ++x) {
      ASSERT_EQ(part.at(x, y), whole.at(x + 7, y + 9)) << x << ", " << y;
      inked = inked || (y + 9 >= 12 && whole.at(x + 7, y + 9) != background);
    }
  }
  EXPECT_TRUE(inked);
  EXPECT_EQ(part.at(40 - 7, 0), outside);
}

// Transparent pixels show what lies beneath; half-covered ones blend.
TEST(ScenePainter, PictureAlphaIsLaidOverWhatIsBeneath) {
  testing::TempFolder folder;
  std::string path = folder.path("alpha.png");
  // 0xRRGGBBAA: clear, half-opaque red, opaque blue
  testing::write_png(path, 3, 1, {0x00000000, 0xFF000080, 0x0000FFFF});
  Scene scene = empty_scene();
  show(scene, ElementId::logo, ElementKind::picture, 0, 0, 3, 1).picture =
      load_picture_file(path, {});
  Canvas canvas(scene);
  EXPECT_EQ(canvas.at(0, 0), background);
  std::uint32_t half = canvas.at(1, 0);
  EXPECT_NEAR(static_cast<int>(half >> 16), (0xFF + 0xF0) / 2, 2);
  EXPECT_NEAR(static_cast<int>((half >> 8) & 0xFF), 0xE0 / 2, 2);
  EXPECT_NEAR(static_cast<int>(half & 0xFF), 0xD0 / 2, 2);
  EXPECT_EQ(canvas.at(2, 0), 0x0000FFu);
}

}  // namespace
}  // namespace splashlaunch
