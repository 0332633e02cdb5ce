// The rounded rectangle (through SDL's software renderer and SDL2_gfx) and MidRect.
#include "vexilo/draw/draw.h"

#include <gtest/gtest.h>

#include "draw_testing.h"
#include "vexilo/surface/surface.h"

namespace draw = vexilo::draw;
using drawtest::IsColor;
using drawtest::kBlue;
using drawtest::kRed;

namespace {

// Every pixel of the two crossing bands of a region of radius r has the colour's bytes.
testing::AssertionResult BandsFilled(const SDL_Surface* s, const SDL_Rect& rect, int r,
                                     const vexilo::Color& c) {
  for (int y = rect.y; y < rect.y + rect.h; ++y) {
    for (int x = rect.x; x < rect.x + rect.w; ++x) {
      const bool wide = x >= rect.x + r && x < rect.x + rect.w - r;
      const bool tall = y >= rect.y + r && y < rect.y + rect.h - r;
      if ((wide || tall) && !IsColor(s, x, y, c)) {
        return testing::AssertionFailure() << "pixel (" << x << ", " << y << ") not filled";
      }
    }
  }
  return testing::AssertionSuccess();
}

// Nothing at least two pixels away from the rectangle has been touched.
testing::AssertionResult UntouchedAround(const SDL_Surface* s, const SDL_Rect& rect) {
  for (int y = 0; y < s->h; ++y) {
    for (int x = 0; x < s->w; ++x) {
      const bool near =
          x >= rect.x - 2 && x < rect.x + rect.w + 2 && y >= rect.y - 2 && y < rect.y + rect.h + 2;
      if (!near && drawtest::BytesAt(s, x, y) != std::array<uint8_t, 4>{}) {
        return testing::AssertionFailure() << "pixel (" << x << ", " << y << ") written";
      }
    }
  }
  return testing::AssertionSuccess();
}

TEST(DrawAARoundRect, BorderZeroFillsTheRectangleAndLeavesItUnchanged) {
  auto s = vexilo::surface::Surface(40, 30);
  SDL_Rect rect{5, 4, 30, 20};
  draw::AARoundRect(s.get(), rect, kRed, 4, 0, kBlue);
  EXPECT_EQ(rect, (SDL_Rect{5, 4, 30, 20}));
  EXPECT_TRUE(BandsFilled(s.get(), rect, 4, kRed));
  EXPECT_TRUE(UntouchedAround(s.get(), rect));
  // Rounded: the very corner pixels stay clear (or only partly covered), not solid red.
  EXPECT_FALSE(IsColor(s.get(), 5, 4, kRed));
  EXPECT_FALSE(IsColor(s.get(), 34, 23, kRed));
  // Nothing of the inside colour anywhere.
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 40; ++x) ASSERT_FALSE(IsColor(s.get(), x, y, kBlue)) << x << "," << y;
}

TEST(DrawAARoundRect, BorderShrinksTheCallersRectangleAndFillsItWithTheInsideColour) {
  auto s = vexilo::surface::Surface(40, 30);
  SDL_Rect rect{5, 4, 30, 20};
  draw::AARoundRect(s.get(), rect, kRed, 3, 2, kBlue);
  EXPECT_EQ(rect, (SDL_Rect{7, 6, 26, 16}));
  EXPECT_TRUE(BandsFilled(s.get(), rect, 3, kBlue));
  // The two-pixel frame between the outer and the inner rectangle keeps the outer colour.
  for (int y = 4 + 3; y < 4 + 20 - 3; ++y) {
    EXPECT_TRUE(IsColor(s.get(), 5, y, kRed)) << y;
    EXPECT_TRUE(IsColor(s.get(), 6, y, kRed)) << y;
    EXPECT_TRUE(IsColor(s.get(), 33, y, kRed)) << y;
    EXPECT_TRUE(IsColor(s.get(), 34, y, kRed)) << y;
  }
  for (int x = 5 + 3; x < 5 + 30 - 3; ++x) {
    EXPECT_TRUE(IsColor(s.get(), x, 4, kRed)) << x;
    EXPECT_TRUE(IsColor(s.get(), x, 5, kRed)) << x;
    EXPECT_TRUE(IsColor(s.get(), x, 22, kRed)) << x;
    EXPECT_TRUE(IsColor(s.get(), x, 23, kRed)) << x;
  }
  EXPECT_TRUE(UntouchedAround(s.get(), SDL_Rect{5, 4, 30, 20}));
}

TEST(DrawAARoundRect, CornerCirclesSitOnePixelFurtherInOnTheRightAndBelow) {
  // The right and lower centres lie at X + W - r - 2 and Y + H - r - 2, so the shape is not
  // mirror-symmetric: a pixel solid near the left corner is not solid at its mirror image.
  auto s = vexilo::surface::Surface(30, 30);
  SDL_Rect rect{2, 2, 20, 20};
  const int r = 4;
  draw::AARoundRect(s.get(), rect, kRed, r, 0, kBlue);
  const int left = rect.x + 1, right = rect.x + rect.w - 2;
  const int top = rect.y + 1, bottom = rect.y + rect.h - 2;
  const int inY = rect.y + 2, inX = rect.x + 2;
  EXPECT_TRUE(IsColor(s.get(), left, inY, kRed));
  EXPECT_FALSE(IsColor(s.get(), right, inY, kRed));
  EXPECT_TRUE(IsColor(s.get(), inX, top, kRed));
  EXPECT_FALSE(IsColor(s.get(), inX, bottom, kRed));
  // One pixel further in, the right and lower sides match the left and upper ones.
  EXPECT_TRUE(IsColor(s.get(), right - 1, inY, kRed));
  EXPECT_TRUE(IsColor(s.get(), inX, bottom - 1, kRed));
}

struct MidRectCase {
  int64_t x, y, w, h;
  SDL_Rect want;
};

TEST(DrawMidRect, CentresAndLimitsOnlyFromAbove) {
  const MidRectCase cases[] = {
      {160, 100, 41, 20, {140, 90, 41, 20}},  // 41 / 2 truncates to 20
      {400, 10, 10, 10, {320, 5, 10, 10}},    // far right: X is the canvas width
      {2, 3, 10, 10, {-3, -2, 10, 10}},       // not limited from below
      {160, 500, 10, 10, {155, 240, 10, 10}}, {-7, 0, 5, 3, {-9, -1, 5, 3}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(draw::MidRect(c.x, c.y, c.w, c.h, 320, 240), c.want) << c.x << "," << c.y;
  }
}

TEST(DrawUtils, MinMaxAbs) {
  EXPECT_EQ(draw::min(-3, 2), -3);
  EXPECT_EQ(draw::max(-3, 2), 2);
  EXPECT_EQ(draw::abs(-7), 7);
  EXPECT_EQ(draw::abs(7), 7);
}

TEST(DrawUtils, PixelWritesOnlyInsideTheClipRectangle) {
  auto s = vexilo::surface::Surface(4, 3);
  SDL_Rect clip{1, 1, 2, 1};
  SDL_SetClipRect(s.get(), &clip);
  EXPECT_EQ(draw::pixel(s.get(), kRed, 1, 1), 1);
  EXPECT_EQ(draw::pixel(s.get(), kRed, 2, 1), 1);
  EXPECT_EQ(draw::pixel(s.get(), kRed, 3, 1), 0);
  EXPECT_EQ(draw::pixel(s.get(), kRed, 0, 1), 0);
  EXPECT_EQ(draw::pixel(s.get(), kRed, 1, 0), 0);
  EXPECT_EQ(draw::pixel(s.get(), kRed, 1, 2), 0);
  EXPECT_TRUE(drawtest::DrawsPicture(s.get(), {"....", ".##.", "...."}, kRed));
}

}  // namespace
