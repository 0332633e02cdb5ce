// The smooth scaler's inner loops in SSE2 (x86-64 always has it): 16 bytes, or two 4-byte
// pixels of two rows as eight 16-bit lanes, at a time.
#if defined(__SSE2__) && !defined(VEXILO_PORTABLE_KERNELS)
#include <emmintrin.h>

#include <cstring>

#include "vexilo/transform/kernels.h"

namespace vexilo::transform::kernels {

namespace {

// The 4-byte pixels at p0 and p1 as eight 16-bit lanes: p0's bytes, then p1's.
inline __m128i loadPixels(const uint8_t* p0, const uint8_t* p1) {
  int32_t a = 0, b = 0;
  std::memcpy(&a, p0, 4);
  std::memcpy(&b, p1, 4);
  // Interleaving the two 32-bit values puts p0's four bytes below p1's, and unpacking with zero
  // then widens each byte to an unsigned 16-bit lane.
  const __m128i both = _mm_unpacklo_epi32(_mm_cvtsi32_si128(a), _mm_cvtsi32_si128(b));
  return _mm_unpacklo_epi8(both, _mm_setzero_si128());
}

// Eight 16-bit lanes of byte values out as one pixel at d0 (lanes 0-3) and one at d1 (4-7).
inline void storePixels(uint8_t* d0, uint8_t* d1, __m128i v) {
  // The pack saturates to 0..255 instead of cutting off high bits, so lanes must already hold byte
  // values for the result to match the plain loops.
  const __m128i bytes = _mm_packus_epi16(v, v);
  const int32_t a = _mm_cvtsi128_si32(bytes), b = _mm_cvtsi128_si32(_mm_srli_si128(bytes, 4));
  std::memcpy(d0, &a, 4);
  std::memcpy(d1, &b, 4);
}

// Rows and line buffers come with any alignment, hence the unaligned load and store.
inline __m128i load(const void* p) {
  return _mm_loadu_si128(static_cast<const __m128i*>(p));
}
inline void store(void* p, __m128i v) {
  _mm_storeu_si128(static_cast<__m128i*>(p), v);
}

// (a + b) >> 1: SSE2's rounding average (a + b + 1) >> 1 less the bit it rounds up by.
inline __m128i floorAverage(__m128i x, __m128i y) {
  // For 3 and 4 the average gives 4 and the differing low bit takes off 1, leaving 3; for 3 and 5
  // the low bits agree and 4 stays.
  return _mm_sub_epi8(_mm_avg_epu8(x, y), _mm_and_si128(_mm_xor_si128(x, y), _mm_set1_epi8(1)));
}

}  // namespace

const char* Name() {
  return "sse2";
}

// Returns how many bytes are done, a multiple of 16; the caller's plain loop goes on from that
// index, so fewer than 16 bytes remain for it.
size_t HalveBytes(uint8_t* dst, const uint8_t* a, const uint8_t* b, size_t n) {
  size_t i = 0;
  for (; i + 16 <= n; i += 16) store(dst + i, floorAverage(load(a + i), load(b + i)));
  return i;
}

// Here n and the result count destination pixels, not bytes: each round reads 32 source bytes and
// writes 16.
size_t HalveRow(uint8_t* dst, const uint8_t* src, size_t n) {
  size_t j = 0;
  for (; j + 4 <= n; j += 4) {
    // Pixels 0 1 2 3 | 4 5 6 7 to 0 2 4 6 and 1 3 5 7.
    const __m128i lo = _mm_shuffle_epi32(load(src + 8 * j), _MM_SHUFFLE(3, 1, 2, 0));
    const __m128i hi = _mm_shuffle_epi32(load(src + 8 * j + 16), _MM_SHUFFLE(3, 1, 2, 0));
    store(dst + 4 * j, floorAverage(_mm_unpacklo_epi64(lo, hi), _mm_unpackhi_epi64(lo, hi)));
  }
  return j;
}

size_t AccumulateRow(uint16_t* acc, const uint8_t* src, size_t n) {
  const __m128i zero = _mm_setzero_si128();
  size_t i = 0;
  for (; i + 16 <= n; i += 16) {
    const __m128i s = load(src + i);
    // The addition must wrap, not saturate: steps that are not exact also sum through here and
    // rely on the result modulo 65536.
    store(acc + i, _mm_add_epi16(load(acc + i), _mm_unpacklo_epi8(s, zero)));
    store(acc + i + 8, _mm_add_epi16(load(acc + i + 8), _mm_unpackhi_epi8(s, zero)));
  }
  return i;
}

size_t ShrinkRowExact(uint8_t* dst, uint16_t* acc, const uint8_t* src, size_t n, bool whole,
                      uint16_t in, uint16_t out, uint16_t recip) {
  // The casts only keep the bit pattern; _mm_mulhi_epu16 reads the lanes as unsigned, so a recip
  // of 43690 (step 1.5) works although it is negative as int16_t.
  const __m128i zero = _mm_setzero_si128(), r = _mm_set1_epi16(static_cast<int16_t>(recip));
  const __m128i inW = _mm_set1_epi16(static_cast<int16_t>(in));
  const __m128i outW = _mm_set1_epi16(static_cast<int16_t>(out));
  size_t i = 0;
  for (; i + 16 <= n; i += 16) {
    const __m128i s = load(src + i);
    __m128i result[2];
    for (int h = 0; h < 2; ++h) {
      const __m128i b = h == 0 ? _mm_unpacklo_epi8(s, zero) : _mm_unpackhi_epi8(s, zero);
      // A part of 0x10000 arrives as `in` = 0, which would multiply the row away, so `whole` takes
      // the bytes unweighted.
      const __m128i own = whole ? b : _mm_mulhi_epu16(b, inW);
      // The accumulator has to be read before the next store replaces it with the carry. At step
      // 1.5, bytes 100 then 200 give acc 100, own 100 and (200 * 43690) >> 16 = 133, and 100 is
      // carried on.
      result[h] = _mm_mulhi_epu16(_mm_add_epi16(own, load(acc + i + 8 * h)), r);
      store(acc + i + 8 * h, whole ? zero : _mm_mulhi_epu16(b, outW));
    }
    store(dst + i, _mm_packus_epi16(result[0], result[1]));
  }
  return i;
}

size_t BlendRows(uint8_t* dst, const uint8_t* r0, const uint8_t* r1, size_t n, int16_t w,
                 int16_t high) {
  const __m128i zero = _mm_setzero_si128(), wv = _mm_set1_epi16(w), hv = _mm_set1_epi16(high);
  size_t i = 0;
  for (; i + 16 <= n; i += 16) {
    const __m128i s0 = load(r0 + i), s1 = load(r1 + i);
    __m128i result[2];
    for (int h = 0; h < 2; ++h) {
      const __m128i a = h == 0 ? _mm_unpacklo_epi8(s0, zero) : _mm_unpackhi_epi8(s0, zero);
      const __m128i b = h == 0 ? _mm_unpacklo_epi8(s1, zero) : _mm_unpackhi_epi8(s1, zero);
      const __m128i d = _mm_sub_epi16(b, a);
      // With a = 10, b = 20 and w1 = 0xC000, `high` moves the start to 20 and the signed product
      // adds floor(-2.5) = -3, giving 17, the floor of 17.5.
      result[h] = _mm_add_epi16(_mm_add_epi16(a, _mm_and_si128(d, hv)), _mm_mulhi_epi16(d, wv));
    }
    store(dst + i, _mm_packus_epi16(result[0], result[1]));
  }
  return i;
}

bool HasPairs() {
  return true;
}

// Lanes 0-3 belong to the first row and 4-7 to the second, so the rows never mix. x runs on across
// destination pixels, which needs `emit` to ascend.
void ShrinkPairExact(const uint8_t* s0, const uint8_t* s1, uint8_t* d0, uint8_t* d1,
                     const uint32_t* emit, size_t n, const uint16_t* weights, uint16_t recip) {
  const __m128i r = _mm_set1_epi16(static_cast<int16_t>(recip));
  const uint16_t* w = weights;
  __m128i carried = _mm_setzero_si128();
  uint32_t x = 0;
  for (size_t j = 0; j < n; ++j, w += 24, d0 += 4, d1 += 4) {
    __m128i sum = carried;
    for (const uint32_t end = emit[j]; x < end; ++x) {
      sum = _mm_add_epi16(sum, loadPixels(s0 + size_t{4} * x, s1 + size_t{4} * x));
    }
    const __m128i p = loadPixels(s0 + size_t{4} * x, s1 + size_t{4} * x);
    ++x;
    // The second group of weights is a mask: all ones where the part is 0x10000, whose product
    // lane is 0, and otherwise zero, so just one of the two terms counts.
    const __m128i own = _mm_add_epi16(_mm_mulhi_epu16(p, load(w)), _mm_and_si128(p, load(w + 8)));
    carried = _mm_mulhi_epu16(p, load(w + 16));
    storePixels(d0, d1, _mm_mulhi_epu16(_mm_add_epi16(sum, own), r));
  }
}

// Needs a source at least two pixels wide: the first sample's index then stays below the last
// pixel, and the 8-byte loads end within the row.
void ExpandPairAdjacent(const uint8_t* s0, const uint8_t* s1, uint8_t* d0, uint8_t* d1,
                        const uint32_t* off0, size_t n, const int16_t* weights) {
  // Both samples in one 8-byte load: the second is the next pixel, inside the row.
  const __m128i zero = _mm_setzero_si128();
  const int16_t* w = weights;
  for (size_t x = 0; x < n; ++x, w += 16, d0 += 4, d1 += 4) {
    const __m128i q0 = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(s0 + off0[x]));
    const __m128i q1 = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(s1 + off0[x]));
    const __m128i q = _mm_unpacklo_epi32(q0, q1);  // first samples of both rows, then second
    const __m128i a = _mm_unpacklo_epi8(q, zero), b = _mm_unpackhi_epi8(q, zero);
    const __m128i d = _mm_sub_epi16(b, a);
    const __m128i base = _mm_add_epi16(a, _mm_and_si128(d, load(w + 8)));
    storePixels(d0, d1, _mm_add_epi16(base, _mm_mulhi_epi16(d, load(w))));
  }
}

}  // namespace vexilo::transform::kernels
#endif
