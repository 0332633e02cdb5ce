/* A storm of key taps on an X window, then a look at how long it takes to stand still.
 * Usage: x_storm WINDOW-ID SECONDS PER-SECOND KEY...
 * Taps the keys in turn (a press and its release each, as xdotool's --window sends them),
 * PER-SECOND taps a second for SECONDS, then looks at the window every 2 ms. Prints "taps N" and
 * "settled MS": milliseconds from the last tap to the first of a run of looks that show one
 * unchanged picture for 800 ms (longer than two moves of the menu); "never" and status 1 when
 * that does not come within 20 s. */
#include <X11/Xutil.h>

#include "x_tools.h"

static const double kHoldMs = 800;
static const double kTimeoutMs = 20000;

/* The window's picture, as XGetImage gives it; NULL when it cannot be read. */
static XImage* look(Display* d, Window w, int width, int height) {
  return XGetImage(d, w, 0, 0, (unsigned)width, (unsigned)height, AllPlanes, ZPixmap);
}

static int same(const XImage* a, const XImage* b) {
  return a != NULL && b != NULL && a->height == b->height &&
         a->bytes_per_line == b->bytes_per_line &&
         memcmp(a->data, b->data, (size_t)a->bytes_per_line * (size_t)a->height) == 0;
}

int main(int argc, char** argv) {
  if (argc < 5) {
    fprintf(stderr, "usage: %s WINDOW-ID SECONDS PER-SECOND KEY...\n", argv[0]);
    return 2;
  }
  Display* d = openDisplay();
  if (d == NULL) return 2;
  const Window w = windowOf(argv[1]);
  const double seconds = atof(argv[2]);
  const double perSecond = atof(argv[3]);
  const int nKeys = argc - 4;
  KeyCode* codes = calloc((size_t)nKeys, sizeof *codes);
  for (int i = 0; i < nKeys; ++i) {
    codes[i] = keyCodeOf(d, argv[4 + i]);
    if (codes[i] == 0) return 2;
  }
  XWindowAttributes attr;
  if (!windowAttributes(d, w, argv[1], &attr)) return 2;
  const double start = nowMs();
  long taps = 0;
  double lastTap = start;
  while (nowMs() - start < seconds * 1000.0) {
    sleepUntilMs(start + (double)taps * 1000.0 / perSecond);
    lastTap = nowMs();
    tapKey(d, w, codes[taps % nKeys]);
    ++taps;
  }
  XSync(d, False);
  printf("taps %ld\n", taps);
  XImage* prev = NULL;
  double since = -1;
  for (;;) {
    const double looked = nowMs();
    XImage* img = look(d, w, attr.width, attr.height);
    if (same(img, prev)) {
      if (looked - since >= kHoldMs) {
        printf("settled %.0f\n", since - lastTap);
        XDestroyImage(img);
        if (prev != NULL) XDestroyImage(prev);
        free(codes);
        XCloseDisplay(d);
        return 0;
      }
    } else {
      since = looked;
    }
    if (prev != NULL) XDestroyImage(prev);
    prev = img;
    if (looked - lastTap > kTimeoutMs) break;
    sleepUntilMs(looked + 2);
  }
  printf("never\n");
  if (prev != NULL) XDestroyImage(prev);
  free(codes);
  XCloseDisplay(d);
  return 1;
}
