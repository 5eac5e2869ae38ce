#include <gtest/gtest.h>

#include "app/failure.h"
#include "program_support.h"

namespace splashlaunch {
namespace {

using splashlaunch::NullPlatform;
using testing::default_items;
using testing::items_with;
using testing::layout_of;

// The layout's scene, looked at by element.
struct Laid {
  Layout layout;
  const Rect& window() const { return layout.scene.window; }
  const Rect& rect(ElementId id) const { return layout.scene.at(id).rect; }
  const Element& element(ElementId id) const { return layout.scene.at(id); }
};

Laid laid(const std::map<int, std::string>& changes,
          std::optional<PixelSize> picture = std::nullopt, double tpp = 15) {
  return {layout_of(items_with(changes), picture, tpp)};
}

// The start sequence on the fake platform, up to the shown splash.
struct Started {
  NullPlatform platform;
  std::unique_ptr<Program> program;
  explicit Started(const std::map<int, std::string>& changes, PixelSize picture = {400, 300},
                   double tpp = 15) {
    platform.tpp = tpp;
    platform.pictures[testing::picture_path] = picture;
    program = std::make_unique<Program>(platform);
    program->start_with(testing::settings_of(items_with(changes)));
  }
  const Scene& scene() const { return program->scene(); }
};

void expect_rect(const Rect& r, double l, double t, double w, double h, const char* what) {
  EXPECT_EQ(r.left, l) << what;
  EXPECT_EQ(r.top, t) << what;
  EXPECT_EQ(r.width, w) << what;
  EXPECT_EQ(r.height, h) << what;
}

TEST(LayOutSplash, PictureAreaOnly) {
  Laid s = laid({{12, "40"}, {14, "30"}, {28, "#FALSE#"}, {38, "#FALSE#"}, {16, "0"}, {18, "0"}});
  expect_rect(s.window(), 0, 0, 600, 450, "window");
  expect_rect(s.rect(ElementId::virsma), 0, 0, 600, 450, "virsma");
  expect_rect(s.rect(ElementId::logo_malas), 0, 0, 600, 450, "logo_malas");
  expect_rect(s.rect(ElementId::logo), 0, 0, 600, 450, "logo");
  EXPECT_TRUE(s.element(ElementId::logo).stretch);
  for (ElementId hidden : {ElementId::tekst_bar_text, ElementId::text_bar_background,
                           ElementId::text_bar_line, ElementId::apaksa, ElementId::progress}) {
    EXPECT_FALSE(s.element(hidden).visible);
  }
}

TEST(LayOutSplash, TwoTextLinesAndBothBars) {
  Laid s = laid({{12, "40"},
                 {14, "30"},
                 {32, "2"},
                 {40, "20"},
                 {20, "5"},
                 {36, "255"},
                 {42, "65280"},
                 {34, "\"Center\""}});
  // At 15 twips a pixel the 710-twip bar is 47.33 pixels: it gets 47 (705
  // twips), and so on for every length that is not a whole pixel.
  expect_rect(s.rect(ElementId::text_bar_background), 0, 450, 600, 705, "text bar");
  expect_rect(s.rect(ElementId::tekst_bar_text), 105, 600, 405, 510, "text");
  expect_rect(s.rect(ElementId::text_bar_line), 0, 450, 600, 45, "accent line");
  expect_rect(s.rect(ElementId::apaksa), 0, 1155, 600, 300, "track");
  // One fifth of the track, 100 twips taller than it: cut at the window.
  expect_rect(s.rect(ElementId::progress), 0, 1155, 120, 405, "bar");
  EXPECT_EQ(s.window().height, 450 + 705 + 300);
  EXPECT_EQ(s.layout.progress_step, 120);
  EXPECT_EQ(s.element(ElementId::text_bar_line).fill, 255u);
  EXPECT_EQ(s.element(ElementId::progress).fill, 65280u);
  EXPECT_EQ(s.element(ElementId::tekst_bar_text).alignment, Alignment::center);
  expect_rect(s.rect(ElementId::virsma), 0, 0, 600, 1455, "virsma");
}

TEST(LayOutSplash, Positions) {
  // 400 × 300 picture, one text line (455 twips, 30 whole pixels) and a
  // 10-pixel bar: the window is 6000 × 5100 twips on a 19200 × 15360 screen.
  struct Case {
    const char *h, *v;
    double left, top;
  } cases[] = {
      {"\"Center\"", "\"Center\"", 6600, 5130},
      {"\"Right\"", "\"Down\"", 13200, 10260},
      {"\"Right2\"", "\"Down2\"", 12750, 9810},
      {"\"Right2\"", "\"Down3\"", 12750, 9360},
      {"0", "0", 0, 0},
      {"10", "-20", 150, -300},
      {"\"center\"", "\"Centre\"", 0, 0},  // not keywords: numbers, which fail
  };
  for (const Case& c : cases) {
    if (std::string(c.h) == "\"center\"") {
      EXPECT_THROW(laid({{16, c.h}, {18, c.v}}), Failure);
      continue;
    }
    Laid s = laid({{16, c.h}, {18, c.v}});
    EXPECT_EQ(s.window().width, 6000);
    EXPECT_EQ(s.window().height, 4500 + 450 + 150);
    EXPECT_EQ(s.window().left, c.left) << c.h;
    EXPECT_EQ(s.window().top, c.top) << c.v;
  }
}

// On a desktop of several monitors the positions are measured in the
// primary one, from its own top-left corner: here a 1280 × 800 monitor
// right of another, and one above and left of the desktop's origin.
TEST(LayOutSplash, PositionsOnAPrimaryDisplayAwayFromTheOrigin) {
  struct Case {
    ScreenRect display;
    const char *h, *v;
    double left, top;
  } cases[] = {
      {{1280, 0, 1280, 800}, "\"Center\"", "\"Center\"", 19200 + 6600, 3450},
      {{1280, 0, 1280, 800}, "\"Right\"", "\"Down\"", 19200 + 13200, 6900},
      {{1280, 0, 1280, 800}, "\"Right2\"", "\"Down3\"", 19200 + 12750, 6000},
      {{1280, 0, 1280, 800}, "0", "0", 19200, 0},
      {{1280, 0, 1280, 800}, "10", "-20", 19200 + 150, -300},
      {{-1280, -800, 1280, 800}, "\"Center\"", "\"Center\"", -19200 + 6600, -12000 + 3450},
      {{-1280, -800, 1280, 800}, "\"Right\"", "\"Down2\"", -6000, -5100 - 450},
  };
  for (const Case& c : cases) {
    Laid s{layout_of(items_with({{16, c.h}, {18, c.v}}), std::nullopt, 15, c.display)};
    EXPECT_EQ(s.window().left, c.left) << c.display.left << ": " << c.h;
    EXPECT_EQ(s.window().top, c.top) << c.display.left << ": " << c.v;
  }
}

TEST(LayOutSplash, UnstretchedPictureKeepsItsOwnSize) {
  Laid s = laid({{26, "#FALSE#"}}, PixelSize{800, 600});
  expect_rect(s.rect(ElementId::logo), 0, 0, 12000, 9000, "logo");
  EXPECT_EQ(s.window().width, 6000);
  // Before the picture is read, it covers the picture area.
  expect_rect(laid({{26, "#FALSE#"}}).rect(ElementId::logo), 0, 0, 6000, 4500, "logo unread");
  // The bars still lie on the picture area's bottom, covering the picture.
  EXPECT_EQ(s.rect(ElementId::text_bar_background).top, 4500);
}

// Only the Boolean True (or -1) stretches; any other number, or the word
// True as text, is not True.
TEST(LayOutSplash, StretchOnlyForTrue) {
  struct Case {
    const char* value;
    bool stretched;
  } cases[] = {
      {"#TRUE#", true}, {"-1", true},        {"1", false}, {"\"True\"", false},
      {"#FALSE#", false}, {"0", false}, {"", false},
  };
  for (const Case& c : cases) {
    Laid s = laid({{26, c.value}}, PixelSize{800, 600});
    EXPECT_EQ(s.element(ElementId::logo).stretch, c.stretched) << c.value;
    EXPECT_EQ(s.rect(ElementId::logo).width, c.stretched ? 6000 : 12000) << c.value;
  }
}

// The loader is told how much of the picture can be seen: unstretched, the
// window's final width and height; stretched, the size it is shown at.
TEST(StartSequence, PictureLoaderIsToldWhatCanBeSeen) {
  struct Case {
    const char* what;
    std::map<int, std::string> changes;
    PictureBound bound;
  };
  const Case cases[] = {
      // 710 twips of text bar are 47 pixels when laid out; the track 20.
      {"unstretched, both bars",
       {{12, "40"}, {14, "30"}, {26, "#FALSE#"}, {32, "2"}, {40, "20"}},
       {{40, 30 + 47 + 20}, false}},
      {"unstretched, no bars",
       {{12, "40"}, {14, "30"}, {26, "#FALSE#"}, {28, "#FALSE#"}, {38, "#FALSE#"}},
       {{40, 30}, false}},
      {"unstretched, a zero-width window",
       {{12, "0"}, {14, "30"}, {26, "#FALSE#"}, {28, "#FALSE#"}, {38, "#FALSE#"}},
       {{1, 30}, false}},
      {"stretched, both bars", {{12, "40"}, {14, "30"}, {32, "2"}, {40, "20"}}, {{40, 30}, true}},
      // Stretched to nothing, the picture is not scaled but cut at a pixel.
      {"stretched, a zero-width area",
       {{12, "0"}, {14, "30"}, {28, "#FALSE#"}, {38, "#FALSE#"}},
       {{1, 30}, false}},
  };
  for (const Case& c : cases) {
    Started s(c.changes, {20000, 20000});
    ASSERT_FALSE(s.program->failure()) << c.what << ": " << s.program->failure()->message;
    EXPECT_EQ(s.platform.picture_loads.at(0), testing::picture_path);
    ASSERT_TRUE(s.platform.last_bound.has_value()) << c.what;
    EXPECT_EQ(s.platform.last_bound->stretched, c.bound.stretched) << c.what;
    EXPECT_EQ(s.platform.last_bound->size.width, c.bound.size.width) << c.what;
    EXPECT_EQ(s.platform.last_bound->size.height, c.bound.size.height) << c.what;
  }
}

TEST(LayOutSplash, SnapsEveryLengthAtOtherDpi) {
  // 144 DPI: 10 twips a pixel. A 455-twip text bar is 45.5 pixels and gets
  // 46; the later steps build on the 460 the window really has.
  Laid s = laid({{12, "40"}, {14, "30"}, {38, "#FALSE#"}}, PixelSize{40, 30}, 10);
  EXPECT_EQ(s.rect(ElementId::text_bar_background).height, 460);
  EXPECT_EQ(s.window().height, 450 + 460);
  EXPECT_EQ(s.rect(ElementId::tekst_bar_text).height, 260);
  EXPECT_EQ(s.rect(ElementId::logo).width, 600);
}

TEST(LayOutSplash, FailuresNameTheItem) {
  struct Case {
    std::map<int, std::string> changes;
    const char* expected;
  } cases[] = {
      {{{20, "0"}}, "item 20 (duration): 0 cannot be the duration"},
      {{{20, ""}}, "item 20 (duration): (empty) cannot be the duration"},
      {{{12, "wide"}},
       "line 12, item 12 (splash_width): \"wide\" is not a number. Write a number of pixels "
       "from 0 to 32767."},
      {{{36, "\"red\""}}, "item 36 (text_bar_line_color): \"red\" is not a number"},
      {{{42, "#x"}}, "item 42 (progress_color): \"#x\" is not a number"},
      {{{32, "two"}}, "item 32 (text_bar_lines): \"two\" is not a number"},
      {{{14, "-5"}}, "item 14 (splash_height): -5 is negative"},
      {{{12, "100000"}}, "item 12 (splash_width): 100000 is too large"},
      {{{16, "\"right\""}},
       "line 16, item 16 (horizontal_position): \"right\" is not a keyword or a number. Did you "
       "mean \"Right\"? Write \"Center\", \"Right\" or \"Right2\", or a number of pixels."},
  };
  for (const Case& c : cases) {
    try {
      laid(c.changes);
      ADD_FAILURE() << c.expected;
    } catch (const Failure& f) {
      EXPECT_NE(std::string(f.what()).find(c.expected), std::string::npos) << f.what();
    }
  }
  // A bar's items are only used when the bar is shown.
  EXPECT_NO_THROW(laid({{38, "#FALSE#"}, {20, "0"}, {42, "x"}, {28, "#FALSE#"}, {32, "x"}}));
}

TEST(StartSequence, MissingPictureFails) {
  Started s({});
  s.platform.pictures.clear();
  Program again(s.platform);
  EXPECT_FALSE(again.start_with(testing::settings_of(default_items())));
}

}  // namespace
}  // namespace splashlaunch
