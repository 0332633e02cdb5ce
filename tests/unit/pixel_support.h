#pragma once
// Pixel reads of the shell's unit tests (widgets and bars).
#include <SDL2/SDL.h>

#include <cstdint>
#include <cstring>

#include "vexilo/color/color.h"

namespace pixeltest {

// The colour of one pixel of a surface, in its own pixel format.
inline vexilo::Color PixelAt(SDL_Surface* s, int x, int y) {
  Uint32 v = 0;
  SDL_LockSurface(s);
  const auto* row = static_cast<const uint8_t*>(s->pixels) + y * s->pitch;
  std::memcpy(&v, row + x * s->format->BytesPerPixel, s->format->BytesPerPixel);
  SDL_UnlockSurface(s);
  Uint8 r = 0, g = 0, b = 0, a = 0;
  SDL_GetRGBA(v, s->format, &r, &g, &b, &a);
  return vexilo::Color{r, g, b, a};
}

}  // namespace pixeltest
