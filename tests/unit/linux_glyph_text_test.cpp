/*
 * Checks the light caption renderer against Pango's output, treated as the reference. Each caption
 * is rendered to a coverage mask by both, the masks are reduced to one ink box per text line, and
 * the boxes are compared edge by edge. Texts the light renderer declines by returning false must
 * still come out with ink through render_caption. The remaining tests cover the limits: empty,
 * negative and huge rectangles, and font sizes it refuses.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "platform/linux/caption_mask.h"
#include "platform/linux/glyph_text.h"

namespace splashlaunch {
namespace {

// Points become pixels at 96 DPI, so 20 points are about 26.67 pixels, a size that is not whole.
constexpr double pt_8_25 = 8.25 * 96 / 72;  // 11 px
constexpr double pt_20 = 20.0 * 96 / 72;

// The mask gets the size of the whole rectangle; part() narrows it afterwards.
CaptionRequest request(std::string text, double pixel_size, int width, int height,
                       Alignment alignment = Alignment::left, bool bold = false) {
  CaptionRequest r;
  r.text = std::move(text);
  r.face = "Liberation Sans";
  r.pixel_size = pixel_size;
  r.bold = bold;
  r.alignment = alignment;
  r.width = r.mask_width = width;
  r.height = r.mask_height = height;
  return r;
}

// The same with only part of the rectangle in the mask.
CaptionRequest part(CaptionRequest r, int left, int top, int width, int height) {
  // Only the mask fields change. Width and height stay those of the full rectangle, which both
  // renderers still receive for placing the text.
  r.mask_left = left, r.mask_top = top, r.mask_width = width, r.mask_height = height;
  return r;
}

struct Box {
  // The default is an empty box: with inclusive edges, right and bottom lie one before left and
  // top.
  int left = 0, top = 0, right = -1, bottom = -1;  // inclusive
};

// The ink of each text line: runs of rows with ink, split at empty rows.
std::vector<Box> inked_lines(const CoverageMask& m) {
  std::vector<Box> lines;
  bool in_line = false;
  for (int y = 0; y < m.height; ++y) {
    // Starting values that no inked pixel can leave in place: right stays -1 only when the row has
    // no ink.
    int left = m.width, right = -1;
    for (int x = 0; x < m.width; ++x) {
      // Widening y first makes the whole index std::size_t arithmetic, so a large mask cannot
      // overflow int. Even the faintest coverage counts as ink.
      if (m.alpha[static_cast<std::size_t>(y) * m.width + x] == 0) continue;
      left = std::min(left, x);
      right = std::max(right, x);
    }
    // One empty row ends a line. Ink in rows 2 to 4 and 7 to 9 gives two boxes, with tops 2 and 7
    // and bottoms 4 and 9; lines whose ink touches would merge into one.
    if (right < 0) {
      in_line = false;
      continue;
    }
    // After this, lines is never empty, so back() below is valid: either a box was just added or
    // in_line says one is open.
    if (!in_line) lines.push_back({left, y, right, y});
    Box& b = lines.back();
    b.left = std::min(b.left, left), b.right = std::max(b.right, right), b.bottom = y;
    in_line = true;
  }
  return lines;
}

struct Drawn {
  const char* what;
  CaptionRequest request;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the case's name instead
// of the struct's raw bytes.
void PrintTo(const Drawn& d, std::ostream* os) { *os << d.what; }

class LightCaption : public testing::TestWithParam<Drawn> {};

TEST_P(LightCaption, InksWherePangoDoes) {
  const CaptionRequest& r = GetParam().request;
  CoverageMask light;
  ASSERT_TRUE(render_caption_light(r, light));
  ASSERT_EQ(light.width, r.mask_width);
  ASSERT_EQ(light.height, r.mask_height);
  ASSERT_EQ(light.alpha.size(), static_cast<std::size_t>(r.mask_width) * r.mask_height);
  CoverageMask pango = render_caption_pango(r);

  std::vector<Box> ours = inked_lines(light), theirs = inked_lines(pango);
  // Without this, two blank masks would agree and the case would pass having compared nothing.
  ASSERT_FALSE(theirs.empty());
  // Must stop the test on a mismatch, since the loop indexes both vectors with the same i.
  ASSERT_EQ(ours.size(), theirs.size());
  for (std::size_t i = 0; i < ours.size(); ++i) {
    SCOPED_TRACE("line " + std::to_string(i));
    // Each edge may differ by one pixel, so the two renderers need not agree on faint edge pixels.
    EXPECT_NEAR(ours[i].left, theirs[i].left, 1);
    EXPECT_NEAR(ours[i].right, theirs[i].right, 1);
    EXPECT_NEAR(ours[i].top, theirs[i].top, 1);
    EXPECT_NEAR(ours[i].bottom, theirs[i].bottom, 1);
  }
}

// The last argument turns each case's what into part of the test name, so these must be unique and
// hold only letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Captions, LightCaption,
    testing::Values(
        Drawn{"OneLine", request("Loading, please wait", pt_8_25, 200, 20)},
        Drawn{"TwoWordsWrapped", request("Loading application", pt_8_25, 60, 40)},
        Drawn{"LineBreaks", request("one\ntwo\r\nthree\rfour", pt_8_25, 100, 60)},
        Drawn{"Centred", request("Centred text", pt_8_25, 101, 20, Alignment::center)},
        Drawn{"Right", request("To the right\nand AV", pt_8_25, 120, 40, Alignment::right)},
        Drawn{"Bold", request("Bold words wrap here", pt_20, 130, 100, Alignment::left, true)},
        Drawn{"Mnemonic", request("&File and A&V", pt_20, 200, 40)},
        Drawn{"WiderThanTheRectangle",
              request("a Supercalifragilistic b", pt_8_25, 40, 60, Alignment::center)},
        Drawn{"HyphenAndSlash", request("well-known and/or", pt_8_25, 40, 60)},
        Drawn{"CutAtTheBottom", request("first line\nsecond line", pt_20, 150, 40)},
        Drawn{"LargeMultiline", request("The quick brown fox jumps over the lazy dog", pt_20, 180,
                                        120, Alignment::center)},
        Drawn{"GreekAndCyrillic", request("Привет, мир! Γειά σου", pt_8_25, 200, 20)},
        Drawn{"PartOfTheRectangle",
              part(request("&Several lines of text\nto show", pt_20, 120, 100, Alignment::right),
                   30, 20, 70, 60)}),
    [](const testing::TestParamInfo<Drawn>& info) { return std::string(info.param.what); });

struct Declined {
  const char* what;
  const char* text;
  // False for byte sequences that are not valid UTF-8; the test then checks only that they are
  // declined.
  bool utf8 = true;
};

void PrintTo(const Declined& d, std::ostream* os) { *os << d.what; }

class DeclinedCaption : public testing::TestWithParam<Declined> {};

TEST_P(DeclinedCaption, IsLeftToPango) {
  CaptionRequest r = request(GetParam().text, pt_8_25, 100, 20);
  CoverageMask out;
  EXPECT_FALSE(render_caption_light(r, out));
  // ...which draws it: the caption is not lost. (Text that is not UTF-8
  // never reaches a caption; the settings reader converts or refuses it.)
  if (GetParam().utf8) {
    // Calls render_caption, not render_caption_pango, so the choice between the renderers is
    // tested too.
    CoverageMask drawn = render_caption(r);
    EXPECT_TRUE(std::any_of(drawn.alpha.begin(), drawn.alpha.end(), [](auto a) { return a > 0; }));
  }
}

// The joiner's literal is split before "b" because a hex escape takes every hex digit that
// follows, and b is one.
INSTANTIATE_TEST_SUITE_P(
    Texts, DeclinedCaption,
    testing::Values(Declined{"Tab", "a\tb"}, Declined{"Hebrew", "\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D"},
                    Declined{"Arabic", "\xD8\xB3\xD9\x84\xD8\xA7\xD9\x85"},
                    Declined{"CombiningAccent", "e\xCC\x81"}, Declined{"BidiMark", "a\xE2\x80\x8F"},
                    Declined{"ZeroWidthJoiner",
                             "a\xE2\x80\x8D"
                             "b"},
                    Declined{"NotInTheFont", "\xE4\xB8\x80"}, Declined{"InvalidUtf8", "ab\xC3", false},
                    Declined{"Overlong", "\xC0\xAF", false}),
    [](const testing::TestParamInfo<Declined>& info) { return std::string(info.param.what); });

// Negative sizes count as zero, and the result has the mask's size, not the rectangle's: a
// rectangle 0 wide with an 8 by 10 mask gives 80 zero bytes. These calls return true, so an empty
// result is not a refusal.
TEST(LightCaptionLimits, EmptyOrDegenerateRectanglesGiveEmptyMasks) {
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
    CoverageMask out;
    CaptionRequest r = request(c.text, pt_8_25, c.width, c.height);
    // Replaces the mask size that request() copied from the rectangle, since some cases make the
    // two differ.
    r.mask_width = c.mask_width, r.mask_height = c.mask_height;
    ASSERT_TRUE(render_caption_light(r, out));
    EXPECT_EQ(out.width, c.expected_width);
    EXPECT_EQ(out.height, c.expected_height);
    ASSERT_EQ(out.alpha.size(), static_cast<std::size_t>(out.width) * out.height);
    EXPECT_TRUE(std::all_of(out.alpha.begin(), out.alpha.end(), [](auto a) { return a == 0; }));
  }
}

TEST(LightCaptionLimits, AbsurdSizesAreDeclined) {
  CoverageMask out;
  EXPECT_FALSE(render_caption_light(request("text", 1e9, 100, 20), out));
  EXPECT_FALSE(render_caption_light(request("text", 0, 100, 20), out));
  // The mask here would need 2^60 bytes, while the 40 by 20 part of the same rectangle below needs
  // 800.
  EXPECT_FALSE(render_caption_light(request("text", pt_8_25, 1 << 30, 1 << 30), out));
  // A vast rectangle is fine as long as the mask is not.
  EXPECT_TRUE(
      render_caption_light(part(request("text", pt_8_25, 1 << 30, 1 << 30), 0, 0, 40, 20), out));
}

}  // namespace
}  // namespace splashlaunch
