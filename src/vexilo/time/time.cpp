#include "vexilo/time/time.h"

#include <SDL2/SDL.h>

#include <cstdint>
#include <thread>

#include "vexilo/event/event.h"

namespace vexilo::time {

void Delay(int64_t ms) {
  // A negative time is no time: cast to SDL's unsigned milliseconds it would lock input out
  // for weeks.
  if (ms < 0) ms = 0;
  if (ms > UINT32_MAX) ms = UINT32_MAX;
  std::thread([ms] {
    event::Pause();
    SDL_Delay(static_cast<Uint32>(ms));
    event::Resume();
  }).detach();
}

}  // namespace vexilo::time
