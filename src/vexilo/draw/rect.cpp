#include "vexilo/draw/rect.h"

#include "vexilo/draw/polygon.h"

namespace vexilo::draw {

namespace {
// X + W - 1 and the like are formed in 32 bits, wrapping as 32-bit sums do.
int64_t lastOf(int start, int size) {
  return static_cast<int32_t>(static_cast<uint32_t>(start) + static_cast<uint32_t>(size) - 1u);
}
}  // namespace

void Rect(SDL_Surface* surf, const Color& color, const SDL_Rect& rect, int64_t width) {
  // The corners of an empty rectangle would cross over and paint a column or row outside it.
  if (rect.w < 1 || rect.h < 1) return;
  const int64_t left = rect.x, top = rect.y;
  const int64_t right = lastOf(rect.x, rect.w), bottom = lastOf(rect.y, rect.h);
  if (width > 0) {
    Polygon(surf, color, Points{{left, top}, {right, top}, {right, bottom}, {left, bottom}}, width);
    return;
  }
  // The filled path of Polygon, without building a point list for four known corners.
  detail::checkFillDepth(surf);
  const int64_t xs[4] = {left, right, right, left};
  const int64_t ys[4] = {top, top, bottom, bottom};
  detail::fillPolygon(surf, color, xs, ys, 4);
}

}  // namespace vexilo::draw
