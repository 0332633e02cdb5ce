#pragma once
// Small whole-surface operations of the toolkit.
#include <SDL2/SDL.h>

#include "vexilo/color/color.h"

namespace vexilo::utils {

// Overwrites every pixel, alpha included, with the colour's bytes R, G, B, A cut to the
// surface's bytes per pixel: a solid block of the colour, not a tint.
void ColorSurface(SDL_Surface* s, const Color& c);

}  // namespace vexilo::utils
