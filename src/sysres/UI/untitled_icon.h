#pragma once
// A generated picture for a menu entry without one: two letters centred on a blank image.
#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "sysres/UI/label.h"
#include "vexilo/surface/surface.h"

namespace sysres::UI {

class UntitledIcon {
 public:
  int64_t PosX = 0;  // not read by the operations
  int64_t PosY = 0;
  int64_t Width = 80;  // the size the letters are centred in
  int64_t Height = 80;
  std::vector<std::string> Words{"P", "k"};
  TTF_Font* FontObj = nullptr;  // Fonts["varela40"], not owned
  vexilo::SurfacePtr BG;        // the background, receives the letters; null until Init
  ColorRef Color;
  std::string BlankPng;     // SkinMap("pocketron/blank.png")
  vexilo::SurfacePtr Text;  // the rendered letters; null until SetWords with two words

  // Loads this icon's own copy of the blank picture (Draw writes into it).
  void Init();
  // Two words: the first upper-cased, the second lower-cased, rendered together into Text.
  // One word: only Words[0] becomes it, upper-cased. Any other count: nothing changes.
  // Words are UTF-8; a word of one byte 0x80-0xFF is the character of that code point.
  void SetWords(const std::vector<std::string>& words);
  // Blits the letters centred onto BG; nothing without BG or letters.
  void Draw();
  // Draws and returns BG, still owned by the icon (move BG out to keep it).
  SDL_Surface* Surface();
};

std::unique_ptr<UntitledIcon> NewUntitledIcon();

// The generated picture of a menu entry whose display name is text: its first and second byte,
// the one byte twice, or "P" and "k" for an empty text.
vexilo::SurfacePtr GeneratedIcon(const std::string& text);
// The same on the blank picture at blankPng, as SystemPicturePath(kBlankPicture) gives it: a
// reader making many icons looks the blank picture up once.
vexilo::SurfacePtr GeneratedIcon(const std::string& text, const std::string& blankPng);

}  // namespace sysres::UI
