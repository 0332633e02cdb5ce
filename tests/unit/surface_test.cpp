// Surfaces (format, fill, clipped blits, fatal stops) and the image module's loading.
#include "vexilo/surface/surface.h"

#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "unit/unit_support.h"
#include "vexilo/image/image.h"
#include "vexilo/mainthread/mainthread.h"
#include "vexilo/surface/blend.h"
#include "vexilo/surface/reference.h"

namespace {

namespace surface = vexilo::surface;
using vexilo::Color;
using vexilo::SurfacePtr;

// Gives the four bytes of a pixel in memory order. It steps 4 bytes per pixel, so it fits only
// 32-bit surfaces, and it uses pitch because a row may be longer than its pixels. For pictures in
// other formats use rgbaAt.
std::array<uint8_t, 4> bytesAt(SDL_Surface* s, int x, int y) {
  const auto* p = static_cast<const uint8_t*>(s->pixels) + y * s->pitch + x * 4;
  return {p[0], p[1], p[2], p[3]};
}

constexpr std::array<uint8_t, 4> kRed{0xFF, 0x00, 0x00, 0xFF};
constexpr std::array<uint8_t, 4> kClear{0, 0, 0, 0};

// SDL_Rect has no equality operator, so rectangles are compared as text, which also makes a
// failure show both of them.
std::string str(const SDL_Rect& r) {
  return "(" + std::to_string(r.x) + "," + std::to_string(r.y) + "," + std::to_string(r.w) + "," +
         std::to_string(r.h) + ")";
}

TEST(Surface, IsAbgr8888TransparentBlackAndBlends) {
  SurfacePtr s = surface::Surface(7, 5);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(surface::GetWidth(s.get()), 7);
  EXPECT_EQ(surface::GetHeight(s.get()), 5);
  EXPECT_EQ(s->format->BitsPerPixel, 32);
  // Red sits in the lowest byte of the pixel value, so on a little-endian machine the bytes in
  // memory run red, green, blue, alpha. The byte arrays in these tests rely on that order.
  EXPECT_EQ(s->format->Rmask, 0x000000FFu);
  EXPECT_EQ(s->format->Gmask, 0x0000FF00u);
  EXPECT_EQ(s->format->Bmask, 0x00FF0000u);
  EXPECT_EQ(s->format->Amask, 0xFF000000u);
  EXPECT_EQ(s->format->format, static_cast<Uint32>(SDL_PIXELFORMAT_ABGR8888));
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 7; ++x) ASSERT_EQ(bytesAt(s.get(), x, y), kClear) << x << "," << y;
  SDL_BlendMode mode;
  SDL_GetSurfaceBlendMode(s.get(), &mode);
  // The mode takes effect when this surface is the source of a blit; it does not change how fills
  // write to it.
  EXPECT_EQ(mode, SDL_BLENDMODE_BLEND);
}

TEST(Surface, FillStoresRgbaBytesWithoutBlending) {
  SurfacePtr s = surface::Surface(4, 3);
  surface::Fill(s.get(), Color{255, 0, 0, 255});
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 4; ++x) ASSERT_EQ(bytesAt(s.get(), x, y), kRed);
  // A second fill replaces, alpha and all; channels above 255 keep their low 8 bits.
  surface::Fill(s.get(), Color{0x110, 0x20, 0x30, 0x40});
  // (3, 2) is the last pixel of the 4 x 3 surface, so the fill reached the end. 0x110 is cut to
  // 0x10, and alpha 0x40 is stored as it is; a blended fill would still show some of the red
  // below.
  EXPECT_EQ(bytesAt(s.get(), 3, 2), (std::array<uint8_t, 4>{0x10, 0x20, 0x30, 0x40}));
}

TEST(Surface, FillWithAlphaZeroLeavesTheDestinationAsItWasWhenBlitted) {
  SurfacePtr dst = surface::Surface(6, 6);
  surface::Fill(dst.get(), Color{255, 0, 0, 255});
  SurfacePtr clear = surface::Surface(6, 6);
  // Green with alpha 0 contributes nothing when blended, so the red stays. A plain copy would
  // store 0, 255, 0, 0 instead.
  surface::Fill(clear.get(), Color{0, 255, 0, 0});
  surface::Blit(dst.get(), clear.get(), nullptr, nullptr);
  EXPECT_EQ(bytesAt(dst.get(), 0, 0), kRed);
  EXPECT_EQ(bytesAt(dst.get(), 5, 5), kRed);
}

TEST(Surface, FillRectWritesThePixelValueAsGiven) {
  SurfacePtr s = surface::Surface(10, 10);
  SDL_Rect r{2, 3, 4, 2};
  // The lambda captures the surface and the rectangle by reference, and the pixels are read
  // straight afterwards, so the test needs the fill to be finished when MainThreadRun returns.
  vexilo::mainthread::MainThreadRun(
      [&] { surface::FillRect(s.get(), &r, 0x11223344u); });  // on the main thread
  for (int y = 0; y < 10; ++y) {
    for (int x = 0; x < 10; ++x) {
      // The rectangle is half open: x runs from 2 to 5 and y from 3 to 4, eight pixels in all.
      bool inside = x >= 2 && x < 6 && y >= 3 && y < 5;
      // The number is stored without any colour conversion. In little-endian memory 0x11223344
      // becomes 44 33 22 11, so 0x44 is the red and 0x11 the alpha.
      ASSERT_EQ(bytesAt(s.get(), x, y),
                inside ? (std::array<uint8_t, 4>{0x44, 0x33, 0x22, 0x11}) : kClear)
          << x << "," << y;
    }
  }
  // A null rectangle fills the whole surface. 0xFF0000FF has alpha and red at full, which are the
  // bytes of kRed.
  surface::FillRect(s.get(), nullptr, 0xFF0000FFu);
  EXPECT_EQ(bytesAt(s.get(), 0, 0), kRed);
  EXPECT_EQ(bytesAt(s.get(), 9, 9), kRed);
}

// One blit and the rectangle it must return. The flags say whether pos and area are passed or
// replaced by null; with a flag off, the field beside it is ignored.
struct BlitCase {
  const char* label;
  int srcW, srcH;
  bool withPos;
  SDL_Rect pos;  // only X and Y count; W and H are deliberately odd
  bool withArea;
  SDL_Rect area;
  // The part of the destination that is really written, after cutting the copy to the source's
  // size and to the destination's edges.
  SDL_Rect covered;
};

// GoogleTest finds this by its name and argument type and prints the label for a failed case
// instead of the struct's raw bytes.
void PrintTo(const BlitCase& c, std::ostream* os) {
  *os << c.label;
}

class Blit : public ::testing::TestWithParam<BlitCase> {};

// The source's pixel (x, y) is coloured from its coordinates, so every copied pixel can be
// traced back to the one it came from.
SurfacePtr tracedSource(int w, int h) {
  SurfacePtr s = surface::Surface(w, h);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      // Each coordinate has to fit in one byte, so sources must stay within 256 pixels a side.
      // Alpha 0xFF makes the blended blit copy the bytes unchanged, and the fixed 0x80 and 0xFF
      // keep even pixel (0, 0) different from an untouched one.
      auto* p = static_cast<uint8_t*>(s->pixels) + y * s->pitch + x * 4;
      p[0] = static_cast<uint8_t>(x);
      p[1] = static_cast<uint8_t>(y);
      p[2] = 0x80;
      p[3] = 0xFF;
    }
  }
  return s;
}

TEST_P(Blit, CoversTheClippedRectangle) {
  const BlitCase& c = GetParam();
  SurfacePtr dst = surface::Surface(320, 240);
  SurfacePtr src = tracedSource(c.srcW, c.srcH);
  SDL_Rect got = surface::Blit(dst.get(), src.get(), c.withPos ? &c.pos : nullptr,
                               c.withArea ? &c.area : nullptr);
  EXPECT_EQ(str(got), str(c.covered));
  // Every destination pixel is either untouched or the right source pixel.
  int x0 = c.withPos ? c.pos.x : 0, y0 = c.withPos ? c.pos.y : 0;
  // Without an area the copy starts at the source's own corner. With the position above, this maps
  // a destination pixel back to its source pixel: source x = x - x0 + ax, and the same for y.
  int ax = c.withArea ? c.area.x : 0, ay = c.withArea ? c.area.y : 0;
  for (int y = 0; y < 240; ++y) {
    for (int x = 0; x < 320; ++x) {
      bool inside = x >= c.covered.x && x < c.covered.x + c.covered.w && y >= c.covered.y &&
                    y < c.covered.y + c.covered.h;
      // In clipped_left_top the position is (-10, -20), so destination (0, 0) must hold source
      // pixel (10, 20): clipping drops the hidden part and does not shift the picture. In
      // area_at_edge, destination (310, 0) must hold source pixel (0, 10).
      std::array<uint8_t, 4> want =
          inside ? std::array<uint8_t, 4>{static_cast<uint8_t>(x - x0 + ax),
                                          static_cast<uint8_t>(y - y0 + ay), 0x80, 0xFF}
                 : kClear;
      ASSERT_EQ(bytesAt(dst.get(), x, y), want) << "at " << x << "," << y;
    }
  }
}

// The covered sizes follow from the clipping. A source 100 wide at x 300 has 20 columns left
// before 320; a 30 x 30 source at (-10, -20) keeps 20 x 10; a 10 x 10 area from (15, 15) in a 20 x
// 20 source keeps 5 x 5. The labels become part of the test names, so they must be unique and hold
// only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, Blit,
    ::testing::Values(
        BlitCase{"null_position", 12, 8, false, {}, false, {}, {0, 0, 12, 8}},
        BlitCase{"position_size_ignored", 12, 8, true, {5, 6, 1, 1}, false, {}, {5, 6, 12, 8}},
        // Only the second 10 x 10 block of a 10 x 40 source, at the right edge.
        BlitCase{
            "area_at_edge", 10, 40, true, {310, 0, 0, 0}, true, {0, 10, 10, 10}, {310, 0, 10, 10}},
        BlitCase{"clipped_right", 100, 20, true, {300, 50, 0, 0}, false, {}, {300, 50, 20, 20}},
        BlitCase{"clipped_left_top", 30, 30, true, {-10, -20, 0, 0}, false, {}, {0, 0, 20, 10}},
        BlitCase{"area_clipped_by_source",
                 20,
                 20,
                 true,
                 {0, 0, 0, 0},
                 true,
                 {15, 15, 10, 10},
                 {0, 0, 5, 5}}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(Surface, BlitWhollyOutsideCoversNothing) {
  SurfacePtr dst = surface::Surface(320, 240);
  SurfacePtr src = tracedSource(10, 10);
  // Beyond the right edge, below the bottom, above and left of the corner, and exactly on the
  // first position past both edges.
  for (SDL_Rect pos : {SDL_Rect{400, 10, 0, 0}, SDL_Rect{10, 300, 0, 0}, SDL_Rect{-50, -50, 0, 0},
                       SDL_Rect{320, 240, 0, 0}}) {
    SDL_Rect got = surface::Blit(dst.get(), src.get(), &pos, nullptr);
    // One zero side already makes the rectangle empty, so the test does not fix the other side or
    // the position.
    EXPECT_TRUE(got.w == 0 || got.h == 0) << str(pos) << " -> " << str(got);
  }
  for (int y = 0; y < 240; ++y)
    for (int x = 0; x < 320; ++x) ASSERT_EQ(bytesAt(dst.get(), x, y), kClear);
}

TEST(Surface, BlitOfNoSurfaceFails) {
  SurfacePtr dst = surface::Surface(4, 4);
  SDL_Rect pos{1, 1, 0, 0};
  // A failed blit returns all zeros, not the position passed in, and lets the program go on.
  EXPECT_EQ(str(surface::Blit(dst.get(), nullptr, &pos, nullptr)), "(0,0,0,0)");
  EXPECT_EQ(str(surface::Blit(nullptr, dst.get(), &pos, nullptr)), "(0,0,0,0)");
}

// Pixels with long runs of opaque and of clear pixels, as pictures have, between single
// pixels of any alpha: every case the fast blend tells apart.
void fillRandomPixels(uint32_t* px, size_t n, std::mt19937& rng) {
  size_t i = 0;
  while (i < n) {
    const uint32_t kind = rng() % 4;
    const size_t run = kind == 3 ? 1 : 1 + rng() % 23;
    for (size_t j = 0; j < run && i < n; ++j, ++i) {
      const uint32_t alpha = kind == 0   ? 255
                             : kind == 1 ? 0
                             : kind == 2 ? rng() % 256
                                         : rng() % 3 + 253;
      px[i] = (rng() & 0x00FFFFFFu) | alpha << 24;
    }
  }
}

// The fast row and the one-pixel-at-a-time reference give the same bytes, on rows of every
// length around the block size and onto any destination.
TEST(SurfaceBlend, FastRowEqualsTheReference) {
  namespace blend = vexilo::surface::blend;
  std::mt19937 rng(5);
  for (blend::Layout layout :
       {blend::Layout::Same, blend::Layout::Swapped, blend::Layout::Packed}) {
    for (int count = 0; count < 70; ++count) {
      for (int trial = 0; trial < 20; ++trial) {
        std::vector<uint32_t> src(count), fast(count), ref;
        fillRandomPixels(src.data(), src.size(), rng);
        for (uint32_t& d : fast) d = rng();
        ref = fast;
        blend::Row(src.data(), fast.data(), count, layout);
        blend::Row_ref(src.data(), ref.data(), count, layout);
        ASSERT_EQ(fast, ref) << "count " << count << " layout " << static_cast<int>(layout);
      }
    }
  }
}

// The reference is SDL's blend: every alpha over random colours, onto each format, as SDL's
// blitter does it on this machine, in the layout Blit finds SDL to agree with (its x86
// blitters blend into ABGR8888 as Same does, its portable and ARM ones as Packed does). SDL
// agrees with one of them on every format, or Blit would leave the blits to SDL.
TEST(SurfaceBlend, ReferenceEqualsSdlsBlend) {
  namespace blend = vexilo::surface::blend;
  std::mt19937 rng(3);
  constexpr int kW = 256, kH = 256;
  std::vector<std::pair<Uint32, blend::Layout>> formats;
  for (Uint32 format :
       {SDL_PIXELFORMAT_ABGR8888, SDL_PIXELFORMAT_RGB888, SDL_PIXELFORMAT_ARGB8888}) {
    blend::Layout layout;
    ASSERT_TRUE(blend::AgreedLayout(format, &layout))
        << "SDL blends into " << SDL_GetPixelFormatName(format) << " in no layout of the module";
    formats.push_back({format, layout});
  }
  for (const auto& [format, layout] : formats) {
    SurfacePtr src = surface::Surface(kW, kH);
    SurfacePtr dst(SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, format));
    auto* s = static_cast<uint32_t*>(src->pixels);
    auto* d = static_cast<uint32_t*>(dst->pixels);
    for (int i = 0; i < kW * kH; ++i) {
      s[i] = (rng() & 0x00FFFFFFu) | static_cast<uint32_t>(i % 256) << 24;
      d[i] = rng();
    }
    std::vector<uint32_t> ref(d, d + kW * kH);
    ASSERT_EQ(SDL_BlitSurface(src.get(), nullptr, dst.get(), nullptr), 0);
    blend::Row_ref(s, ref.data(), kW * kH, layout);
    EXPECT_EQ(std::memcmp(ref.data(), d, ref.size() * 4), 0) << SDL_GetPixelFormatName(format);
  }
}

// Blit gives SDL's own blend byte for byte, and SDL's covered rectangle, onto the toolkit's
// surfaces and the window surface's formats, from any position and area, under any clip.
TEST(SurfaceBlend, BlitEqualsSdlsBlendOnRandomSurfaces) {
  std::mt19937 rng(9);
  const Uint32 formats[] = {SDL_PIXELFORMAT_ABGR8888, SDL_PIXELFORMAT_RGB888,
                            SDL_PIXELFORMAT_ARGB8888};
  for (Uint32 format : formats) {
    for (int trial = 0; trial < 300; ++trial) {
      const int sw = 1 + static_cast<int>(rng() % 67), sh = 1 + static_cast<int>(rng() % 41);
      const int dw = 1 + static_cast<int>(rng() % 83), dh = 1 + static_cast<int>(rng() % 47);
      SurfacePtr src = surface::Surface(sw, sh);
      fillRandomPixels(static_cast<uint32_t*>(src->pixels), static_cast<size_t>(sw) * sh, rng);
      SurfacePtr ours(SDL_CreateRGBSurfaceWithFormat(0, dw, dh, 32, format));
      SurfacePtr sdls(SDL_CreateRGBSurfaceWithFormat(0, dw, dh, 32, format));
      for (int i = 0; i < dw * dh; ++i) {
        static_cast<uint32_t*>(ours->pixels)[i] = static_cast<uint32_t*>(sdls->pixels)[i] = rng();
      }
      if (rng() % 3 == 0) {
        const SDL_Rect clip{static_cast<int>(rng() % dw) - 3, static_cast<int>(rng() % dh) - 3,
                            static_cast<int>(rng() % dw), static_cast<int>(rng() % dh)};
        SDL_SetClipRect(ours.get(), &clip);
        SDL_SetClipRect(sdls.get(), &clip);
      }
      const SDL_Rect pos{static_cast<int>(rng() % (dw + 20)) - 10 - sw / 2,
                         static_cast<int>(rng() % (dh + 20)) - 10 - sh / 2, 0, 0};
      const bool withArea = rng() % 2 == 0;
      const SDL_Rect area{static_cast<int>(rng() % (sw + 6)) - 3,
                          static_cast<int>(rng() % (sh + 6)) - 3,
                          static_cast<int>(rng() % (sw + 4)), static_cast<int>(rng() % (sh + 4))};
      const SDL_Rect got = surface::Blit(ours.get(), src.get(), &pos, withArea ? &area : nullptr);
      SDL_Rect want{pos.x, pos.y, withArea ? area.w : sw, withArea ? area.h : sh};
      ASSERT_EQ(SDL_BlitSurface(src.get(), withArea ? &area : nullptr, sdls.get(), &want), 0);
      ASSERT_EQ(str(got), str(want)) << SDL_GetPixelFormatName(format) << " trial " << trial;
      ASSERT_EQ(std::memcmp(ours->pixels, sdls->pixels, static_cast<size_t>(dw) * dh * 4), 0)
          << SDL_GetPixelFormatName(format) << " trial " << trial;
    }
  }
}

// At 4 bytes a pixel, 1 << 30 pixels make a row of 2^32 bytes. Each case runs in a child process,
// so the exit with status 2 does not end the test run.
TEST(SurfaceDeathTest, UncreatableSurfaceStops) {
  // A row wider than SDL can address fails in SDL itself, before any memory is asked for.
  EXPECT_EXIT(surface::Surface(1 << 30, 1), ::testing::ExitedWithCode(2),
              "^sdl.CreateRGBSurface failed Out of memory\n$");
  EXPECT_EXIT(surface::Surface(-1, 4), ::testing::ExitedWithCode(2),
              "^sdl.CreateRGBSurface failed Parameter 'width' is invalid\n$");
  // Sizes beyond SDL's 32-bit range stop too instead of wrapping to a small surface.
  EXPECT_EXIT(surface::Surface((int64_t{1} << 32) + 3, 3), ::testing::ExitedWithCode(2),
              "^sdl.CreateRGBSurface failed Parameter 'width' is invalid\n$");
  // Cut to its low 32 bits this height would be 0, just as the width in the case before would be
  // 3, and a surface of the wrong size could be made without any error.
  EXPECT_EXIT(surface::Surface(3, -(int64_t{1} << 32)), ::testing::ExitedWithCode(2),
              "^sdl.CreateRGBSurface failed Parameter 'height' is invalid\n$");
}

// ---------------------------------------------------------------------------------------------
// Image loading

class ImageLoad : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the generated name over the X characters, so this has to be a writable array
    // and not a pointer to a literal.
    char tmpl[] = "/tmp/vexilo-image-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::string dir_;
};

// A 3 x 2 picture with distinct pixels, one of them half transparent.
SurfacePtr sample() {
  SurfacePtr s = surface::Surface(3, 2);
  const uint8_t px[6][4] = {{255, 0, 0, 255}, {0, 255, 0, 255},     {0, 0, 255, 255},
                            {9, 8, 7, 128},   {255, 255, 255, 255}, {0, 0, 0, 255}};
  for (int i = 0; i < 6; ++i) {
    // Index i counts along the rows: i = 4 is row 1, column 1. The row offset uses pitch, as rows
    // may be padded.
    auto* p = static_cast<uint8_t*>(s->pixels) + (i / 3) * s->pitch + (i % 3) * 4;
    for (int k = 0; k < 4; ++k) p[k] = px[i][k];
  }
  return s;
}

// Reads a pixel through the surface's own format, so it works for whatever layout the loader
// returns, where bytesAt would need 32-bit pixels in a known order. For a format without alpha SDL
// reports 255.
std::array<uint8_t, 4> rgbaAt(SDL_Surface* s, int x, int y) {
  SDL_LockSurface(s);
  const auto* row = static_cast<const uint8_t*>(s->pixels) + y * s->pitch;
  Uint32 value = 0;
  std::memcpy(&value, row + x * s->format->BytesPerPixel, s->format->BytesPerPixel);
  SDL_UnlockSurface(s);
  Uint8 r, g, b, a;
  SDL_GetRGBA(value, s->format, &r, &g, &b, &a);
  return {r, g, b, a};
}

TEST_F(ImageLoad, ReadsPngAndBmpInTheirOwnFormat) {
  SurfacePtr want = sample();
  std::string png = dir_ + "/pic.png", bmp = dir_ + "/pic.bmp";
  ASSERT_EQ(IMG_SavePNG(want.get(), png.c_str()), 0) << IMG_GetError();
  ASSERT_EQ(SDL_SaveBMP(want.get(), bmp.c_str()), 0) << SDL_GetError();
  // PNG and BMP both store these pixels without loss, so the values must match exactly, including
  // the half transparent one.
  for (const std::string& path : {png, bmp}) {
    SurfacePtr got = vexilo::image::Load(path);
    ASSERT_NE(got, nullptr);
    EXPECT_EQ(got->w, 3);
    EXPECT_EQ(got->h, 2);
    for (int y = 0; y < 2; ++y)
      for (int x = 0; x < 3; ++x)
        EXPECT_EQ(rgbaAt(got.get(), x, y), bytesAt(want.get(), x, y)) << path << " " << x;
  }
  // A picture without alpha stays without it: the file's own format, not the toolkit's.
  SurfacePtr rgb(SDL_CreateRGBSurfaceWithFormat(0, 2, 2, 24, SDL_PIXELFORMAT_RGB24));
  std::string rgbPath = dir_ + "/rgb.bmp";
  ASSERT_EQ(SDL_SaveBMP(rgb.get(), rgbPath.c_str()), 0);
  EXPECT_EQ(vexilo::image::Load(rgbPath)->format->Amask, 0u);
}

// Death tests run again in a process of their own, so they use fixed paths, not the fixture's.
TEST(ImageDeathTest, MissingOrUnreadablePictureStops) {
  const std::string missing = "/nonexistent-vexilo/none.png";
  EXPECT_EXIT(vexilo::image::Load(missing), ::testing::ExitedWithCode(2),
              "^Load " + missing + " failed: Couldn't open " + missing + "\n$");
  EXPECT_EXIT(vexilo::image::Load("/dev/zero"), ::testing::ExitedWithCode(2),
              "^Load /dev/zero failed: Couldn't open /dev/zero: not a regular file \\(a "
              "character device\\)\n$");
  const std::string text = REPO_ROOT "/CMakeLists.txt";
  EXPECT_EXIT(vexilo::image::Load(text), ::testing::ExitedWithCode(2),
              "^Load " + text + " failed: [^\n]+\n$");
}

}  // namespace
