// The plain scalar references of reference.h.
#include "vexilo/transform/reference.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "vexilo/transform/transform.h"

namespace vexilo::transform::detail {

namespace {
constexpr int64_t kOne = 0x10000;  // 1.0 in 16.16 fixed point
}  // namespace

void Stretch_ref(SDL_Surface* src, SDL_Surface* dst) {
  if (!Stretchable(src, dst)) return;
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

}  // namespace vexilo::transform::detail
