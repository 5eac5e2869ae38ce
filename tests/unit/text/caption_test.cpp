#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "app/failure.h"
#include "text/caption.h"

namespace splashlaunch {
namespace {

constexpr double pt_8_25 = 8.25 * 96 / 72;  // 11 px
constexpr double pt_20 = 20.0 * 96 / 72;

CaptionRequest request(std::string text, double pixel_size, int width, int height,
                       Alignment alignment = Alignment::left, bool bold = false) {
  CaptionRequest r;
  r.text = std::move(text);
  r.face = "Arial";
  r.pixel_size = pixel_size;
  r.bold = bold;
  r.alignment = alignment;
  r.width = r.mask_width = width;
  r.height = r.mask_height = height;
  return r;
}

// The same with only part of the rectangle in the mask.
CaptionRequest part(CaptionRequest r, int left, int top, int width, int height) {
  r.mask_left = left, r.mask_top = top, r.mask_width = width, r.mask_height = height;
  return r;
}

struct Box {
  int left = 0, top = 0, right = -1, bottom = -1;  // inclusive
};

// The ink of each text line: runs of rows with ink, split at empty rows.
std::vector<Box> inked_lines(const CoverageMask& m) {
  std::vector<Box> lines;
  bool in_line = false;
  for (int y = 0; y < m.height; ++y) {
    int left = m.width, right = -1;
    for (int x = 0; x < m.width; ++x) {
      if (m.alpha[static_cast<std::size_t>(y) * m.width + x] == 0) continue;
      left = std::min(left, x);
      right = std::max(right, x);
    }
    if (right < 0) {
      in_line = false;
      continue;
    }
    if (!in_line) lines.push_back({left, y, right, y});
    Box& b = lines.back();
    b.left = std::min(b.left, left), b.right = std::max(b.right, right), b.bottom = y;
    in_line = true;
  }
  return lines;
}

int inked_pixels(const CoverageMask& m) {
  return static_cast<int>(
      std::count_if(m.alpha.begin(), m.alpha.end(), [](auto a) { return a > 0; }));
}

struct Wrapped {
  const char* what;
  CaptionRequest request;
  int lines;  // inked lines expected
};

void PrintTo(const Wrapped& w, std::ostream* os) { *os << w.what; }

class CaptionLines : public testing::TestWithParam<Wrapped> {};

// Every line stays within the rectangle's width, whatever the script.
TEST_P(CaptionLines, BreakWhereTheWidthEnds) {
  const CaptionRequest& r = GetParam().request;
  CoverageMask mask = render_caption(r);
  ASSERT_EQ(mask.width, r.mask_width);
  ASSERT_EQ(mask.height, r.mask_height);
  ASSERT_EQ(mask.alpha.size(), static_cast<std::size_t>(r.mask_width) * r.mask_height);
  std::vector<Box> lines = inked_lines(mask);
  EXPECT_EQ(static_cast<int>(lines.size()), GetParam().lines);
  for (const Box& line : lines) {
    EXPECT_GE(line.left, 0);
    EXPECT_LT(line.right, r.width);
  }
  TextExtent extent = measure_caption(r);
  EXPECT_LE(extent.width, r.width);
  EXPECT_GE(extent.height, lines.empty() ? 0 : lines.back().bottom);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, CaptionLines,
    testing::Values(
        Wrapped{"OneLine", request("Loading, please wait", pt_8_25, 200, 20), 1},
        Wrapped{"AtTheSpace", request("Loading application", pt_8_25, 60, 40), 2},
        Wrapped{"LineBreaks", request("one\ntwo\r\nthree\rfour", pt_8_25, 100, 60), 4},
        Wrapped{"EmptyLinesKeepTheirPlace", request("one\n\nthree", pt_8_25, 100, 60), 2},
        // DrawText breaks a word too long for the line where it no longer fits.
        Wrapped{"WordWiderThanTheLine", request("Supercalifragilistic", pt_8_25, 40, 80), 3},
        Wrapped{"Bold", request("Bold words wrap here", pt_20, 130, 100, Alignment::left, true), 3},
        Wrapped{"GreekAndCyrillic", request("Привет, мир! Γειά σου", pt_8_25, 200, 20), 1},
        // No spaces: between the ideographs, never before the full stop.
        Wrapped{"Japanese",
                request("\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\xE3\x81\xAE\xE3\x83\x86\xE3\x82\xAD"
                        "\xE3\x82\xB9\xE3\x83\x88\xE3\x80\x82",
                        pt_8_25, 40, 80),
                3},
        Wrapped{"ArabicAtTheSpace",
                request("\xD9\x85\xD8\xB1\xD8\xAD\xD8\xA8\xD8\xA7 \xD8\xA8\xD8\xA7\xD9\x84\xD8\xB9"
                        "\xD8\xA7\xD9\x84\xD9\x85",
                        pt_8_25, 50, 40, Alignment::right),
                2},
        Wrapped{"BlockCharacters", request("\xE2\x96\x88\xE2\x96\x80\xE2\x96\x84", pt_8_25, 50, 20),
                1},
        // Flags and U+FFFF, which the line breaker cannot take as they are.
        Wrapped{
            "FlagsAndNoncharacters",
            request("Salut \xF0\x9F\x87\xAB\xF0\x9F\x87\xB7 \xEF\xBF\xBF fin", pt_8_25, 200, 20),
            1},
        Wrapped{"CutAtTheBottom", request("first line\nsecond line", pt_20, 150, 40), 2}),
    [](const testing::TestParamInfo<Wrapped>& info) { return std::string(info.param.what); });

TEST(Caption, AlignsEachLine) {
  struct Case {
    Alignment alignment;
    int left, right;  // where the ink may start and end, within a pixel or two
  };
  // "Centred" is about 40 pixels wide at 11 px.
  CoverageMask left = render_caption(request("Centred", pt_8_25, 120, 20));
  Box ink = inked_lines(left).at(0);
  int width = ink.right - ink.left;
  for (Case c : {Case{Alignment::left, 0, width}, Case{Alignment::right, 119 - width, 119},
                 Case{Alignment::center, (119 - width) / 2, (119 + width) / 2}}) {
    Box line = inked_lines(render_caption(request("Centred", pt_8_25, 120, 20, c.alignment))).at(0);
    EXPECT_NEAR(line.left, c.left, 2);
    EXPECT_NEAR(line.right, c.right, 2);
  }
  // A space the line is broken at takes no room at its end.
  Box first =
      inked_lines(render_caption(request("aaaa bbbb", pt_8_25, 30, 40, Alignment::right))).at(0);
  EXPECT_GE(first.right, 27);
}

TEST(Caption, RightToLeftWordsReadFromTheRight) {
  // Alef then bet, shown right to left: bet comes first from the left, so
  // the caption starts with bet's pixels.
  CoverageMask both = render_caption(request("\xD7\x90\xD7\x91", pt_20, 100, 40));
  CoverageMask bet = render_caption(request("\xD7\x91", pt_20, 100, 40));
  TextExtent bet_size = measure_caption(request("\xD7\x91", pt_20, 100, 40));
  ASSERT_GT(bet_size.width, 0);
  ASSERT_GT(inked_pixels(bet), 0);
  for (int y = 0; y < 40; ++y) {
    for (int x = 0; x < bet_size.width; ++x) {
      std::size_t i = static_cast<std::size_t>(y) * 100 + x;
      ASSERT_EQ(both.alpha[i], bet.alpha[i]) << x << "," << y;
    }
  }
}

TEST(Caption, MnemonicsUnderlineOrShowTheAmpersand) {
  CoverageMask without = render_caption(request("File", pt_20, 100, 40));
  CoverageMask with = render_caption(request("&File", pt_20, 100, 40));
  // The same glyphs, and a line under the F below them.
  Box glyphs = inked_lines(without).at(0);
  for (int y = 0; y <= glyphs.bottom; ++y) {
    for (int x = 0; x < 100; ++x) {
      std::size_t i = static_cast<std::size_t>(y) * 100 + x;
      EXPECT_EQ(with.alpha[i] > 0, without.alpha[i] > 0) << x << "," << y;
    }
  }
  EXPECT_GT(inked_pixels(with), inked_pixels(without));
  EXPECT_GT(inked_lines(with).back().bottom, glyphs.bottom);

  // "&&" is one ampersand; without mnemonics every one shows as it is.
  CaptionRequest as_it_is = request("a&b", pt_20, 100, 40);
  as_it_is.mnemonics = false;
  EXPECT_EQ(render_caption(request("a&&b", pt_20, 100, 40)).alpha, render_caption(as_it_is).alpha);
  EXPECT_NE(render_caption(request("a&b", pt_20, 100, 40)).alpha, render_caption(as_it_is).alpha);
}

TEST(Caption, PartOfTheRectangleIsThatPartOfTheWhole) {
  CaptionRequest whole =
      request("&Several lines of text\nto show", pt_20, 120, 100, Alignment::right);
  CoverageMask all = render_caption(whole);
  CoverageMask some = render_caption(part(whole, 30, 20, 70, 60));
  ASSERT_EQ(some.width, 70);
  ASSERT_EQ(some.height, 60);
  for (int y = 0; y < 60; ++y) {
    for (int x = 0; x < 70; ++x) {
      ASSERT_EQ(some.alpha[static_cast<std::size_t>(y) * 70 + x],
                all.alpha[static_cast<std::size_t>(y + 20) * 120 + x + 30])
          << x << "," << y;
    }
  }
  EXPECT_GT(inked_pixels(some), 0);
}

TEST(Caption, TextThatIsNotUtf8IsStillDrawn) {
  for (const char* text : {"ab\xC3", "\xC0\xAF", "a\tb", "e\xCC\x81"}) {
    SCOPED_TRACE(text);
    EXPECT_GT(inked_pixels(render_caption(request(text, pt_8_25, 100, 20))), 0);
  }
}

TEST(CaptionLimits, EmptyOrDegenerateRectanglesGiveEmptyMasks) {
  struct Case {
    std::string text;
    int width, height;            // the rectangle's
    int mask_width, mask_height;  // the mask's
    int expected_width, expected_height;
  } cases[] = {{"", 50, 10, 50, 10, 50, 10},     {"text", 0, 10, 0, 10, 0, 10},
               {"text", -5, 10, -5, 10, 0, 10},  {"text", 10, -1, 10, -1, 10, 0},
               {"\n\n", 20, 30, 20, 30, 20, 30}, {"text", 0, 10, 8, 10, 8, 10},
               {"text", 50, 20, 0, 20, 0, 20}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text + " " + std::to_string(c.width) + "x" + std::to_string(c.height));
    CaptionRequest r = request(c.text, pt_8_25, c.width, c.height);
    r.mask_width = c.mask_width, r.mask_height = c.mask_height;
    CoverageMask out = render_caption(r);
    EXPECT_EQ(out.width, c.expected_width);
    EXPECT_EQ(out.height, c.expected_height);
    ASSERT_EQ(out.alpha.size(), static_cast<std::size_t>(out.width) * out.height);
    EXPECT_EQ(inked_pixels(out), 0);
  }
}

TEST(CaptionLimits, AbsurdSizes) {
  // A font larger than any screen, or of no size, draws nothing.
  EXPECT_EQ(inked_pixels(render_caption(request("text", 1e9, 100, 20))), 0);
  EXPECT_EQ(inked_pixels(render_caption(request("text", 0, 100, 20))), 0);
  // A mask larger than several screens is refused...
  EXPECT_THROW(render_caption(request("text", pt_8_25, 1 << 30, 1 << 30)), Failure);
  // ...but a vast rectangle is fine as long as the mask is not.
  EXPECT_GT(
      inked_pixels(render_caption(part(request("text", pt_8_25, 1 << 30, 1 << 30), 0, 0, 40, 20))),
      0);
}

}  // namespace
}  // namespace splashlaunch
