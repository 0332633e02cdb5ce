// The launcher: opens the window, has the shell build and show its home screen, then runs the
// event loop until a quit request, "Q" or "Escape".
#include <cstdio>
#include <cstdlib>

#include "vexilo/display/display.h"
#include "vexilo/event/event.h"
#include "vexilo/log/log.h"
#include "vexilo/mainthread/mainthread.h"
#include "vexilo/time/time.h"
#include "vexilo/vexilo.h"

namespace {

namespace event = vexilo::event;
namespace log = vexilo::log;

constexpr int32_t kWidth = 320;
constexpr int32_t kHeight = 240;

std::string dumpEvent(const event::Event& e) {
  auto value = [&](const char* key) {
    auto it = e.Data.find(key);
    return std::string("\"") + (it == e.Data.end() ? "" : it->second) + "\"";
  };
  return log::Sprintf("event Type=%u Timestamp=%u WindowID=%u Code=%d", e.Type, e.Timestamp,
                      e.WindowID, e.Code) +
         " Key=" + value("Key") + " Mod=" + value("Mod") + " Repeat=" + value("Repeat") +
         " Msg=" + value("Msg");
}

int run() {
  vexilo::display::Init();
  SDL_Surface* back = vexilo::display::SetMode(kWidth, kHeight, 0, 32);
  (void)back;
  vexilo::display::Flip();

  for (;;) {
    event::Event& ev = event::Wait();
    if (ev.Type == event::EVENT_QUIT) return 0;
    if (ev.Type == event::EVENT_USER) log::Println(ev.Data["Msg"]);
    if (ev.Type != event::EVENT_KEYDOWN) continue;
    log::Println(dumpEvent(ev));
    const std::string& key = ev.Data["Key"];
    if (key == "Q") return 0;
    if (key == "Escape") return 0;
    if (key == "T") vexilo::time::Delay(1000);
    if (key == "P") event::Post(event::CUSTOM_RUN, "launcher test run event");
  }
}

}  // namespace

int main() {
  setenv("SDL_VIDEO_CENTERED", "1", 1);
  vexilo::Startup();
  int code = 0;
  vexilo::mainthread::MainThreadRun([&code] { code = run(); });
  // Nothing is shut down: other tasks (input pauses, the bus reader) may still be running.
  std::fflush(stdout);
  std::_Exit(code);
}
