// Preloaded into a program by bench/menu_growth.py: once the program's window first shows a
// frame (its first SDL_UpdateWindowSurface returns), it writes "first frame shown" to the
// descriptor FIRST_FRAME_FD names. The programs then need no diagnostic lines to say when
// their first picture is up, lines whose writing would cost them more the bigger the menu.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

typedef struct SDL_Window SDL_Window;

// Found once, when the probe is loaded and before the program has threads: no lock needed.
static int (*realUpdate)(SDL_Window*);
static int reportFd = -1;

__attribute__((constructor)) static void findReal(void) {
  realUpdate = (int (*)(SDL_Window*))dlsym(RTLD_NEXT, "SDL_UpdateWindowSurface");
  const char* fd = getenv("FIRST_FRAME_FD");
  if (fd != NULL) reportFd = atoi(fd);
}

int SDL_UpdateWindowSurface(SDL_Window* window) {
  const int result = realUpdate(window);
  // Only the drawing thread shows frames.
  if (reportFd >= 0) {
    static const char line[] = "first frame shown\n";
    ssize_t written = write(reportFd, line, sizeof line - 1);
    (void)written;
    reportFd = -1;
  }
  return result;
}
