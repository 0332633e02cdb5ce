// Nearest and smooth scaling on real SDL surfaces, checked byte by byte (alpha included).
#include "vexilo/transform/transform.h"

#include <SDL2/SDL.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "vexilo/transform/kernels.h"
#include "vexilo/transform/reference.h"

namespace {

using vexilo::SurfacePtr;
using Pixel = std::array<uint8_t, 4>;
namespace transform = vexilo::transform;
namespace detail = vexilo::transform::detail;

constexpr const char* kStamp = "^[0-9]{4}/[0-9]{2}/[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2} ";

SurfacePtr makeSurface(int w, int h, uint32_t format = SDL_PIXELFORMAT_ABGR8888) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, format);
  EXPECT_NE(s, nullptr) << SDL_GetError();
  return SurfacePtr(s);
}

// A 4-byte surface over a heap block of exactly w * h * 4 bytes with no row padding, so that
// AddressSanitizer catches any read or write outside the picture.
struct ExactSurface {
  std::vector<uint8_t> bytes;
  SurfacePtr surface;
  ExactSurface(int w, int h)
      : bytes(static_cast<size_t>(w) * h * 4),
        surface(SDL_CreateRGBSurfaceFrom(bytes.data(), w, h, 32, 4 * w, 0x000000FF, 0x0000FF00,
                                         0x00FF0000, 0xFF000000)) {}
  SDL_Surface* get() const { return surface.get(); }
};

uint8_t* at(SDL_Surface* s, int x, int y) {
  return static_cast<uint8_t*>(s->pixels) + y * s->pitch + x * s->format->BytesPerPixel;
}
Pixel pixel(SDL_Surface* s, int x, int y) {
  Pixel p{};
  std::memcpy(p.data(), at(s, x, y), 4);
  return p;
}
void setPixel(SDL_Surface* s, int x, int y, const Pixel& p) {
  std::memcpy(at(s, x, y), p.data(), 4);
}

// The bytes of the picture itself, row by row, without any row padding.
std::vector<uint8_t> pictureBytes(SDL_Surface* s) {
  std::vector<uint8_t> out;
  const int rowBytes = s->w * s->format->BytesPerPixel;
  for (int y = 0; y < s->h; ++y) {
    const uint8_t* row = static_cast<const uint8_t*>(s->pixels) + y * s->pitch;
    out.insert(out.end(), row, row + rowBytes);
  }
  return out;
}

void fillRandom(SDL_Surface* s, uint32_t seed) {
  std::mt19937 rng(seed);
  for (int y = 0; y < s->h; ++y) {
    for (int x = 0; x < s->w * s->format->BytesPerPixel; ++x) {
      static_cast<uint8_t*>(s->pixels)[y * s->pitch + x] = static_cast<uint8_t>(rng());
    }
  }
}

std::vector<uint8_t> reversed(std::vector<uint8_t> v) {
  return {v.rbegin(), v.rend()};
}

// ---- SmoothScale: the filters on every byte ----------------------------------------------

// A picture whose pixel (x, y) holds (X[x], Y[y], X reversed[x], Y reversed[y]): bytes 0 and 2
// vary only along rows, bytes 1 and 3 only down columns. Every channel is filtered alone, so
// each must come out as its own one-dimensional worked result.
struct SmoothCase {
  const char* name;
  std::vector<uint8_t> xs, ys;              // source values along x and along y
  std::vector<uint8_t> expectXs, expectYs;  // their filtered values
  std::vector<uint8_t> expectXr, expectYr;  // the filtered values of the reversed lists
};

// A failing case is named, not dumped as bytes.
void PrintTo(const SmoothCase& c, std::ostream* os) {
  *os << c.name;
}

const std::vector<uint8_t> kShrinkIn{0, 100, 200, 250};
const std::vector<uint8_t> kShrinkOut{50, 225};
const std::vector<uint8_t> kShrinkOutRev{225, 50};  // 250, 200, 100, 0 shrunk to two
const std::vector<uint8_t> kExpandIn{100, 200};
const std::vector<uint8_t> kExpandOut{100, 125, 150, 175};
const std::vector<uint8_t> kExpandOutRev{200, 175, 150, 125};  // 200, 100 enlarged to four
const std::vector<uint8_t> kThree{10, 20, 30};

class SmoothScaleFilters : public testing::TestWithParam<SmoothCase> {};

TEST_P(SmoothScaleFilters, EveryByteFollowsTheWorkedExamples) {
  const SmoothCase& c = GetParam();
  const int sw = static_cast<int>(c.xs.size()), sh = static_cast<int>(c.ys.size());
  const int dw = static_cast<int>(c.expectXs.size()), dh = static_cast<int>(c.expectYs.size());
  const auto xr = reversed(c.xs), yr = reversed(c.ys);
  ExactSurface src(sw, sh);
  for (int y = 0; y < sh; ++y) {
    for (int x = 0; x < sw; ++x) setPixel(src.get(), x, y, {c.xs[x], c.ys[y], xr[x], yr[y]});
  }
  const auto before = src.bytes;

  SurfacePtr out = transform::SmoothScale(src.get(), dw, dh);
  ASSERT_NE(out, nullptr);
  ASSERT_EQ(out->w, dw);
  ASSERT_EQ(out->h, dh);
  EXPECT_EQ(out->format->format, src.get()->format->format);
  for (int y = 0; y < dh; ++y) {
    for (int x = 0; x < dw; ++x) {
      EXPECT_EQ(pixel(out.get(), x, y),
                (Pixel{c.expectXs[x], c.expectYs[y], c.expectXr[x], c.expectYr[y]}))
          << "at " << x << "," << y;
    }
  }
  EXPECT_EQ(src.bytes, before) << "the source must not change";
}

// Values that do not vary along an axis pass that axis's 4->2 and 2->4 filters exactly.
INSTANTIATE_TEST_SUITE_P(
    Transform, SmoothScaleFilters,
    testing::Values(SmoothCase{"ShrinkXOnly", kShrinkIn, kThree, kShrinkOut, kThree, kShrinkOutRev,
                               reversed(kThree)},
                    SmoothCase{"ShrinkYOnly", kThree, kShrinkIn, kThree, kShrinkOut,
                               reversed(kThree), kShrinkOutRev},
                    SmoothCase{"ExpandXOnly", kExpandIn, kThree, kExpandOut, kThree, kExpandOutRev,
                               reversed(kThree)},
                    SmoothCase{"ExpandYOnly", kThree, kExpandIn, kThree, kExpandOut,
                               reversed(kThree), kExpandOutRev},
                    SmoothCase{"ShrinkBoth", kShrinkIn, kShrinkIn, kShrinkOut, kShrinkOut,
                               kShrinkOutRev, kShrinkOutRev},
                    SmoothCase{"ExpandBoth", kExpandIn, kExpandIn, kExpandOut, kExpandOut,
                               kExpandOutRev, kExpandOutRev},
                    SmoothCase{"ShrinkXExpandY", kShrinkIn, kExpandIn, kShrinkOut, kExpandOut,
                               kShrinkOutRev, kExpandOutRev},
                    SmoothCase{"ExpandXShrinkY", kExpandIn, kShrinkIn, kExpandOut, kShrinkOut,
                               kExpandOutRev, kShrinkOutRev},
                    // The extent that is not scaled may be a single row or column.
                    SmoothCase{"ShrinkOneRow", kShrinkIn, {7}, kShrinkOut, {7}, kShrinkOutRev, {7}},
                    SmoothCase{
                        "ExpandOneColumn", {7}, kExpandIn, {7}, kExpandOut, {7}, kExpandOutRev}),
    [](const testing::TestParamInfo<SmoothCase>& info) { return std::string(info.param.name); });

TEST(TransformSmoothScale, SameSizeIsAnExactCopyAcrossDifferentPitches) {
  // A source with padded rows: only the picture bytes are copied, each row at its own pitch.
  const int w = 7, h = 5, pitch = 4 * w + 12;
  std::vector<uint8_t> block(static_cast<size_t>(pitch) * h);
  SurfacePtr src(SDL_CreateRGBSurfaceFrom(block.data(), w, h, 32, pitch, 0x000000FF, 0x0000FF00,
                                          0x00FF0000, 0xFF000000));
  fillRandom(src.get(), 11);
  SurfacePtr out = transform::SmoothScale(src.get(), w, h);
  ASSERT_EQ(out->w, w);
  ASSERT_EQ(out->h, h);
  EXPECT_EQ(pictureBytes(out.get()), pictureBytes(src.get()));
}

TEST(TransformSmoothScale, OnePixelWideOrHighSourceNeverReadsPastItsMemory) {
  // Enlarging from a single column or row: the second sample has weight 0, so every output
  // pixel equals its source pixel. The exact-size source makes an over-read an ASan error.
  struct Case {
    int sw, sh, dw, dh;
  };
  for (const Case& c :
       {Case{1, 3, 4, 3}, Case{3, 1, 3, 4}, Case{1, 1, 5, 6}, Case{1, 4, 6, 2}, Case{4, 1, 2, 6}}) {
    SCOPED_TRACE(testing::Message() << c.sw << "x" << c.sh << " -> " << c.dw << "x" << c.dh);
    ExactSurface src(c.sw, c.sh);
    for (int y = 0; y < c.sh; ++y) {
      for (int x = 0; x < c.sw; ++x) {
        setPixel(src.get(), x, y, {90, 180, 45, 255});
      }
    }
    SurfacePtr out = transform::SmoothScale(src.get(), c.dw, c.dh);
    for (int y = 0; y < c.dh; ++y) {
      for (int x = 0; x < c.dw; ++x) {
        ASSERT_EQ(pixel(out.get(), x, y), (Pixel{90, 180, 45, 255})) << x << "," << y;
      }
    }
  }
}

TEST(TransformSmoothScale, EveryDestinationPixelIsWrittenAndStaysInBounds) {
  // Every combination of small sizes, on exact-size heap blocks: an out-of-bounds access is an
  // ASan error, and a uniform source of 200 must come out as 200 or a few steps below (area
  // averaging truncates at each step of both passes) on every byte; an unwritten byte stays 0.
  for (int sw = 1; sw <= 6; ++sw) {
    for (int sh = 1; sh <= 6; ++sh) {
      ExactSurface src(sw, sh);
      std::fill(src.bytes.begin(), src.bytes.end(), uint8_t{200});
      for (int dw = 1; dw <= 9; ++dw) {
        for (int dh = 1; dh <= 9; ++dh) {
          SurfacePtr out = transform::SmoothScale(src.get(), dw, dh);
          for (uint8_t b : pictureBytes(out.get())) {
            ASSERT_GE(b, 195) << sw << "x" << sh << " -> " << dw << "x" << dh;
            ASSERT_LE(b, 200) << sw << "x" << sh << " -> " << dw << "x" << dh;
          }
        }
      }
    }
  }
}

TEST(TransformSmoothScale, ZeroSizesGiveEmptySurfacesOfThatSize) {
  SurfacePtr src = makeSurface(6, 4);
  for (auto [w, h] : {std::pair{0, 5}, std::pair{5, 0}, std::pair{0, 0}}) {
    SurfacePtr out = transform::SmoothScale(src.get(), w, h);
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(out->w, w);
    EXPECT_EQ(out->h, h);
    EXPECT_EQ(out->format->format, src->format->format);
  }
}

TEST(TransformScaling, AnEmptySourceGivesATransparentCopy) {
  // Nothing to sample: both scalers leave the new surface transparent black.
  for (auto [sw, sh] : {std::pair{0, 4}, std::pair{4, 0}}) {
    SurfacePtr src = makeSurface(sw, sh);
    for (auto* scale : {&transform::Scale, &transform::SmoothScale}) {
      SurfacePtr out = scale(src.get(), 3, 5);
      ASSERT_EQ(out->w, 3);
      ASSERT_EQ(out->h, 5);
      for (uint8_t b : pictureBytes(out.get())) ASSERT_EQ(b, 0);
    }
  }
}

TEST(TransformFilter, ShrinkNeverWritesPastTheDestinationOnVeryLongLines) {
  // 65538 -> 65537: the truncated 16.16 step comes round once more than there are destination
  // pixels. The extra result must be dropped, not written after the block.
  const int64_t sw = 65538, dw = 65537;
  std::vector<uint8_t> src(static_cast<size_t>(sw) * 4, 120);
  std::vector<uint8_t> dst(static_cast<size_t>(dw) * 4, 0);
  const auto all120 = testing::Each(uint8_t{120});
  detail::filter_shrink_X_ONLYC(src.data(), sw * 4, dst.data(), dw * 4, 1, sw, dw);
  EXPECT_THAT(dst, all120);
  // The same down a column one pixel wide.
  std::fill(dst.begin(), dst.end(), 0);
  detail::filter_shrink_Y_ONLYC(src.data(), 4, dst.data(), 4, 1, sw, dw);
  EXPECT_THAT(dst, all120);
}

TEST(TransformFilter, SixteenBitAccumulatorsWrapOnHugeShrinks) {
  // 600 pixels of 255 into one: 599 of them are summed before the last one is weighed in, and
  // the 16-bit sum wraps: (599 * 255) mod 65536 = 21673; (255 + 21673) * (2^32 / (600 << 16))
  // >> 16 = 21928 * 109 >> 16 = 36. Without the wrap it would be 254.
  const int64_t sw = 600;
  std::vector<uint8_t> src(static_cast<size_t>(sw) * 4, 255);
  std::vector<uint8_t> dst(4, 0);
  detail::filter_shrink_X_ONLYC(src.data(), sw * 4, dst.data(), 4, 1, sw, 1);
  EXPECT_EQ(dst, (std::vector<uint8_t>{36, 36, 36, 36}));
}

TEST(TransformScaling, KeepsColourKeyAndAlphaModulation) {
  for (auto* scale : {&transform::Scale, &transform::SmoothScale}) {
    SurfacePtr keyed = makeSurface(4, 4);
    ASSERT_EQ(SDL_SetColorKey(keyed.get(), SDL_TRUE, 0x11223344), 0);
    ASSERT_EQ(SDL_SetSurfaceAlphaMod(keyed.get(), 77), 0);
    SurfacePtr out = scale(keyed.get(), 3, 6);
    Uint32 key = 0;
    ASSERT_EQ(SDL_GetColorKey(out.get(), &key), 0) << "the copy has a colour key";
    EXPECT_EQ(key, 0x11223344u);
    Uint8 alpha = 0;
    SDL_GetSurfaceAlphaMod(out.get(), &alpha);
    EXPECT_EQ(alpha, 77);

    SurfacePtr plain = makeSurface(4, 4);
    SurfacePtr plainOut = scale(plain.get(), 3, 6);
    EXPECT_NE(SDL_GetColorKey(plainOut.get(), &key), 0) << "no key on the source, none on the copy";
    SDL_GetSurfaceAlphaMod(plainOut.get(), &alpha);
    EXPECT_EQ(alpha, 255);
  }
}

// ---- Fast kernels against the plain references ------------------------------------------

// A block of rows at a pitch of its own, sized exactly to its last byte, so that
// AddressSanitizer catches any access outside it (past the last row included).
struct Block {
  int64_t pitch;
  std::vector<uint8_t> bytes;
  Block(int64_t w, int64_t h, int64_t pad)
      : pitch(4 * w + pad), bytes(static_cast<size_t>(pitch * (h - 1) + 4 * w)) {}
};

struct KernelCase {
  const char* name;
  decltype(&detail::filter_shrink_X_ONLYC) fast, ref;
  bool alongRows;  // the X filters scale along rows, the Y filters down columns
  bool shrink;
};

void PrintTo(const KernelCase& c, std::ostream* os) {
  *os << c.name;
}

class FastKernels : public testing::TestWithParam<KernelCase> {};

// Random pictures of odd sizes and pitches, from thin strips to shrinks of a few hundred to one
// whose 16-bit sums wrap, the ratio of 257 on bytes of 255, whose sums just reach 65535 (or
// just wrap at 258), and halvings, which have a path of their own. The destinations start with the
// same random bytes, so a byte that only one kernel writes differs too.
TEST_P(FastKernels, MatchTheReferenceByteForByte) {
  const KernelCase& c = GetParam();
  std::mt19937 rng(17);
  auto in = [&](int64_t lo, int64_t hi) {
    return std::uniform_int_distribution<int64_t>(lo, hi)(rng);
  };
  for (int round = 0; round < 600; ++round) {
    const bool huge = round % 6 == 5, edge = round % 12 == 11, halving = round % 6 == 1;
    int64_t from = 0, to = 0;
    if (c.shrink && halving) {
      to = in(1, 35);
      from = 2 * to;
    } else if (c.shrink && edge) {
      to = in(1, 4);
      from = 257 * to + in(-1, 1);
    } else if (c.shrink) {
      from = huge ? in(257, 1500) : in(2, 70);
      to = huge ? in(1, 5) : in(1, from - 1);
    } else {
      from = in(1, 69);
      to = in(from + 1, 70);
    }
    const int64_t across = huge ? in(1, 6) : in(1, 70);
    const int64_t sw = c.alongRows ? from : across, sh = c.alongRows ? across : from;
    const int64_t dw = c.alongRows ? to : across, dh = c.alongRows ? across : to;
    Block src(sw, sh, in(0, 9)), fastOut(dw, dh, in(0, 9));
    // Every other picture has mostly high bytes, so that long sums wrap.
    for (uint8_t& b : src.bytes) {
      b = static_cast<uint8_t>(edge ? 255 : round % 2 ? 255 - in(0, 60) : in(0, 255));
    }
    for (uint8_t& b : fastOut.bytes) b = static_cast<uint8_t>(rng());
    Block refOut = fastOut;
    c.fast(src.bytes.data(), src.pitch, fastOut.bytes.data(), fastOut.pitch, across, from, to);
    c.ref(src.bytes.data(), src.pitch, refOut.bytes.data(), refOut.pitch, across, from, to);
    ASSERT_EQ(fastOut.bytes, refOut.bytes)
        << sw << "x" << sh << " -> " << dw << "x" << dh << " (round " << round << ")";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Transform, FastKernels,
    testing::Values(KernelCase{"XShrink", &detail::filter_shrink_X_ONLYC,
                               &detail::filter_shrink_X_ONLYC_ref, true, true},
                    KernelCase{"YShrink", &detail::filter_shrink_Y_ONLYC,
                               &detail::filter_shrink_Y_ONLYC_ref, false, true},
                    KernelCase{"XExpand", &detail::filter_expand_X_ONLYC,
                               &detail::filter_expand_X_ONLYC_ref, true, false},
                    KernelCase{"YExpand", &detail::filter_expand_Y_ONLYC,
                               &detail::filter_expand_Y_ONLYC_ref, false, false}),
    [](const testing::TestParamInfo<KernelCase>& info) { return std::string(info.param.name); });

// A cross build whose compiler flags lost the target's vector unit would still pass every test
// above, on the plain loops alone.
TEST(TransformKernels, TheTargetsVectorSetIsBuiltIn) {
  EXPECT_STREQ(vexilo::transform::kernels::Name(), VEXILO_KERNELS_EXPECTED);
}

TEST(TransformSmoothScale, GivesTheBytesOfThePlainTwoPasses) {
  // SmoothScale runs both passes row by row through line buffers; the plain passes go through
  // a block of the whole picture. Every pairing of shrink, enlarge and unchanged on both axes,
  // on exact-size sources, halvings, and now and then a long shrink along one axis or both,
  // whose sums wrap.
  std::mt19937 rng(23);
  auto in = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  for (int round = 0; round < 1000; ++round) {
    int sw = in(1, 70), sh = in(1, 70), dw = in(1, 70), dh = in(1, 70);
    if (round % 10 == 3 || round % 50 == 7) std::tie(sw, dw) = std::pair{in(257, 600), in(1, 3)};
    if (round % 10 == 6 || round % 50 == 7) std::tie(sh, dh) = std::pair{in(257, 600), in(1, 3)};
    if (round % 10 == 1) sw = 2 * (dw = in(1, 35));  // halvings, along one axis or both
    if (round % 20 == 1 || round % 10 == 8) sh = 2 * (dh = in(1, 35));
    if (sw == dw && sh == dh) continue;  // a plain copy, no pass runs
    ExactSurface src(sw, sh);
    for (uint8_t& b : src.bytes) {
      b = static_cast<uint8_t>(round % 2 ? 255 - in(0, 60) : in(0, 255));
    }
    SurfacePtr fast = transform::SmoothScale(src.get(), dw, dh);
    SurfacePtr ref = detail::newsurf_fromsurf(src.get(), dw, dh);
    detail::scalesmooth_ref(src.get(), ref.get());
    ASSERT_EQ(pictureBytes(fast.get()), pictureBytes(ref.get()))
        << sw << "x" << sh << " -> " << dw << "x" << dh << " (round " << round << ")";
  }
}

// ---- Scale and Stretch ------------------------------------------------------------------

TEST(TransformScale, NullSourceGivesNull) {
  EXPECT_EQ(transform::Scale(nullptr, 10, 10), nullptr);
}

TEST(TransformScale, KeepsTheSourceFormatAndPicksNearestPixels) {
  // Pixel (x, y) of the source holds x and y, so each result pixel tells where it came from.
  for (uint32_t format :
       {SDL_PIXELFORMAT_ABGR8888, SDL_PIXELFORMAT_ARGB8888, SDL_PIXELFORMAT_RGB888}) {
    SCOPED_TRACE(SDL_GetPixelFormatName(format));
    SurfacePtr src = makeSurface(100, 60, format);
    for (int y = 0; y < 60; ++y) {
      for (int x = 0; x < 100; ++x) setPixel(src.get(), x, y, {uint8_t(x), uint8_t(y), 7, 200});
    }
    const auto before = pictureBytes(src.get());
    SurfacePtr out = transform::Scale(src.get(), 80, 80);
    ASSERT_EQ(out->w, 80);
    ASSERT_EQ(out->h, 80);
    EXPECT_EQ(out->format->format, format);
    for (int y = 0; y < 80; ++y) {
      for (int x = 0; x < 80; ++x) {
        ASSERT_EQ(pixel(out.get(), x, y),
                  (Pixel{uint8_t(x * 100 / 80), uint8_t(y * 60 / 80), 7, 200}))
            << x << "," << y;
      }
    }
    EXPECT_EQ(pictureBytes(src.get()), before);
  }
}

TEST(TransformScale, ZeroSizesGiveEmptySurfacesOfThatSize) {
  SurfacePtr src = makeSurface(6, 4);
  for (auto [w, h] : {std::pair{0, 10}, std::pair{10, 0}}) {
    SurfacePtr out = transform::Scale(src.get(), w, h);
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(out->w, w);
    EXPECT_EQ(out->h, h);
  }
}

struct StretchCase {
  const char* name;
  int sw, sh, dw, dh;
  std::vector<int> expect;  // source pixel index (row-major) of each destination pixel
};

// A failing case is named, not dumped as bytes.
void PrintTo(const StretchCase& c, std::ostream* os) {
  *os << c.name;
}

class StretchTable : public testing::TestWithParam<StretchCase> {};

// Source pixel k holds (k, 16 + k, 32 + k, 48 + k).
Pixel numbered(int k) {
  return {uint8_t(k), uint8_t(16 + k), uint8_t(32 + k), uint8_t(48 + k)};
}

TEST_P(StretchTable, CopiesTheNearestPixel) {
  const StretchCase& c = GetParam();
  ExactSurface src(c.sw, c.sh), dst(c.dw, c.dh);
  for (int i = 0; i < c.sw * c.sh; ++i) setPixel(src.get(), i % c.sw, i / c.sw, numbered(i));
  transform::Stretch(src.get(), dst.get());
  for (int i = 0; i < c.dw * c.dh; ++i) {
    EXPECT_EQ(pixel(dst.get(), i % c.dw, i / c.dw), numbered(c.expect[i])) << "pixel " << i;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Transform, StretchTable,
    testing::Values(StretchCase{"TwoToFour", 2, 1, 4, 1, {0, 0, 1, 1}},
                    StretchCase{"FourToTwo", 4, 1, 2, 1, {0, 2}},
                    StretchCase{"TwoRowsToFour", 1, 2, 1, 4, {0, 0, 1, 1}},
                    StretchCase{"FourRowsToTwo", 1, 4, 1, 2, {0, 2}},
                    StretchCase{"ThreeSquareToTwo", 3, 3, 2, 2, {0, 1, 3, 4}},
                    StretchCase{"TwoSquareToThree", 2, 2, 3, 3, {0, 0, 1, 0, 0, 1, 2, 2, 3}},
                    StretchCase{"SameSize", 2, 2, 2, 2, {0, 1, 2, 3}}),
    [](const testing::TestParamInfo<StretchCase>& info) { return std::string(info.param.name); });

TEST(TransformStretch, CopiesWholePixelsOfEveryPixelSize) {
  // a, b -> a, a, b, b for 1-, 2-, 3- and 4-byte pixels.
  for (uint32_t format : {SDL_PIXELFORMAT_INDEX8, SDL_PIXELFORMAT_RGB565, SDL_PIXELFORMAT_RGB24,
                          SDL_PIXELFORMAT_ABGR8888}) {
    SCOPED_TRACE(SDL_GetPixelFormatName(format));
    SurfacePtr src = makeSurface(2, 1, format), dst = makeSurface(4, 1, format);
    const int bpp = src->format->BytesPerPixel;
    const uint8_t a[4] = {1, 2, 3, 4}, b[4] = {5, 6, 7, 8};
    std::memcpy(at(src.get(), 0, 0), a, bpp);
    std::memcpy(at(src.get(), 1, 0), b, bpp);
    transform::Stretch(src.get(), dst.get());
    std::vector<uint8_t> expect;
    for (const uint8_t* p : {a, a, b, b}) expect.insert(expect.end(), p, p + bpp);
    EXPECT_EQ(pictureBytes(dst.get()), expect);
  }
}

TEST(TransformStretch, RandomOddSizesReadOnlyInsideTheSource) {
  // Destination pixel (x, y) is source pixel (x * sw / dw, y * sh / dh), truncated; the
  // exact-size blocks make any access outside either picture an ASan error.
  std::mt19937 rng(5);
  std::uniform_int_distribution<int> size(1, 41);
  for (int round = 0; round < 200; ++round) {
    const int sw = size(rng), sh = size(rng), dw = size(rng), dh = size(rng);
    ExactSurface src(sw, sh), dst(dw, dh);
    for (int i = 0; i < sw * sh; ++i) {
      setPixel(src.get(), i % sw, i / sw,
               {uint8_t(i), uint8_t(i >> 8), uint8_t(i * 7), uint8_t(255 - i)});
    }
    transform::Stretch(src.get(), dst.get());
    for (int y = 0; y < dh; ++y) {
      for (int x = 0; x < dw; ++x) {
        ASSERT_EQ(pixel(dst.get(), x, y), pixel(src.get(), x * sw / dw, y * sh / dh))
            << sw << "x" << sh << " -> " << dw << "x" << dh << " at " << x << "," << y;
      }
    }
  }
}

TEST(TransformStretch, GivesTheBytesOfThePlainWalk) {
  // Stretch walks the error terms once into a column table and copies slight shrinks in
  // stretches; the reference walks them pixel by pixel. Random odd sizes of every pixel size, a
  // third of them slight shrinks, on blocks of exactly the picture's bytes (no row padding), so
  // AddressSanitizer catches any access outside either picture.
  std::mt19937 rng(29);
  auto in = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  for (uint32_t format : {SDL_PIXELFORMAT_INDEX8, SDL_PIXELFORMAT_RGB565, SDL_PIXELFORMAT_RGB24,
                          SDL_PIXELFORMAT_ABGR8888}) {
    SCOPED_TRACE(SDL_GetPixelFormatName(format));
    const int bpp = SDL_BYTESPERPIXEL(format), depth = SDL_BITSPERPIXEL(format);
    for (int round = 0; round < 300; ++round) {
      int sw = in(1, 90), sh = in(1, 90), dw = in(1, 90), dh = in(1, 90);
      if (round % 3 == 0) dw = sw - in(0, sw / 9);
      if (round % 3 == 1) dh = sh - in(0, sh / 9);
      std::vector<uint8_t> from(static_cast<size_t>(sw) * sh * bpp);
      std::vector<uint8_t> fast(static_cast<size_t>(dw) * dh * bpp);
      for (uint8_t& b : from) b = static_cast<uint8_t>(rng());
      for (uint8_t& b : fast) b = static_cast<uint8_t>(rng());
      std::vector<uint8_t> ref = fast;
      SurfacePtr src(
          SDL_CreateRGBSurfaceWithFormatFrom(from.data(), sw, sh, depth, sw * bpp, format));
      SurfacePtr fastDst(
          SDL_CreateRGBSurfaceWithFormatFrom(fast.data(), dw, dh, depth, dw * bpp, format));
      SurfacePtr refDst(
          SDL_CreateRGBSurfaceWithFormatFrom(ref.data(), dw, dh, depth, dw * bpp, format));
      transform::Stretch(src.get(), fastDst.get());
      detail::Stretch_ref(src.get(), refDst.get());
      ASSERT_EQ(fast, ref) << sw << "x" << sh << " -> " << dw << "x" << dh;
    }
  }
}

TEST(TransformStretch, CopiesNothingBetweenDifferentPixelSizes) {
  SurfacePtr src = makeSurface(2, 2, SDL_PIXELFORMAT_RGB24), dst = makeSurface(4, 4);
  fillRandom(src.get(), 3);
  transform::Stretch(src.get(), dst.get());
  for (uint8_t b : pictureBytes(dst.get())) ASSERT_EQ(b, 0);
}

// ---- Fatal stops ------------------------------------------------------------------------

TEST(TransformDeathTest, NegativeSizesStop) {
  SurfacePtr src = makeSurface(4, 4);
  const auto msg = testing::Eq(std::string("Cannot scale to negative size\n"));
  EXPECT_EXIT(transform::Scale(src.get(), -1, 4), testing::ExitedWithCode(2), msg);
  EXPECT_EXIT(transform::Scale(src.get(), 4, -1), testing::ExitedWithCode(2), msg);
  EXPECT_EXIT(transform::SmoothScale(src.get(), -1, 4), testing::ExitedWithCode(2), msg);
  EXPECT_EXIT(transform::SmoothScale(src.get(), 4, -1), testing::ExitedWithCode(2), msg);
}

TEST(TransformDeathTest, SizesBeyondThirtyTwoBitsStop) {
  SurfacePtr src = makeSurface(4, 4);
  const auto msg = testing::Eq(std::string("Destination surface not the given width or height.\n"));
  const int64_t tooWide = (int64_t{1} << 32) + 4;
  EXPECT_EXIT(transform::Scale(src.get(), tooWide, 4), testing::ExitedWithCode(2), msg);
  EXPECT_EXIT(transform::SmoothScale(src.get(), 4, tooWide), testing::ExitedWithCode(2), msg);
}

TEST(TransformDeathTest, SmoothScaleNeedsASource) {
  EXPECT_EXIT(transform::SmoothScale(nullptr, 4, 4), testing::ExitedWithCode(2),
              testing::Eq(std::string("SmoothScale needs a source surface\n")));
}

struct FormatStop {
  const char* name;
  bool smooth;
  uint32_t format;
  const char* message;
};

// A failing case is named, not dumped as bytes.
void PrintTo(const FormatStop& c, std::ostream* os) {
  *os << c.name;
}

class TransformFormatDeathTest : public testing::TestWithParam<FormatStop> {};

TEST_P(TransformFormatDeathTest, StopWithTheirMessage) {
  const FormatStop& c = GetParam();
  SurfacePtr src = makeSurface(4, 4, c.format);
  auto* scale = c.smooth ? &transform::SmoothScale : &transform::Scale;
  EXPECT_EXIT(scale(src.get(), 2, 2), testing::ExitedWithCode(2),
              testing::Eq(std::string(c.message) + "\n"));
}

INSTANTIATE_TEST_SUITE_P(
    Transform, TransformFormatDeathTest,
    testing::Values(
        FormatStop{"SmoothThreeBytes", true, SDL_PIXELFORMAT_RGB24,
                   "Source and destination surfaces need the same format."},
        FormatStop{"SmoothTwoBytes", true, SDL_PIXELFORMAT_RGB565,
                   "Only 24-bit or 32-bit surfaces can be smoothly scaled"},
        FormatStop{"SmoothOneByte", true, SDL_PIXELFORMAT_INDEX8,
                   "Only 24-bit or 32-bit surfaces can be smoothly scaled"},
        FormatStop{"ScaleThreeBytes", false, SDL_PIXELFORMAT_RGB24,
                   "Source and destination surfaces need the same format."},
        FormatStop{"ScaleOneByte", false, SDL_PIXELFORMAT_INDEX8,
                   "Source and destination surfaces need the same format."},
        // SDL has no 32-bit format with 5-6-5 masks, so the new surface itself cannot be made.
        FormatStop{"ScaleTwoBytes", false, SDL_PIXELFORMAT_RGB565,
                   "newsurf_fromsurf failed Unknown pixel format"}),
    [](const testing::TestParamInfo<FormatStop>& info) { return std::string(info.param.name); });

TEST(TransformDeathTest, UnsupportedPixelSizeIsALoggedStop) {
  // No SDL format has five bytes per pixel; the dying child claims so for its own surface.
  SurfacePtr src = makeSurface(4, 4);
  const auto msg =
      testing::MatchesRegex(std::string(kStamp) + "unsupport Surface bit depth for transform\n");
  EXPECT_EXIT(
      {
        src->format->BytesPerPixel = 5;
        transform::Scale(src.get(), 2, 2);
      },
      testing::ExitedWithCode(1), msg);
  EXPECT_EXIT(
      {
        src->format->BytesPerPixel = 5;
        detail::newsurf_fromsurf(src.get(), 2, 2);
      },
      testing::ExitedWithCode(1), msg);
}

}  // namespace
