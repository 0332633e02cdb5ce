// The least an SDL2 program does to put a first picture on the screen the way the launcher's
// toolkit starts SDL: the same hint and SDL_Init flags, a centred 320 x 240 window, one filled
// frame and one line on standard output. It then waits for a quit request (SIGTERM arrives as
// one), so a measuring script ends it exactly as it ends the launcher. The start-up script sets
// the launcher's first picture beside this one's.
//
// With --empty-compose it takes the toolkit's start-up shortcut as well: XCOMPOSEFILE names
// /dev/null while SDL starts, so X11's input method reads an empty Compose table, and is put
// back as it was afterwards.
#include <SDL2/SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

int main(int argc, char** argv) {
  const bool emptyCompose = argc > 1 && std::strcmp(argv[1], "--empty-compose") == 0;
  const char* compose = std::getenv("XCOMPOSEFILE");
  const std::string saved = compose != nullptr ? compose : "";
  if (emptyCompose) setenv("XCOMPOSEFILE", "/dev/null", 1);
  SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
  const int started =
      SDL_Init(SDL_INIT_TIMER | SDL_INIT_AUDIO | SDL_INIT_VIDEO | SDL_INIT_JOYSTICK |
               SDL_INIT_HAPTIC | SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS);
  if (emptyCompose) {
    if (compose != nullptr) {
      setenv("XCOMPOSEFILE", saved.c_str(), 1);
    } else {
      unsetenv("XCOMPOSEFILE");
    }
  }
  if (started != 0) {
    std::fprintf(stderr, "%s\n", SDL_GetError());
    return 1;
  }
  SDL_Window* window = SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 320,
                                        240, SDL_WINDOW_SHOWN);
  SDL_Surface* surface = window != nullptr ? SDL_GetWindowSurface(window) : nullptr;
  if (surface == nullptr) {
    std::fprintf(stderr, "%s\n", SDL_GetError());
    return 1;
  }
  SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 255, 255, 255));
  SDL_UpdateWindowSurface(window);
  std::printf("first frame shown\n");
  std::fflush(stdout);
  SDL_Event event;
  while (SDL_WaitEvent(&event) != 0) {
    if (event.type == SDL_QUIT) break;
  }
  return 0;
}
