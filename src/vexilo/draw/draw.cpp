#include "vexilo/draw/draw.h"

#include <SDL2/SDL2_gfxPrimitives.h>

#include "vexilo/rect/rect.h"

namespace vexilo::draw {

void _aa_render_region(SDL_Renderer* renderer, const SDL_Rect& rect, const Color& color,
                       int64_t r) {
  if (renderer == nullptr) return;
  const int radius = static_cast<int>(r);
  // Inflating by -2r-1 and taking the last pixel puts the right and lower centres one pixel
  // further in than X + W - r - 1; that is the intended shape.
  const SDL_Rect c = rect::Inflate(rect, -2 * radius - 1, -2 * radius - 1);
  const int corners[4][2] = {
      {c.x, c.y}, {c.x + c.w - 1, c.y}, {c.x, c.y + c.h - 1}, {c.x + c.w - 1, c.y + c.h - 1}};
  const auto R = static_cast<Uint8>(color.R), G = static_cast<Uint8>(color.G),
             B = static_cast<Uint8>(color.B), A = static_cast<Uint8>(color.A);
  SDL_SetRenderDrawColor(renderer, R, G, B, A);
  for (const auto& corner : corners) {
    // SDL2_gfx takes centres and radii as 16-bit values.
    const auto cx = static_cast<Sint16>(corner[0]), cy = static_cast<Sint16>(corner[1]);
    const auto rad = static_cast<Sint16>(radius);
    aacircleRGBA(renderer, cx, cy, rad, R, G, B, A);
    filledCircleRGBA(renderer, cx, cy, rad, R, G, B, A);
  }
  const SDL_Rect wide = rect::Inflate(rect, -2 * radius, 0);
  const SDL_Rect tall = rect::Inflate(rect, 0, -2 * radius);
  SDL_RenderFillRect(renderer, &wide);
  SDL_RenderFillRect(renderer, &tall);
}

void AARoundRect(SDL_Surface* surf, SDL_Rect& rect, const Color& color, int64_t radius,
                 int64_t border, const Color& inside) {
  SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surf);
  _aa_render_region(renderer, rect, color, radius);
  if (border >= 1) {
    rect::InflateIp(rect, static_cast<int>(-2 * border), static_cast<int>(-2 * border));
    _aa_render_region(renderer, rect, inside, radius);
  }
  if (renderer != nullptr) {
    SDL_RenderFlush(renderer);  // queued drawing reaches the surface before the renderer goes
    SDL_DestroyRenderer(renderer);
  }
}

}  // namespace vexilo::draw
