#pragma once
// The kept text sizes behind font::Size (widths.cpp); font.cpp's side of them.
#include <SDL2/SDL_ttf.h>

#include <string>

#include "vexilo/color/color.h"
#include "vexilo/surface/surface.h"

namespace vexilo::font::detail {

// Notes the file a font was opened from (by descriptor when fd >= 0, else by path), whose
// identity becomes part of its sizes' keys; a font whose file cannot be read about is measured
// every time.
void RememberFile(TTF_Font* font, int fd, const std::string& path);
// Forgets a font's file as the font closes: a font opened later in its place is another.
void ForgetFile(TTF_Font* font);
// TTF_SizeUTF8 through the kept sizes: false when there are none to keep (never loaded, or the
// font's file unknown), else true with the size, or with TTF_SizeUTF8's failure as it is.
// measured is what TTF_SizeUTF8 returned when it had to be called.
bool KeptSize(TTF_Font* font, const std::string& text, int* w, int* h, bool* measured);
// A blended rendering of text in color kept from an earlier start, as a new surface of the
// same format, size and pixels: true with it in picture. Otherwise false, with the key to keep
// the rendering under in key ("" when none may be kept).
bool KeptPicture(TTF_Font* font, const std::string& text, const Color& color, SurfacePtr* picture,
                 std::string* key);
// Keeps a blended rendering under the key KeptPicture gave (within a bound on the pictures'
// bytes; only a plain ARGB8888 surface, as SDL2_ttf makes blended text).
void KeepPicture(const std::string& key, SDL_Surface* s);
void LoadSizes(const std::string& path);
bool SaveSizes();
void StopKeeping();

}  // namespace vexilo::font::detail
