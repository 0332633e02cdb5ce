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
  // The filled path of Polygon for these four corners, which it would find to be an upright
  // rectangle: without a point list, a search for the bounds or the box it returns.
  detail::checkFillDepth(surf);
  detail::fillUprightRect(
      surf, color,
      detail::Bounds{min(left, right), max(left, right), min(top, bottom), max(top, bottom)});
}

}  // namespace vexilo::draw
