#pragma once
// Outlined and scan-line filled polygons.
#include <SDL2/SDL.h>

#include <cstddef>
#include <cstdint>

#include "vexilo/color/color.h"
#include "vexilo/draw/utils.h"

namespace vexilo::draw {

// width > 0: the closed outline, as Lines. width <= 0: the filled polygon, clipped; the result
// is the points' box limited to the clip rectangle, whose right and bottom limits are
// clip.X + clip.W and clip.Y + clip.H (so it can be one wider than what is visible).
// Stops the program on a depth outside 1-4 (filled only) or a bad point list.
SDL_Rect Polygon(SDL_Surface* surf, const Color& color, const Points& points, int64_t width);

// ---- Internal routines. They assume the caller has locked the surface. ----

// Row y from x1 to x2, cut to the clip rectangle.
void drawhorzlineclip(SDL_Surface* surf, const Color& color, int64_t x1, int64_t y, int64_t x2);

// Scan-line fill of the n points (xs[i], ys[i]). Writes one "ints : " line on standard output
// per edge crossing found by the half-open row test, all of them with one write at the end.
void draw_fillpoly(SDL_Surface* surf, const int64_t* xs, const int64_t* ys, int64_t n,
                   const Color& color);

namespace detail {

struct Bounds {
  int64_t minx, maxx, miny, maxy;
};
// The smallest and largest coordinates of count >= 1 points.
Bounds boundsOf(const int64_t* xs, const int64_t* ys, size_t count);
// Where the edge from (x1, y1) to (x2, y2), y1 < y2, crosses row y (y1 <= y <= y2): the
// product first, then a division truncating toward zero, exact for any 64-bit ends.
int64_t crossingX(int64_t x1, int64_t y1, int64_t x2, int64_t y2, int64_t y);
// drawhorzlineclip's cut: false when nothing of the span is left, else x1 <= x2 inside.
bool clipSpan(const SDL_Rect& clip, int64_t& x1, int64_t y, int64_t& x2);

// Reference for draw_fillpoly: every line written as it is found, spans stored a byte at a time.
void draw_fillpolyPlain(SDL_Surface* surf, const int64_t* xs, const int64_t* ys, int64_t n,
                        const Color& color);

// Stops the program unless the surface has 1-4 bytes per pixel (the filled path needs that).
void checkFillDepth(SDL_Surface* surf);
// The filled path of Polygon once the surface and the points have been checked: lock, fill,
// unlock, and the box limited to the clip rectangle.
SDL_Rect fillPolygon(SDL_Surface* surf, const Color& color, const int64_t* xs, const int64_t* ys,
                     int64_t n);

// fillPolygon for the four corners of an upright rectangle, b its bounds, without the box:
// lock, the same pixels and lines, unlock.
void fillUprightRect(SDL_Surface* surf, const Color& color, const Bounds& b);

}  // namespace detail

}  // namespace vexilo::draw
