/*
 * Takes events one at a time, logs user events and key presses, and acts on a few keys; a key
 * press is dumped before its key is looked at, so the press that ends the loop is logged too.
 */
#include "programs/loop.h"

#include "vexilo/log/log.h"
#include "vexilo/time/time.h"

namespace programs {

namespace event = vexilo::event;
namespace log = vexilo::log;

std::string DumpEvent(const event::Event& e) {
  auto value = [&](const char* key) {
    // find leaves the const event unchanged, where [] would insert; a missing key is written as an
    // empty pair of quotes.
    auto it = e.Data.find(key);
    return std::string("\"") + (it == e.Data.end() ? "" : it->second) + "\"";
  };
  return log::Sprintf("event Type=%u Timestamp=%u WindowID=%u Code=%d", e.Type, e.Timestamp,
                      e.WindowID, e.Code) +
         " Key=" + value("Key") + " Mod=" + value("Mod") + " Repeat=" + value("Repeat") +
         " Msg=" + value("Msg");
}

int RunLoop(const std::string& testText) {
  for (;;) {
    event::Event& ev = event::Wait();
    if (ev.Type == event::EVENT_QUIT) return 0;
    if (ev.Type == event::EVENT_USER) log::Println(ev.Data["Msg"]);
    if (ev.Type != event::EVENT_KEYDOWN) continue;
    log::Println(DumpEvent(ev));
    const std::string& key = ev.Data["Key"];
    if (key == "Q") return 0;
    if (key == "Escape") return 0;
    if (key == "T") vexilo::time::Delay(1000);
    if (key == "P") event::Post(event::CUSTOM_RUN, testText);
  }
}

}  // namespace programs
