// Preloaded into a program by the end-of-run tests. It reports on standard output, one line
// each, every system-bus connection the program opens or closes and every SDL surface it frees,
// then does the real work. Written straight to the descriptor, so that each report stands
// between the program's own lines (which are line-buffered) in the order things happened.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <string.h>
#include <unistd.h>

typedef struct sd_bus sd_bus;
typedef struct SDL_Surface SDL_Surface;

// Found once, when the probe is loaded and before the program has threads: no lock needed.
static int (*realOpenSystem)(sd_bus**);
static void (*realClose)(sd_bus*);
static sd_bus* (*realCloseUnref)(sd_bus*);
static sd_bus* (*realFlushCloseUnref)(sd_bus*);
static void (*realFreeSurface)(SDL_Surface*);

__attribute__((constructor)) static void findReal(void) {
  realOpenSystem = (int (*)(sd_bus**))dlsym(RTLD_NEXT, "sd_bus_open_system");
  realClose = (void (*)(sd_bus*))dlsym(RTLD_NEXT, "sd_bus_close");
  realCloseUnref = (sd_bus * (*)(sd_bus*)) dlsym(RTLD_NEXT, "sd_bus_close_unref");
  realFlushCloseUnref = (sd_bus * (*)(sd_bus*)) dlsym(RTLD_NEXT, "sd_bus_flush_close_unref");
  realFreeSurface = (void (*)(SDL_Surface*))dlsym(RTLD_NEXT, "SDL_FreeSurface");
}

static void report(const char* line) {
  ssize_t written = write(1, line, strlen(line));
  (void)written;
}

int sd_bus_open_system(sd_bus** bus) {
  report("teardown-probe: bus opened\n");
  return realOpenSystem(bus);
}

void sd_bus_close(sd_bus* bus) {
  report("teardown-probe: bus closed\n");
  realClose(bus);
}

sd_bus* sd_bus_close_unref(sd_bus* bus) {
  report("teardown-probe: bus closed\n");
  return realCloseUnref(bus);
}

sd_bus* sd_bus_flush_close_unref(sd_bus* bus) {
  report("teardown-probe: bus closed\n");
  return realFlushCloseUnref(bus);
}

void SDL_FreeSurface(SDL_Surface* surface) {
  if (surface != NULL) report("teardown-probe: surface freed\n");
  realFreeSurface(surface);
}
