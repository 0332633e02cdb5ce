#include "shell/opaque.h"

#include <SDL2/SDL.h>

#include "programs/startup.h"
#include "sysres/UI/fonts.h"
#include "sysres/UI/lookup.h"
#include "sysres/UI/main_screen.h"
#include "vexilo/display/display.h"
#include "vexilo/font/font.h"

namespace shell {

namespace UI = sysres::UI;

void ShowLayersOpaque(programs::Shell& shell) {
  for (SDL_Surface* layer : {shell.screen->CanvasHWND.get(), shell.titleBar->CanvasHWND.get(),
                             shell.footBar->CanvasHWND.get(), shell.screen->HWND}) {
    if (layer != nullptr) SDL_SetSurfaceBlendMode(layer, SDL_BLENDMODE_NONE);
  }
}

namespace {

// The text's words, each too wide for a line of the box cut after a '/' into pieces that fit
// (the box breaks lines only between words, and a path is one word).
std::string fitted(const std::string& text, TTF_Font* font, int64_t lineLimit) {
  std::string out;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find(' ', start);
    if (end == std::string::npos) end = text.size();
    std::string word = text.substr(start, end - start);
    while (vexilo::font::Size(font, word).first >= lineLimit) {
      size_t cut = 0;
      for (size_t slash = word.find('/', 1); slash != std::string::npos;
           slash = word.find('/', slash + 1)) {
        if (vexilo::font::Size(font, word.substr(0, slash + 1)).first >= lineLimit) break;
        cut = slash + 1;
      }
      if (cut == 0) break;
      out += word.substr(0, cut) + " ";
      word = word.substr(cut);
    }
    out += word + (end < text.size() ? " " : "");
    start = end + 1;
  }
  return out;
}

}  // namespace

void ShowNotice(sysres::UI::MainScreen& screen, const std::string& text) {
  if (text.empty()) return;
  // A smaller face than the box's own, so that folder paths fit; the box keeps its own for
  // everything else it shows.
  UI::MessageBox& box = *screen.MsgBox;
  TTF_Font* own = box.FontObj;
  if (TTF_Font* small = UI::Lookup(UI::Fonts, "veramono12"); small != nullptr) box.FontObj = small;
  box.SetText(fitted(text, box.FontObj, screen.Width - 40));
  box.Draw();
  screen.SwapAndShow();
  box.FontObj = own;
}

}  // namespace shell
