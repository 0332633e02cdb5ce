/* What the X tools share: the display named by $DISPLAY, a window given by its id, the
 * monotonic clock in milliseconds and key taps sent straight to a window. */
#pragma once

#include <X11/Xlib.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

static inline double nowMs(void) {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return (double)t.tv_sec * 1000.0 + (double)t.tv_nsec / 1e6;
}

static inline void sleepUntilMs(double at) {
  for (;;) {
    const double left = at - nowMs();
    if (left <= 0) return;
    struct timespec t;
    t.tv_sec = (time_t)(left / 1000.0);
    t.tv_nsec = (long)((left - (double)t.tv_sec * 1000.0) * 1e6);
    nanosleep(&t, NULL);
  }
}

/* The display of $DISPLAY; NULL, said on standard error, when it cannot be opened. */
static inline Display* openDisplay(void) {
  Display* d = XOpenDisplay(NULL);
  if (d == NULL) {
    fprintf(stderr, "cannot open display %s\n", getenv("DISPLAY") ? getenv("DISPLAY") : "");
  }
  return d;
}

/* The window of an id written in decimal or as 0x hex. */
static inline Window windowOf(const char* id) {
  return (Window)strtoul(id, NULL, 0);
}

/* The window's size; false, said on standard error, when there is no such window. */
static inline int windowAttributes(Display* d, Window w, const char* id, XWindowAttributes* attr) {
  if (XGetWindowAttributes(d, w, attr)) return 1;
  fprintf(stderr, "no window %s\n", id);
  return 0;
}

/* The key code of a key symbol's name; 0, said on standard error, for none. */
static inline KeyCode keyCodeOf(Display* d, const char* name) {
  const KeySym sym = XStringToKeysym(name);
  const KeyCode code = sym == NoSymbol ? 0 : XKeysymToKeycode(d, sym);
  if (code == 0) fprintf(stderr, "no key %s\n", name);
  return code;
}

static inline void sendKey(Display* d, Window w, int type, unsigned keycode) {
  XEvent ev;
  memset(&ev, 0, sizeof ev);
  ev.xkey.type = type;
  ev.xkey.display = d;
  ev.xkey.window = w;
  ev.xkey.root = DefaultRootWindow(d);
  ev.xkey.subwindow = None;
  /* A time of its own for each event: equal times on a release and the next press of the same
   * key would make the receiver take them for a held key's repeat. */
  ev.xkey.time = (Time)nowMs();
  ev.xkey.x = ev.xkey.y = ev.xkey.x_root = ev.xkey.y_root = 1;
  ev.xkey.same_screen = True;
  ev.xkey.keycode = keycode;
  XSendEvent(d, w, True, type == KeyPress ? KeyPressMask : KeyReleaseMask, &ev);
}

/* A press and its release, as xdotool's --window sends them, flushed to the server. */
static inline void tapKey(Display* d, Window w, unsigned keycode) {
  sendKey(d, w, KeyPress, keycode);
  sendKey(d, w, KeyRelease, keycode);
  XFlush(d);
}
