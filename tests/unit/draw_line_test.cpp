// Lines, polylines and the clipper of the draw module, on small toolkit surfaces.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <random>

#include "draw_testing.h"
#include "vexilo/draw/line.h"
#include "vexilo/surface/surface.h"

namespace draw = vexilo::draw;
using drawtest::DrawsPicture;
using drawtest::kRed;
using drawtest::Picture;
using drawtest::PictureOf;

namespace {

// One table row: the surface size, the arguments for Line, and the two outcomes checked
// separately. The picture needs h strings of w characters.
struct LineCase {
  const char* name;
  int w, h;
  int64_t x1, y1, x2, y2, width;
  // The box Line reports, which may reach outside the surface and need not enclose the drawn
  // pixels.
  SDL_Rect result;
  Picture picture;
};

// GoogleTest finds this overload by argument type and prints the case name instead of the raw
// bytes of the struct.
void PrintTo(const LineCase& c, std::ostream* os) {
  *os << c.name;
}

class DrawLineTable : public testing::TestWithParam<LineCase> {};

TEST_P(DrawLineTable, DrawsExactlyThesePixelsAndReportsTheBox) {
  const LineCase& c = GetParam();
  auto s = vexilo::surface::Surface(c.w, c.h);
  SDL_Rect r = draw::Line(s.get(), kRed, c.x1, c.y1, c.x2, c.y2, c.width);
  // In the table, a line that draws starts its box at the smaller end coordinates, before
  // clipping, and the width extends it only right or down. The width 4 vertical case fills columns
  // 2 to 5, yet its box is x 3, w 4. For the 45 degree case the box width is 3 + 3 = 6. A line
  // that draws nothing reports its first end with zero size.
  EXPECT_EQ(r, c.result);
  EXPECT_TRUE(DrawsPicture(s.get(), c.picture, kRed));
}

// clang-format off
const LineCase kLineCases[] = {
    {"Width0DrawsNothing", 6, 3, 1, 1, 4, 1, 0, {1, 1, 0, 0},
     {"......",
      "......",
      "......"}},
    {"Width1Horizontal", 6, 3, 1, 1, 4, 1, 1, {1, 1, 4, 1},
     {"......",
      ".####.",
      "......"}},
    {"Width2HorizontalAddsTheRowBelow", 10, 13, 0, 10, 9, 10, 2, {0, 10, 10, 2},
     {"..........", "..........", "..........", "..........", "..........",
      "..........", "..........", "..........", "..........", "..........",
      "##########",
      "##########",
      ".........."}},
    {"Width3HorizontalRowsAboveAndBelow", 10, 13, 0, 10, 9, 10, 3, {0, 10, 10, 3},
     {"..........", "..........", "..........", "..........", "..........",
      "..........", "..........", "..........", "..........",
      "##########",
      "##########",
      "##########",
      ".........."}},
    {"Width4VerticalColumnsPlusOneMinusOnePlusTwo", 7, 4, 3, 0, 3, 3, 4, {3, 0, 4, 4},
     {"..####.",
      "..####.",
      "..####.",
      "..####."}},
    {"Width3At45DegreesThickenedInX", 7, 4, 2, 0, 5, 3, 3, {2, 0, 6, 4},
     {".###...",
      "..###..",
      "...###.",
      "....###"}},
    {"SteepWalkCountsPixelsNotDifferences", 4, 10, 0, 0, 3, 9, 1, {0, 0, 4, 10},
     {"#...", "#...", "#...", ".#..", ".#..", "..#.", "..#.", "..#.", "...#", "...#"}},
    {"BothEndsOnOnePixel", 4, 3, 2, 1, 2, 1, 1, {2, 1, 1, 1},
     {"....",
      "..#.",
      "...."}},
    {"WhollyOutside", 5, 3, 6, -4, 20, -1, 3, {6, -4, 0, 0},
     {".....",
      ".....",
      "....."}},
    // Clipped at x = 0 (y + trunc(0.75)) and at x = 9 (y + trunc(-1.2)); the walk then goes
    // from the right end, since the clipper hands the ends back swapped.
    {"ClippedBothEndsTruncating", 10, 4, -5, 0, 15, 3, 1, {-5, 0, 21, 4},
     {"###.......",
      "...###....",
      "......####",
      ".........."}},
    {"ClippedDiagonalBoxIsNotCut", 4, 4, -3, -3, 12, 12, 1, {-3, -3, 16, 16},
     {"#...",
      ".#..",
      "..#.",
      "...#"}},
    // The copy at -1 lies above the surface; the box still says three rows from y = 0.
    {"ThickLineAtTheTopEdge", 5, 3, 0, 0, 4, 0, 3, {0, 0, 5, 3},
     {"#####",
      "#####",
      "....."}},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Line, DrawLineTable, testing::ValuesIn(kLineCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DrawLine, RespectsTheClipRectangle) {
  auto s = vexilo::surface::Surface(6, 4);
  // Allows columns 1 to 3 and rows 1 to 2 only.
  SDL_Rect clip{1, 1, 3, 2};
  SDL_SetClipRect(s.get(), &clip);
  SDL_Rect r = draw::Line(s.get(), kRed, 0, 1, 5, 2, 2);
  // The clip rectangle does not shrink the box: it is |5 - 0| + 1 = 6 wide and |2 - 1| + 2 = 3
  // high.
  EXPECT_EQ(r, (SDL_Rect{0, 1, 6, 3}));
  // The walk and the truncating clipper lose part of the lower copy: that is the shape.
  EXPECT_TRUE(DrawsPicture(s.get(),
                           {"......",  //
                            ".#....",  //
                            ".###..",  //
                            "......"},
                           kRed));
}

// Copies alternate below and above the line. From row 2 of 4, the copy at +2 is already off the
// surface while row 0, at -2, is still to be drawn, so the loop may not stop at the first copy
// that misses.
TEST(DrawLine, AHugeWidthStopsAtTheSurfaceAndFillsIt) {
  // One copy per unit of width would take hours; copies past the clip rectangle draw nothing.
  auto s = vexilo::surface::Surface(5, 4);
  SDL_Rect r = draw::Line(s.get(), kRed, 0, 2, 4, 2, 1'000'000'000'001);
  // r.h is not compared, because a width of this size does not fit the int field of SDL_Rect.
  EXPECT_EQ(r.x, 0);
  EXPECT_EQ(r.y, 2);
  EXPECT_EQ(r.w, 5);
  EXPECT_TRUE(DrawsPicture(s.get(), Picture(4, "#####"), kRed));
}

TEST(DrawLine, AThickLineFarOutsideTheClipTriesOnlyTheCopiesThatReachIt) {
  // Each of these took minutes (or years) when every copy of the width was tried in turn.
  auto s = vexilo::surface::Surface(5, 4);
  // Far below, thickened upwards by 2^62 copies: about 2^31 copies later some reach it.
  SDL_Rect r = draw::Line(s.get(), kRed, -20, INT32_MAX, 1, INT32_MAX, INT64_MAX);
  EXPECT_EQ(r, (SDL_Rect{-20, INT32_MAX, 22, -1}));  // the height wraps in 32 bits
  EXPECT_TRUE(DrawsPicture(s.get(), Picture(4, "##..."), kRed));

  // The whole band misses the clip: nothing is drawn.
  auto t = vexilo::surface::Surface(5, 4);
  const int64_t far = INT64_MAX / 2;
  r = draw::Line(t.get(), kRed, -20, far, 1, far, int64_t{1} << 62);
  EXPECT_EQ(r, (SDL_Rect{-20, static_cast<int>(far), 0, 0}));
  // Beside the surface along the line: no copy can reach it, however many.
  r = draw::Line(t.get(), kRed, 10, -5, 1'000'000'000'000, 7, INT64_MAX);
  EXPECT_EQ(r, (SDL_Rect{10, -5, 0, 0}));
  EXPECT_TRUE(DrawsPicture(t.get(), Picture(4, "....."), kRed));
}

// The plain form of the thick line: base, +1, -1, +2, -2, ... every copy tried in turn.
int64_t everyCopy(SDL_Surface* s, const SDL_Rect& clip, int64_t width, draw::Segment& seg) {
  const size_t axis =
      draw::detail::absDiff(seg[0], seg[2]) > draw::detail::absDiff(seg[1], seg[3]) ? 1 : 0;
  draw::Segment base = seg;
  int64_t drawn = draw::clip_and_draw_line(s, clip, kRed, base);
  draw::Segment range = drawn ? base : draw::Segment{10000, 10000, -10000, -10000};
  auto shifted = [&](int64_t k) {
    draw::Segment copy = seg;
    int64_t a, b;
    if (__builtin_add_overflow(copy[axis], k, &a) || __builtin_add_overflow(copy[axis + 2], k, &b))
      return;
    copy[axis] = a;
    copy[axis + 2] = b;
    if (!draw::clip_and_draw_line(s, clip, kRed, copy)) return;
    drawn = 1;
    range = {std::min(range[0], copy[0]), std::min(range[1], copy[1]), std::max(range[2], copy[2]),
             std::max(range[3], copy[3])};
  };
  for (int64_t loop = 1; loop < width; loop += 2) {
    shifted(loop / 2 + 1);
    if (loop + 1 < width) shifted(-(loop / 2 + 1));
  }
  if (drawn) seg = range;
  return drawn;
}

TEST(DrawLine, TryingOnlyTheCopiesThatCanReachTheClipChangesNothing) {
  // Random segments near the clip and far from it (up to the ends of the integer range, where
  // the clipper's rounding is coarsest), against trying every copy.
  std::mt19937_64 rng(13);
  const SDL_Rect clip{3, 2, 17, 11};
  auto coordinate = [&](int scale) -> int64_t {
    const int64_t span = scale == 0 ? 40 : scale == 1 ? (int64_t{1} << 40) : INT64_MAX / 2;
    return std::uniform_int_distribution<int64_t>(-span, span)(rng);
  };
  for (int i = 0; i < 3000; ++i) {
    const int scale = i % 3;
    draw::Segment seg{coordinate(scale), coordinate(scale), coordinate(scale), coordinate(scale)};
    // Far segments get a second end mirrored through the clip, so that many of them cross it.
    if (scale > 0 && i % 2 == 0) seg = {seg[0], seg[1], 20 - seg[0], 14 - seg[1]};
    // Far away the clipper's pixels stray by up to about a thousand: wide enough to see that.
    const int64_t width = std::uniform_int_distribution<int64_t>(1, scale == 2 ? 3000 : 400)(rng);
    auto fast = vexilo::surface::Surface(24, 16);
    auto plain = vexilo::surface::Surface(24, 16);
    draw::Segment a = seg, b = seg;
    SCOPED_TRACE(testing::Message() << seg[0] << "," << seg[1] << " " << seg[2] << "," << seg[3]
                                    << " width " << width);
    ASSERT_EQ(draw::clip_and_draw_line_width(fast.get(), clip, kRed, width, a),
              everyCopy(plain.get(), clip, width, b));
    ASSERT_EQ(a, b);
    ASSERT_EQ(PictureOf(fast.get()), PictureOf(plain.get()));
  }
}

// The distance between these ends is 2^64 - 1, which int64_t cannot hold, so a plain x2 - x1 would
// overflow. The second line does the same in y and runs backwards. Only the pixels are checked.
TEST(DrawLine, EndsAtTheEdgesOfTheIntegerRangeAreClippedWithoutOverflow) {
  auto s = vexilo::surface::Surface(6, 3);
  draw::Line(s.get(), kRed, INT64_MIN, 1, INT64_MAX, 1, 3);
  EXPECT_TRUE(DrawsPicture(s.get(), Picture(3, "######"), kRed));

  auto v = vexilo::surface::Surface(3, 4);
  draw::Line(v.get(), kRed, 1, INT64_MAX, 1, INT64_MIN, 1);
  EXPECT_TRUE(DrawsPicture(v.get(), Picture(4, ".#."), kRed));
}

// The components go out as raw bytes, cut off after bpp of them, without conversion to the pixel
// format: at two bytes a pixel becomes 0x11, 0x22, not a packed RGB565 value.
TEST(DrawLine, WritesTheColourBytesCutToTheDepth) {
  const vexilo::Color c{0x11, 0x22, 0x33, 0x44};
  for (int bpp = 1; bpp <= 4; ++bpp) {
    SCOPED_TRACE(bpp);
    const Uint32 formats[] = {SDL_PIXELFORMAT_INDEX8, SDL_PIXELFORMAT_RGB565, SDL_PIXELFORMAT_RGB24,
                              SDL_PIXELFORMAT_ABGR8888};
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 4, 1, bpp * 8, formats[bpp - 1]);
    ASSERT_NE(s, nullptr);
    draw::Line(s, c, 1, 0, 2, 0, 1);
    const auto* p = static_cast<const uint8_t*>(s->pixels);
    const uint8_t want[4] = {0x11, 0x22, 0x33, 0x44};
    for (int x = 0; x < 4; ++x) {
      for (int b = 0; b < bpp; ++b) {
        // Pixels 0 and 3 must stay zero, which catches a write wider than one pixel.
        EXPECT_EQ(p[x * bpp + b], (x == 1 || x == 2) ? want[b] : 0) << "x " << x << " byte " << b;
      }
    }
    SDL_FreeSurface(s);
  }
}

TEST(DrawLine, ADepthOutsideOneToFourWritesNothingButStillReports) {
  auto s = vexilo::surface::Surface(5, 3);
  const Uint8 real = s->format->BytesPerPixel;
  // Fakes an unsupported depth on a real surface. The true value has to be back before the picture
  // is read and the surface released, so no check that could leave the test early belongs between
  // here and the restore.
  s->format->BytesPerPixel = 5;
  SDL_Rect r = draw::Line(s.get(), kRed, 0, 1, 4, 1, 1);
  SDL_Rect rs = draw::Lines(s.get(), kRed, false, {{0, 0}, {4, 2}}, 1);
  s->format->BytesPerPixel = real;
  // The boxes are the same as at a supported depth, so a caller cannot tell from them that nothing
  // was drawn.
  EXPECT_EQ(r, (SDL_Rect{0, 1, 5, 1}));
  EXPECT_EQ(rs, (SDL_Rect{0, 0, 5, 3}));
  EXPECT_TRUE(DrawsPicture(s.get(), Picture(3, "....."), kRed));
}

// ---- The clipper on its own.

struct ClipCase {
  // The segment goes in as in; result is 1 when part of it is kept and 0 when it is rejected, and
  // out is what the caller's segment must then hold.
  const char* name;
  draw::Segment in;
  int64_t result;
  draw::Segment out;
};

void PrintTo(const ClipCase& c, std::ostream* os) {
  *os << c.name;
}

class DrawClipTable : public testing::TestWithParam<ClipCase> {};

// clipline changes its argument in place, so the test works on a copy. The bounds 0 and 9 are both
// inside the box.
TEST_P(DrawClipTable, ClipsTo0To9) {
  const ClipCase& c = GetParam();
  draw::Segment seg = c.in;
  EXPECT_EQ(draw::clipline(seg, 0, 0, 9, 9), c.result);
  EXPECT_EQ(seg, c.out);
}

// In LeftThenRightTruncating the left cut gives (0, 0). The slope is then taken again as 3 / 15 =
// 0.2, so the cut at x = 9 gives y = 3 + trunc(-1.2) = 2. The old slope of 0.15 would give 3.
// CornerCutMissesTheBox first moves to (0, -2) and only then proves to lie above the box, so the
// caller's segment may be written only once the line is accepted.
const ClipCase kClipCases[] = {
    {"InsideUntouched", {1, 2, 8, 7}, 1, {1, 2, 8, 7}},
    {"BoundsAreInclusive", {0, 0, 9, 9}, 1, {0, 0, 9, 9}},
    {"RejectedLeftUntouched", {-5, 1, -1, 8}, 0, {-5, 1, -1, 8}},
    {"RejectedBelow", {0, 10, 9, 12}, 0, {0, 10, 9, 12}},
    // The outside end is always end 1, so an inside start comes back second.
    {"InsideStartComesBackSwapped", {2, 2, 20, 2}, 1, {9, 2, 2, 2}},
    {"LeftThenRightTruncating", {-5, 0, 15, 3}, 1, {9, 2, 0, 0}},
    {"BottomVertical", {4, 3, 4, 30}, 1, {4, 9, 4, 3}},
    {"TopTruncatesTowardZero", {0, -3, 5, 4}, 1, {2, 0, 5, 4}},
    {"CornerCutMissesTheBox", {-3, 1, 1, -3}, 0, {-3, 1, 1, -3}},
};

// The names become part of the test names, so they must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Clip, DrawClipTable, testing::ValuesIn(kClipCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DrawClip, OutcodesAndTheirTests) {
  EXPECT_EQ(draw::encode(-1, 5, 0, 0, 9, 9), draw::LEFT_EDGE);
  EXPECT_EQ(draw::encode(10, 5, 0, 0, 9, 9), draw::RIGHT_EDGE);
  // y grows downwards, so a y above the upper bound counts as the bottom edge.
  EXPECT_EQ(draw::encode(5, 10, 0, 0, 9, 9), draw::BOTTOM_EDGE);
  EXPECT_EQ(draw::encode(5, -1, 0, 0, 9, 9), draw::TOP_EDGE);
  EXPECT_EQ(draw::encode(-1, -1, 0, 0, 9, 9), draw::LEFT_EDGE | draw::TOP_EDGE);
  EXPECT_EQ(draw::encode(9, 0, 0, 0, 9, 9), 0);
  EXPECT_TRUE(draw::accept(0, 0));
  EXPECT_FALSE(draw::accept(0, draw::LEFT_EDGE));
  // Two ends that share an outside bit lie beyond the same edge, so no part of the line can be
  // visible. Left and right share none, and such a line may still cross the box.
  EXPECT_TRUE(draw::reject(draw::LEFT_EDGE | draw::TOP_EDGE, draw::TOP_EDGE));
  EXPECT_FALSE(draw::reject(draw::LEFT_EDGE, draw::RIGHT_EDGE));
  EXPECT_TRUE(draw::inside(0));
  EXPECT_FALSE(draw::inside(draw::BOTTOM_EDGE));
}

TEST(DrawClip, ThickLineReturnsTheRangeOfItsCopiesEndByEnd) {
  auto s = vexilo::surface::Surface(10, 10);
  const SDL_Rect clip{0, 0, 10, 10};
  // Right to left: the copies' first ends are the right-hand ones.
  draw::Segment seg{8, 5, 1, 5};
  ASSERT_EQ(draw::clip_and_draw_line_width(s.get(), clip, kRed, 3, seg), 1);
  EXPECT_EQ(seg, (draw::Segment{8, 4, 1, 6}));

  draw::Segment outside{20, 5, 30, 5};
  // With no copy drawn the result is 0 and the segment must stay as it was.
  EXPECT_EQ(draw::clip_and_draw_line_width(s.get(), clip, kRed, 3, outside), 0);
  EXPECT_EQ(outside, (draw::Segment{20, 5, 30, 5}));

  // Only copies draw: the range starts from its placeholder and takes theirs.
  draw::Segment above{0, -1, 9, -1};
  ASSERT_EQ(draw::clip_and_draw_line_width(s.get(), clip, kRed, 2, above), 1);
  EXPECT_EQ(above, (draw::Segment{0, 0, 9, 0}));
}

// ---- Polylines.

TEST(DrawLines, SkipsInvalidPointsAndDrawsNoClosingSegmentForTwoValid) {
  for (bool closed : {false, true}) {
    SCOPED_TRACE(closed);
    auto s = vexilo::surface::Surface(12, 2);
    // A point with one coordinate is invalid. Skipping {5} joins its neighbours, so the line runs
    // from x 0 to 10, 11 pixels, and the result is the same whether closed or not.
    SDL_Rect r = draw::Lines(s.get(), kRed, closed, {{0, 0}, {5}, {10, 0}}, 1);
    EXPECT_EQ(r, (SDL_Rect{0, 0, 11, 1}));
    EXPECT_TRUE(DrawsPicture(s.get(), {"###########.", "............"}, kRed));
  }
}

TEST(DrawLines, ClosesThroughTheFirstPointWithThreeValidPoints) {
  // The trailing {7} is invalid, so the closing segment has to start from (1, 6), the last valid
  // point, and not from the last entry.
  const draw::Points tri{{1, 1}, {6, 1}, {1, 6}, {7}};
  auto open = vexilo::surface::Surface(8, 8);
  auto closed = vexilo::surface::Surface(8, 8);
  SDL_Rect ro = draw::Lines(open.get(), kRed, false, tri, 1);
  SDL_Rect rc = draw::Lines(closed.get(), kRed, true, tri, 1);
  EXPECT_EQ(ro, (SDL_Rect{1, 1, 6, 6}));
  EXPECT_EQ(rc, ro);
  const Picture openPicture{"........",  //
                            ".######.",  //
                            ".....#..",  //
                            "....#...",  //
                            "...#....",  //
                            "..#.....",  //
                            ".#......",  //
                            "........"};
  Picture closedPicture = openPicture;
  // The closing segment is column 1 from row 6 to row 1. Rows 1 and 6 are already set as ends of
  // the other segments, so only rows 2 to 5 are added.
  for (int y = 2; y <= 5; ++y) closedPicture[y][1] = '#';
  EXPECT_TRUE(DrawsPicture(open.get(), openPicture, kRed));
  EXPECT_TRUE(DrawsPicture(closed.get(), closedPicture, kRed));
}

TEST(DrawLines, BoxHoldsTheFirstPointAndTheDrawnCopies) {
  auto s = vexilo::surface::Surface(10, 10);
  // The first point lies off the surface; the rest of the box is what was drawn.
  EXPECT_EQ(draw::Lines(s.get(), kRed, false, {{-5, 2}, {5, 2}}, 1), (SDL_Rect{-5, 2, 11, 1}));
  // Width 3: the copies at y 4 and 6 widen the box.
  EXPECT_EQ(draw::Lines(s.get(), kRed, false, {{0, 5}, {9, 5}}, 3), (SDL_Rect{0, 4, 10, 3}));
  // Nothing drawn: only the first point.
  EXPECT_EQ(draw::Lines(s.get(), kRed, false, {{-3, -3}, {-20, 5}, {-1, -9}}, 1),
            (SDL_Rect{-3, -3, 1, 1}));
}

TEST(DrawLines, Width0ReturnsTheFirstPointAndDrawsNothing) {
  auto s = vexilo::surface::Surface(4, 4);
  // The box has zero size here, while a call with width 1 that draws nothing reports 1 by 1 at the
  // first point.
  EXPECT_EQ(draw::Lines(s.get(), kRed, true, {{2, 3}, {0, 0}, {3, 0}}, 0), (SDL_Rect{2, 3, 0, 0}));
  EXPECT_TRUE(DrawsPicture(s.get(), Picture(4, "...."), kRed));
}

TEST(DrawLinesDeathTest, StopsOnTooFewPointsOrAnInvalidFirstPoint) {
  auto s = vexilo::surface::Surface(4, 4);
  EXPECT_EXIT(draw::Lines(s.get(), kRed, false, {{1, 1}}, 1), testing::ExitedWithCode(2),
              "^draw lines at least contains more than 1 points pair\n$");
  // Width 0 alone would return early without drawing, so this case fixes the order: the number of
  // points is checked first.
  EXPECT_EXIT(draw::Lines(s.get(), kRed, false, {}, 0), testing::ExitedWithCode(2),
              "^draw lines at least contains more than 1 points pair\n$");
  // Two entries pass the count check, and the stop comes from the first point having one
  // coordinate. An invalid point later in the list is skipped instead.
  EXPECT_EXIT(draw::Lines(s.get(), kRed, false, {{1}, {2, 2}}, 1), testing::ExitedWithCode(2),
              "^start points should be more than 1 at least\n$");
}

}  // namespace
