#include "vexilo/surface/surface.h"

#include <cstdint>

#include "vexilo/log/log.h"
#include "vexilo/mainthread/mainthread.h"
#include "vexilo/surface/blend.h"

namespace vexilo::surface {

SurfacePtr Surface(int64_t w, int64_t h) {
  SDL_Surface* s = nullptr;
  // SDL takes int sizes: a size outside their range must fail, not wrap to a small surface.
  if (w < 0 || w > INT32_MAX) {
    SDL_SetError("Parameter 'width' is invalid");
  } else if (h < 0 || h > INT32_MAX) {
    SDL_SetError("Parameter 'height' is invalid");
  } else {
    s = SDL_CreateRGBSurface(0, static_cast<int>(w), static_cast<int>(h), 32, 0x000000FF,
                             0x0000FF00, 0x00FF0000, 0xFF000000);
  }
  if (s == nullptr) log::Abort(log::Sprintf("sdl.CreateRGBSurface failed %s", SDL_GetError()));
  return SurfacePtr(s);
}

void Fill(SDL_Surface* s, const Color& c) {
  uint32_t pixel = SDL_MapRGBA(s->format, static_cast<Uint8>(c.R), static_cast<Uint8>(c.G),
                               static_cast<Uint8>(c.B), static_cast<Uint8>(c.A));
  SDL_Rect all{0, 0, s->w, s->h};
  FillRect(s, &all, pixel);
}

void FillRect(SDL_Surface* s, const SDL_Rect* r, uint32_t pixel) {
  mainthread::MainThreadCall([&] { SDL_FillRect(s, r, pixel); });
}

SDL_Rect Blit(SDL_Surface* dst, SDL_Surface* src, const SDL_Rect* pos, const SDL_Rect* area) {
  // No surface to copy from or to (a failed scale, say) is a failed blit like any other.
  if (src == nullptr || dst == nullptr) return SDL_Rect{0, 0, 0, 0};
  SDL_Rect target{pos ? pos->x : 0, pos ? pos->y : 0, src->w, src->h};
  if (area != nullptr) {
    target.w = area->w;
    target.h = area->h;
  }
  if (blend::Blit(src, area, dst, &target)) return target;
  if (SDL_BlitSurface(src, area, dst, &target) < 0) return SDL_Rect{0, 0, 0, 0};
  return target;
}

int64_t GetWidth(const SDL_Surface* s) {
  return s->w;
}
int64_t GetHeight(const SDL_Surface* s) {
  return s->h;
}

}  // namespace vexilo::surface
