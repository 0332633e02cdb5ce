#pragma once
// Shared pieces of the draw module: point lists, the pixel store, integer helpers and MidRect.
#include <SDL2/SDL.h>

#include <array>
#include <cstdint>
#include <vector>

#include "vexilo/color/color.h"

namespace vexilo::draw {

// A point is x, y and possibly more entries, which are ignored; fewer than two is invalid.
using Point = std::vector<int64_t>;
using Points = std::vector<Point>;

inline int64_t min(int64_t a, int64_t b) {
  return a < b ? a : b;
}
inline int64_t max(int64_t a, int64_t b) {
  return a > b ? a : b;
}
// The most negative value wraps to itself instead of overflowing.
inline int64_t abs(int64_t a) {
  return a < 0 ? static_cast<int64_t>(0 - static_cast<uint64_t>(a)) : a;
}

// Writes the colour's bytes R, G, B, A, cut to the surface's bytes per pixel, at (x, y).
// Returns 0 when (x, y) lies outside the clip rectangle, else 1 (also for a depth outside
// 1-4, where nothing is written).
int64_t pixel(SDL_Surface* surf, const Color& color, int64_t x, int64_t y);

// A width x height box centred on (x, y); its corner is limited from above by the canvas
// size only, so it may be negative.
SDL_Rect MidRect(int64_t x, int64_t y, int64_t width, int64_t height, int64_t canvasW,
                 int64_t canvasH);

namespace detail {

// |a - b| without overflow, for any two 64-bit values.
inline uint64_t absDiff(int64_t a, int64_t b) {
  return a > b ? static_cast<uint64_t>(a) - static_cast<uint64_t>(b)
               : static_cast<uint64_t>(b) - static_cast<uint64_t>(a);
}

// The colour's byte form as the pixel writes store it.
inline std::array<uint8_t, 4> colorBytes(const Color& c) {
  return c.ToBytes();
}

// Stores the first bpp bytes of the colour at p; a depth outside 1-4 stores nothing.
inline void storeBytes(uint8_t* p, const std::array<uint8_t, 4>& bytes, int bpp) {
  if (bpp < 1 || bpp > 4) return;
  for (int b = 0; b < bpp; ++b) p[b] = bytes[static_cast<size_t>(b)];
}

}  // namespace detail

}  // namespace vexilo::draw
