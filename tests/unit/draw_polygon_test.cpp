// Filled and outlined polygons and rectangles of the draw module, with the fill's diagnostic
// lines.
#include <gtest/gtest.h>

#include <limits>

#include <string>

#include "draw_testing.h"
#include "vexilo/draw/polygon.h"
#include "vexilo/draw/rect.h"
#include "vexilo/log/log.h"
#include "vexilo/surface/surface.h"

namespace draw = vexilo::draw;
using drawtest::DrawsPicture;
using drawtest::kRed;
using drawtest::Picture;

namespace {

// The "ints : " lines for rows of the given crossing counts.
std::string CrossingLines(std::initializer_list<int> rows) {
  std::string out;
  for (int count : rows) {
    for (int i = 0; i < count; ++i) out += "ints :  " + std::to_string(i) + "\n";
  }
  return out;
}

struct FillCase {
  const char* name;
  int w, h;
  draw::Points points;
  SDL_Rect result;
  Picture picture;
  std::string diagnostics;
};

void PrintTo(const FillCase& c, std::ostream* os) {
  *os << c.name;
}

class DrawFillTable : public testing::TestWithParam<FillCase> {};

TEST_P(DrawFillTable, FillsThesePixelsReportsTheBoxAndOneLinePerCrossing) {
  const FillCase& c = GetParam();
  auto s = vexilo::surface::Surface(c.w, c.h);
  testing::internal::CaptureStdout();
  SDL_Rect r = draw::Polygon(s.get(), kRed, c.points, 0);
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(r, c.result);
  EXPECT_TRUE(DrawsPicture(s.get(), c.picture, kRed));
  EXPECT_EQ(out, c.diagnostics);
}

// clang-format off
const FillCase kFillCases[] = {
    {"Triangle", 6, 6, {{0, 0}, {4, 0}, {0, 4}}, {0, 0, 5, 5},
     {"#####.",
      "####..",
      "###...",
      "##....",
      "#.....",
      "......"},
     CrossingLines({2, 2, 2, 2})},
    // Every point on one row: one span from the smallest to the largest x, no crossings.
    {"OneRow", 9, 3, {{2, 1}, {7, 1}, {5, 1}, {3, 1, 99}}, {2, 1, 6, 1},
     {".........",
      "..######.",
      "........."},
     ""},
    // Two per row but the last, which is closed without a line.
    {"RectangleCrossings", 6, 5, {{1, 1}, {4, 1}, {4, 3}, {1, 3}}, {1, 1, 4, 3},
     {"......",
      ".####.",
      ".####.",
      ".####.",
      "......"},
     CrossingLines({2, 2})},
    // A U: four crossings on the rows of the two arms.
    {"ConcaveFourCrossings", 8, 5, {{0, 0}, {2, 0}, {2, 2}, {5, 2}, {5, 0}, {7, 0}, {7, 4}, {0, 4}},
     {0, 0, 8, 5},
     {"###..###",
      "###..###",
      "########",
      "########",
      "########"},
     CrossingLines({4, 4, 2, 2})},
    // Past the right edge: drawn up to x = 9, reported up to x = 10.
    {"RightEdgeReportsOneWider", 10, 4, {{5, 1}, {20, 1}, {20, 2}, {5, 2}}, {5, 1, 6, 2},
     {"..........",
      ".....#####",
      ".....#####",
      ".........."},
     CrossingLines({2})},
    // Rows above the surface still report their crossings; left of it nothing is drawn.
    {"ClippedAboveAndLeft", 4, 3, {{-3, -2}, {2, -2}, {2, 1}, {-3, 1}}, {0, 0, 3, 2},
     {"###.",
      "###.",
      "...."},
     CrossingLines({2, 2, 2})},
    // Edge products beyond 32 bits (and below, beyond 64) still give the exact truncated
    // crossings.
    {"WideEdgesOver32Bits", 8, 6, {{-3'000'000'000, 0}, {3'000'000'000, 4}, {5, 4}}, {0, 0, 9, 5},
     {"........",
      "........",
      "#.......",
      "########",
      ".....###",
      "........"},
     CrossingLines({2, 2, 2, 2})},
    {"FarPointsKeepExactCrossings", 8, 6,
     {{-4'000'000'000'000'000'000, 0}, {4'000'000'000'000'000'000, 4}, {5, 4}}, {0, 0, 9, 5},
     {"........",
      "........",
      "#.......",
      "########",
      ".....###",
      "........"},
     CrossingLines({2, 2, 2, 2})},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Polygon, DrawFillTable, testing::ValuesIn(kFillCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DrawPolygon, RespectsTheClipRectangleAndLimitsTheBoxToIt) {
  auto s = vexilo::surface::Surface(6, 5);
  SDL_Rect clip{1, 1, 3, 3};
  SDL_SetClipRect(s.get(), &clip);
  testing::internal::CaptureStdout();
  SDL_Rect r = draw::Polygon(s.get(), kRed, {{0, 0}, {5, 0}, {5, 4}, {0, 4}}, 0);
  testing::internal::GetCapturedStdout();
  // Right and bottom stop at clip.X + W = 4 and clip.Y + H = 4.
  EXPECT_EQ(r, (SDL_Rect{1, 1, 4, 4}));
  EXPECT_TRUE(DrawsPicture(s.get(), {"......", ".###..", ".###..", ".###..", "......"}, kRed));
}

// Found by fuzzing: a point 2^31 rows away made the fill walk every row, for minutes, also
// when no line is written. Without the lines only the visible rows are walked, with the same
// pixels as the walk of every row.
TEST(DrawPolygon, WithoutLinesOnlyTheVisibleRowsAreWalked) {
  const struct {
    const char* name;
    draw::Points points;
    SDL_Rect clip;
    bool walkable;  // few enough rows to walk them all with the lines shown
  } cases[] = {
      {"the fuzzer's",
       {{23, 2147483645}, {-40, -40}, {-40, -40}, {-40, -40}},
       {19, 1, 5, 5},
       false},
      {"far above and below",
       {{3, -(int64_t{1} << 40)}, {9, int64_t{1} << 40}, {-2, 7}},
       {0, 0, 8, 6},
       false},
      {"within reach", {{3, -3000}, {9, 4000}, {-2, 7}}, {0, 1, 8, 4}, true},
      {"near the ends of the range",
       {{3, std::numeric_limits<int64_t>::min() + 2},
        {9, std::numeric_limits<int64_t>::max() - 2},
        {-2, 7}},
       {0, 0, 8, 6},
       false},
      {"wide near the ends of the range",
       {{std::numeric_limits<int64_t>::min() + 2, -3},
        {std::numeric_limits<int64_t>::max() - 2, 2},
        {4, 9}},
       {0, 0, 8, 6},
       false},
      {"a rectangle near the ends of the range",
       {{-(int64_t{1} << 62), -(int64_t{1} << 62)},
        {int64_t{1} << 62, -(int64_t{1} << 62)},
        {int64_t{1} << 62, int64_t{1} << 62},
        {-(int64_t{1} << 62), int64_t{1} << 62}},
       {0, 0, 8, 6},
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto quiet = vexilo::surface::Surface(8, 6);
    SDL_SetClipRect(quiet.get(), &c.clip);
    vexilo::log::SetDiagnostics(false);
    const SDL_Rect r = draw::Polygon(quiet.get(), kRed, c.points, 0);
    vexilo::log::SetDiagnostics(true);
    if (c.walkable) {
      auto walked = vexilo::surface::Surface(8, 6);
      SDL_SetClipRect(walked.get(), &c.clip);
      testing::internal::CaptureStdout();
      const SDL_Rect all = draw::Polygon(walked.get(), kRed, c.points, 0);
      testing::internal::GetCapturedStdout();
      EXPECT_EQ(r, all);
      const drawtest::Picture want = drawtest::PictureOf(walked.get());
      EXPECT_NE(drawtest::Show(want).find('#'), std::string::npos);
      EXPECT_TRUE(DrawsPicture(quiet.get(), want, kRed));
    }
  }
}

TEST(DrawPolygon, PositiveWidthDrawsTheClosedOutline) {
  auto s = vexilo::surface::Surface(6, 5);
  SDL_Rect r = draw::Polygon(s.get(), kRed, {{0, 0}, {4, 0}, {4, 3}, {0, 3}}, 1);
  EXPECT_EQ(r, (SDL_Rect{0, 0, 5, 4}));
  EXPECT_TRUE(DrawsPicture(s.get(), {"#####.", "#...#.", "#...#.", "#####.", "......"}, kRed));
  // Two points are enough on this path: one segment, nothing to close.
  auto t = vexilo::surface::Surface(4, 2);
  EXPECT_EQ(draw::Polygon(t.get(), kRed, {{0, 1}, {3, 1}}, 1), (SDL_Rect{0, 1, 4, 1}));
  EXPECT_TRUE(DrawsPicture(t.get(), {"....", "####"}, kRed));
}

TEST(DrawPolygonDeathTest, StopsOnBadPointListsAndDepths) {
  auto s = vexilo::surface::Surface(4, 4);
  EXPECT_EXIT(draw::Polygon(s.get(), kRed, {{0, 0}, {3, 3}}, 0), testing::ExitedWithCode(2),
              "^points argument must contain more than 2 points\n$");
  EXPECT_EXIT(draw::Polygon(s.get(), kRed, {{0}, {3, 3}, {0, 3}}, 0), testing::ExitedWithCode(2),
              "^points should be a pair of coordinators\n$");
  EXPECT_EXIT(draw::Polygon(s.get(), kRed, {{0, 0}, {3, 3}, {0}}, 0), testing::ExitedWithCode(2),
              "^points should be a pair of coordinators\n$");
  EXPECT_EXIT(draw::Polygon(s.get(), kRed, {{0, 0}}, 1), testing::ExitedWithCode(2),
              "^draw lines at least contains more than 1 points pair\n$");
  EXPECT_EXIT(
      {
        s->format->BytesPerPixel = 5;
        draw::Polygon(s.get(), kRed, {{0, 0}, {3, 3}, {0, 3}}, 0);
      },
      testing::ExitedWithCode(2), "^unsupport bit depth for line draw\n$");
  EXPECT_EXIT(
      {
        s->format->BytesPerPixel = 5;
        draw::Rect(s.get(), kRed, SDL_Rect{0, 0, 2, 2}, 0);
      },
      testing::ExitedWithCode(2), "^unsupport bit depth for line draw\n$");
}

TEST(DrawPolygon, DrawhorzlineclipCutsToTheClipRectangle) {
  auto s = vexilo::surface::Surface(6, 3);
  SDL_Rect clip{1, 0, 4, 2};
  SDL_SetClipRect(s.get(), &clip);
  draw::drawhorzlineclip(s.get(), kRed, 7, 0, -3);  // reversed ends, both outside
  draw::drawhorzlineclip(s.get(), kRed, 4, 1, 9);   // one pixel left after the cut
  draw::drawhorzlineclip(s.get(), kRed, 0, 2, 5);   // row outside the clip rectangle
  draw::drawhorzlineclip(s.get(), kRed, 5, 1, 8);   // wholly right of it
  EXPECT_TRUE(DrawsPicture(s.get(), {".####.", "....#.", "......"}, kRed));
}

// ---- Rectangles.

TEST(DrawRect, FilledCoversExactlyItsPixels) {
  auto s = vexilo::surface::Surface(8, 10);
  testing::internal::CaptureStdout();
  draw::Rect(s.get(), kRed, SDL_Rect{2, 3, 4, 5}, 0);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), CrossingLines({2, 2, 2, 2}));
  EXPECT_TRUE(DrawsPicture(s.get(),
                           {"........",  //
                            "........",  //
                            "........",  //
                            "..####..",  //
                            "..####..",  //
                            "..####..",  //
                            "..####..",  //
                            "..####..",  //
                            "........",  //
                            "........"},
                           kRed));
}

TEST(DrawRect, OutlinedDrawsOnlyTheBorder) {
  auto s = vexilo::surface::Surface(8, 10);
  draw::Rect(s.get(), kRed, SDL_Rect{2, 3, 4, 5}, 1);
  EXPECT_TRUE(DrawsPicture(s.get(),
                           {"........",  //
                            "........",  //
                            "........",  //
                            "..####..",  //
                            "..#..#..",  //
                            "..#..#..",  //
                            "..#..#..",  //
                            "..####..",  //
                            "........",  //
                            "........"},
                           kRed));
}

TEST(DrawRect, ThickOutlineAddsPlusOneThenMinusOne) {
  auto s = vexilo::surface::Surface(10, 10);
  draw::Rect(s.get(), kRed, SDL_Rect{2, 2, 6, 6}, 2);
  // Each side gets its copy on the + side: below the top and bottom, right of the sides.
  EXPECT_TRUE(DrawsPicture(s.get(),
                           {"..........",  //
                            "..........",  //
                            "..#######.",  //
                            "..#######.",  //
                            "..##...##.",  //
                            "..##...##.",  //
                            "..##...##.",  //
                            "..#######.",  //
                            "..######..",  //
                            ".........."},
                           kRed));
}

TEST(DrawRect, OnePixelWideOrHighIsItsOwnLine) {
  auto s = vexilo::surface::Surface(5, 4);
  testing::internal::CaptureStdout();
  draw::Rect(s.get(), kRed, SDL_Rect{1, 0, 1, 3}, 0);
  draw::Rect(s.get(), kRed, SDL_Rect{2, 3, 3, 1}, 0);
  testing::internal::GetCapturedStdout();
  EXPECT_TRUE(DrawsPicture(s.get(), {".#...", ".#...", ".#...", "..###"}, kRed));
}

TEST(DrawRect, WithoutAreaDrawsNothing) {
  // The corners of a zero or negative size would cross over and paint outside the rectangle.
  for (SDL_Rect r : {SDL_Rect{2, 1, 0, 3}, SDL_Rect{2, 1, 3, 0}, SDL_Rect{3, 1, -2, 2}}) {
    for (int64_t width : {0, 1}) {
      auto s = vexilo::surface::Surface(6, 5);
      testing::internal::CaptureStdout();
      draw::Rect(s.get(), kRed, r, width);
      EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
      EXPECT_TRUE(DrawsPicture(s.get(), Picture(5, "......"), kRed)) << r << " width " << width;
    }
  }
}

}  // namespace
