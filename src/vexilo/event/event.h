#pragma once
#include <SDL2/SDL.h>

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace vexilo::event {

constexpr uint32_t EVENT_NONE = 0;
constexpr uint32_t EVENT_QUIT = 1;
constexpr uint32_t EVENT_KEYDOWN = 2;
constexpr uint32_t EVENT_KEYUP = 3;
constexpr uint32_t EVENT_USER = 4;

// The run event: carries a command line as its text.
constexpr int64_t CUSTOM_RUN = 1;

struct Event {
  uint32_t Type = 0;
  uint32_t Timestamp = 0;  // carried, never filled in
  uint32_t WindowID = 0;   // carried, never filled in
  int32_t Code = 0;        // carried, never filled in
  // Always exactly the keys "Repeat", "Key", "Mod" and "Msg".
  std::unordered_map<std::string, std::string> Data;

  uint32_t GetType() const { return Type; }
  uint32_t GetTimestamp() const { return Timestamp; }
  // Type 0 and the four values "" (the other fields stay).
  void Clear();
};

struct CustomEvs {
  uint32_t Type = 0;  // the SDL event type registered for the number
  std::string Data;   // the text of the last Post not yet delivered
};

// SDL's event filter: drops everything while input is paused.
class Filter {
 public:
  bool FilterEvent(SDL_Event* event, void* userdata);
};

// Module start-up: key-name table, the shared event, custom event 1 (registered before any
// other event type) and the event filter. Runs once, before the program's entry.
void Startup();

// The shared event, overwritten by every Wait.
Event& TheEvent();
// Waits for the next SDL event and maps it into the shared event. While input is paused it
// returns at once with Type 0 (Data as it was), after discarding the queued key-downs.
Event& Wait();
// Queues custom event n carrying text; writes the "Filtered : " line.
void Post(int64_t n, const std::string& text);
void AddCustomEvent(int64_t n);
void Pause();
void Resume();
bool Paused();

// Internals, exposed for the tests.
Event& map_events(const SDL_Event* event);
void ResetCustomEventData(int64_t n);
// The key name of an SDL keycode; "" for a code not in the table.
const std::string& KeyName(SDL_Keycode code);
size_t KeyTableSize();
// A name that the key table gives to some keycode ("" included, the name of keycode 0).
bool IsKeyName(const std::string& name);
// The table's name that equals name but for case ("return" -> "Return"); "" for none.
std::string KeyNameIgnoringCase(const std::string& name);
// Every name of the table but "", in keycode order.
std::vector<std::string> KeyNames();
// The registered entry of custom event n, or null.
const CustomEvs* CustomEvent(int64_t n);

}  // namespace vexilo::event
