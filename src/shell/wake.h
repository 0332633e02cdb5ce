#pragma once
// The shell program's own wake-up event: pushed from other threads (a quit signal, a status
// answer that changed) to end the drawing thread's wait for the next event.
#include <SDL2/SDL.h>

namespace shell {

// Registers the event type and puts a filter in front of the toolkit's: the wake-up, quit
// requests and window-close requests pass even while input is paused (the toolkit's filter
// would drop them, and a close request would be lost); every other event goes through the
// toolkit's filter as before. Call once, after the toolkit's start-up.
void InstallWake();
// Pushes a wake-up; any thread.
void PushWake();
bool IsWake(const SDL_Event& event);

}  // namespace shell
