#pragma once
#include <SDL2/SDL.h>

namespace vexilo::rect {

// X - dx/2, Y - dy/2, W + dx, H + dy; the halves truncate toward zero.
SDL_Rect Inflate(const SDL_Rect& r, int dx, int dy);
// The same arithmetic applied to r in place.
void InflateIp(SDL_Rect& r, int dx, int dy);

}  // namespace vexilo::rect
