// Nearest-neighbour scaling (Scale, Stretch).
#include <cstring>
#include <vector>

#include "vexilo/transform/transform.h"

namespace vexilo::transform {

namespace {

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

}  // namespace

namespace detail {

bool Stretchable(SDL_Surface* src, SDL_Surface* dst) {
  if (src == nullptr || dst == nullptr) return false;
  const int bpp = src->format->BytesPerPixel;
  if (bpp < 1 || bpp > 4 || dst->format->BytesPerPixel != bpp) return false;
  // An empty source has no pixel to repeat.
  return src->w > 0 && src->h > 0 && dst->w > 0 && dst->h > 0;
}

}  // namespace detail

void Stretch(SDL_Surface* src, SDL_Surface* dst) {
  if (!detail::Stretchable(src, dst)) return;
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

}  // namespace vexilo::transform
