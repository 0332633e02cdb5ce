#pragma once
// Exact arithmetic on differences of two 64-bit integers, which need 65 bits, with 64-bit
// integers only (32-bit targets have no 128-bit type). The clipping and scan-line code uses it
// where far-away ends would overflow 64 bits.
#include <cstdint>

namespace vexilo::draw::wide {

// An exact signed value whose magnitude is below 2^64.
struct Signed {
  bool negative;
  uint64_t magnitude;
};

// a - b, exactly.
inline Signed Difference(int64_t a, int64_t b) {
  // Modulo 2^64 the unsigned difference is exact, since the true magnitude is below 2^64.
  if (a >= b) return {false, static_cast<uint64_t>(a) - static_cast<uint64_t>(b)};
  return {true, static_cast<uint64_t>(b) - static_cast<uint64_t>(a)};
}

// The nearest double, as the conversion of the exact value rounds.
inline double ToDouble(Signed v) {
  const auto d = static_cast<double>(v.magnitude);
  return v.negative ? -d : d;
}

// a - b as the nearest double.
inline double DifferenceAsDouble(int64_t a, int64_t b) {
  return ToDouble(Difference(a, b));
}

// a + b, held inside the 64-bit range.
inline int64_t SaturatingAdd(int64_t a, int64_t b) {
  int64_t sum = 0;
  if (!__builtin_add_overflow(a, b, &sum)) return sum;
  return b > 0 ? INT64_MAX : INT64_MIN;
}

// floor(a * b / c) of magnitudes, for a <= c and c > 0, so that the quotient fits 64 bits.
inline uint64_t MulDivFloor(uint64_t a, uint64_t b, uint64_t c) {
  // The 128-bit product hi:lo from 32-bit halves.
  const uint64_t aLo = a & 0xFFFFFFFFu, aHi = a >> 32, bLo = b & 0xFFFFFFFFu, bHi = b >> 32;
  const uint64_t ll = aLo * bLo, lh = aLo * bHi, hl = aHi * bLo, hh = aHi * bHi;
  const uint64_t mid = (ll >> 32) + (lh & 0xFFFFFFFFu) + (hl & 0xFFFFFFFFu);
  const uint64_t lo = (mid << 32) | (ll & 0xFFFFFFFFu);
  const uint64_t hi = hh + (lh >> 32) + (hl >> 32) + (mid >> 32);
  if (hi == 0) return lo / c;
  // Long division, one bit at a time; hi < c keeps the remainder below c after each step.
  uint64_t rem = hi, q = 0;
  for (int i = 63; i >= 0; --i) {
    const bool carry = (rem >> 63) != 0;
    rem = (rem << 1) | ((lo >> i) & 1);
    q <<= 1;
    if (carry || rem >= c) {
      rem -= c;  // modulo 2^64: the true remainder is below c
      q |= 1;
    }
  }
  return q;
}

// base + trunc(n * m / d) for |n| <= |d|, d != 0, with the sum taken modulo 2^64 (as a
// 128-bit sum cut to 64 bits would be).
inline int64_t AddMulDiv(int64_t base, Signed n, Signed m, Signed d) {
  const uint64_t q = MulDivFloor(n.magnitude, m.magnitude, d.magnitude);
  const bool negative = (n.negative != m.negative) != d.negative;
  const uint64_t sum = static_cast<uint64_t>(base) + (negative ? 0 - q : q);
  return static_cast<int64_t>(sum);
}

}  // namespace vexilo::draw::wide
