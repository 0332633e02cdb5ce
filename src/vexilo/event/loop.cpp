/*
 * Turns events into console lines and actions. RunLoop handles the one shared event in place, so
 * its fields and the key reference hold only until the next Wait.
 */
#include "vexilo/event/loop.h"

#include "vexilo/log/log.h"
#include "vexilo/time/time.h"

namespace vexilo::event {

std::string Dump(const Event& e) {
  auto value = [&](const char* key) {
    auto it = e.Data.find(key);
    // A missing key prints as "", and find adds no entry to the map.
    return std::string("\"") + (it == e.Data.end() ? "" : it->second) + "\"";
  };
  return log::Sprintf("event Type=%u Timestamp=%u WindowID=%u Code=%d", e.Type, e.Timestamp,
                      e.WindowID, e.Code) +
         " Key=" + value("Key") + " Mod=" + value("Mod") + " Repeat=" + value("Repeat") +
         " Msg=" + value("Msg");
}

int RunLoop(const std::string& testText) {
  for (;;) {
    Event& ev = Wait();
    if (ev.Type == EVENT_QUIT) return 0;
    if (ev.Type == EVENT_USER) log::Println(ev.Data["Msg"]);
    if (ev.Type != EVENT_KEYDOWN) continue;
    log::Println(Dump(ev));
    const std::string& key = ev.Data["Key"];
    if (key == "Q") return 0;
    if (key == "Escape") return 0;
    // Delay returns at once, so the loop keeps calling Wait during the pause.
    if (key == "T") time::Delay(1000);
    if (key == "P") Post(CUSTOM_RUN, testText);
  }
}

}  // namespace vexilo::event
