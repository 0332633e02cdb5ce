#pragma once
// Small-surface helpers for the draw tests: pictures as rows of '#' (written) and '.' (still
// transparent black), so a failure shows the whole actual picture beside the expected one.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "vexilo/color/color.h"
#include "vexilo/surface/surface.h"

namespace drawtest {

using Picture = std::vector<std::string>;

inline const vexilo::Color kRed{255, 0, 0, 255};
inline const vexilo::Color kBlue{0, 0, 255, 255};

// The four bytes of the pixel at (x, y) of a 32-bit surface, in memory order.
inline std::array<uint8_t, 4> BytesAt(const SDL_Surface* s, int x, int y) {
  std::array<uint8_t, 4> out{};
  std::memcpy(out.data(), static_cast<const uint8_t*>(s->pixels) + y * s->pitch + x * 4, 4);
  return out;
}

inline bool IsColor(const SDL_Surface* s, int x, int y, const vexilo::Color& c) {
  return BytesAt(s, x, y) == c.ToBytes();
}

// '#' where any byte of the pixel is set, '.' where it is still all zero.
inline Picture PictureOf(const SDL_Surface* s) {
  Picture rows;
  for (int y = 0; y < s->h; ++y) {
    std::string row;
    for (int x = 0; x < s->w; ++x) row += BytesAt(s, x, y) == std::array<uint8_t, 4>{} ? '.' : '#';
    rows.push_back(row);
  }
  return rows;
}

inline std::string Show(const Picture& p) {
  std::string out;
  for (const auto& row : p) out += "  " + row + "\n";
  return out;
}

// Every pixel of the surface against the expected picture; every written pixel must also
// hold exactly the colour's bytes.
inline testing::AssertionResult DrawsPicture(const SDL_Surface* s, const Picture& expected,
                                             const vexilo::Color& color) {
  const Picture actual = PictureOf(s);
  if (actual != expected) {
    return testing::AssertionFailure() << "expected:\n"
                                       << Show(expected) << "actual:\n"
                                       << Show(actual);
  }
  for (int y = 0; y < s->h; ++y) {
    for (int x = 0; x < s->w; ++x) {
      if (actual[y][x] == '#' && !IsColor(s, x, y, color)) {
        return testing::AssertionFailure() << "pixel (" << x << ", " << y << ") has other bytes";
      }
    }
  }
  return testing::AssertionSuccess();
}

// A w x h picture with '#' exactly at the given cells.
inline Picture PictureWith(int w, int h, const std::vector<std::pair<int, int>>& cells) {
  Picture p(h, std::string(w, '.'));
  for (auto [x, y] : cells) p[y][x] = '#';
  return p;
}

inline bool RectEq(const SDL_Rect& a, const SDL_Rect& b) {
  return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
}

inline std::string ToString(const SDL_Rect& r) {
  return "(" + std::to_string(r.x) + ", " + std::to_string(r.y) + ", " + std::to_string(r.w) +
         ", " + std::to_string(r.h) + ")";
}

}  // namespace drawtest

inline std::ostream& operator<<(std::ostream& os, const SDL_Rect& r) {
  return os << drawtest::ToString(r);
}
inline bool operator==(const SDL_Rect& a, const SDL_Rect& b) {
  return drawtest::RectEq(a, b);
}
