#pragma once
// Quit requests from signals (SIGTERM, SIGINT, SIGHUP). The handlers only write a byte to a
// pipe; a watcher thread turns it into a flag, a file descriptor that stays readable, and a
// call of the program's wake-up (which pushes an event into SDL's queue, so that a wait for
// the next event ends at once).
#include <functional>

namespace shell {

// Installs the handlers and starts the watcher, once. wake is called on the watcher thread.
void InstallQuitSignals(std::function<void()> wake);
// A quit signal has arrived.
bool QuitRequested();
// Readable once a quit signal has arrived (for poll beside other descriptors); -1 before
// InstallQuitSignals.
int QuitFd();
// Asks for the end as a signal would (a window close request, a test).
void RequestQuit();

}  // namespace shell
