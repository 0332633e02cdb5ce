// Recolouring whole surfaces in place, on real SDL surfaces of every pixel size.
#include "vexilo/utils/utils.h"

#include <SDL2/SDL.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "vexilo/surface/surface.h"

namespace {

using vexilo::Color;
using vexilo::SurfacePtr;

struct ColorCase {
  const char* name;
  uint32_t format;
  Color color;
  std::vector<uint8_t> expect;  // the bytes of every pixel afterwards
};

// A failing case is named, not dumped as bytes.
void PrintTo(const ColorCase& c, std::ostream* os) {
  *os << c.name;
}

class UtilsColorSurface : public testing::TestWithParam<ColorCase> {};

TEST_P(UtilsColorSurface, EveryPixelHoldsTheColourBytesAndRowPaddingStays) {
  const ColorCase& c = GetParam();
  // Rows padded beyond the picture: the padding is not part of any pixel and must keep its
  // bytes. The picture starts with other bytes, which are all overwritten, alpha included.
  const int w = 5, h = 3;
  const int bpp = SDL_BYTESPERPIXEL(c.format);
  const int pitch = w * bpp + 7;
  std::vector<uint8_t> block(static_cast<size_t>(pitch) * h, 0xEE);
  SurfacePtr s(SDL_CreateRGBSurfaceWithFormatFrom(block.data(), w, h, bpp * 8, pitch, c.format));
  ASSERT_NE(s, nullptr) << SDL_GetError();

  vexilo::utils::ColorSurface(s.get(), c.color);

  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const uint8_t* p = block.data() + y * pitch + x * bpp;
      EXPECT_EQ(std::vector<uint8_t>(p, p + bpp), c.expect) << "pixel " << x << "," << y;
    }
    for (int i = w * bpp; i < pitch; ++i) {
      EXPECT_EQ(block[y * pitch + i], 0xEE) << "padding byte " << i << " of row " << y;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Utils, UtilsColorSurface,
    testing::Values(
        ColorCase{"FourBytes", SDL_PIXELFORMAT_ABGR8888, {10, 20, 30, 40}, {10, 20, 30, 40}},
        // The bytes go in the order R, G, B, A whatever the surface's masks say.
        ColorCase{
            "FourBytesOtherOrder", SDL_PIXELFORMAT_ARGB8888, {10, 20, 30, 40}, {10, 20, 30, 40}},
        ColorCase{"ThreeBytes", SDL_PIXELFORMAT_RGB24, {10, 20, 30, 40}, {10, 20, 30}},
        ColorCase{"TwoBytes", SDL_PIXELFORMAT_RGB565, {10, 20, 30, 40}, {10, 20}},
        ColorCase{"OneByte", SDL_PIXELFORMAT_INDEX8, {10, 20, 30, 40}, {10}},
        // Channels above 255 keep their low 8 bits.
        ColorCase{
            "WideChannels", SDL_PIXELFORMAT_ABGR8888, {266, 276, 286, 296}, {10, 20, 30, 40}}),
    [](const testing::TestParamInfo<ColorCase>& info) { return std::string(info.param.name); });

TEST(UtilsDeathTest, ColorSurfaceStops) {
  EXPECT_EXIT(vexilo::utils::ColorSurface(nullptr, {1, 2, 3, 4}), testing::ExitedWithCode(2),
              testing::Eq(std::string("ColorSurface needs a surface\n")));
  // No SDL format has five bytes per pixel; the dying child claims so for its own surface.
  SurfacePtr s = vexilo::surface::Surface(2, 2);
  EXPECT_EXIT(
      {
        s->format->BytesPerPixel = 5;
        vexilo::utils::ColorSurface(s.get(), {1, 2, 3, 4});
      },
      testing::ExitedWithCode(1),
      testing::MatchesRegex("[0-9]{4}/[0-9]{2}/[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2} "
                            "unsupport surface format 5\n"));
}

}  // namespace
