/*
 * Draws the parts of a list page straight onto the canvas it is given: row names, the chosen row's
 * band, the picture box and a message. Names are rendered apart from being drawn, so a caller can
 * keep the surfaces and blit them again. The band fills its whole rectangle, so it has to be drawn
 * before the name that lies on it. Nothing is kept here between calls.
 */
#include "sysres/UI/list_rows.h"

#include <vector>

#include "sysres/UI/fonts.h"
#include "sysres/UI/lookup.h"
#include "vexilo/font/font.h"
#include "vexilo/utf8/utf8.h"

namespace sysres::UI {

uint32_t ListPixel(SDL_Surface* canvas, const vexilo::Color& c) {
  return SDL_MapRGBA(canvas->format, static_cast<uint8_t>(c.R), static_cast<uint8_t>(c.G),
                     static_cast<uint8_t>(c.B), static_cast<uint8_t>(c.A));
}

// A null font returns the text uncut. The result is "..." even when the dots alone are wider than
// width.
std::string FitText(TTF_Font* font, const std::string& text, int64_t width) {
  if (font == nullptr || vexilo::font::Size(font, text).first <= width) return text;
  std::vector<size_t> ends;  // byte ends of each character
  for (size_t i = 0; i < text.size();) {
    i += vexilo::utf8::At(text, i).Length;
    ends.push_back(i);
  }
  // The longest prefix that fits with the dots: found by halving.
  size_t lo = 0, hi = ends.size();
  while (lo < hi) {
    // Rounding up keeps mid at 1 or more, so ends[mid - 1] exists, and lets lo = mid always
    // advance. With 8 characters of which 5 fit, mid goes 4, 6, 5 and lo ends at 5.
    const size_t mid = (lo + hi + 1) / 2;
    if (vexilo::font::Size(font, text.substr(0, ends[mid - 1]) + "...").first <= width) {
      lo = mid;
    } else {
      hi = mid - 1;
    }
  }
  return (lo == 0 ? std::string() : text.substr(0, ends[lo - 1])) + "...";
}

vexilo::SurfacePtr RenderRowName(const ListLook& look, const std::string& text,
                                 const vexilo::Color& colour) {
  TTF_Font* font = Lookup(Fonts, look.Font);
  if (font == nullptr) return nullptr;
  // A name with a character the list's font lacks (Japanese in a Latin font) is written in the
  // font that has most of them.
  for (size_t i = 0; i < text.size();) {
    const vexilo::utf8::Character c = vexilo::utf8::At(text, i);
    i += c.Length;
    if (TTF_GlyphIsProvided32(font, static_cast<Uint32>(c.CodePoint)) == 0) {
      // One missing character changes the font of the whole name; if the wide font isn't loaded,
      // the look's font stays.
      if (TTF_Font* wide = Lookup(Fonts, "notosanscjk15"); wide != nullptr) font = wide;
      break;
    }
  }
  // Rendered first and measured only when too wide: most names fit, and each text costs a
  // shaping of its glyphs.
  vexilo::SurfacePtr s = vexilo::font::Render(font, text, true, colour, nullptr);
  // 184 pixels: the name starts at x 8, which leaves 8 free before the list's edge at 200.
  if (s->w > kListWidth - 16) {
    s = vexilo::font::Render(font, FitText(font, text, kListWidth - 16), true, colour, nullptr);
  }
  return s;
}

void DrawRowBand(SDL_Surface* canvas, const ListLook& look, int64_t y) {
  SDL_Rect band{2, static_cast<int>(y), static_cast<int>(kListWidth - 4),
                static_cast<int>(kListRowHeight)};
  vexilo::surface::FillRect(canvas, &band, ListPixel(canvas, look.Highlight));
}

void DrawRowName(SDL_Surface* canvas, SDL_Surface* name, int64_t y) {
  if (name == nullptr) return;
  // Centred in the 21-pixel row: a name 17 high starts 2 below y.
  SDL_Rect at{8, static_cast<int>(y + (kListRowHeight - name->h) / 2), 0, 0};
  vexilo::surface::Blit(canvas, name, &at, nullptr);
}

void DrawListMessage(SDL_Surface* canvas, const ListLook& look, const std::string& message) {
  TTF_Font* font = Lookup(Fonts, look.Font);
  if (font == nullptr || message.empty()) return;
  vexilo::SurfacePtr text =
      vexilo::font::Render(font, FitText(font, message, canvas->w - 16), true, look.Text, nullptr);
  SDL_Rect at{8, static_cast<int>((canvas->h - text->h) / 2), 0, 0};
  vexilo::surface::Blit(canvas, text.get(), &at, nullptr);
}

void DrawPictureBox(SDL_Surface* canvas, const ListLook& look, SDL_Surface* picture) {
  SDL_Rect box{static_cast<int>(kListPictureX), static_cast<int>(kListPictureY),
               static_cast<int>(kListPictureSide), static_cast<int>(kListPictureSide)};
  const uint32_t frame = ListPixel(canvas, look.Frame);
  SDL_Rect edges[] = {{box.x, box.y, box.w, 1},
                      {box.x, box.y + box.h - 1, box.w, 1},
                      {box.x, box.y, 1, box.h},
                      {box.x + box.w - 1, box.y, 1, box.h}};
  for (SDL_Rect& e : edges) vexilo::surface::FillRect(canvas, &e, frame);
  // Drawn after the frame, so a picture 108 wide covers the frame's sides.
  if (picture != nullptr) {
    SDL_Rect at{box.x + (box.w - picture->w) / 2, box.y + (box.h - picture->h) / 2, 0, 0};
    vexilo::surface::Blit(canvas, picture, &at, nullptr);
  }
}

// With 9 rows shown, row 12 and top 0 give 4, so rows 4 to 12 are on the screen.
size_t RowTopFor(size_t row, size_t top) {
  if (row < top) return row;
  if (row >= top + kListRows) return row - kListRows + 1;
  return top;
}

}  // namespace sysres::UI
