/*
 * Prepares output first, so anything the event start-up prints is already line-buffered.
 */
#include "vexilo/vexilo.h"

#include "vexilo/event/event.h"
#include "vexilo/log/log.h"

namespace vexilo {

void Startup() {
  log::InitOutput();
  event::Startup();
}

}  // namespace vexilo
