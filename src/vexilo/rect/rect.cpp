/*
 * Resizes rectangles about their centre; negative amounts shrink them.
 */
#include "vexilo/rect/rect.h"

namespace vexilo::rect {

SDL_Rect Inflate(const SDL_Rect& r, int dx, int dy) {
  // With dx = 3 the left edge moves out 1, the right 2.
  return SDL_Rect{r.x - dx / 2, r.y - dy / 2, r.w + dx, r.h + dy};
}

void InflateIp(SDL_Rect& r, int dx, int dy) {
  r = Inflate(r, dx, dy);
}

}  // namespace vexilo::rect
