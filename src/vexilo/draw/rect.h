#pragma once
// Filled and outlined rectangles.
#include <SDL2/SDL.h>

#include <cstdint>

#include "vexilo/color/color.h"

namespace vexilo::draw {

// width <= 0 fills exactly the W x H pixels of rect; width >= 1 draws the closed outline
// through its corner pixels with that thickness, as Polygon does. A rectangle with no area
// (W or H below 1) draws nothing.
void Rect(SDL_Surface* surf, const Color& color, const SDL_Rect& rect, int64_t width);

}  // namespace vexilo::draw
