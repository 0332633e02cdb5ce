#pragma once
// Clipped straight lines of any thickness and open or closed polylines, written straight into
// a surface's pixel memory.
#include <SDL2/SDL.h>

#include <array>
#include <cstdint>

#include "vexilo/color/color.h"
#include "vexilo/draw/utils.h"

namespace vexilo::draw {

// Draws (x1, y1)-(x2, y2) with the given thickness inside the clip rectangle. Returns the
// box of the unclipped ends widened by the thickness on its minor axis, or (x1, y1, 0, 0)
// when width < 1 or nothing was drawn, or (0, 0, 0, 0) when the surface cannot be locked.
SDL_Rect Line(SDL_Surface* surf, const Color& color, int64_t x1, int64_t y1, int64_t x2, int64_t y2,
              int64_t width);

// Draws the segments between consecutive valid points (and back to the first when closed and
// at least three are valid). Stops the program when fewer than two points are given or the
// first is invalid; later invalid points are skipped.
SDL_Rect Lines(SDL_Surface* surf, const Color& color, bool closed, const Points& points,
               int64_t width);

// ---- Internal routines. They assume the caller has locked the surface. ----

// x1, y1, x2, y2; the clipper and the thickness routine rewrite it in place.
using Segment = std::array<int64_t, 4>;

// Row y from x1 to x2 inclusive, no clipping (a single pixel goes through pixel()).
void drawhorzline(SDL_Surface* surf, const Color& color, int64_t x1, int64_t y, int64_t x2);
// Column x from y1 to y2 inclusive, no clipping.
void drawvertline(SDL_Surface* surf, const Color& color, int64_t x, int64_t y1, int64_t y2);
// Integer Bresenham walk, no clipping: max(|dx|, |dy|) + 1 pixels, the first at (x1, y1).
void drawline(SDL_Surface* surf, const Color& color, int64_t x1, int64_t y1, int64_t x2,
              int64_t y2);

// Cohen-Sutherland outcodes against inclusive bounds.
inline constexpr int LEFT_EDGE = 1;
inline constexpr int RIGHT_EDGE = 2;
inline constexpr int BOTTOM_EDGE = 4;
inline constexpr int TOP_EDGE = 8;
int encode(int64_t x, int64_t y, int64_t left, int64_t top, int64_t right, int64_t bottom);
bool accept(int a, int b);
bool reject(int a, int b);
bool inside(int a);

// Clips the segment in place to [left, right] x [top, bottom]; 1 if something remains
// (its ends possibly swapped), 0 if not (segment untouched).
int64_t clipline(Segment& seg, int64_t left, int64_t top, int64_t right, int64_t bottom);

// Clips to the rectangle and draws one pixel wide; 1 if drawn. seg holds the clipped ends.
int64_t clip_and_draw_line(SDL_Surface* surf, const SDL_Rect& clip, const Color& color,
                           Segment& seg);

// Draws width parallel copies (base, +1, -1, +2, ...) across the minor axis; 1 if any was
// drawn, and then seg holds the range of the drawn copies' ends.
int64_t clip_and_draw_line_width(SDL_Surface* surf, const SDL_Rect& clip, const Color& color,
                                 int64_t width, Segment& seg);

namespace detail {

// Reference kernels: one byte at a time for any depth. The kernels above must write exactly
// the same bytes; tests compare the two on random input.
void drawhorzlinePlain(SDL_Surface* surf, const Color& color, int64_t x1, int64_t y, int64_t x2);
void drawvertlinePlain(SDL_Surface* surf, const Color& color, int64_t x, int64_t y1, int64_t y2);
void drawlinePlain(SDL_Surface* surf, const Color& color, int64_t x1, int64_t y1, int64_t x2,
                   int64_t y2);

}  // namespace detail

}  // namespace vexilo::draw
