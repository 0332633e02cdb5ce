#include "vexilo/draw/utils.h"

namespace vexilo::draw {

int64_t pixel(SDL_Surface* surf, const Color& color, int64_t x, int64_t y) {
  const SDL_Rect& clip = surf->clip_rect;
  if (x < clip.x || x >= static_cast<int64_t>(clip.x) + clip.w || y < clip.y ||
      y >= static_cast<int64_t>(clip.y) + clip.h) {
    return 0;
  }
  const int bpp = surf->format->BytesPerPixel;
  if (bpp < 1 || bpp > 4) return 1;  // nothing is written, yet the point counts as inside
  auto* p = static_cast<uint8_t*>(surf->pixels) + y * surf->pitch + x * bpp;
  detail::storeBytes(p, detail::colorBytes(color), bpp);
  return 1;
}

SDL_Rect MidRect(int64_t x, int64_t y, int64_t width, int64_t height, int64_t canvasW,
                 int64_t canvasH) {
  // Only the upper side is limited: a centre near the left or top edge gives a negative corner.
  return SDL_Rect{static_cast<int>(min(canvasW, x - width / 2)),
                  static_cast<int>(min(canvasH, y - height / 2)), static_cast<int>(width),
                  static_cast<int>(height)};
}

}  // namespace vexilo::draw
