// The fixed-depth line kernels against the byte-at-a-time reference kernels: identical bytes
// on random surfaces of every depth and odd sizes.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "vexilo/draw/line.h"
#include "vexilo/draw/polygon.h"
#include "vexilo/draw/span.h"
#include "vexilo/draw/utils.h"

namespace draw = vexilo::draw;

namespace {

// Holds plain pointers with no destructor, so whoever calls MakePair must free both surfaces.
struct Pair {
  SDL_Surface* fast;
  SDL_Surface* plain;
};

// Two equal surfaces of the depth, filled with the same random bytes (padding included).
Pair MakePair(int w, int h, int bpp, std::mt19937& rng) {
  // Indexed by bpp - 1, so bpp must stay within 1 to 4.
  const Uint32 formats[] = {SDL_PIXELFORMAT_INDEX8, SDL_PIXELFORMAT_RGB565, SDL_PIXELFORMAT_RGB24,
                            SDL_PIXELFORMAT_ABGR8888};
  Pair p{SDL_CreateRGBSurfaceWithFormat(0, w, h, bpp * 8, formats[bpp - 1]),
         SDL_CreateRGBSurfaceWithFormat(0, w, h, bpp * 8, formats[bpp - 1])};
  auto* a = static_cast<uint8_t*>(p.fast->pixels);
  for (int i = 0; i < h * p.fast->pitch; ++i) a[i] = static_cast<uint8_t>(rng());
  // One copy of h * pitch bytes is enough because both surfaces have the same size and format, and
  // so the same pitch.
  std::memcpy(p.plain->pixels, a, static_cast<size_t>(h * p.fast->pitch));
  return p;
}

// Compares row padding too, so a kernel that writes past the end of a row shows up even when the
// visible pixels agree.
bool SameBytes(const Pair& p) {
  return std::memcmp(p.fast->pixels, p.plain->pixels,
                     static_cast<size_t>(p.fast->h * p.fast->pitch)) == 0;
}

TEST(DrawKernels, FastAndReferenceWriteTheSameBytes) {
  // The fixed seed makes a failing step repeatable. Adding, removing or reordering rng calls
  // changes all the cases after that point.
  std::mt19937 rng(2024);
  for (int bpp = 1; bpp <= 4; ++bpp) {
    for (auto [w, h] : {std::pair{1, 1}, {3, 7}, {17, 5}, {33, 31}, {321, 13}}) {
      Pair p = MakePair(w, h, bpp, rng);
      // Both ends of each range are included, so the points stay on the surface, and the kernels
      // are called here without any clipping.
      std::uniform_int_distribution<int64_t> xs(0, w - 1), ys(0, h - 1);
      for (int i = 0; i < 300; ++i) {
        // The first component goes up to 511, so about half the colours do not fit a byte there
        // and both kernels must treat the excess alike.
        const vexilo::Color c{
            static_cast<uint32_t>(rng() & 0x1FF), static_cast<uint32_t>(rng() & 0xFF),
            static_cast<uint32_t>(rng() & 0xFF), static_cast<uint32_t>(rng() & 0xFF)};
        const int64_t x1 = xs(rng), y1 = ys(rng), x2 = xs(rng), y2 = ys(rng);
        switch (i % 3) {
          case 0:
            draw::drawhorzline(p.fast, c, x1, y1, x2);
            draw::detail::drawhorzlinePlain(p.plain, c, x1, y1, x2);
            break;
          case 1:
            draw::drawvertline(p.fast, c, x1, y1, y2);
            draw::detail::drawvertlinePlain(p.plain, c, x1, y1, y2);
            break;
          default:
            draw::drawline(p.fast, c, x1, y1, x2, y2);
            draw::detail::drawlinePlain(p.plain, c, x1, y1, x2, y2);
            break;
        }
        ASSERT_TRUE(SameBytes(p)) << "depth " << bpp << " size " << w << "x" << h << " step " << i
                                  << " (" << x1 << ", " << y1 << ")-(" << x2 << ", " << y2 << ")";
      }
      SDL_FreeSurface(p.fast);
      SDL_FreeSurface(p.plain);
    }
  }
}

// The block fill under rectangles and spans against storeBytes a pixel at a time: every row
// length from none to a few 64-byte steps past the vector widths, rows apart, back to back
// and with odd pitches, rows starting on any byte, every depth; the bytes around the block
// stay as they were.
TEST(DrawKernels, BlockFillWritesWhatStoringEachPixelWrites) {
  std::mt19937 rng(31);
  const std::array<uint8_t, 4> colour{0x11, 0x22, 0x33, 0x44};
  for (int bpp = 1; bpp <= 4; ++bpp) {
    for (int64_t count = 0; count <= 70; ++count) {
      for (int64_t rows : {1, 2, 5}) {
        const int64_t row = count * bpp;
        for (int64_t pitch : {row, row + 1, row + 13, row + 64}) {
          for (int64_t offset = 0; offset < 4; ++offset) {
            const size_t size = static_cast<size_t>(offset + rows * pitch + 80);
            std::vector<uint8_t> fast(size), plain(size);
            for (auto& b : fast) b = static_cast<uint8_t>(rng());
            plain = fast;
            draw::detail::fillBlock(fast.data() + offset, count, rows, pitch, colour, bpp);
            for (int64_t r = 0; r < rows; ++r) {
              for (int64_t x = 0; x < count; ++x) {
                draw::detail::storeBytes(plain.data() + offset + r * pitch + x * bpp, colour, bpp);
              }
            }
            ASSERT_EQ(fast, plain) << "depth " << bpp << ", " << count << " pixels x " << rows
                                   << " rows, pitch " << pitch << ", offset " << offset;
          }
        }
      }
    }
  }
}

// The Bresenham walk ends exactly on its second end and writes max(|dx|, |dy|) + 1 pixels,
// for every direction.
TEST(DrawKernels, WalkWritesItsPixelCountAndEndsOnTheSecondEnd) {
  std::mt19937 rng(7);
  for (int i = 0; i < 500; ++i) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 23, 19, 32, SDL_PIXELFORMAT_ABGR8888);
    std::uniform_int_distribution<int64_t> xs(0, 22), ys(0, 18);
    const int64_t x1 = xs(rng), y1 = ys(rng), x2 = xs(rng), y2 = ys(rng);
    draw::drawline(s, vexilo::Color{1, 2, 3, 4}, x1, y1, x2, y2);
    int64_t written = 0;
    const auto* px = static_cast<const uint32_t*>(s->pixels);
    // Counts non-zero pixels, relying on the new surface starting at zero. Flat indexing works
    // because a row of 23 * 4 = 92 bytes needs no padding.
    for (int k = 0; k < 23 * 19; ++k) written += px[k] != 0;
    const int64_t dx = x2 > x1 ? x2 - x1 : x1 - x2, dy = y2 > y1 ? y2 - y1 : y1 - y2;
    // From (2, 3) to (7, 5), dx is 5 and dy is 2, so 6 pixels are expected. A pixel written twice
    // counts once, so the walk must not leave gaps.
    EXPECT_EQ(written, (dx > dy ? dx : dy) + 1) << x1 << "," << y1 << "-" << x2 << "," << y2;
    EXPECT_NE(px[y1 * 23 + x1], 0u);
    EXPECT_NE(px[y2 * 23 + x2], 0u);
    SDL_FreeSurface(s);
  }
}

// The polygon fill against its reference: the same pixels and the same lines, on random
// polygons, upright rectangles given from every corner and both ways round, flat and
// one-column shapes, every depth and clip rectangles that cut each side.
TEST(DrawKernels, PolygonFillMatchesItsReferenceInPixelsAndLines) {
  std::mt19937 rng(99);
  struct Shape {
    std::vector<int64_t> xs, ys;
  };
  const auto rectangle = [](int64_t l, int64_t t, int64_t r, int64_t b, int start, bool reverse) {
    std::vector<int64_t> cx = {l, r, r, l}, cy = {t, t, b, b};
    Shape s;
    for (int k = 0; k < 4; ++k) {
      const int i = ((reverse ? -k : k) + start + 4) % 4;
      s.xs.push_back(cx[static_cast<size_t>(i)]);
      s.ys.push_back(cy[static_cast<size_t>(i)]);
    }
    return s;
  };
  for (int bpp = 1; bpp <= 4; ++bpp) {
    for (auto [w, h] : {std::pair{5, 4}, {37, 23}, {64, 16}}) {
      for (int round = 0; round < 120; ++round) {
        Pair p = MakePair(w, h, bpp, rng);
        if (round % 3 == 1) {  // a clip rectangle inside the surface
          std::uniform_int_distribution<int> cx(0, w - 1), cy(0, h - 1);
          const int x = cx(rng), y = cy(rng);
          SDL_Rect clip{x, y, 1 + cx(rng) % (w - x), 1 + cy(rng) % (h - y)};
          SDL_SetClipRect(p.fast, &clip);
          SDL_SetClipRect(p.plain, &clip);
        }
        std::uniform_int_distribution<int64_t> xs(-8, w + 8), ys(-8, h + 8);
        Shape shape;
        switch (round % 4) {
          case 0:
          case 1: {
            const int n = 3 + static_cast<int>(rng() % 9);
            for (int k = 0; k < n; ++k) shape.xs.push_back(xs(rng)), shape.ys.push_back(ys(rng));
            break;
          }
          case 2: {
            int64_t t = ys(rng), b = ys(rng);
            if (round % 8 == 2) b = t;                               // flat
            int64_t l = xs(rng), r = round % 16 == 6 ? l : xs(rng);  // one column
            shape = rectangle(l, t, r, b, static_cast<int>(rng() % 4), rng() % 2 == 0);
            break;
          }
          default: {  // four points that are nearly, but not quite, a rectangle
            shape = rectangle(xs(rng), ys(rng), xs(rng), ys(rng), 0, false);
            shape.xs[static_cast<size_t>(rng() % 4)] += 1;
            break;
          }
        }
        const vexilo::Color c{static_cast<uint32_t>(rng() & 0xFF),
                              static_cast<uint32_t>(rng() & 0xFF),
                              static_cast<uint32_t>(rng() & 0xFF), 255};
        const auto n = static_cast<int64_t>(shape.xs.size());
        testing::internal::CaptureStdout();
        draw::draw_fillpoly(p.fast, shape.xs.data(), shape.ys.data(), n, c);
        const std::string fastLines = testing::internal::GetCapturedStdout();
        testing::internal::CaptureStdout();
        draw::detail::draw_fillpolyPlain(p.plain, shape.xs.data(), shape.ys.data(), n, c);
        const std::string plainLines = testing::internal::GetCapturedStdout();
        std::string points;
        for (size_t k = 0; k < shape.xs.size(); ++k)
          points += " (" + std::to_string(shape.xs[k]) + "," + std::to_string(shape.ys[k]) + ")";
        ASSERT_EQ(fastLines, plainLines) << points;
        ASSERT_TRUE(SameBytes(p)) << "depth " << bpp << " size " << w << "x" << h << points;
        SDL_FreeSurface(p.fast);
        SDL_FreeSurface(p.plain);
      }
    }
  }
}

}  // namespace
