// Colour conversions and rectangle inflation: pure value operations, checked case by case.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <ostream>

#include "vexilo/color/color.h"
#include "vexilo/rect/rect.h"

namespace {

using vexilo::Color;

// One input colour with the value each of the four conversions must give. The hex value puts alpha
// in the top byte, so {0x12, 0x34, 0x56, 0x78} becomes 0x78123456, while the bytes keep the order
// R, G, B, A.
struct ColorCase {
  const char* label;
  Color in;
  SDL_Color sdl;
  uint32_t hex;
  std::array<uint8_t, 4> bytes;
  // Each channel widened to 16 bits by repeating it, v | v << 8: 0x12 gives 0x1212 and 0xFF gives
  // 0xFFFF.
  std::array<uint32_t, 4> rgba;
};

void PrintTo(const ColorCase& c, std::ostream* os) {
  *os << c.label;
}

class ColorConversions : public ::testing::TestWithParam<ColorCase> {};

TEST_P(ColorConversions, AllFour) {
  const ColorCase& c = GetParam();
  SDL_Color s = c.in.ToSDL();
  // SDL_Color has no operator==, so the channels are compared as arrays; int elements make a
  // failure print numbers instead of characters.
  EXPECT_EQ((std::array<int, 4>{s.r, s.g, s.b, s.a}),
            (std::array<int, 4>{c.sdl.r, c.sdl.g, c.sdl.b, c.sdl.a}));
  EXPECT_EQ(c.in.ToHex(), c.hex) << std::hex << c.in.ToHex();
  EXPECT_EQ(c.in.ToBytes(), c.bytes);
  EXPECT_EQ(c.in.RGBA(), c.rgba);
}

// The label becomes the test's name, so it must be unique here and hold just letters, digits and
// underscores. In over_range, 0x101 << 24 loses its top bit in 32 bits and the expected hex value
// works out as 0x01FF0002.
INSTANTIATE_TEST_SUITE_P(
    Cases, ColorConversions,
    ::testing::Values(
        ColorCase{"opaque_red",
                  {255, 0, 0, 255},
                  {255, 0, 0, 255},
                  0xFFFF0000u,
                  {0xFF, 0, 0, 0xFF},
                  {0xFFFF, 0, 0, 0xFFFF}},
        ColorCase{"transparent_black", {0, 0, 0, 0}, {0, 0, 0, 0}, 0, {0, 0, 0, 0}, {0, 0, 0, 0}},
        ColorCase{"mixed",
                  {0x12, 0x34, 0x56, 0x78},
                  {0x12, 0x34, 0x56, 0x78},
                  0x78123456u,
                  {0x12, 0x34, 0x56, 0x78},
                  {0x1212, 0x3434, 0x5656, 0x7878}},
        // Channels above 255 are not limited: the low 8 bits reach SDL and the bytes, the hex
        // value lets the high bits spill into the neighbour, RGBA keeps them all.
        ColorCase{"over_range",
                  {0x1FF, 0x100, 0x2, 0x101},
                  {0xFF, 0x00, 0x02, 0x01},
                  (0x101u << 24) | (0x1FFu << 16) | (0x100u << 8) | 0x2u,
                  {0xFF, 0x00, 0x02, 0x01},
                  {0x1FF | 0x1FF00, 0x100 | 0x10000, 0x202, 0x101 | 0x10100}}),
    [](const auto& info) { return std::string(info.param.label); });

// dx and dy are the whole change in size; the corner moves back by half of it, so the centre stays
// put up to rounding. For odd_negative x is 10 - (-5 / 2) = 12 and w is 100 - 5 = 95. Sizes are
// not limited at zero: past_empty ends with w = 2 - 5 = -3.
struct InflateCase {
  const char* label;
  SDL_Rect in;
  int dx, dy;
  SDL_Rect out;
};

void PrintTo(const InflateCase& c, std::ostream* os) {
  *os << c.label;
}

class Inflate : public ::testing::TestWithParam<InflateCase> {};

bool same(const SDL_Rect& a, const SDL_Rect& b) {
  return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
}

std::string str(const SDL_Rect& r) {
  return "(" + std::to_string(r.x) + "," + std::to_string(r.y) + "," + std::to_string(r.w) + "," +
         std::to_string(r.h) + ")";
}

// Runs the returning and the in-place form on the same input, so the two cannot drift apart.
TEST_P(Inflate, NewAndInPlace) {
  const InflateCase& c = GetParam();
  SDL_Rect got = vexilo::rect::Inflate(c.in, c.dx, c.dy);
  EXPECT_TRUE(same(got, c.out)) << str(got);
  SDL_Rect r = c.in;
  vexilo::rect::InflateIp(r, c.dx, c.dy);
  EXPECT_TRUE(same(r, c.out)) << str(r);
}

// Halves truncate toward zero: -5/2 is -2, -21/2 is -10.
INSTANTIATE_TEST_SUITE_P(
    Cases, Inflate,
    ::testing::Values(InflateCase{"odd_negative", {10, 10, 100, 40}, -5, -5, {12, 12, 95, 35}},
                      InflateCase{"minus_21", {10, 10, 100, 40}, -21, -21, {20, 20, 79, 19}},
                      InflateCase{"odd_positive", {10, 10, 100, 40}, 5, 3, {8, 9, 105, 43}},
                      InflateCase{"even", {0, 0, 10, 10}, 4, -4, {-2, 2, 14, 6}},
                      InflateCase{"zero", {3, 4, 5, 6}, 0, 0, {3, 4, 5, 6}},
                      InflateCase{"past_empty", {0, 0, 2, 2}, -5, -5, {2, 2, -3, -3}}),
    [](const auto& info) { return std::string(info.param.label); });

}  // namespace
