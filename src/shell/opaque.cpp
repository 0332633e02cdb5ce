#include "shell/opaque.h"

#include <SDL2/SDL.h>

#include "programs/startup.h"
#include "vexilo/display/display.h"

namespace shell {

void ShowLayersOpaque(programs::Shell& shell) {
  for (SDL_Surface* layer : {shell.screen->CanvasHWND.get(), shell.titleBar->CanvasHWND.get(),
                             shell.footBar->CanvasHWND.get(), shell.screen->HWND}) {
    if (layer != nullptr) SDL_SetSurfaceBlendMode(layer, SDL_BLENDMODE_NONE);
  }
}

}  // namespace shell
