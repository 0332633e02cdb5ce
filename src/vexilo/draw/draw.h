#pragma once
// The anti-aliased rounded rectangle, drawn through a software renderer; this header also
// brings in the rest of the draw module.
#include <SDL2/SDL.h>

#include <cstdint>

#include "vexilo/color/color.h"
#include "vexilo/draw/line.h"
#include "vexilo/draw/polygon.h"
#include "vexilo/draw/rect.h"
#include "vexilo/draw/utils.h"

namespace vexilo::draw {

// Fills rect with rounded corners of the given radius in color; with border >= 1 it then
// shrinks rect in place by border on every side and fills that with the inside colour.
// SDL errors are ignored.
void AARoundRect(SDL_Surface* surf, SDL_Rect& rect, const Color& color, int64_t radius,
                 int64_t border, const Color& inside);

// One rounded region: four anti-aliased filled corner circles and two crossing bands.
void _aa_render_region(SDL_Renderer* renderer, const SDL_Rect& rect, const Color& color, int64_t r);

}  // namespace vexilo::draw
