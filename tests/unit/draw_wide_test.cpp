// Exact 65-bit differences and the product-then-division of the scan-line crossings, with
// 64-bit integers only: on the cases whose arithmetic leaves 64 bits, and, where the compiler
// has a 128-bit type, against it on random values of every size.
#include "vexilo/draw/wide.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <random>

namespace {

namespace wide = vexilo::draw::wide;
constexpr int64_t kMin = std::numeric_limits<int64_t>::min();
constexpr int64_t kMax = std::numeric_limits<int64_t>::max();

TEST(DrawWide, DifferencesOfFarEndsAreExact) {
  struct Case {
    int64_t a, b;
    bool negative;
    uint64_t magnitude;
    double asDouble;
  };
  const Case cases[] = {
      {kMax, kMin, false, UINT64_MAX, 18446744073709551616.0},  // rounds up to 2^64
      {kMin, kMax, true, UINT64_MAX, -18446744073709551616.0},
      {kMax, -1, false, uint64_t{1} << 63, 9223372036854775808.0},
      {kMin, 1, true, (uint64_t{1} << 63) + 1, -9223372036854775808.0},
      {5, 5, false, 0, 0.0},
      {-3, 4, true, 7, -7.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.a << " - " << c.b);
    const wide::Signed d = wide::Difference(c.a, c.b);
    EXPECT_EQ(d.negative, c.negative);
    EXPECT_EQ(d.magnitude, c.magnitude);
    EXPECT_EQ(wide::DifferenceAsDouble(c.a, c.b), c.asDouble);
  }
}

TEST(DrawWide, SaturatingAddHoldsTheRange) {
  EXPECT_EQ(wide::SaturatingAdd(kMax, 1), kMax);
  EXPECT_EQ(wide::SaturatingAdd(kMax, kMax), kMax);
  EXPECT_EQ(wide::SaturatingAdd(kMin, -1), kMin);
  EXPECT_EQ(wide::SaturatingAdd(kMin, kMax), -1);
  EXPECT_EQ(wide::SaturatingAdd(5, -3), 2);
}

TEST(DrawWide, ProductsBeyondSixtyFourBitsDivideExactly) {
  // Expected values worked out in arbitrary precision; the sum is cut to 64 bits.
  struct Case {
    int64_t base;
    wide::Signed n, m, d;
    int64_t expect;
  };
  const Case cases[] = {
      {0,
       {false, 0xFFFFFFFFFFFF0000},
       {false, 0x123456789ABCDEF},
       {false, UINT64_MAX},
       81985529216486603},
      {7,
       {true, uint64_t{1} << 63},
       {false, (uint64_t{1} << 63) - 1},
       {false, (uint64_t{1} << 63) + 5},
       -9223372036854775795},
      {-5, {false, 3ull << 40}, {true, 7ull << 41}, {false, (1ull << 45) + 1}, -1443109011460},
      // The largest quotient, 2^64 - 1, wraps the sum.
      {kMax, {false, UINT64_MAX}, {false, UINT64_MAX}, {false, UINT64_MAX}, kMax - 1},
      // Small values take the plain division; the signs of all three count.
      {10, {true, 3}, {true, 7}, {true, 4}, 5},
      {10, {false, 0}, {true, UINT64_MAX}, {false, 1}, 10},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(wide::AddMulDiv(c.base, c.n, c.m, c.d), c.expect)
        << c.base << " + " << c.n.magnitude << " * " << c.m.magnitude << " / " << c.d.magnitude;
  }
}

#if defined(__SIZEOF_INT128__)
TEST(DrawWide, MatchesOneHundredTwentyEightBitArithmetic) {
  __extension__ using i128 = __int128;
  std::mt19937_64 rng(41);
  // Values of every size, from a few bits to the whole range.
  auto value = [&] { return static_cast<int64_t>(rng() >> (rng() % 64)) * (rng() % 2 ? 1 : -1); };
  for (int round = 0; round < 200000; ++round) {
    const int64_t x1 = value(), x2 = value(), y1 = value(), y2 = value();
    if (y1 == y2) continue;
    const int64_t lo = std::min(y1, y2), hi = std::max(y1, y2);
    // A row between the ends, as the scan lines take them.
    const int64_t y = static_cast<int64_t>(
        static_cast<uint64_t>(lo) +
        static_cast<uint64_t>(rng()) % (static_cast<uint64_t>(hi) - static_cast<uint64_t>(lo)));
    ASSERT_EQ(wide::DifferenceAsDouble(x2, x1), static_cast<double>(static_cast<i128>(x2) - x1));
    const i128 sum = static_cast<i128>(x1) + static_cast<i128>(x2);
    const int64_t held = sum > kMax ? kMax : sum < kMin ? kMin : static_cast<int64_t>(sum);
    ASSERT_EQ(wide::SaturatingAdd(x1, x2), held);
    // Magnitudes in unsigned 128 bits: a signed product of two 64-bit magnitudes may not fit.
    __extension__ using u128 = unsigned __int128;
    const wide::Signed n = wide::Difference(y, lo), m = wide::Difference(x2, x1),
                       d = wide::Difference(hi, lo);
    const auto q = static_cast<uint64_t>(u128{n.magnitude} * m.magnitude / d.magnitude);
    const uint64_t expect = static_cast<uint64_t>(x1) + (n.negative != m.negative ? 0 - q : q);
    ASSERT_EQ(wide::AddMulDiv(x1, n, m, d), static_cast<int64_t>(expect))
        << x1 << " " << x2 << " " << lo << " " << hi << " " << y;
  }
}
#endif

}  // namespace
