#include "vexilo/time/time.h"

#include <SDL2/SDL.h>

#include <thread>

#include "vexilo/event/event.h"

namespace vexilo::time {

void Delay(int64_t ms) {
  std::thread([ms] {
    event::Pause();
    SDL_Delay(static_cast<Uint32>(ms));
    event::Resume();
  }).detach();
}

}  // namespace vexilo::time
