// The smooth scaler (SmoothScale's passes) as SmoothScale runs it. It gives exactly the bytes
// of the plain references (reference.cpp), faster:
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
//  - the inner loops run in the vector set built in (kernels.h: SSE2 on x86-64, NEON on ARM),
//    two rows at a time along rows. The plain loops here do the same arithmetic over the bytes:
//    they finish what the vector loops leave at the ends of rows, and do all of it where no
//    vector set is built in.
// The blocks given to a kernel never overlap.
#include <algorithm>
#include <cstring>
#include <vector>

#include "vexilo/transform/kernels.h"
#include "vexilo/transform/transform.h"

namespace vexilo::transform {

namespace {

constexpr int64_t kOne = 0x10000;  // 1.0 in 16.16 fixed point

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

// A step of exactly 2.0 halves: every second pixel (or row) completes a result with all of
// itself (part 0x10000) and recip is 0x8000, so each result byte is (a + b) >> 1 of two bytes.
void halveBytes(uint8_t* dst, const uint8_t* a, const uint8_t* b, size_t n) {
  for (size_t i = kernels::HalveBytes(dst, a, b, n); i < n; ++i) {
    dst[i] = static_cast<uint8_t>((a[i] + b[i]) >> 1);
  }
}

// The same along a row of n destination pixels, from pixels 2j and 2j + 1.
void halveRow(uint8_t* dst, const uint8_t* src, size_t n) {
  for (size_t j = kernels::HalveRow(dst, src, n); j < n; ++j) {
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
    if (kernels::HasPairs() && exact_ && !halving_) {
      kernels::ShrinkPairExact(s0, s1, d0, d1, emit_.data(), emit_.size(), weights_.data(),
                               static_cast<uint16_t>(recip_));
      return;
    }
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
    if (kernels::HasPairs() && adjacent_) {
      kernels::ExpandPairAdjacent(s0, s1, d0, d1, off0_.data(), off0_.size(), weights_.data());
      return;
    }
    run(s0, d0);
    run(s1, d1);
  }

 private:
  std::vector<uint32_t> off0_, off1_;  // byte offsets of both samples
  std::vector<int16_t> weights_;       // 8 lanes each of w1 and `high` per pixel
  bool adjacent_;                      // the second sample is always the pixel after the first
};

void accumulateRow(uint16_t* acc, const uint8_t* src, size_t n) {
  for (size_t i = kernels::AccumulateRow(acc, src, n); i < n; ++i) {
    acc[i] = static_cast<uint16_t>(acc[i] + src[i]);  // wraps
  }
}

// A destination row of the vertical shrink, and the accumulators reloaded with the rest of
// the same source row, for exact steps.
void shrinkRowExact(uint8_t* dst, uint16_t* acc, const uint8_t* src, size_t n, uint32_t part,
                    uint16_t recip) {
  // part = 0x10000: the whole row goes into this result, nothing into the next.
  const bool whole = part == kOne;
  const auto in = static_cast<uint16_t>(part), out = static_cast<uint16_t>(kOne - part);
  size_t i = kernels::ShrinkRowExact(dst, acc, src, n, whole, in, out, recip);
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
  size_t i = kernels::BlendRows(dst, r0, r1, n, w, high);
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
}  // namespace vexilo::transform
