#include "vexilo/draw/polygon.h"

#include <charconv>
#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

#include "vexilo/draw/line.h"
#include "vexilo/draw/wide.h"
#include "vexilo/log/log.h"
#include "vexilo/qsort/qsort.h"

namespace vexilo::draw {

namespace {

// "ints : ", a space and the number of crossings already collected for the row.
void printCrossingCount(size_t count) {
  char line[32] = "ints :  ";
  constexpr size_t prefix = sizeof("ints :  ") - 1;
  auto [end, ec] = std::to_chars(line + prefix, line + sizeof line, count);
  (void)ec;
  log::Println(std::string_view(line, static_cast<size_t>(end - line)));
}

int toInt(int64_t v) {
  return static_cast<int>(v);
}

}  // namespace

void drawhorzlineclip(SDL_Surface* surf, const Color& color, int64_t x1, int64_t y, int64_t x2) {
  if (!detail::clipSpan(surf->clip_rect, x1, y, x2)) return;
  if (x1 == x2) {
    pixel(surf, color, x1, y);
  } else {
    drawhorzline(surf, color, x1, y, x2);
  }
}

namespace detail {

Bounds boundsOf(const int64_t* xs, const int64_t* ys, size_t count) {
  Bounds b{xs[0], xs[0], ys[0], ys[0]};
  for (size_t i = 1; i < count; ++i) {
    b.minx = min(b.minx, xs[i]);
    b.maxx = max(b.maxx, xs[i]);
    b.miny = min(b.miny, ys[i]);
    b.maxy = max(b.maxy, ys[i]);
  }
  return b;
}

int64_t crossingX(int64_t x1, int64_t y1, int64_t x2, int64_t y2, int64_t y) {
  // Product first, then a division that truncates toward zero. Far-away points whose product
  // would not fit 64 bits take the same arithmetic exactly, in wide form.
  int64_t dx, dy, prod;
  // y1 <= y <= y2 here, so y - y1 fits whenever y2 - y1 does.
  if (!__builtin_sub_overflow(x2, x1, &dx) && !__builtin_sub_overflow(y2, y1, &dy) &&
      !__builtin_mul_overflow(y - y1, dx, &prod)) {
    if (prod == 0) return x1;  // vertical edges, and every edge's upper row
    // The same truncating division; 32-bit operands divide several times faster.
    if (prod >= INT32_MIN && prod <= INT32_MAX && dy <= INT32_MAX) {
      return x1 + static_cast<int32_t>(prod) / static_cast<int32_t>(dy);
    }
    return x1 + prod / dy;
  }
  return wide::AddMulDiv(x1, wide::Difference(y, y1), wide::Difference(x2, x1),
                         wide::Difference(y2, y1));
}

bool clipSpan(const SDL_Rect& clip, int64_t& x1, int64_t y, int64_t& x2) {
  const int64_t clipRight = static_cast<int64_t>(clip.x) + clip.w;  // one past the last column
  if (y < clip.y || y >= static_cast<int64_t>(clip.y) + clip.h) return false;
  if (x1 > x2) std::swap(x1, x2);
  x1 = max(x1, clip.x);
  x2 = min(x2, clipRight - 1);
  return !(x2 < clip.x || x1 >= clipRight);
}

// Reference span: the clip of drawhorzlineclip, then byte-at-a-time stores.
void drawhorzlineclipPlain(SDL_Surface* surf, const Color& color, int64_t x1, int64_t y,
                           int64_t x2) {
  if (!clipSpan(surf->clip_rect, x1, y, x2)) return;
  if (x1 == x2) {
    pixel(surf, color, x1, y);
  } else {
    drawhorzlinePlain(surf, color, x1, y, x2);
  }
}

void draw_fillpolyPlain(SDL_Surface* surf, const int64_t* xs, const int64_t* ys, int64_t n,
                        const Color& color) {
  if (n < 1) return;
  const size_t count = static_cast<size_t>(n);
  // One crossing per edge at most, or the two ends of a polygon that is one row high.
  std::vector<int64_t> ints(count < 2 ? 2 : count);
  const auto [minx, maxx, miny, maxy] = boundsOf(xs, ys, count);
  const SDL_Rect& clip = surf->clip_rect;

  for (int64_t y = miny;; ++y) {
    size_t found = 0;
    for (size_t i = 0; i < count; ++i) {
      const size_t prev = i == 0 ? count - 1 : i - 1;
      int64_t x1 = xs[prev], y1 = ys[prev], x2 = xs[i], y2 = ys[i];
      if (y1 > y2) {
        std::swap(x1, x2);
        std::swap(y1, y2);
      } else if (y1 == y2) {
        if (miny == maxy) {
          ints[found++] = minx;
          ints[found++] = maxx;
          break;
        }
        continue;
      }
      if (y >= y1 && y < y2) {
        printCrossingCount(found);
        ints[found++] = crossingX(x1, y1, x2, y2, y);
      } else if (y == maxy && y > y1 && y <= y2) {  // closes the bottom row, without a line
        ints[found++] = crossingX(x1, y1, x2, y2, y);
      }
    }
    // Rows outside the clip rectangle still report their crossings above but draw nothing.
    if (y >= clip.y && y < static_cast<int64_t>(clip.y) + clip.h) {
      qsort::detail::SortInPlace(ints.data(), ints.data() + found);
      for (size_t j = 0; j + 1 < found; j += 2)
        drawhorzlineclipPlain(surf, color, ints[j], y, ints[j + 1]);
    }
    if (y == maxy) break;
  }
}

void checkFillDepth(SDL_Surface* surf) {
  const int bpp = surf->format->BytesPerPixel;
  if (bpp < 1 || bpp > 4) log::Abort("unsupport bit depth for line draw");
}

SDL_Rect fillPolygon(SDL_Surface* surf, const Color& color, const int64_t* xs, const int64_t* ys,
                     int64_t n) {
  const auto [minx, maxx, miny, maxy] = detail::boundsOf(xs, ys, static_cast<size_t>(n));
  if (SDL_LockSurface(surf) < 0) return SDL_Rect{0, 0, 0, 0};
  draw_fillpoly(surf, xs, ys, n, color);
  SDL_UnlockSurface(surf);
  const SDL_Rect& clip = surf->clip_rect;
  const int64_t left = max(minx, clip.x);
  const int64_t top = max(miny, clip.y);
  // Limited to clip.X + W and clip.Y + H, not one less: the box may be one wider than drawn.
  const int64_t right = min(maxx, static_cast<int64_t>(clip.x) + clip.w);
  const int64_t bottom = min(maxy, static_cast<int64_t>(clip.y) + clip.h);
  return SDL_Rect{toInt(left), toInt(top),
                  static_cast<int>(static_cast<uint64_t>(right) - static_cast<uint64_t>(left) + 1),
                  static_cast<int>(static_cast<uint64_t>(bottom) - static_cast<uint64_t>(top) + 1)};
}

}  // namespace detail

SDL_Rect Polygon(SDL_Surface* surf, const Color& color, const Points& points, int64_t width) {
  if (width > 0) return Lines(surf, color, true, points, width);
  detail::checkFillDepth(surf);
  if (points.size() < 3) log::Abort("points argument must contain more than 2 points");
  std::vector<int64_t> xs(points.size()), ys(points.size());
  for (size_t i = 0; i < points.size(); ++i) {
    if (points[i].size() < 2) log::Abort("points should be a pair of coordinators");
    xs[i] = points[i][0];
    ys[i] = points[i][1];
  }
  return detail::fillPolygon(surf, color, xs.data(), ys.data(), static_cast<int64_t>(xs.size()));
}

}  // namespace vexilo::draw
