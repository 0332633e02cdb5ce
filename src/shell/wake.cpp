/*
 * Puts one registered event type and a chained filter into SDL's event queue; the saved toolkit
 * filter still judges whatever the new one does not pass itself.
 */
#include "shell/wake.h"

#include <atomic>

namespace shell {

namespace {

std::atomic<Uint32> wakeType{0};
SDL_EventFilter toolkitFilter = nullptr;
void* toolkitData = nullptr;

int SDLCALL filter(void* /*userdata*/, SDL_Event* event) {
  const Uint32 type = event->type;
  if (type == wakeType.load() || type == SDL_QUIT) return 1;
  if (type == SDL_WINDOWEVENT && event->window.event == SDL_WINDOWEVENT_CLOSE) return 1;
  return toolkitFilter != nullptr ? toolkitFilter(toolkitData, event) : 1;
}

}  // namespace

void InstallWake() {
  // A second pass would save our own filter as the toolkit's, and filter would then call itself
  // without end.
  if (wakeType.load() != 0) return;
  wakeType.store(SDL_RegisterEvents(1));
  SDL_GetEventFilter(&toolkitFilter, &toolkitData);
  SDL_SetEventFilter(filter, nullptr);
}

void PushWake() {
  SDL_Event ev{};
  ev.type = wakeType.load();
  SDL_PushEvent(&ev);
}

bool IsWake(const SDL_Event& event) {
  return wakeType.load() != 0 && event.type == wakeType.load();
}

}  // namespace shell
