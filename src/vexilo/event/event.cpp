/*
 * Turns SDL events into one shared Event record and lets the program send itself numbered text
 * messages through SDL's queue. Startup comes first: it builds the key names, creates the custom
 * event table and installs the filter. Post keeps the text in that table and pushes an SDL event
 * carrying only the number; Wait takes the next event and map_events writes it into theEvent,
 * overwriting the previous one. While pause is set, the filter refuses events and Wait returns
 * EVENT_NONE without blocking.
 */
#include "vexilo/event/event.h"

#include <strings.h>

#include <algorithm>
#include <atomic>
#include <initializer_list>
#include <map>

#include "vexilo/log/log.h"
#include "vexilo/mainthread/mainthread.h"

namespace vexilo::event {

namespace {

// Filled once, by Startup, and only read afterwards; the lookups take no lock.
std::unordered_map<SDL_Keycode, std::string> sdlKeyDict;
Event theEvent;
// Written only by the program body (Post, Wait, AddCustomEvent): no lock.
std::map<int64_t, CustomEvs>* CUSTOMEVS = nullptr;
// Shared by the Delay tasks, Wait and the filter (which runs on whatever thread adds an event).
std::atomic<bool> pause{false};
Filter theFilter;

// Consecutive keycodes from first, named in order.
void names(SDL_Keycode first, std::initializer_list<const char*> list) {
  // A code named twice keeps the later name. The call with 8 below gives 8 "Backspace" and 9
  // "Tab".
  for (const char* name : list) sdlKeyDict[first++] = name;
}

void buildKeyTable() {
  sdlKeyDict.clear();
  names(0, {""});
  names(8, {"Backspace", "Tab"});
  names(13, {"Return"});
  names(27, {"Escape"});
  names(32, {"Space"});
  names(127, {"Delete"});
  // ASCII punctuation in three runs, 33-47, 58-64 and 91-96, each character being its own name.
  // The digits between the first two are added below; 65-90 get no entry, because SDL's letter
  // keycodes are the lowercase ones.
  for (SDL_Keycode range : {33, 58, 91}) {
    SDL_Keycode last = range == 33 ? 47 : range == 58 ? 64 : 96;
    for (SDL_Keycode c = range; c <= last; ++c) sdlKeyDict[c] = std::string(1, char(c));
  }
  for (SDL_Keycode c = '0'; c <= '9'; ++c) sdlKeyDict[c] = std::string(1, char(c));
  for (SDL_Keycode c = 'a'; c <= 'z'; ++c) sdlKeyDict[c] = std::string(1, char(c - 'a' + 'A'));
  constexpr SDL_Keycode S = 0x40000000;  // scancode-based keycodes
  // These 19 names end at 0x4B. The next group starts at 0x4D because 0x4C is Delete, whose
  // keycode is 127, named above.
  names(S + 0x39, {"CapsLock", "F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11",
                   "F12", "PrintScreen", "ScrollLock", "Pause", "Insert", "Home", "PageUp"});
  names(S + 0x4D, {"End",      "PageDown", "Right",    "Left",     "Down",     "Up",
                   "Numlock",  "Keypad /", "Keypad *", "Keypad -", "Keypad +", "Keypad Enter",
                   "Keypad 1", "Keypad 2", "Keypad 3", "Keypad 4", "Keypad 5", "Keypad 6",
                   "Keypad 7", "Keypad 8", "Keypad 9", "Keypad 0", "Keypad ."});
  names(S + 0x65,
        {"Application", "Power", "Keypad =", "F13",      "F14",       "F15",  "F16", "F17",
         "F18",         "F19",   "F20",      "F21",      "F22",       "F23",  "F24", "Execute",
         "Help",        "Menu",  "Select",   "Stop",     "Again",     "Undo", "Cut", "Copy",
         "Paste",       "Find",  "Mute",     "VolumeUp", "VolumeDown"});
  names(S + 0x85, {"Keypad ,", "Keypad = (AS400)"});
  // "Return" lands on 0x99 + 5 = 0x9E and is also the name of keycode 13, so a name does not
  // always identify a single code.
  names(S + 0x99, {"AltErase", "SysReq", "Cancel", "Clear", "Prior", "Return", "Separator", "Out",
                   "Oper", "Clear / Again", "CrSel", "ExSel"});
  names(S + 0xB0,
        {"Keypad 00",          "Keypad 000",         "ThousandsSeparator", "DecimalSeparator",
         "CurrencyUnit",       "CurrencySubUnit",    "Keypad (",           "Keypad )",
         "Keypad {",           "Keypad }",           "Keypad Tab",         "Keypad Backspace",
         "Keypad A",           "Keypad B",           "Keypad C",           "Keypad D",
         "Keypad E",           "Keypad F",           "Keypad XOR",         "Keypad ^",
         "Keypad %",           "Keypad <",           "Keypad >",           "Keypad &",
         "Keypad &&",          "Keypad |",           "Keypad ||",          "Keypad :",
         "Keypad #",           "Keypad Space",       "Keypad @",           "Keypad !",
         "Keypad MemStore",    "Keypad MemRecall",   "Keypad MemClear",    "Keypad MemAdd",
         "Keypad MemSubtract", "Keypad MemMultiply", "Keypad MemDivide",   "Keypad +/-",
         "Keypad Clear",       "Keypad ClearEntry",  "Keypad Binary",      "Keypad Octal",
         "Keypad Decimal",     "Keypad Hexadecimal"});
  names(S + 0xE0, {"Left Ctrl", "Left Shift", "Left Alt", "Left GUI", "Right Ctrl", "Right Shift",
                   "Right Alt", "Right GUI"});
  names(S + 0x101,
        {"ModeSwitch",    "AudioNext",      "AudioPrev",    "AudioStop",      "AudioPlay",
         "AudioMute",     "MediaSelect",    "WWW",          "Mail",           "Calculator",
         "Computer",      "AC Search",      "AC Home",      "AC Back",        "AC Forward",
         "AC Stop",       "AC Refresh",     "AC Bookmarks", "BrightnessDown", "BrightnessUp",
         "DisplaySwitch", "KBDIllumToggle", "KBDIllumDown", "KBDIllumUp",     "Eject",
         "Sleep"});
}

int SDLCALL filterTrampoline(void* userdata, SDL_Event* event) {
  // SDL drops the event on 0 and queues it on 1.
  return theFilter.FilterEvent(event, userdata) ? 1 : 0;
}

// Outlives every call, so KeyName can return a reference even for an unknown code.
const std::string kEmpty;

}  // namespace

void Event::Clear() {
  Type = 0;
  for (const char* key : {"Repeat", "Key", "Mod", "Msg"}) Data[key] = "";
}

bool Filter::FilterEvent(SDL_Event* /*event*/, void* /*userdata*/) {
  // During a pause every kind of event offered here is refused, SDL_QUIT and posted ones included;
  // only key presses already queued are flushed as well.
  if (!pause.load()) return true;
  SDL_FlushEvent(SDL_KEYDOWN);
  return false;
}

void Startup() {
  static bool done = false;
  if (done) return;
  done = true;
  buildKeyTable();
  theEvent = Event{};
  theEvent.Clear();
  static std::map<int64_t, CustomEvs> table;
  // Must precede AddCustomEvent, which does nothing while the pointer is null.
  CUSTOMEVS = &table;
  AddCustomEvent(CUSTOM_RUN);
  SDL_SetEventFilter(filterTrampoline, nullptr);
}

Event& TheEvent() {
  return theEvent;
}

void AddCustomEvent(int64_t n) {
  // A number already present keeps its type and any undelivered text.
  if (CUSTOMEVS == nullptr || n < 1 || CUSTOMEVS->count(n) != 0) return;
  CustomEvs& entry = (*CUSTOMEVS)[n];
  entry.Type = SDL_RegisterEvents(static_cast<int>(n));
}

void Post(int64_t n, const std::string& text) {
  uint32_t t = 0;
  if (CUSTOMEVS != nullptr) {
    auto it = CUSTOMEVS->find(n);
    if (it != CUSTOMEVS->end()) {
      t = it->second.Type;
      it->second.Data = text;  // replaces a text not delivered yet
    }
  }
  // t is still 0 when n was never added or Startup has not run.
  if (t == 0) log::Fatal(log::Sprintf("event_type error %d\n", static_cast<int>(t)));
  SDL_Event ev{};
  ev.type = t;
  ev.user.code = static_cast<int32_t>(n);
  int rc = SDL_PushEvent(&ev);
  if (rc < 0) log::Fatal(log::Sprintf("PushEvent error %s", SDL_GetError()));
  // SDL_PushEvent returns 1 for a queued event and 0 for one the filter refused, so a Post during
  // a pause prints "true".
  log::Println(std::string("Filtered :  ") + (rc == 0 ? "true" : "false"));
}

Event& Wait() {
  if (pause.load()) {
    // Pumping first lets window-system input that arrived meanwhile meet the filter now and be
    // dropped; left unpumped it would wait in the window system and arrive after the pause.
    mainthread::MainThreadCall([] {
      SDL_PumpEvents();
      SDL_FlushEvent(SDL_KEYDOWN);
    });
    // Only Type changes; Data still holds the previous event's strings.
    theEvent.Type = EVENT_NONE;
    return theEvent;
  }
  SDL_Event ev;
  // The pause flag is read once, on entry: a call already blocked here when Pause is called goes
  // on waiting, as the filter refuses new events.
  if (SDL_WaitEvent(&ev) == 0) return map_events(nullptr);
  return map_events(&ev);
}

Event& map_events(const SDL_Event* ev) {
  if (ev == nullptr) return theEvent;
  // Event kinds without a case below therefore come back with Type 0 and blank fields.
  theEvent.Clear();
  switch (ev->type) {
    case SDL_QUIT:
      theEvent.Type = EVENT_QUIT;
      break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      theEvent.Type = ev->type == SDL_KEYDOWN ? EVENT_KEYDOWN : EVENT_KEYUP;
      theEvent.Data["Repeat"] = std::to_string(ev->key.repeat);
      // The key's name, not the typed character: A with left Shift alone has sym 97 and mod 1,
      // giving Key "A" and Mod "1".
      theEvent.Data["Key"] = KeyName(ev->key.keysym.sym);
      theEvent.Data["Mod"] = std::to_string(ev->key.keysym.mod);
      break;
    case SDL_USEREVENT:
      theEvent.Type = EVENT_USER;
      if (CUSTOMEVS != nullptr) {
        auto it = CUSTOMEVS->find(ev->user.code);
        if (it != CUSTOMEVS->end()) theEvent.Data["Msg"] = it->second.Data;
      }
      // Must follow the copy above. There is one text per number: if "a" and "b" are posted under
      // the same number before a Wait, the first delivery carries "b" and the second no text.
      ResetCustomEventData(ev->user.code);
      break;
    default:
      break;
  }
  return theEvent;
}

void ResetCustomEventData(int64_t n) {
  if (CUSTOMEVS == nullptr) return;
  auto it = CUSTOMEVS->find(n);
  if (it != CUSTOMEVS->end()) it->second.Data.clear();
}

void Pause() {
  pause.store(true);
}
void Resume() {
  pause.store(false);
}
bool Paused() {
  return pause.load();
}

const std::string& KeyName(SDL_Keycode code) {
  // find, unlike operator[], adds no entry for an unknown code.
  auto it = sdlKeyDict.find(code);
  return it == sdlKeyDict.end() ? kEmpty : it->second;
}

size_t KeyTableSize() {
  return sdlKeyDict.size();
}

bool IsKeyName(const std::string& name) {
  for (const auto& [code, known] : sdlKeyDict) {
    // Case matters here: "Return" matches, "return" does not.
    if (known == name) return true;
  }
  return false;
}

std::string KeyNameIgnoringCase(const std::string& name) {
  if (name.empty()) return "";
  for (const auto& [code, known] : sdlKeyDict) {
    // Equal lengths are required because strncasecmp compares only the first name.size()
    // characters: "F1" would otherwise match "F10". The table's spelling is returned, so "escape"
    // gives "Escape".
    if (known.size() == name.size() && strncasecmp(known.c_str(), name.c_str(), name.size()) == 0)
      return known;
  }
  return "";
}

std::vector<std::string> KeyNames() {
  std::vector<std::pair<SDL_Keycode, std::string>> byCode(sdlKeyDict.begin(), sdlKeyDict.end());
  // The hash map has no fixed order; sorting by keycode gives a repeatable list, with the
  // scancode-based keys last.
  std::sort(byCode.begin(), byCode.end());
  std::vector<std::string> names;
  for (const auto& [code, name] : byCode) {
    if (!name.empty()) names.push_back(name);
  }
  return names;
}

const CustomEvs* CustomEvent(int64_t n) {
  if (CUSTOMEVS == nullptr) return nullptr;
  auto it = CUSTOMEVS->find(n);
  // The pointer stays valid because entries are never erased and std::map does not move them; its
  // Data changes with later Post and Wait calls.
  return it == CUSTOMEVS->end() ? nullptr : &it->second;
}

}  // namespace vexilo::event
