// The fast row of blend.h: whole blocks of opaque pixels copied, of clear pixels skipped, and
// mixed blocks blended four lanes at a time with the compiler's portable vector types (SSE2
// here, NEON on the device). Row_ref in reference.cpp is the reference it must match byte for byte.
#include <cstring>

#include "vexilo/surface/blend.h"
#include "vexilo/surface/blend_pixel.h"

namespace vexilo::surface::blend {

namespace {

using Quad = uint32_t __attribute__((vector_size(16)));
using Pair = uint64_t __attribute__((vector_size(16)));
constexpr int kBlock = 8;  // two quads
constexpr uint64_t kAlphas = 0xFF000000FF000000u;

inline Quad load(const uint32_t* p) {
  Quad q;
  std::memcpy(&q, p, sizeof q);
  return q;
}
inline void store(uint32_t* p, const Quad& q) {
  std::memcpy(p, &q, sizeof q);
}
inline Pair pairs(const Quad& q) {
  Pair p;
  std::memcpy(&p, &q, sizeof p);
  return p;
}

inline Quad swappedQuad(const Quad& b) {
  return (b & 0xFF00FF00u) | ((b & 0xFFu) << 16) | ((b >> 16) & 0xFFu);
}

// pixel::blendOne on four pixels at once, lane for lane the same arithmetic.
inline Quad blendQuad(const Quad& s, const Quad& d, Layout layout) {
  const Quad a = s >> 24;
  const Quad inv = 255u - a;
  Quad out;
  if (layout == Layout::Same) {
    out = (((255u * a) >> 8) + (((d >> 24) * inv) >> 8)) << 24;
    for (int shift = 0; shift < 24; shift += 8) {
      const Quad sc = (s >> shift) & 0xFFu, dc = (d >> shift) & 0xFFu;
      out |= (((sc * a) >> 8) + ((dc * inv) >> 8)) << shift;
    }
    out = a == 255u ? s : out;
  } else {
    const Quad sp = layout == Layout::Packed ? s : swappedQuad(s);
    Quad rb = d & 0xFF00FFu;
    rb = (rb + (((sp & 0xFF00FFu) - rb) * a >> 8)) & 0xFF00FFu;
    Quad g = d & 0xFF00u;
    g = (g + (((sp & 0xFF00u) - g) * a >> 8)) & 0xFF00u;
    out = rb | g | ((a + (((d >> 24) * inv) >> 8)) << 24);
    out = a == 255u ? sp : out;
  }
  return a == 0u ? d : out;
}

}  // namespace

void Row(const uint32_t* src, uint32_t* dst, int count, Layout layout) {
  int i = 0;
  for (; i + kBlock <= count; i += kBlock) {
    Quad lo = load(src + i), hi = load(src + i + 4);
    const Pair pl = pairs(lo), ph = pairs(hi);
    const uint64_t all = pl[0] & pl[1] & ph[0] & ph[1];
    const uint64_t any = pl[0] | pl[1] | ph[0] | ph[1];
    if ((all & kAlphas) == kAlphas) {
      if (layout == Layout::Swapped) {
        lo = swappedQuad(lo);
        hi = swappedQuad(hi);
      }
    } else if ((any & kAlphas) != 0) {
      lo = blendQuad(lo, load(dst + i), layout);
      hi = blendQuad(hi, load(dst + i + 4), layout);
    } else {
      continue;  // all clear
    }
    store(dst + i, lo);
    store(dst + i + 4, hi);
  }
  for (; i < count; ++i) dst[i] = pixel::blendOne(src[i], dst[i], layout);
}

}  // namespace vexilo::surface::blend
