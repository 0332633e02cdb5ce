#pragma once
// What the pages drawn as a list share: a row's name rendered to fit, the chosen row's band and
// the picture's box beside the rows, in the list look of the skin (which the page reads).
#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>

#include <cstdint>
#include <string>

#include "sysres/UI/list_look.h"
#include "vexilo/color/color.h"
#include "vexilo/surface/surface.h"

namespace sysres::UI {

// Geometry of a list on the canvas (320 x 195): rows on the left, the picture's box on the right.
inline constexpr int64_t kListRowHeight = 21;
inline constexpr int64_t kListRows = 9;
inline constexpr int64_t kListTop = 3;
inline constexpr int64_t kListWidth = 200;
inline constexpr int64_t kListPictureX = 206;
inline constexpr int64_t kListPictureY = 40;
inline constexpr int64_t kListPictureSide = 108;

// The canvas's pixel for the colour.
uint32_t ListPixel(SDL_Surface* canvas, const vexilo::Color& colour);

// The text cut at a character boundary and ended with "..." so that it fits width pixels.
std::string FitText(TTF_Font* font, const std::string& text, int64_t width);

// A row's name in the look's font (or, when that font lacks one of its characters, the font
// that has most of them), cut to fit a row; null without a font.
vexilo::SurfacePtr RenderRowName(const ListLook& look, const std::string& text,
                                 const vexilo::Color& colour);

// The y of a row shown at place (0 for the top row of the screen).
inline int64_t ListRowY(int64_t place) {
  return kListTop + place * kListRowHeight;
}

// The chosen row's band at y.
void DrawRowBand(SDL_Surface* canvas, const ListLook& look, int64_t y);
// A rendered name in its row at y.
void DrawRowName(SDL_Surface* canvas, SDL_Surface* name, int64_t y);
// A message in the middle of an empty list ("No games in this folder").
void DrawListMessage(SDL_Surface* canvas, const ListLook& look, const std::string& message);
// The picture's box, and the picture centred in it (none: the box alone).
void DrawPictureBox(SDL_Surface* canvas, const ListLook& look, SDL_Surface* picture);

// The first row shown so that row is on the screen, moving top as little as possible.
size_t RowTopFor(size_t row, size_t top);

}  // namespace sysres::UI
