/* Asks an X window to close the way a window manager does: a WM_PROTOCOLS client message
 * carrying WM_DELETE_WINDOW. Usage: x_close_window WINDOW-ID (decimal or 0x hex), on $DISPLAY.
 * Exit status 0 when the message was sent. */
#include "x_tools.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    fprintf(stderr, "usage: %s WINDOW-ID\n", argv[0]);
    return 2;
  }
  Display* d = openDisplay();
  if (d == NULL) return 1;
  const Window w = windowOf(argv[1]);
  XEvent ev;
  memset(&ev, 0, sizeof ev);
  ev.xclient.type = ClientMessage;
  ev.xclient.window = w;
  ev.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
  ev.xclient.format = 32;
  ev.xclient.data.l[0] = (long)XInternAtom(d, "WM_DELETE_WINDOW", False);
  ev.xclient.data.l[1] = CurrentTime;
  Status ok = XSendEvent(d, w, False, NoEventMask, &ev);
  XSync(d, False);
  XCloseDisplay(d);
  return ok ? 0 : 1;
}
