#pragma once
#include <SDL2/SDL.h>

#include <array>
#include <cstdint>

namespace vexilo::color {

// Four channels 0-255 (A 255 is opaque). Larger values are kept; each conversion says
// what becomes of them.
struct Color {
  uint32_t R = 0;
  uint32_t G = 0;
  uint32_t B = 0;
  uint32_t A = 0;

  // Low 8 bits of each channel.
  SDL_Color ToSDL() const;
  // A<<24 | R<<16 | G<<8 | B; higher channel bits spill into their neighbours.
  uint32_t ToHex() const;
  // R, G, B, A, low 8 bits each: the byte order of the toolkit's surfaces.
  std::array<uint8_t, 4> ToBytes() const;
  // Each channel c as c | c<<8 (255 becomes 0xFFFF).
  std::array<uint32_t, 4> RGBA() const;

  bool operator==(const Color&) const = default;
};

}  // namespace vexilo::color

namespace vexilo {
using color::Color;
}
