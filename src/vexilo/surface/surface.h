#pragma once
#include <SDL2/SDL.h>

#include <cstdint>
#include <memory>

#include "vexilo/color/color.h"

namespace vexilo {

struct SurfaceDeleter {
  void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
// A surface the holder owns. Surfaces owned elsewhere are plain SDL_Surface pointers.
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

}  // namespace vexilo

namespace vexilo::surface {

// A new 32-bit surface, bytes R, G, B, A in memory, all pixels transparent black.
SurfacePtr Surface(int64_t w, int64_t h);
// Stores the colour (mapped through the surface's format) in every pixel; no blending.
void Fill(SDL_Surface* s, const Color& c);
// SDL_FillRect on the main thread; a null rectangle fills the whole surface.
void FillRect(SDL_Surface* s, const SDL_Rect* r, uint32_t pixel);
// Blits src (or its area) with its top-left corner at pos (null: 0, 0; only X and Y are read).
// Returns the rectangle actually covered, or (0, 0, 0, 0) when SDL fails.
SDL_Rect Blit(SDL_Surface* dst, SDL_Surface* src, const SDL_Rect* pos, const SDL_Rect* area);
int64_t GetWidth(const SDL_Surface* s);
int64_t GetHeight(const SDL_Surface* s);

}  // namespace vexilo::surface
