// The smooth scaler's inner loops in NEON (the ARM boards this runs on all have it): 16 bytes,
// or two 4-byte pixels of two rows as eight 16-bit lanes, at a time. The same lanes and the
// same arithmetic as sse2.cpp; where SSE2 has a single instruction (the high half of a 16-bit
// product, the floor average) NEON's equivalent is said beside it.
#if defined(__ARM_NEON) && !defined(VEXILO_PORTABLE_KERNELS)
#include <arm_neon.h>

#include <cstring>

#include "vexilo/transform/kernels.h"

namespace vexilo::transform::kernels {

namespace {

// (a * b) >> 16 per lane: the widening product, narrowed by keeping its bits 16-31.
inline uint16x8_t mulhi(uint16x8_t a, uint16x8_t b) {
  const uint32x4_t lo = vmull_u16(vget_low_u16(a), vget_low_u16(b));
  const uint32x4_t hi = vmull_u16(vget_high_u16(a), vget_high_u16(b));
  return vcombine_u16(vshrn_n_u32(lo, 16), vshrn_n_u32(hi, 16));
}
inline int16x8_t mulhs(int16x8_t a, int16x8_t b) {
  const int32x4_t lo = vmull_s16(vget_low_s16(a), vget_low_s16(b));
  const int32x4_t hi = vmull_s16(vget_high_s16(a), vget_high_s16(b));
  return vcombine_s16(vshrn_n_s32(lo, 16), vshrn_n_s32(hi, 16));
}

// Lanes read as signed 16-bit numbers, cut to bytes with saturation (SSE2's packus).
inline uint8x8_t pack(uint16x8_t v) {
  return vqmovun_s16(vreinterpretq_s16_u16(v));
}
inline uint8x8_t pack(int16x8_t v) {
  return vqmovun_s16(v);
}

// The 4-byte pixels at p0 and p1 as eight 16-bit lanes: p0's bytes, then p1's.
inline uint16x8_t loadPixels(const uint8_t* p0, const uint8_t* p1) {
  uint32_t a = 0, b = 0;
  std::memcpy(&a, p0, 4);
  std::memcpy(&b, p1, 4);
  return vmovl_u8(vcreate_u8(uint64_t{b} << 32 | a));
}

// Eight 16-bit lanes of byte values out as one pixel at d0 (lanes 0-3) and one at d1 (4-7).
inline void storePixels(uint8_t* d0, uint8_t* d1, uint8x8_t bytes) {
  const uint64_t both = vget_lane_u64(vreinterpret_u64_u8(bytes), 0);
  const auto a = static_cast<uint32_t>(both), b = static_cast<uint32_t>(both >> 32);
  std::memcpy(d0, &a, 4);
  std::memcpy(d1, &b, 4);
}

inline uint16x8_t widenLow(uint8x16_t s) {
  return vmovl_u8(vget_low_u8(s));
}
inline uint16x8_t widenHigh(uint8x16_t s) {
  return vmovl_u8(vget_high_u8(s));
}

}  // namespace

const char* Name() {
  return "neon";
}

size_t HalveBytes(uint8_t* dst, const uint8_t* a, const uint8_t* b, size_t n) {
  size_t i = 0;
  // vhadd is the truncating (a + b) >> 1 itself.
  for (; i + 16 <= n; i += 16) vst1q_u8(dst + i, vhaddq_u8(vld1q_u8(a + i), vld1q_u8(b + i)));
  return i;
}

size_t HalveRow(uint8_t* dst, const uint8_t* src, size_t n) {
  size_t j = 0;
  for (; j + 4 <= n; j += 4) {
    // Pixels 0 1 2 3 4 5 6 7 loaded as 0 2 4 6 and 1 3 5 7 by one VLD2; with no alignment
    // hint it reads any address (ARMv7 Linux allows unaligned accesses; odd pitches give those).
    const uint32x4x2_t parts = vld2q_u32(reinterpret_cast<const uint32_t*>(src + 8 * j));
    vst1q_u8(dst + 4 * j,
             vhaddq_u8(vreinterpretq_u8_u32(parts.val[0]), vreinterpretq_u8_u32(parts.val[1])));
  }
  return j;
}

size_t AccumulateRow(uint16_t* acc, const uint8_t* src, size_t n) {
  size_t i = 0;
  for (; i + 16 <= n; i += 16) {
    const uint8x16_t s = vld1q_u8(src + i);
    vst1q_u16(acc + i, vaddw_u8(vld1q_u16(acc + i), vget_low_u8(s)));
    vst1q_u16(acc + i + 8, vaddw_u8(vld1q_u16(acc + i + 8), vget_high_u8(s)));
  }
  return i;
}

size_t ShrinkRowExact(uint8_t* dst, uint16_t* acc, const uint8_t* src, size_t n, bool whole,
                      uint16_t in, uint16_t out, uint16_t recip) {
  const uint16x8_t r = vdupq_n_u16(recip), inW = vdupq_n_u16(in), outW = vdupq_n_u16(out);
  const uint16x8_t zero = vdupq_n_u16(0);
  size_t i = 0;
  for (; i + 16 <= n; i += 16) {
    const uint8x16_t s = vld1q_u8(src + i);
    uint8x8_t result[2];
    for (int h = 0; h < 2; ++h) {
      const uint16x8_t b = h == 0 ? widenLow(s) : widenHigh(s);
      const uint16x8_t own = whole ? b : mulhi(b, inW);
      result[h] = pack(mulhi(vaddq_u16(own, vld1q_u16(acc + i + 8 * h)), r));
      vst1q_u16(acc + i + 8 * h, whole ? zero : mulhi(b, outW));
    }
    vst1q_u8(dst + i, vcombine_u8(result[0], result[1]));
  }
  return i;
}

size_t BlendRows(uint8_t* dst, const uint8_t* r0, const uint8_t* r1, size_t n, int16_t w,
                 int16_t high) {
  const int16x8_t wv = vdupq_n_s16(w), hv = vdupq_n_s16(high);
  size_t i = 0;
  for (; i + 16 <= n; i += 16) {
    const uint8x16_t s0 = vld1q_u8(r0 + i), s1 = vld1q_u8(r1 + i);
    uint8x8_t result[2];
    for (int h = 0; h < 2; ++h) {
      const int16x8_t a = vreinterpretq_s16_u16(h == 0 ? widenLow(s0) : widenHigh(s0));
      const int16x8_t b = vreinterpretq_s16_u16(h == 0 ? widenLow(s1) : widenHigh(s1));
      const int16x8_t d = vsubq_s16(b, a);
      result[h] = pack(vaddq_s16(vaddq_s16(a, vandq_s16(d, hv)), mulhs(d, wv)));
    }
    vst1q_u8(dst + i, vcombine_u8(result[0], result[1]));
  }
  return i;
}

bool HasPairs() {
  return true;
}

void ShrinkPairExact(const uint8_t* s0, const uint8_t* s1, uint8_t* d0, uint8_t* d1,
                     const uint32_t* emit, size_t n, const uint16_t* weights, uint16_t recip) {
  const uint16x8_t r = vdupq_n_u16(recip);
  const uint16_t* w = weights;
  uint16x8_t carried = vdupq_n_u16(0);
  uint32_t x = 0;
  for (size_t j = 0; j < n; ++j, w += 24, d0 += 4, d1 += 4) {
    uint16x8_t sum = carried;
    for (const uint32_t end = emit[j]; x < end; ++x) {
      sum = vaddq_u16(sum, loadPixels(s0 + size_t{4} * x, s1 + size_t{4} * x));
    }
    const uint16x8_t p = loadPixels(s0 + size_t{4} * x, s1 + size_t{4} * x);
    ++x;
    const uint16x8_t own = vaddq_u16(mulhi(p, vld1q_u16(w)), vandq_u16(p, vld1q_u16(w + 8)));
    carried = mulhi(p, vld1q_u16(w + 16));
    storePixels(d0, d1, pack(mulhi(vaddq_u16(sum, own), r)));
  }
}

void ExpandPairAdjacent(const uint8_t* s0, const uint8_t* s1, uint8_t* d0, uint8_t* d1,
                        const uint32_t* off0, size_t n, const int16_t* weights) {
  const int16_t* w = weights;
  for (size_t x = 0; x < n; ++x, w += 16, d0 += 4, d1 += 4) {
    // Both samples in one 8-byte load: the second is the next pixel, inside the row.
    const uint32x2x2_t q = vzip_u32(vreinterpret_u32_u8(vld1_u8(s0 + off0[x])),
                                    vreinterpret_u32_u8(vld1_u8(s1 + off0[x])));
    // First samples of both rows, then the second ones.
    const int16x8_t a = vreinterpretq_s16_u16(vmovl_u8(vreinterpret_u8_u32(q.val[0])));
    const int16x8_t b = vreinterpretq_s16_u16(vmovl_u8(vreinterpret_u8_u32(q.val[1])));
    const int16x8_t d = vsubq_s16(b, a);
    const int16x8_t base = vaddq_s16(a, vandq_s16(d, vld1q_s16(w + 8)));
    storePixels(d0, d1, pack(vaddq_s16(base, mulhs(d, vld1q_s16(w)))));
  }
}

}  // namespace vexilo::transform::kernels
#endif
