/*
 * Converts four 32-bit channels to SDL's struct, a packed word, bytes or widened values; none of
 * them clamps.
 */
#include "vexilo/color/color.h"

namespace vexilo::color {

SDL_Color Color::ToSDL() const {
  return SDL_Color{static_cast<Uint8>(R), static_cast<Uint8>(G), static_cast<Uint8>(B),
                   static_cast<Uint8>(A)};
}

uint32_t Color::ToHex() const {
  return (A << 24) | (R << 16) | (G << 8) | B;
}

std::array<uint8_t, 4> Color::ToBytes() const {
  return {static_cast<uint8_t>(R), static_cast<uint8_t>(G), static_cast<uint8_t>(B),
          static_cast<uint8_t>(A)};
}

std::array<uint32_t, 4> Color::RGBA() const {
  // Up to 255 this equals multiplying by 257: 0x80 becomes 0x8080.
  return {R | (R << 8), G | (G << 8), B | (B << 8), A | (A << 8)};
}

}  // namespace vexilo::color
