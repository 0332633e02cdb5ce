// The scan-line fill as the programs run it; draw_fillpolyPlain in polygon.cpp is the reference
// it must match byte for byte, pixels and lines.
#include <charconv>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "vexilo/draw/line.h"
#include "vexilo/draw/polygon.h"
#include "vexilo/draw/span.h"
#include "vexilo/log/log.h"
#include "vexilo/qsort/qsort.h"

namespace vexilo::draw {

namespace {

// A row with k crossings writes "ints :  0" to "ints :  k-1": one text holds them all, and a
// row takes its first k lines.
class CountLines {
 public:
  explicit CountLines(size_t most) {
    ends_.reserve(most + 1);
    ends_.push_back(0);
    char number[24];
    for (size_t k = 0; k < most; ++k) {
      text_ += "ints :  ";
      auto [end, ec] = std::to_chars(number, number + sizeof number, k);
      (void)ec;
      text_.append(number, end);
      text_ += '\n';
      ends_.push_back(text_.size());
    }
  }
  std::string_view First(size_t k) const { return std::string_view(text_.data(), ends_[k]); }

 private:
  std::string text_;
  std::vector<size_t> ends_;
};

// Four corners joined by horizontal and vertical edges in turn: an axis-aligned rectangle,
// whichever corner comes first and whichever way round.
bool isUprightRectangle(const int64_t* xs, const int64_t* ys, int64_t n) {
  if (n != 4) return false;
  return (ys[0] == ys[1] && xs[1] == xs[2] && ys[2] == ys[3] && xs[3] == xs[0]) ||
         (xs[0] == xs[1] && ys[1] == ys[2] && xs[2] == xs[3] && ys[3] == ys[0]);
}

// Such a rectangle, as the scan line fills it: its two vertical edges cross every row but the
// last ("ints :  0", "ints :  1"), and each row from miny to maxy is one span from minx to
// maxx. When all four corners share a row, that row is the span and no line is written.
constexpr std::string_view kRectangleRow = "ints :  0\nints :  1\n";
// The lines of up to this many rows are kept written out, so a rectangle of the screen's size
// gets its lines with one copy, or none.
constexpr uint64_t kKeptRows = 256;

const std::string& keptRectangleLines() {
  static const std::string kept = [] {
    std::string text;
    for (uint64_t i = 0; i < kKeptRows; ++i) text += kRectangleRow;
    return text;
  }();
  return kept;
}

// Unsigned: the rows may span more than the signed range.
uint64_t rowsWithLines(const detail::Bounds& b) {
  return static_cast<uint64_t>(b.maxy) - static_cast<uint64_t>(b.miny);
}

void fillUprightBlock(SDL_Surface* surf, const detail::Bounds& b, const Color& color) {
  const SDL_Rect& clip = surf->clip_rect;
  const int64_t top = max(b.miny, clip.y);
  const int64_t bottom = min(b.maxy, static_cast<int64_t>(clip.y) + clip.h - 1);
  int64_t left = b.minx, right = b.maxx;
  if (top > bottom || !detail::clipSpan(clip, left, top, right)) return;
  const int bpp = surf->format->BytesPerPixel;
  auto* first = static_cast<uint8_t*>(surf->pixels) + top * surf->pitch + left * bpp;
  detail::fillBlock(first, right - left + 1, bottom - top + 1, surf->pitch,
                    detail::colorBytes(color), bpp);
}

void fillUprightRectangle(SDL_Surface* surf, const detail::Bounds& b, const Color& color,
                          log::LineBatch& lines) {
  const uint64_t rows = rowsWithLines(b);
  if (rows <= kKeptRows) {
    lines.AddRepeated(std::string_view(keptRectangleLines()).substr(0, rows * kRectangleRow.size()),
                      1);
  } else {
    lines.AddRepeated(kRectangleRow, rows);
  }
  fillUprightBlock(surf, b, color);
}

struct Edge {
  int64_t x1, y1, x2, y2;  // y1 < y2
};

}  // namespace

void draw_fillpoly(SDL_Surface* surf, const int64_t* xs, const int64_t* ys, int64_t n,
                   const Color& color) {
  if (n < 1) return;
  log::LineBatch lines;
  const size_t count = static_cast<size_t>(n);
  const detail::Bounds b = detail::boundsOf(xs, ys, count);
  if (isUprightRectangle(xs, ys, n)) {
    fillUprightRectangle(surf, b, color, lines);
    return;
  }
  const SDL_Rect& clip = surf->clip_rect;
  const int64_t clipBottom = static_cast<int64_t>(clip.y) + clip.h;
  if (b.miny == b.maxy) {  // one row: the span over all points, no line
    drawhorzlineclip(surf, color, b.minx, b.miny, b.maxx);
    return;
  }
  // The edges that are not horizontal, upper end first, in the order the rows visit them.
  std::vector<Edge> edges;
  edges.reserve(count);
  for (size_t i = 0; i < count; ++i) {
    const size_t prev = i == 0 ? count - 1 : i - 1;
    if (ys[prev] < ys[i]) {
      edges.push_back(Edge{xs[prev], ys[prev], xs[i], ys[i]});
    } else if (ys[prev] > ys[i]) {
      edges.push_back(Edge{xs[i], ys[i], xs[prev], ys[prev]});
    }
  }
  // Each row writes its line, so with the lines shown every row is walked; without them a row
  // outside the clip rectangle does nothing, and only the visible ones are (a point 2^31 rows
  // away would otherwise take minutes).
  int64_t firstRow = b.miny, lastRow = b.maxy;
  if (!log::DiagnosticsShown()) {
    firstRow = max(firstRow, clip.y);
    lastRow = min(lastRow, clipBottom - 1);
    if (firstRow > lastRow) return;
  }
  const CountLines countLines(edges.size());
  std::vector<int64_t> ints(edges.size() < 2 ? 2 : edges.size());
  for (int64_t y = firstRow;; ++y) {
    size_t found = 0;
    const bool visible = y >= clip.y && y < clipBottom;
    if (y != b.maxy) {
      for (const Edge& e : edges) {
        // A row outside the clip rectangle only counts its crossings.
        if (y >= e.y1 && y < e.y2) {
          ints[found++] = visible ? detail::crossingX(e.x1, e.y1, e.x2, e.y2, y) : 0;
        }
      }
      lines.AddRepeated(countLines.First(found), 1);
    } else {
      for (const Edge& e : edges) {  // closes the bottom row, without a line
        if (y > e.y1 && y <= e.y2) ints[found++] = detail::crossingX(e.x1, e.y1, e.x2, e.y2, y);
      }
    }
    if (visible) {
      qsort::detail::SortInPlace(ints.data(), ints.data() + found);
      for (size_t j = 0; j + 1 < found; j += 2)
        drawhorzlineclip(surf, color, ints[j], y, ints[j + 1]);
    }
    if (y == lastRow) break;
  }
}

namespace detail {

void fillUprightRect(SDL_Surface* surf, const Color& color, const Bounds& b) {
  if (SDL_LockSurface(surf) < 0) return;
  if (const uint64_t rows = rowsWithLines(b); rows <= kKeptRows) {
    // The kept lines go out as they are: no batch to gather them in.
    fillUprightBlock(surf, b, color);
    log::PrintLines(std::string_view(keptRectangleLines()).substr(0, rows * kRectangleRow.size()));
  } else {
    log::LineBatch lines;
    fillUprightRectangle(surf, b, color, lines);
  }
  SDL_UnlockSurface(surf);
}

}  // namespace detail

}  // namespace vexilo::draw
