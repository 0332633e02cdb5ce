#include "vexilo/transform/transform.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "vexilo/log/log.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace vexilo::transform {

namespace {

constexpr int64_t kOne = 0x10000;  // 1.0 in 16.16 fixed point

// Stops unless newsurf_fromsurf gave exactly what was asked for in the source's pixel size.
void checkNewSurface(const SDL_Surface* dst, const SDL_Surface* src, int64_t w, int64_t h) {
  if (dst->w != w || dst->h != h) log::Abort("Destination surface not the given width or height.");
  if (dst->format->BytesPerPixel != src->format->BytesPerPixel) {
    log::Abort("Source and destination surfaces need the same format.");
  }
}

// Nearest neighbour by integer error terms: destination pixel x reads source pixel
// x * sw / dw (truncated), and likewise for rows.
template <int Bpp>
void stretchPixels(const uint8_t* src, int32_t srcPitch, int32_t sw, int32_t sh, uint8_t* dst,
                   int32_t dstPitch, int32_t dw, int32_t dh) {
  const int32_t sw2 = 2 * sw, sh2 = 2 * sh, dw2 = 2 * dw, dh2 = 2 * dh;
  // Every row steps through the source columns alike, so the row's error term is walked once,
  // into the source pixel of each destination pixel and the stretches where those run on.
  struct Span {
    uint32_t to, from, pixels;
  };
  std::vector<uint32_t> columns(static_cast<size_t>(dw));
  std::vector<Span> spans;
  int32_t werr = sw2 - dw2;
  uint32_t sx = 0;
  for (int32_t x = 0; x < dw; ++x) {
    columns[x] = sx;
    if (!spans.empty() && spans.back().from + spans.back().pixels == sx) {
      ++spans.back().pixels;
    } else {
      spans.push_back({static_cast<uint32_t>(x), sx, 1});
    }
    while (werr >= 0) {
      ++sx;
      werr -= dw2;
    }
    werr += sw2;
  }
  // A slight shrink copies long stretches of a row as they are: one block copy each.
  const bool bySpans = static_cast<size_t>(dw) >= 8 * spans.size();
  auto copyRow = [&](uint8_t* d, const uint8_t* s) {
    if (bySpans) {
      for (const Span& span : spans) {
        std::memcpy(d + size_t{Bpp} * span.to, s + size_t{Bpp} * span.from, Bpp * span.pixels);
      }
      return;
    }
    int32_t x = 0;
    if constexpr (Bpp == 4) {
      // Four 32-bit words at a time: the loads run ahead of the stores.
      for (; x + 4 <= dw; x += 4) {
        uint32_t p[4];
        for (int i = 0; i < 4; ++i) std::memcpy(&p[i], s + size_t{4} * columns[x + i], 4);
        std::memcpy(d + size_t{4} * x, p, 16);
      }
    }
    for (; x < dw; ++x) std::memcpy(d + size_t{Bpp} * x, s + size_t{Bpp} * columns[x], Bpp);
  };
  int32_t herr = sh2 - dh2;
  int64_t srcRow = 0, lastRow = -1;
  const auto rowBytes = static_cast<size_t>(dw) * Bpp;
  for (int32_t y = 0; y < dh; ++y) {
    uint8_t* d = dst + int64_t{y} * dstPitch;
    if (srcRow == lastRow) {
      // The same source row as the row above: its copy is already made.
      std::memcpy(d, d - dstPitch, rowBytes);
    } else {
      copyRow(d, src + srcRow);
      lastRow = srcRow;
    }
    while (herr >= 0) {
      srcRow += srcPitch;
      herr -= dh2;
    }
    herr += sh2;
  }
}

// Whether Stretch copies anything between the two.
bool stretchable(SDL_Surface* src, SDL_Surface* dst) {
  if (src == nullptr || dst == nullptr) return false;
  const int bpp = src->format->BytesPerPixel;
  if (bpp < 1 || bpp > 4 || dst->format->BytesPerPixel != bpp) return false;
  // An empty source has no pixel to repeat.
  return src->w > 0 && src->h > 0 && dst->w > 0 && dst->h > 0;
}

// ---- Fast kernels ----------------------------------------------------------------------------
// They give exactly the bytes of the plain references (the *_ref filters below), faster:
//  - the walk of the shrink counters and the enlargement tables are made once per call, as
//    weights per destination pixel, shared by all rows;
//  - the arithmetic is on 16-bit lanes where this is exact. (b * w) >> 16 of a byte b and a
//    weight w below 0x10000 is the high half of a 16 x 16-bit product (w = 0x10000 gives b);
//  - the shrinks' sums stay below 65536 while the step (xspace, yspace) is at most 257.0: the
//    weights of the source bytes of one result add up to the step, so its sum is at most
//    255 * step / 0x10000 <= 65535, and (sum * recip) >> 16 is at most 255. Neither the 16-bit
//    wrap nor the cut to 8 bits then changes anything. Longer steps, whose sums do wrap, take
//    32-bit sums with the wrap made by masking (the additions are modular), and keep bits 16-23
//    of a product that may pass 32 bits (they are the same in the product modulo 2^32);
//  - when both directions change, each row leaves the X pass just before the Y pass takes it,
//    through line buffers instead of a block of the whole picture;
//  - on x86-64 the inner loops are SSE2, two rows at a time along rows. Elsewhere the same
//    arithmetic runs as plain loops over the bytes, which compilers vectorise; those loops
//    also finish what the SSE2 loops leave at the ends of rows.
// The blocks given to a kernel never overlap.

// The longest step whose sums stay below 65536. The shortest step is 1.0, only on lines longer
// than 65536 pixels (the step is truncated), whose recip of 0x10000 does not fit 16 bits.
constexpr int64_t kExactStep = 257 * kOne;
inline bool exactStep(int64_t step) {
  return kOne < step && step <= kExactStep;
}

// (a * b) >> 16, unsigned and signed (rounding down): high halves of 16 x 16-bit products.
inline uint16_t mulhi(uint16_t a, uint16_t b) {
  return static_cast<uint16_t>((uint32_t{a} * b) >> 16);
}
inline int16_t mulhs(int16_t a, int16_t b) {
  return static_cast<int16_t>((int32_t{a} * b) >> 16);
}

// The enlargements' (a * (0x10000 - w1) + b * w1) >> 16 for bytes a, b and 0 <= w1 < 0x10000
// is a + floor((b - a) * w1 / 0x10000). As a signed 16-bit number a w1 of 0x8000 or more reads
// w1 - 0x10000, which makes mulhs(b - a, w1) smaller by exactly b - a: those weights start
// from b instead of a. `high` is all ones for them.
inline uint8_t blend(uint8_t a, uint8_t b, int16_t w1, int16_t high) {
  const auto d = static_cast<int16_t>(b - a);
  return static_cast<uint8_t>(a + (d & high) + mulhs(d, w1));
}

// The result byte of a shrink at any step: the last source byte weighed by `part` plus what
// was summed before it, times the reciprocal of the step. Only bits 16-23 of the product count.
inline uint8_t shrinkResult(uint32_t byte, uint32_t part, uint32_t acc16, uint32_t recip) {
  return static_cast<uint8_t>(((((byte * part) >> 16) + acc16) * recip) >> 16);
}

#if defined(__SSE2__)
// The 4-byte pixels at p0 and p1 as eight 16-bit lanes: p0's bytes, then p1's.
inline __m128i loadPixels(const uint8_t* p0, const uint8_t* p1) {
  int32_t a = 0, b = 0;
  std::memcpy(&a, p0, 4);
  std::memcpy(&b, p1, 4);
  const __m128i both = _mm_unpacklo_epi32(_mm_cvtsi32_si128(a), _mm_cvtsi32_si128(b));
  return _mm_unpacklo_epi8(both, _mm_setzero_si128());
}

// Eight 16-bit lanes of byte values out as one pixel at d0 (lanes 0-3) and one at d1 (4-7).
inline void storePixels(uint8_t* d0, uint8_t* d1, __m128i v) {
  const __m128i bytes = _mm_packus_epi16(v, v);
  const int32_t a = _mm_cvtsi128_si32(bytes), b = _mm_cvtsi128_si32(_mm_srli_si128(bytes, 4));
  std::memcpy(d0, &a, 4);
  std::memcpy(d1, &b, 4);
}

inline __m128i load(const void* p) {
  return _mm_loadu_si128(static_cast<const __m128i*>(p));
}
inline void store(void* p, __m128i v) {
  _mm_storeu_si128(static_cast<__m128i*>(p), v);
}
#endif

// A step of exactly 2.0 halves: every second pixel (or row) completes a result with all of
// itself (part 0x10000) and recip is 0x8000, so each result byte is (a + b) >> 1 of two bytes:
// SSE2's rounding average (a + b + 1) >> 1 less the bit it rounds up by.
void halveBytes(uint8_t* dst, const uint8_t* a, const uint8_t* b, size_t n) {
  size_t i = 0;
#if defined(__SSE2__)
  const __m128i one = _mm_set1_epi8(1);
  for (; i + 16 <= n; i += 16) {
    const __m128i x = load(a + i), y = load(b + i);
    store(dst + i, _mm_sub_epi8(_mm_avg_epu8(x, y), _mm_and_si128(_mm_xor_si128(x, y), one)));
  }
#endif
  for (; i < n; ++i) dst[i] = static_cast<uint8_t>((a[i] + b[i]) >> 1);
}

// The same along a row of n destination pixels, from pixels 2j and 2j + 1.
void halveRow(uint8_t* dst, const uint8_t* src, size_t n) {
  size_t j = 0;
#if defined(__SSE2__)
  const __m128i one = _mm_set1_epi8(1);
  for (; j + 4 <= n; j += 4) {
    // Pixels 0 1 2 3 | 4 5 6 7 to 0 2 4 6 and 1 3 5 7.
    const __m128i lo = _mm_shuffle_epi32(load(src + 8 * j), _MM_SHUFFLE(3, 1, 2, 0));
    const __m128i hi = _mm_shuffle_epi32(load(src + 8 * j + 16), _MM_SHUFFLE(3, 1, 2, 0));
    const __m128i x = _mm_unpacklo_epi64(lo, hi), y = _mm_unpackhi_epi64(lo, hi);
    store(dst + 4 * j, _mm_sub_epi8(_mm_avg_epu8(x, y), _mm_and_si128(_mm_xor_si128(x, y), one)));
  }
#endif
  for (; j < n; ++j) {
    for (size_t c = 0; c < 4; ++c) {
      dst[4 * j + c] = static_cast<uint8_t>((src[8 * j + c] + src[8 * j + 4 + c]) >> 1);
    }
  }
}

// Which source pixels end in which destination pixel of a shrink along rows. xcounter starts
// again at xspace on every row, so one walk of the reference's counter serves all rows.
class ShrinkXPlan {
 public:
  ShrinkXPlan(int64_t srcWidth, int64_t dstWidth) {
    const int64_t xspace = srcWidth * kOne / dstWidth;
    recip_ = static_cast<uint32_t>((int64_t{1} << 32) / xspace);
    exact_ = exactStep(xspace);
    halving_ = xspace == 2 * kOne;
    int64_t xcounter = xspace;
    for (int64_t x = 0; x < srcWidth; ++x) {
      if (xcounter > kOne) {
        xcounter -= kOne;
        continue;
      }
      emit_.push_back(static_cast<uint32_t>(x));
      part_.push_back(static_cast<uint32_t>(xcounter));
      // As in the reference: the row is complete, even where the truncated step would give one
      // result too many.
      if (static_cast<int64_t>(emit_.size()) == dstWidth) break;
      xcounter += xspace - kOne;
    }
    if (!exact_ || halving_) return;
    // The weights of each destination pixel for one pixel's four bytes, or two pixels' eight:
    // its part (0x10000 comes as 0 with `whole` set), whole, and the rest 0x10000 - part.
    const size_t n = emit_.size();
    weights_.resize(24 * n);
    for (size_t j = 0; j < n; ++j) {
      const uint32_t part = part_[j];
      for (size_t c = 0; c < 8; ++c) {
        weights_[24 * j + c] = static_cast<uint16_t>(part);
        weights_[24 * j + 8 + c] = part == kOne ? 0xFFFF : 0;
        weights_[24 * j + 16 + c] = static_cast<uint16_t>(kOne - part);
      }
    }
  }

  // One row of 4-byte pixels.
  void run(const uint8_t* src, uint8_t* dst) const {
    if (halving_) {
      halveRow(dst, src, emit_.size());
    } else if (exact_) {
      runExact(src, dst);
    } else {
      runWrapping(src, dst);
    }
  }

  // Two rows of 4-byte pixels.
  void runPair(const uint8_t* s0, const uint8_t* s1, uint8_t* d0, uint8_t* d1) const {
#if defined(__SSE2__)
    if (exact_ && !halving_) {
      runPairExact(s0, s1, d0, d1);
      return;
    }
#endif
    run(s0, d0);
    run(s1, d1);
  }

 private:
  // The pixels between two completing pixels are summed whole; the completing pixel is split
  // between its result and the next.
  void runExact(const uint8_t* src, uint8_t* dst) const {
    uint16_t carried[4] = {0, 0, 0, 0};
    uint32_t x = 0;
    const size_t n = emit_.size();
    for (size_t j = 0; j < n; ++j, dst += 4) {
      uint16_t sum[4] = {carried[0], carried[1], carried[2], carried[3]};
      for (const uint32_t end = emit_[j]; x < end; ++x) {
        const uint8_t* p = src + size_t{4} * x;
        for (int c = 0; c < 4; ++c) sum[c] = static_cast<uint16_t>(sum[c] + p[c]);
      }
      const uint8_t* p = src + size_t{4} * x++;
      const uint16_t* w = &weights_[24 * j];
      for (int c = 0; c < 4; ++c) {
        const auto own = static_cast<uint16_t>(mulhi(p[c], w[0]) + (p[c] & w[8]));
        carried[c] = mulhi(p[c], w[16]);
        dst[c] = static_cast<uint8_t>(mulhi(static_cast<uint16_t>(sum[c] + own), recip_));
      }
    }
  }

#if defined(__SSE2__)
  void runPairExact(const uint8_t* s0, const uint8_t* s1, uint8_t* d0, uint8_t* d1) const {
    const __m128i recip = _mm_set1_epi16(static_cast<int16_t>(recip_));
    const uint16_t* w = weights_.data();
    __m128i carried = _mm_setzero_si128();
    uint32_t x = 0;
    const size_t n = emit_.size();
    for (size_t j = 0; j < n; ++j, w += 24, d0 += 4, d1 += 4) {
      __m128i sum = carried;
      for (const uint32_t end = emit_[j]; x < end; ++x) {
        sum = _mm_add_epi16(sum, loadPixels(s0 + size_t{4} * x, s1 + size_t{4} * x));
      }
      const __m128i p = loadPixels(s0 + size_t{4} * x, s1 + size_t{4} * x);
      ++x;
      const __m128i own = _mm_add_epi16(_mm_mulhi_epu16(p, load(w)), _mm_and_si128(p, load(w + 8)));
      carried = _mm_mulhi_epu16(p, load(w + 16));
      storePixels(d0, d1, _mm_mulhi_epu16(_mm_add_epi16(sum, own), recip));
    }
  }
#endif

  // Any step, on 32-bit sums.
  void runWrapping(const uint8_t* src, uint8_t* dst) const {
    uint32_t carried[4] = {0, 0, 0, 0};
    uint32_t x = 0;
    const size_t n = emit_.size();
    for (size_t j = 0; j < n; ++j, dst += 4) {
      uint32_t acc[4] = {carried[0], carried[1], carried[2], carried[3]};
      for (const uint32_t end = emit_[j]; x < end; ++x) {
        const uint8_t* p = src + size_t{4} * x;
        for (int c = 0; c < 4; ++c) acc[c] += p[c];
      }
      const uint8_t* p = src + size_t{4} * x++;
      const uint32_t in = part_[j], out = kOne - in;
      for (int c = 0; c < 4; ++c) {
        dst[c] = shrinkResult(p[c], in, acc[c] & 0xFFFF, recip_);  // the 16-bit accumulator
        carried[c] = (p[c] * out) >> 16;
      }
    }
  }

  uint32_t recip_ = 0;
  bool exact_ = false;
  bool halving_ = false;           // a step of exactly 2.0
  std::vector<uint32_t> emit_;     // source pixel that completes destination pixel j
  std::vector<uint32_t> part_;     // xcounter there: its share of j (the rest goes to j + 1)
  std::vector<uint16_t> weights_;  // exact steps: 8 lanes each of part, whole, rest per pixel
};

// Source pixels and weights of each destination pixel of an enlargement along rows.
class ExpandXPlan {
 public:
  ExpandXPlan(int64_t srcWidth, int64_t dstWidth)
      : off0_(static_cast<size_t>(dstWidth)),
        off1_(static_cast<size_t>(dstWidth)),
        weights_(16 * off0_.size()),
        adjacent_(srcWidth > 1) {
    for (int64_t x = 0; x < dstWidth; ++x) {
      const int64_t pos = x * (srcWidth - 1);
      const int64_t index = pos / dstWidth;
      off0_[x] = static_cast<uint32_t>(4 * index);
      // A source one pixel wide has no second sample; its weight is 0, the pixel itself serves.
      off1_[x] = static_cast<uint32_t>(4 * std::min(index + 1, srcWidth - 1));
      const auto w1 = static_cast<uint16_t>((pos % dstWidth) * kOne / dstWidth);
      for (size_t c = 0; c < 8; ++c) {
        weights_[16 * x + c] = static_cast<int16_t>(w1);
        weights_[16 * x + 8 + c] = w1 >= 0x8000 ? -1 : 0;
      }
    }
  }

  // One row of 4-byte pixels.
  void run(const uint8_t* src, uint8_t* dst) const {
    const size_t n = off0_.size();
    for (size_t x = 0; x < n; ++x, dst += 4) {
      const uint8_t* p0 = src + off0_[x];
      const uint8_t* p1 = src + off1_[x];
      const int16_t* w = &weights_[16 * x];
      for (int c = 0; c < 4; ++c) dst[c] = blend(p0[c], p1[c], w[0], w[8]);
    }
  }

  // Two rows of 4-byte pixels.
  void runPair(const uint8_t* s0, const uint8_t* s1, uint8_t* d0, uint8_t* d1) const {
#if defined(__SSE2__)
    // Both samples in one 8-byte load: the second is the next pixel, inside the row.
    if (adjacent_) {
      const __m128i zero = _mm_setzero_si128();
      const int16_t* w = weights_.data();
      const size_t n = off0_.size();
      for (size_t x = 0; x < n; ++x, w += 16, d0 += 4, d1 += 4) {
        const __m128i q0 = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(s0 + off0_[x]));
        const __m128i q1 = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(s1 + off0_[x]));
        const __m128i q = _mm_unpacklo_epi32(q0, q1);  // first samples of both rows, then second
        const __m128i a = _mm_unpacklo_epi8(q, zero), b = _mm_unpackhi_epi8(q, zero);
        const __m128i d = _mm_sub_epi16(b, a);
        const __m128i base = _mm_add_epi16(a, _mm_and_si128(d, load(w + 8)));
        storePixels(d0, d1, _mm_add_epi16(base, _mm_mulhi_epi16(d, load(w))));
      }
      return;
    }
#endif
    run(s0, d0);
    run(s1, d1);
  }

 private:
  std::vector<uint32_t> off0_, off1_;  // byte offsets of both samples
  std::vector<int16_t> weights_;       // 8 lanes each of w1 and `high` per pixel
  bool adjacent_;                      // the second sample is always the pixel after the first
};

void accumulateRow(uint16_t* acc, const uint8_t* src, size_t n) {
  size_t i = 0;
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128();
  for (; i + 16 <= n; i += 16) {
    const __m128i s = load(src + i);
    store(acc + i, _mm_add_epi16(load(acc + i), _mm_unpacklo_epi8(s, zero)));
    store(acc + i + 8, _mm_add_epi16(load(acc + i + 8), _mm_unpackhi_epi8(s, zero)));
  }
#endif
  for (; i < n; ++i) acc[i] = static_cast<uint16_t>(acc[i] + src[i]);  // wraps
}

// A destination row of the vertical shrink, and the accumulators reloaded with the rest of
// the same source row, for exact steps.
void shrinkRowExact(uint8_t* dst, uint16_t* acc, const uint8_t* src, size_t n, uint32_t part,
                    uint16_t recip) {
  // part = 0x10000: the whole row goes into this result, nothing into the next.
  const bool whole = part == kOne;
  const auto in = static_cast<uint16_t>(part), out = static_cast<uint16_t>(kOne - part);
  size_t i = 0;
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128(), r = _mm_set1_epi16(static_cast<int16_t>(recip));
  const __m128i inW = _mm_set1_epi16(static_cast<int16_t>(in));
  const __m128i outW = _mm_set1_epi16(static_cast<int16_t>(out));
  for (; i + 16 <= n; i += 16) {
    const __m128i s = load(src + i);
    __m128i result[2];
    for (int h = 0; h < 2; ++h) {
      const __m128i b = h == 0 ? _mm_unpacklo_epi8(s, zero) : _mm_unpackhi_epi8(s, zero);
      const __m128i own = whole ? b : _mm_mulhi_epu16(b, inW);
      result[h] = _mm_mulhi_epu16(_mm_add_epi16(own, load(acc + i + 8 * h)), r);
      store(acc + i + 8 * h, whole ? zero : _mm_mulhi_epu16(b, outW));
    }
    store(dst + i, _mm_packus_epi16(result[0], result[1]));
  }
#endif
  for (; i < n; ++i) {
    const uint16_t b = src[i];
    const uint16_t own = whole ? b : mulhi(b, in);
    dst[i] = static_cast<uint8_t>(mulhi(static_cast<uint16_t>(own + acc[i]), recip));
    acc[i] = whole ? 0 : mulhi(b, out);
  }
}

// The same for any step, on 32-bit values.
void shrinkRowWrapping(uint8_t* dst, uint16_t* acc, const uint8_t* src, size_t n, uint32_t part,
                       uint32_t recip) {
  const uint32_t rest = kOne - part;
  for (size_t i = 0; i < n; ++i) {
    const uint32_t b = src[i];
    dst[i] = shrinkResult(b, part, acc[i], recip);
    acc[i] = static_cast<uint16_t>((b * rest) >> 16);
  }
}

// A destination row of the vertical enlargement, 0 <= w1 < 0x10000.
void blendRows(uint8_t* dst, const uint8_t* r0, const uint8_t* r1, size_t n, uint32_t w1) {
  if (w1 == 0) {
    std::memcpy(dst, r0, n);  // (row * 0x10000) >> 16 is the row itself
    return;
  }
  const auto w = static_cast<int16_t>(w1);
  const int16_t high = w1 >= 0x8000 ? -1 : 0;
  size_t i = 0;
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128(), wv = _mm_set1_epi16(w), hv = _mm_set1_epi16(high);
  for (; i + 16 <= n; i += 16) {
    const __m128i s0 = load(r0 + i), s1 = load(r1 + i);
    __m128i result[2];
    for (int h = 0; h < 2; ++h) {
      const __m128i a = h == 0 ? _mm_unpacklo_epi8(s0, zero) : _mm_unpackhi_epi8(s0, zero);
      const __m128i b = h == 0 ? _mm_unpacklo_epi8(s1, zero) : _mm_unpackhi_epi8(s1, zero);
      const __m128i d = _mm_sub_epi16(b, a);
      result[h] = _mm_add_epi16(_mm_add_epi16(a, _mm_and_si128(d, hv)), _mm_mulhi_epi16(d, wv));
    }
    store(dst + i, _mm_packus_epi16(result[0], result[1]));
  }
#endif
  for (; i < n; ++i) dst[i] = blend(r0[i], r1[i], w, high);
}

// The vertical shrink over rows that rowAt(y) supplies, each 4 * width bytes; rowAt is asked
// for each source row once, in order, and only up to the last row that the result needs.
template <typename RowAt>
void shrinkY(RowAt& rowAt, uint8_t* dst, int64_t dstPitch, int64_t width, int64_t srcHeight,
             int64_t dstHeight) {
  const int64_t yspace = srcHeight * kOne / dstHeight;
  const auto yrecip = static_cast<uint32_t>((int64_t{1} << 32) / yspace);
  const bool exact = exactStep(yspace);
  const auto n = static_cast<size_t>(4 * width);
  if (yspace == 2 * kOne) {
    // Rows 2y and 2y + 1 make row y; the rest of the source cannot reach the result.
    for (int64_t y = 0; y < dstHeight; ++y) {
      const uint8_t* r0 = rowAt(2 * y);
      halveBytes(dst + y * dstPitch, r0, rowAt(2 * y + 1), n);
    }
    return;
  }
  std::vector<uint16_t> acc(n, 0);  // 16 bits, wrapping by design
  int64_t ycounter = yspace;
  int64_t rowsOut = 0;
  for (int64_t y = 0; y < srcHeight; ++y) {
    if (ycounter > kOne) {
      accumulateRow(acc.data(), rowAt(y), n);
      ycounter -= kOne;
      continue;
    }
    uint8_t* d = dst + rowsOut * dstPitch;
    const auto part = static_cast<uint32_t>(ycounter);
    if (exact) {
      shrinkRowExact(d, acc.data(), rowAt(y), n, part, static_cast<uint16_t>(yrecip));
    } else {
      shrinkRowWrapping(d, acc.data(), rowAt(y), n, part, yrecip);
    }
    if (++rowsOut == dstHeight) break;
    ycounter += yspace - kOne;
  }
}

// The vertical enlargement over rows that rowAt(y) supplies; row index + 1 is asked for only
// where its weight is not 0, so rows are asked for in order, each at most twice running.
template <typename RowAt>
void expandY(RowAt& rowAt, uint8_t* dst, int64_t dstPitch, int64_t width, int64_t srcHeight,
             int64_t dstHeight) {
  const auto n = static_cast<size_t>(4 * width);
  for (int64_t y = 0; y < dstHeight; ++y, dst += dstPitch) {
    const int64_t pos = y * (srcHeight - 1);
    const int64_t index = pos / dstHeight;
    const auto w1 = static_cast<uint32_t>((pos % dstHeight) * kOne / dstHeight);
    const uint8_t* r0 = rowAt(index);
    // w1 > 0 only below the last row, so index + 1 is a row of the source.
    blendRows(dst, r0, w1 == 0 ? r0 : rowAt(index + 1), n, w1);
  }
}

// The horizontal pass over all rows of a block, two rows at a time.
template <typename Plan>
void passRows(const Plan& plan, const uint8_t* src, int64_t srcPitch, uint8_t* dst,
              int64_t dstPitch, int64_t height) {
  int64_t y = 0;
  for (; y + 1 < height; y += 2) {
    plan.runPair(src + y * srcPitch, src + (y + 1) * srcPitch, dst + y * dstPitch,
                 dst + (y + 1) * dstPitch);
  }
  if (y < height) plan.run(src + y * srcPitch, dst + y * dstPitch);
}

// Source rows after the horizontal pass, made on demand two at a time (rows 2k and 2k + 1)
// into line buffers. The Y passes ask for rows in order, at most two running (index and
// index + 1), so buffers for two such pairs are enough.
template <typename Plan>
class PassedRows {
 public:
  PassedRows(const Plan& plan, const uint8_t* src, int64_t srcPitch, int64_t srcHeight,
             int64_t width)
      : plan_(plan),
        src_(src),
        pitch_(srcPitch),
        height_(srcHeight),
        bytes_(static_cast<size_t>(4 * width)),
        lines_(4 * bytes_) {}

  const uint8_t* operator()(int64_t y) {
    const int64_t pair = y / 2;
    int slot = pair_[0] == pair ? 0 : pair_[1] == pair ? 1 : -1;
    if (slot < 0) {
      slot = last_ ^ 1;  // the pair not used last
      uint8_t* line = lines_.data() + 2 * slot * bytes_;
      const int64_t y0 = 2 * pair;
      if (y0 + 1 < height_) {
        plan_.runPair(src_ + y0 * pitch_, src_ + (y0 + 1) * pitch_, line, line + bytes_);
      } else {
        plan_.run(src_ + y0 * pitch_, line);
      }
      pair_[slot] = pair;
    }
    last_ = slot;
    return lines_.data() + (2 * slot + (y & 1)) * bytes_;
  }

 private:
  const Plan& plan_;
  const uint8_t* src_;
  int64_t pitch_, height_;
  size_t bytes_;
  std::vector<uint8_t> lines_;
  int64_t pair_[2] = {-1, -1};
  int last_ = 1;
};

// Both directions change.
template <typename Plan>
void scaleBoth(const Plan& plan, const uint8_t* src, int64_t srcPitch, uint8_t* dst,
               int64_t dstPitch, int64_t dstWidth, int64_t srcHeight, int64_t dstHeight) {
  PassedRows<Plan> rows(plan, src, srcPitch, srcHeight, dstWidth);
  if (dstHeight < srcHeight) {
    shrinkY(rows, dst, dstPitch, dstWidth, srcHeight, dstHeight);
  } else {
    expandY(rows, dst, dstPitch, dstWidth, srcHeight, dstHeight);
  }
}

// Rows of a block read as they are.
struct PlainRows {
  const uint8_t* src;
  int64_t pitch;
  const uint8_t* operator()(int64_t y) const { return src + y * pitch; }
};

}  // namespace

namespace detail {

SurfacePtr newsurf_fromsurf(SDL_Surface* src, int64_t w, int64_t h) {
  const SDL_PixelFormat* f = src->format;
  if (f->BytesPerPixel < 1 || f->BytesPerPixel > 4) {
    log::Fatal("unsupport Surface bit depth for transform");
  }
  // A size beyond 32 bits is cut here on purpose; the callers then see the wrong size and stop.
  SDL_Surface* s = SDL_CreateRGBSurface(0, static_cast<int>(w), static_cast<int>(h), 32, f->Rmask,
                                        f->Gmask, f->Bmask, f->Amask);
  if (s == nullptr) log::Abort(log::Sprintf("newsurf_fromsurf failed %s", SDL_GetError()));
  Uint32 key = 0;
  // SDL_HasColorKey first: SDL_GetColorKey of a surface without a key formats an error text.
  if (SDL_HasColorKey(src) && SDL_GetColorKey(src, &key) == 0) SDL_SetColorKey(s, SDL_TRUE, key);
  Uint8 alpha = SDL_ALPHA_OPAQUE;
  SDL_GetSurfaceAlphaMod(src, &alpha);
  SDL_SetSurfaceAlphaMod(s, alpha);
  return SurfacePtr(s);
}

void Stretch_ref(SDL_Surface* src, SDL_Surface* dst) {
  if (!stretchable(src, dst)) return;
  const auto* s = static_cast<const uint8_t*>(src->pixels);
  auto* d = static_cast<uint8_t*>(dst->pixels);
  const int32_t bpp = src->format->BytesPerPixel;
  const int32_t sw2 = 2 * src->w, sh2 = 2 * src->h, dw2 = 2 * dst->w, dh2 = 2 * dst->h;
  int32_t herr = sh2 - dh2;
  int64_t srcRow = 0;
  for (int32_t y = 0; y < dst->h; ++y) {
    int64_t sx = srcRow;
    uint8_t* dp = d + int64_t{y} * dst->pitch;
    int32_t werr = sw2 - dw2;
    for (int32_t x = 0; x < dst->w; ++x, dp += bpp) {
      std::memcpy(dp, s + sx, static_cast<size_t>(bpp));
      while (werr >= 0) {
        sx += bpp;
        werr -= dw2;
      }
      werr += sw2;
    }
    while (herr >= 0) {
      srcRow += src->pitch;
      herr -= dh2;
    }
    herr += sh2;
  }
}

void filter_shrink_X_ONLYC_ref(const uint8_t* src, int64_t srcPitch, uint8_t* dst, int64_t dstPitch,
                               int64_t height, int64_t srcWidth, int64_t dstWidth) {
  const int64_t xspace = srcWidth * kOne / dstWidth;
  const int64_t xrecip = (int64_t{1} << 32) / xspace;
  for (int64_t y = 0; y < height; ++y) {
    const uint8_t* s = src + y * srcPitch;
    uint8_t* d = dst + y * dstPitch;
    uint8_t* const dEnd = d + 4 * dstWidth;
    uint16_t acc[4] = {0, 0, 0, 0};  // 16 bits, wrapping at 65536 by design
    int64_t xcounter = xspace;
    for (int64_t x = 0; x < srcWidth; ++x, s += 4) {
      if (xcounter > kOne) {
        for (int c = 0; c < 4; ++c) acc[c] += s[c];
        xcounter -= kOne;
        continue;
      }
      for (int c = 0; c < 4; ++c) {
        d[c] = static_cast<uint8_t>(((((s[c] * xcounter) >> 16) + acc[c]) * xrecip) >> 16);
      }
      // The row is complete. What is left of the source cannot reach it; on rows wider than
      // 65536 pixels the truncated xspace would even make one result too many.
      if ((d += 4) == dEnd) break;
      for (int c = 0; c < 4; ++c) acc[c] = static_cast<uint16_t>((s[c] * (kOne - xcounter)) >> 16);
      xcounter += xspace - kOne;
    }
  }
}

void filter_shrink_Y_ONLYC_ref(const uint8_t* src, int64_t srcPitch, uint8_t* dst, int64_t dstPitch,
                               int64_t width, int64_t srcHeight, int64_t dstHeight) {
  const int64_t yspace = srcHeight * kOne / dstHeight;
  const int64_t yrecip = (int64_t{1} << 32) / yspace;
  const int64_t rowBytes = 4 * width;
  std::vector<uint16_t> acc(static_cast<size_t>(rowBytes), 0);  // 16 bits, wrapping by design
  int64_t ycounter = yspace;
  int64_t rowsOut = 0;
  for (int64_t y = 0; y < srcHeight; ++y) {
    const uint8_t* s = src + y * srcPitch;
    if (ycounter > kOne) {
      for (int64_t i = 0; i < rowBytes; ++i) acc[i] += s[i];
      ycounter -= kOne;
      continue;
    }
    uint8_t* d = dst + rowsOut * dstPitch;
    for (int64_t i = 0; i < rowBytes; ++i) {
      d[i] = static_cast<uint8_t>(((((s[i] * ycounter) >> 16) + acc[i]) * yrecip) >> 16);
      acc[i] = static_cast<uint16_t>((s[i] * (kOne - ycounter)) >> 16);
    }
    // The last row is out; as along rows, the rest of the source cannot reach it.
    if (++rowsOut == dstHeight) break;
    ycounter += yspace - kOne;
  }
}

void filter_expand_X_ONLYC_ref(const uint8_t* src, int64_t srcPitch, uint8_t* dst, int64_t dstPitch,
                               int64_t height, int64_t srcWidth, int64_t dstWidth) {
  const auto n = static_cast<size_t>(dstWidth);
  std::vector<int64_t> off0(n), off1(n), w0(n), w1(n);
  for (int64_t x = 0; x < dstWidth; ++x) {
    const int64_t pos = x * (srcWidth - 1);
    const int64_t index = pos / dstWidth;
    off0[x] = 4 * index;
    // The second sample's weight is 0 when the source is one pixel wide: it then stays on
    // that pixel instead of reading past it.
    off1[x] = 4 * std::min(index + 1, srcWidth - 1);
    w1[x] = (pos % dstWidth) * kOne / dstWidth;
    w0[x] = kOne - w1[x];
  }
  for (int64_t y = 0; y < height; ++y) {
    const uint8_t* s = src + y * srcPitch;
    uint8_t* d = dst + y * dstPitch;
    for (size_t x = 0; x < n; ++x, d += 4) {
      const uint8_t* p0 = s + off0[x];
      const uint8_t* p1 = s + off1[x];
      for (int c = 0; c < 4; ++c) {
        d[c] = static_cast<uint8_t>((p0[c] * w0[x] + p1[c] * w1[x]) >> 16);
      }
    }
  }
}

void filter_expand_Y_ONLYC_ref(const uint8_t* src, int64_t srcPitch, uint8_t* dst, int64_t dstPitch,
                               int64_t width, int64_t srcHeight, int64_t dstHeight) {
  const int64_t rowBytes = 4 * width;
  for (int64_t y = 0; y < dstHeight; ++y) {
    const int64_t pos = y * (srcHeight - 1);
    const int64_t index = pos / dstHeight;
    const int64_t w1 = (pos % dstHeight) * kOne / dstHeight;
    const int64_t w0 = kOne - w1;
    const uint8_t* r0 = src + index * srcPitch;
    // A source one row high has no row below; its weight is 0, so the row itself serves.
    const uint8_t* r1 = src + std::min(index + 1, srcHeight - 1) * srcPitch;
    uint8_t* d = dst + y * dstPitch;
    for (int64_t i = 0; i < rowBytes; ++i) {
      d[i] = static_cast<uint8_t>((r0[i] * w0 + r1[i] * w1) >> 16);
    }
  }
}

void scalesmooth_ref(SDL_Surface* src, SDL_Surface* dst) {
  const auto* srcPixels = static_cast<const uint8_t*>(src->pixels);
  auto* dstPixels = static_cast<uint8_t*>(dst->pixels);
  const int64_t sw = src->w, sh = src->h, dw = dst->w, dh = dst->h;

  // Both directions change: the X pass goes into a block of dw x sh pixels.
  std::unique_ptr<uint8_t[]> temp;
  if (sw != dw && sh != dh) temp = std::make_unique_for_overwrite<uint8_t[]>(dw * sh * 4);
  uint8_t* xOut = temp ? temp.get() : dstPixels;
  const int64_t xOutPitch = temp ? dw * 4 : dst->pitch;

  if (dw < sw) {
    filter_shrink_X_ONLYC_ref(srcPixels, src->pitch, xOut, xOutPitch, sh, sw, dw);
  } else if (dw > sw) {
    filter_expand_X_ONLYC_ref(srcPixels, src->pitch, xOut, xOutPitch, sh, sw, dw);
  }

  const uint8_t* yIn = srcPixels;
  int64_t yInPitch = src->pitch;
  if (dw != sw) {
    yIn = xOut;
    yInPitch = xOutPitch;
  }
  if (dh < sh) {
    filter_shrink_Y_ONLYC_ref(yIn, yInPitch, dstPixels, dst->pitch, dw, sh, dh);
  } else if (dh > sh) {
    filter_expand_Y_ONLYC_ref(yIn, yInPitch, dstPixels, dst->pitch, dw, sh, dh);
  }
}

void filter_shrink_X_ONLYC(const uint8_t* src, int64_t srcPitch, uint8_t* dst, int64_t dstPitch,
                           int64_t height, int64_t srcWidth, int64_t dstWidth) {
  passRows(ShrinkXPlan(srcWidth, dstWidth), src, srcPitch, dst, dstPitch, height);
}

void filter_shrink_Y_ONLYC(const uint8_t* src, int64_t srcPitch, uint8_t* dst, int64_t dstPitch,
                           int64_t width, int64_t srcHeight, int64_t dstHeight) {
  PlainRows rows{src, srcPitch};
  shrinkY(rows, dst, dstPitch, width, srcHeight, dstHeight);
}

void filter_expand_X_ONLYC(const uint8_t* src, int64_t srcPitch, uint8_t* dst, int64_t dstPitch,
                           int64_t height, int64_t srcWidth, int64_t dstWidth) {
  passRows(ExpandXPlan(srcWidth, dstWidth), src, srcPitch, dst, dstPitch, height);
}

void filter_expand_Y_ONLYC(const uint8_t* src, int64_t srcPitch, uint8_t* dst, int64_t dstPitch,
                           int64_t width, int64_t srcHeight, int64_t dstHeight) {
  PlainRows rows{src, srcPitch};
  expandY(rows, dst, dstPitch, width, srcHeight, dstHeight);
}

void scalesmooth(SDL_Surface* src, SDL_Surface* dst) {
  const auto* s = static_cast<const uint8_t*>(src->pixels);
  auto* d = static_cast<uint8_t*>(dst->pixels);
  const int64_t sw = src->w, sh = src->h, dw = dst->w, dh = dst->h;
  const int64_t sp = src->pitch, dp = dst->pitch;
  if (sh == dh) {
    if (dw < sw) filter_shrink_X_ONLYC(s, sp, d, dp, sh, sw, dw);
    if (dw > sw) filter_expand_X_ONLYC(s, sp, d, dp, sh, sw, dw);
  } else if (sw == dw) {
    if (dh < sh) {
      filter_shrink_Y_ONLYC(s, sp, d, dp, sw, sh, dh);
    } else {
      filter_expand_Y_ONLYC(s, sp, d, dp, sw, sh, dh);
    }
  } else if (dw < sw) {
    scaleBoth(ShrinkXPlan(sw, dw), s, sp, d, dp, dw, sh, dh);
  } else {
    scaleBoth(ExpandXPlan(sw, dw), s, sp, d, dp, dw, sh, dh);
  }
}

}  // namespace detail

void Stretch(SDL_Surface* src, SDL_Surface* dst) {
  if (!stretchable(src, dst)) return;
  const auto* s = static_cast<const uint8_t*>(src->pixels);
  auto* d = static_cast<uint8_t*>(dst->pixels);
  switch (src->format->BytesPerPixel) {
    case 1:
      stretchPixels<1>(s, src->pitch, src->w, src->h, d, dst->pitch, dst->w, dst->h);
      break;
    case 2:
      stretchPixels<2>(s, src->pitch, src->w, src->h, d, dst->pitch, dst->w, dst->h);
      break;
    case 3:
      stretchPixels<3>(s, src->pitch, src->w, src->h, d, dst->pitch, dst->w, dst->h);
      break;
    default:
      stretchPixels<4>(s, src->pitch, src->w, src->h, d, dst->pitch, dst->w, dst->h);
      break;
  }
}

SurfacePtr Scale(SDL_Surface* src, int64_t w, int64_t h) {
  if (src == nullptr) return nullptr;
  if (w < 0 || h < 0) log::Abort("Cannot scale to negative size");
  SurfacePtr dst = detail::newsurf_fromsurf(src, w, h);
  checkNewSurface(dst.get(), src, w, h);
  if (w == 0 || h == 0) return dst;
  SDL_LockSurface(dst.get());
  SDL_LockSurface(src);
  Stretch(src, dst.get());
  SDL_UnlockSurface(src);
  SDL_UnlockSurface(dst.get());
  return dst;
}

SurfacePtr SmoothScale(SDL_Surface* src, int64_t w, int64_t h) {
  if (src == nullptr) log::Abort("SmoothScale needs a source surface");
  if (w < 0 || h < 0) log::Abort("Cannot scale to negative size");
  const int bpp = src->format->BytesPerPixel;
  if (bpp != 3 && bpp != 4) log::Abort("Only 24-bit or 32-bit surfaces can be smoothly scaled");
  SurfacePtr dst = detail::newsurf_fromsurf(src, w, h);
  checkNewSurface(dst.get(), src, w, h);
  if (w == 0 || h == 0) return dst;
  SDL_LockSurface(dst.get());
  SDL_LockSurface(src);
  if (w == src->w && h == src->h) {
    const auto* s = static_cast<const uint8_t*>(src->pixels);
    auto* d = static_cast<uint8_t*>(dst->pixels);
    const auto rowBytes = static_cast<size_t>(w * bpp);
    for (int64_t y = 0; y < h; ++y) {
      std::memcpy(d + y * dst->pitch, s + y * src->pitch, rowBytes);
    }
  } else if (src->w > 0 && src->h > 0) {
    // An empty source has nothing to sample: its copy stays transparent black.
    detail::scalesmooth(src, dst.get());
  }
  SDL_UnlockSurface(src);
  SDL_UnlockSurface(dst.get());
  return dst;
}

}  // namespace vexilo::transform
