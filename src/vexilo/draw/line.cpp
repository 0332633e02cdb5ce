#include "vexilo/draw/line.h"

#include <cstring>
#include <utility>

#include "vexilo/draw/span.h"
#include "vexilo/draw/wide.h"
#include "vexilo/log/log.h"

namespace vexilo::draw {

namespace {

uint8_t* pixelsOf(SDL_Surface* surf) {
  return static_cast<uint8_t*>(surf->pixels);
}

// ---- Fast kernels: the depth is a template argument, so each store is one fixed-size copy.

template <int BPP>
void vertKernel(uint8_t* p, int64_t count, int64_t pitch, const std::array<uint8_t, 4>& bytes) {
  for (int64_t i = 0; i < count; ++i) std::memcpy(p + pitch * i, bytes.data(), BPP);
}

// Offsets, not pointers: after the last pixel the walk steps once more, possibly outside the
// pixel memory, and only an integer may go there.
template <int BPP>
void bresenhamKernel(uint8_t* base, int64_t offset, int64_t major, int64_t minor, int64_t majorStep,
                     int64_t minorStep, const std::array<uint8_t, 4>& bytes) {
  int64_t err = 0;
  for (int64_t i = 0; i < major; ++i) {
    std::memcpy(base + offset, bytes.data(), BPP);
    err += minor;
    if (err >= major) {
      err -= major;
      offset += minorStep;
    }
    offset += majorStep;
  }
}

// The walk's set-up shared by the fast and the reference kernel.
struct Walk {
  int64_t offset, major, minor, majorStep, minorStep;
};

Walk setUpWalk(SDL_Surface* surf, int64_t x1, int64_t y1, int64_t x2, int64_t y2) {
  const int64_t bpp = surf->format->BytesPerPixel;
  const int64_t sx = x2 - x1 < 0 ? -1 : 1;
  const int64_t sy = y2 - y1 < 0 ? -1 : 1;
  // Pixel counts, not differences: the walk writes both ends.
  int64_t deltax = abs(x2 - x1) + 1;
  int64_t deltay = abs(y2 - y1) + 1;
  int64_t stepx = sx * bpp;
  int64_t stepy = sy * surf->pitch;
  if (deltax < deltay) {  // equal counts keep x as the major axis
    std::swap(deltax, deltay);
    std::swap(stepx, stepy);
  }
  return Walk{y1 * surf->pitch + x1 * bpp, deltax, deltay, stepx, stepy};
}

// Converts toward zero, held inside the 64-bit range.
int64_t truncToInt64(double v) {
  constexpr double limit = 9223372036854775808.0;  // 2^63
  if (v >= limit) return INT64_MAX;
  if (v <= -limit) return INT64_MIN;
  return static_cast<int64_t>(v);
}

// v + trunc(d), held inside the 64-bit range.
int64_t addTrunc(int64_t v, double d) {
  return wide::SaturatingAdd(v, truncToInt64(d));
}

}  // namespace

void drawhorzline(SDL_Surface* surf, const Color& color, int64_t x1, int64_t y, int64_t x2) {
  if (x1 == x2) {
    pixel(surf, color, x1, y);
    return;
  }
  const int64_t lo = min(x1, x2);
  const int64_t count = max(x1, x2) - lo + 1;
  const int bpp = surf->format->BytesPerPixel;
  uint8_t* p = pixelsOf(surf) + y * surf->pitch + lo * bpp;
  detail::fillRun(p, count, detail::colorBytes(color), bpp);
}

void drawvertline(SDL_Surface* surf, const Color& color, int64_t x, int64_t y1, int64_t y2) {
  const int64_t lo = min(y1, y2);
  const int64_t count = max(y1, y2) - lo + 1;
  const int bpp = surf->format->BytesPerPixel;
  uint8_t* p = pixelsOf(surf) + lo * surf->pitch + x * bpp;
  const auto bytes = detail::colorBytes(color);
  switch (bpp) {
    case 1:
      vertKernel<1>(p, count, surf->pitch, bytes);
      break;
    case 2:
      vertKernel<2>(p, count, surf->pitch, bytes);
      break;
    case 3:
      vertKernel<3>(p, count, surf->pitch, bytes);
      break;
    case 4:
      vertKernel<4>(p, count, surf->pitch, bytes);
      break;
    default:
      break;
  }
}

void drawline(SDL_Surface* surf, const Color& color, int64_t x1, int64_t y1, int64_t x2,
              int64_t y2) {
  const Walk w = setUpWalk(surf, x1, y1, x2, y2);
  const auto bytes = detail::colorBytes(color);
  uint8_t* base = pixelsOf(surf);
  switch (surf->format->BytesPerPixel) {
    case 1:
      bresenhamKernel<1>(base, w.offset, w.major, w.minor, w.majorStep, w.minorStep, bytes);
      break;
    case 2:
      bresenhamKernel<2>(base, w.offset, w.major, w.minor, w.majorStep, w.minorStep, bytes);
      break;
    case 3:
      bresenhamKernel<3>(base, w.offset, w.major, w.minor, w.majorStep, w.minorStep, bytes);
      break;
    case 4:
      bresenhamKernel<4>(base, w.offset, w.major, w.minor, w.majorStep, w.minorStep, bytes);
      break;
    default:
      break;
  }
}

namespace detail {

void drawhorzlinePlain(SDL_Surface* surf, const Color& color, int64_t x1, int64_t y, int64_t x2) {
  if (x1 == x2) {
    pixel(surf, color, x1, y);
    return;
  }
  const int bpp = surf->format->BytesPerPixel;
  const auto bytes = colorBytes(color);
  uint8_t* row = pixelsOf(surf) + y * surf->pitch;
  for (int64_t x = min(x1, x2); x <= max(x1, x2); ++x) storeBytes(row + x * bpp, bytes, bpp);
}

void drawvertlinePlain(SDL_Surface* surf, const Color& color, int64_t x, int64_t y1, int64_t y2) {
  const int bpp = surf->format->BytesPerPixel;
  const auto bytes = colorBytes(color);
  uint8_t* column = pixelsOf(surf) + x * bpp;
  for (int64_t y = min(y1, y2); y <= max(y1, y2); ++y) {
    storeBytes(column + y * surf->pitch, bytes, bpp);
  }
}

void drawlinePlain(SDL_Surface* surf, const Color& color, int64_t x1, int64_t y1, int64_t x2,
                   int64_t y2) {
  Walk w = setUpWalk(surf, x1, y1, x2, y2);
  const int bpp = surf->format->BytesPerPixel;
  const auto bytes = colorBytes(color);
  int64_t err = 0;
  for (int64_t i = 0; i < w.major; ++i) {
    storeBytes(pixelsOf(surf) + w.offset, bytes, bpp);
    err += w.minor;
    if (err >= w.major) {
      err -= w.major;
      w.offset += w.minorStep;
    }
    w.offset += w.majorStep;
  }
}

}  // namespace detail

int encode(int64_t x, int64_t y, int64_t left, int64_t top, int64_t right, int64_t bottom) {
  int code = 0;
  if (x < left) code |= LEFT_EDGE;
  if (x > right) code |= RIGHT_EDGE;
  if (y > bottom) code |= BOTTOM_EDGE;
  if (y < top) code |= TOP_EDGE;
  return code;
}

bool accept(int a, int b) {
  return (a | b) == 0;
}
bool reject(int a, int b) {
  return (a & b) != 0;
}
bool inside(int a) {
  return a == 0;
}

int64_t clipline(Segment& seg, int64_t left, int64_t top, int64_t right, int64_t bottom) {
  int64_t x1 = seg[0], y1 = seg[1], x2 = seg[2], y2 = seg[3];
  // Each pass puts one end on a bound, so a handful of passes settle any segment; the cap
  // only guards against a rounding cycle, which then counts as nothing left.
  for (int pass = 0; pass < 64; ++pass) {
    int code1 = encode(x1, y1, left, top, right, bottom);
    int code2 = encode(x2, y2, left, top, right, bottom);
    if (accept(code1, code2)) {
      seg = Segment{x1, y1, x2, y2};
      return 1;
    }
    if (reject(code1, code2)) return 0;
    if (inside(code1)) {  // end 1 is always the one outside, so the ends may come back swapped
      std::swap(x1, x2);
      std::swap(y1, y2);
      std::swap(code1, code2);
    }
    // The differences are taken exactly so that far-away ends cannot overflow.
    const double m =
        x2 != x1 ? wide::DifferenceAsDouble(y2, y1) / wide::DifferenceAsDouble(x2, x1) : 1.0;
    // Each step truncates toward zero, as the pixel positions along the edge are meant to.
    if (code1 & LEFT_EDGE) {
      y1 = addTrunc(y1, m * wide::DifferenceAsDouble(left, x1));
      x1 = left;
    } else if (code1 & RIGHT_EDGE) {
      y1 = addTrunc(y1, m * wide::DifferenceAsDouble(right, x1));
      x1 = right;
    } else if (code1 & BOTTOM_EDGE) {
      if (x2 != x1) x1 = addTrunc(x1, wide::DifferenceAsDouble(bottom, y1) / m);
      y1 = bottom;
    } else if (code1 & TOP_EDGE) {
      if (x2 != x1) x1 = addTrunc(x1, wide::DifferenceAsDouble(top, y1) / m);
      y1 = top;
    }
  }
  return 0;
}

int64_t clip_and_draw_line(SDL_Surface* surf, const SDL_Rect& clip, const Color& color,
                           Segment& seg) {
  const int64_t left = clip.x;
  const int64_t top = clip.y;
  const int64_t right = static_cast<int64_t>(clip.x) + clip.w - 1;
  const int64_t bottom = static_cast<int64_t>(clip.y) + clip.h - 1;
  if (!clipline(seg, left, top, right, bottom)) return 0;
  if (seg[1] == seg[3]) {
    drawhorzline(surf, color, seg[0], seg[1], seg[2]);
  } else if (seg[0] == seg[2]) {
    drawvertline(surf, color, seg[0], seg[1], seg[3]);
  } else {
    drawline(surf, color, seg[0], seg[1], seg[2], seg[3]);
  }
  return 1;
}

namespace {

// a - b, held inside the 64-bit range.
int64_t saturatingSub(int64_t a, int64_t b) {
  int64_t d = 0;
  if (!__builtin_sub_overflow(a, b, &d)) return d;
  return b < 0 ? INT64_MAX : INT64_MIN;
}

// The shifts k (along the thickness axis) for which a copy of seg shifted by k may reach the
// clip rectangle: an interval, since shifting a segment sweeps a convex band. Empty (lo > hi)
// when the band misses the clip altogether. The interval is widened by more than the
// clipper's own rounding can move a pixel, so no copy that would draw lies outside it.
std::pair<int64_t, int64_t> reachingShifts(const Segment& seg, size_t axis, const SDL_Rect& clip) {
  const size_t along = 1 - axis;
  const int64_t a1 = seg[axis], a2 = seg[axis + 2], b1 = seg[along], b2 = seg[along + 2];
  const int64_t aLo = axis == 1 ? clip.y : clip.x;
  const int64_t aHi = aLo + (axis == 1 ? clip.h : clip.w) - 1;
  const int64_t bLo = along == 1 ? clip.y : clip.x;
  const int64_t bHi = bLo + (along == 1 ? clip.h : clip.w) - 1;
  // Shifting across does not move the segment along: it must overlap the clip there.
  const int64_t from = max(min(b1, b2), bLo), to = min(max(b1, b2), bHi);
  if (from > to || aLo > aHi) return {1, 0};
  // Across-values of the segment where it overlaps the clip along; |da| <= |db|, so the
  // division stays within 64 bits.
  auto acrossAt = [&](int64_t b) {
    if (b1 == b2) return a1;
    return wide::AddMulDiv(a1, wide::Difference(b, b1), wide::Difference(a2, a1),
                           wide::Difference(b2, b1));
  };
  const int64_t atFrom = acrossAt(from), atTo = acrossAt(to);
  const uint64_t size = max(max(detail::absDiff(a1, 0), detail::absDiff(a2, 0)),
                            max(detail::absDiff(b1, 0), detail::absDiff(b2, 0)));
  // The clipper's slope is a double: far from the origin its pixels may stray by about
  // size / 2^50; this margin is 32 times that, and a few pixels near it.
  const auto margin = static_cast<int64_t>(8 + (size >> 45));
  return {saturatingSub(saturatingSub(aLo, max(atFrom, atTo)), margin),
          wide::SaturatingAdd(saturatingSub(aHi, min(atFrom, atTo)), margin)};
}

}  // namespace

int64_t clip_and_draw_line_width(SDL_Surface* surf, const SDL_Rect& clip, const Color& color,
                                 int64_t width, Segment& seg) {
  // Mostly horizontal lines are thickened in y, the rest (45 degrees included) in x.
  const size_t axis = detail::absDiff(seg[0], seg[2]) > detail::absDiff(seg[1], seg[3]) ? 1 : 0;

  Segment base = seg;
  int64_t drawn = clip_and_draw_line(surf, clip, color, base);
  Segment range = drawn ? base : Segment{10000, 10000, -10000, -10000};

  auto drawShifted = [&](int64_t k) {
    Segment copy = seg;
    copy[axis] += k;
    copy[axis + 2] += k;
    if (clip_and_draw_line(surf, clip, color, copy)) {
      drawn = 1;
      // End by end as stored, not the smaller and larger of both ends.
      range[0] = min(range[0], copy[0]);
      range[1] = min(range[1], copy[1]);
      range[2] = max(range[2], copy[2]);
      range[3] = max(range[3], copy[3]);
    }
  };

  // The copies are base, +1, -1, +2, -2, ...: width / 2 on the + side and (width - 1) / 2 on
  // the - side (an even width ends on the + side). Every copy is one colour and the range
  // takes minima and maxima, so the order does not matter, and only the copies that can reach
  // the clip rectangle are tried: a huge width far outside it costs nothing.
  const int64_t plusCount = width / 2, minusCount = (width - 1) / 2;
  const auto [lo, hi] = reachingShifts(seg, axis, clip);
  // Shifts whose ends would leave the 64-bit range draw nothing.
  const int64_t segMin = min(seg[axis], seg[axis + 2]), segMax = max(seg[axis], seg[axis + 2]);
  const int64_t plusLast = min(min(plusCount, hi), saturatingSub(INT64_MAX, segMax));
  for (int64_t k = max(int64_t{1}, lo); k <= plusLast; ++k) drawShifted(k);
  const int64_t minusLast =
      min(min(minusCount, saturatingSub(0, lo)), saturatingSub(segMin, INT64_MIN));
  for (int64_t k = max(int64_t{1}, saturatingSub(0, hi)); k <= minusLast; ++k) drawShifted(-k);
  if (drawn) seg = range;
  return drawn;
}

namespace {
// Rectangle fields are 32-bit; wider values wrap, as they would in 32-bit arithmetic.
int toInt(int64_t v) {
  return static_cast<int>(v);
}
int toInt(uint64_t v) {
  return static_cast<int>(v);
}
}  // namespace

SDL_Rect Line(SDL_Surface* surf, const Color& color, int64_t x1, int64_t y1, int64_t x2, int64_t y2,
              int64_t width) {
  if (width < 1) return SDL_Rect{toInt(x1), toInt(y1), 0, 0};
  if (SDL_LockSurface(surf) < 0) return SDL_Rect{0, 0, 0, 0};
  Segment seg{x1, y1, x2, y2};
  const int64_t drawn = clip_and_draw_line_width(surf, surf->clip_rect, color, width, seg);
  SDL_UnlockSurface(surf);
  if (!drawn) return SDL_Rect{toInt(x1), toInt(y1), 0, 0};
  // From the unclipped ends; not moved for the copies on the negative side, not clipped.
  const uint64_t dx = detail::absDiff(x1, x2);
  const uint64_t dy = detail::absDiff(y1, y2);
  const uint64_t w = static_cast<uint64_t>(width);
  if (dx > dy)
    return SDL_Rect{toInt(min(x1, x2)), toInt(min(y1, y2)), toInt(dx + 1), toInt(dy + w)};
  return SDL_Rect{toInt(min(x1, x2)), toInt(min(y1, y2)), toInt(dx + w), toInt(dy + 1)};
}

SDL_Rect Lines(SDL_Surface* surf, const Color& color, bool closed, const Points& points,
               int64_t width) {
  if (points.size() < 2) log::Abort("draw lines at least contains more than 1 points pair");
  if (points[0].size() < 2) log::Abort("start points should be more than 1 at least");
  const int64_t x0 = points[0][0];
  const int64_t y0 = points[0][1];
  if (width < 1) return SDL_Rect{toInt(x0), toInt(y0), 0, 0};
  if (SDL_LockSurface(surf) < 0) return SDL_Rect{0, 0, 0, 0};

  // The box always holds the first point, even outside the clip rectangle.
  int64_t left = x0, right = x0, top = y0, bottom = y0;
  int64_t drawn = 1;
  int64_t startX = x0, startY = y0;
  for (size_t i = 1; i < points.size(); ++i) {
    const Point& p = points[i];
    if (p.size() < 2) continue;
    ++drawn;
    Segment seg{startX, startY, p[0], p[1]};
    if (clip_and_draw_line_width(surf, surf->clip_rect, color, width, seg)) {
      left = min(left, min(seg[0], seg[2]));
      top = min(top, min(seg[1], seg[3]));
      right = max(right, max(seg[0], seg[2]));
      bottom = max(bottom, max(seg[1], seg[3]));
    }
    startX = p[0];
    startY = p[1];
  }
  if (closed && drawn > 2) {  // the closing segment does not widen the box
    Segment seg{startX, startY, x0, y0};
    clip_and_draw_line_width(surf, surf->clip_rect, color, width, seg);
  }
  SDL_UnlockSurface(surf);
  return SDL_Rect{toInt(left), toInt(top),
                  toInt(static_cast<uint64_t>(right) - static_cast<uint64_t>(left) + 1),
                  toInt(static_cast<uint64_t>(bottom) - static_cast<uint64_t>(top) + 1)};
}

}  // namespace vexilo::draw
