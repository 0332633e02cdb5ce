#pragma once
// One pixel of SDL's alpha blend, shared by the reference (reference.cpp), the check of SDL's
// blitter and the fast rows (blend.cpp, blend_fast.cpp).
#include <cstdint>

#include "vexilo/surface/blend.h"

namespace vexilo::surface::blend::pixel {

// One channel as SDL blends it into a destination of the same layout: both terms shifted
// by 8 bits separately (so full alpha would lose a step; opaque pixels are copied instead).
inline uint32_t blendSame(uint32_t s, uint32_t d) {
  const uint32_t a = s >> 24;
  uint32_t out = 0;
  for (int shift = 0; shift < 24; shift += 8) {
    const uint32_t sc = (s >> shift) & 0xFF, dc = (d >> shift) & 0xFF;
    out |= (((sc * a) >> 8) + ((dc * (255 - a)) >> 8)) << shift;
  }
  // Alpha blends as if the source's alpha channel were 255.
  out |= (((255 * a) >> 8) + (((d >> 24) * (255 - a)) >> 8)) << 24;
  return out;
}

// R and B trade places: R, G, B, A bytes become the word A<<24 | R<<16 | G<<8 | B.
inline uint32_t swapped(uint32_t s) {
  return (s & 0xFF00FF00u) | ((s & 0xFFu) << 16) | ((s >> 16) & 0xFFu);
}

// SDL's packed blend into a swapped destination: R and B in one word, G in another. The
// differences wrap as unsigned 32-bit words and borrow across the packed channels, exactly as
// SDL's does; the masks then cut them back.
inline uint32_t blendPacked(uint32_t sp, uint32_t d, uint32_t a) {
  uint32_t rb = d & 0xFF00FFu;
  rb = (rb + (((sp & 0xFF00FFu) - rb) * a >> 8)) & 0xFF00FFu;
  uint32_t g = d & 0xFF00u;
  g = (g + (((sp & 0xFF00u) - g) * a >> 8)) & 0xFF00u;
  const uint32_t alpha = a + (((d >> 24) * (255 - a)) >> 8);
  return rb | g | (alpha << 24);
}
inline uint32_t blendSwapped(uint32_t s, uint32_t d) {
  return blendPacked(swapped(s), d, s >> 24);
}

inline uint32_t blendOne(uint32_t s, uint32_t d, Layout layout) {
  const uint32_t a = s >> 24;
  if (a == 0) return d;
  if (layout == Layout::Same) return a == 255 ? s : blendSame(s, d);
  // The source's bytes as they are, blended in the packed way.
  if (layout == Layout::Packed) return a == 255 ? s : blendPacked(s, d, a);
  return a == 255 ? swapped(s) : blendSwapped(s, d);
}

inline bool opaque(uint32_t s) {
  return s >= 0xFF000000u;
}
inline bool clear(uint32_t s) {
  return s < 0x01000000u;
}

}  // namespace vexilo::surface::blend::pixel
