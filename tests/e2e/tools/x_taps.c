/* Taps keys on an X window at a steady spacing, then measures how long after the last tap the
 * window comes to show a given picture for good.
 * Usage: x_taps WINDOW-ID SPACING-MS TIMEOUT-MS PICTURE Y0 KEY...
 * PICTURE holds raw RGB bytes (3 a pixel, row by row) of the window's rows from Y0 down to its
 * bottom. Each tap is a key press and its release, sent to the window as xdotool's --window
 * sends them; the presses follow each other SPACING-MS apart. The window "settles" at the first
 * of a run of looks that all show the picture for 800 ms (a screen still working through
 * older keys passes through the final place on its way). Prints "settled MS" (milliseconds from
 * the last press to that look) and exits 0, or prints "never" and exits 1 after TIMEOUT-MS. */
#include <X11/Xutil.h>

#include "x_tools.h"

/* Longer than two moves of the menu. */
static const double kHoldMs = 800;

/* The window's rows from y0 equal the picture's bytes. */
static int shows(Display* d, Window w, int width, int height, int y0, const unsigned char* want) {
  XImage* img =
      XGetImage(d, w, 0, y0, (unsigned)width, (unsigned)(height - y0), AllPlanes, ZPixmap);
  if (img == NULL) return 0;
  int same = 1;
  for (int y = 0; same && y < height - y0; ++y) {
    for (int x = 0; x < width; ++x) {
      const unsigned long p = XGetPixel(img, x, y);
      const unsigned char* q = want + ((size_t)y * (size_t)width + (size_t)x) * 3;
      if (((p >> 16) & 0xff) != q[0] || ((p >> 8) & 0xff) != q[1] || (p & 0xff) != q[2]) {
        same = 0;
        break;
      }
    }
  }
  XDestroyImage(img);
  return same;
}

int main(int argc, char** argv) {
  if (argc < 7) {
    fprintf(stderr, "usage: %s WINDOW-ID SPACING-MS TIMEOUT-MS PICTURE Y0 KEY...\n", argv[0]);
    return 2;
  }
  Display* d = openDisplay();
  if (d == NULL) return 2;
  const Window w = windowOf(argv[1]);
  const double spacing = atof(argv[2]);
  const double timeout = atof(argv[3]);
  const int y0 = atoi(argv[5]);
  XWindowAttributes attr;
  if (!windowAttributes(d, w, argv[1], &attr)) return 2;
  const size_t size = (size_t)attr.width * (size_t)(attr.height - y0) * 3;
  unsigned char* want = malloc(size);
  FILE* f = fopen(argv[4], "rb");
  if (want == NULL || f == NULL || fread(want, 1, size, f) != size) {
    fprintf(stderr, "cannot read %zu bytes of %s\n", size, argv[4]);
    return 2;
  }
  fclose(f);
  double lastTap = nowMs();
  for (int i = 6; i < argc; ++i) {
    const KeyCode code = keyCodeOf(d, argv[i]);
    if (code == 0) return 2;
    if (i > 6) sleepUntilMs(lastTap + spacing);
    lastTap = nowMs();
    tapKey(d, w, code);
  }
  XSync(d, False);
  double since = -1; /* the first look of the current run of matching ones */
  for (;;) {
    const double looked = nowMs();
    if (shows(d, w, attr.width, attr.height, y0, want)) {
      if (since < 0) since = looked;
      if (looked - since >= kHoldMs) {
        printf("settled %.0f\n", since - lastTap);
        free(want);
        XCloseDisplay(d);
        return 0;
      }
    } else {
      since = -1;
    }
    if (looked - lastTap > timeout) break;
    sleepUntilMs(looked + 2);
  }
  printf("never\n");
  free(want);
  XCloseDisplay(d);
  return 1;
}
