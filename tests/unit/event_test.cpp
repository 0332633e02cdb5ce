// The event module: key names, the mapping of SDL events, the run event's text hand-over,
// its fatal stops and the input pause of Delay.
#include "vexilo/event/event.h"

#include <gtest/gtest.h>

#include <csignal>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "unit/unit_support.h"
#include "vexilo/display/display.h"
#include "vexilo/mainthread/mainthread.h"
#include "vexilo/time/time.h"
#include "vexilo/vexilo.h"

namespace {

namespace event = vexilo::event;
using std::chrono::steady_clock;

// ---------------------------------------------------------------------------------------------
// Key-name table

constexpr SDL_Keycode S = 0x40000000;  // scancode-based keycodes

// One run of consecutive keycodes: names[i] belongs to first + i, so first 8 with "Backspace" and
// "Tab" covers codes 8 and 9. A gap in the codes needs a new row, because an empty name would
// still count as an entry.
struct KeyRow {
  const char* label;
  SDL_Keycode first;
  std::vector<std::string> names;
};

// GoogleTest finds this overload through the argument's namespace and shows the label instead of
// the object's contents.
void PrintTo(const KeyRow& row, std::ostream* os) {
  *os << row.label;
}

// Both ends are included. The counter is itself a char, so a range ending at the largest char
// value would not terminate; the highest end used here is '`', code 96.
std::vector<std::string> chars(char from, char to) {
  std::vector<std::string> out;
  for (char c = from; c <= to; ++c) out.emplace_back(1, c);
  return out;
}

// The rows of the table as the handheld's documentation lists them.
std::vector<KeyRow> keyRows() {
  // The letters row pairs the lower-case codes 97 to 122 with upper-case names, so code 'a' is
  // named "A". The zero row has an empty name but is still an entry and counts towards the table's
  // size. Row order does not matter, but no two rows may share a code.
  return {
      {"zero", 0, {""}},
      {"backspace_tab", 8, {"Backspace", "Tab"}},
      {"return", 13, {"Return"}},
      {"escape", 27, {"Escape"}},
      {"space", 32, {"Space"}},
      {"delete", 127, {"Delete"}},
      {"punct_33_47", 33, chars('!', '/')},
      {"punct_58_64", 58, chars(':', '@')},
      {"punct_91_96", 91, chars('[', '`')},
      {"digits", 48, chars('0', '9')},
      {"letters", 97, chars('A', 'Z')},
      {"capslock", S + 0x39, {"CapsLock"}},
      {"f1_f12",
       S + 0x3A,
       {"F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12"}},
      {"printscreen_pageup",
       S + 0x46,
       {"PrintScreen", "ScrollLock", "Pause", "Insert", "Home", "PageUp"}},
      {"end_numlock", S + 0x4D, {"End", "PageDown", "Right", "Left", "Down", "Up", "Numlock"}},
      {"keypad_ops", S + 0x54, {"Keypad /", "Keypad *", "Keypad -", "Keypad +", "Keypad Enter"}},
      {"keypad_digits",
       S + 0x59,
       {"Keypad 1", "Keypad 2", "Keypad 3", "Keypad 4", "Keypad 5", "Keypad 6", "Keypad 7",
        "Keypad 8", "Keypad 9", "Keypad 0"}},
      {"keypad_period", S + 0x63, {"Keypad ."}},
      {"application_equals", S + 0x65, {"Application", "Power", "Keypad ="}},
      {"f13_f24",
       S + 0x68,
       {"F13", "F14", "F15", "F16", "F17", "F18", "F19", "F20", "F21", "F22", "F23", "F24"}},
      {"execute_volumedown",
       S + 0x74,
       {"Execute", "Help", "Menu", "Select", "Stop", "Again", "Undo", "Cut", "Copy", "Paste",
        "Find", "Mute", "VolumeUp", "VolumeDown"}},
      {"keypad_comma", S + 0x85, {"Keypad ,", "Keypad = (AS400)"}},
      {"alterase_exsel",
       S + 0x99,
       {"AltErase", "SysReq", "Cancel", "Clear", "Prior", "Return", "Separator", "Out", "Oper",
        "Clear / Again", "CrSel", "ExSel"}},
      {"keypad_00_subunit",
       S + 0xB0,
       {"Keypad 00", "Keypad 000", "ThousandsSeparator", "DecimalSeparator", "CurrencyUnit",
        "CurrencySubUnit"}},
      {"keypad_brackets",
       S + 0xB6,
       {"Keypad (", "Keypad )", "Keypad {", "Keypad }", "Keypad Tab", "Keypad Backspace"}},
      {"keypad_hex",
       S + 0xBC,
       {"Keypad A", "Keypad B", "Keypad C", "Keypad D", "Keypad E", "Keypad F"}},
      {"keypad_logic",
       S + 0xC2,
       {"Keypad XOR", "Keypad ^", "Keypad %", "Keypad <", "Keypad >", "Keypad &", "Keypad &&",
        "Keypad |", "Keypad ||", "Keypad :", "Keypad #", "Keypad Space", "Keypad @", "Keypad !"}},
      {"keypad_memory",
       S + 0xD0,
       {"Keypad MemStore", "Keypad MemRecall", "Keypad MemClear", "Keypad MemAdd",
        "Keypad MemSubtract", "Keypad MemMultiply", "Keypad MemDivide"}},
      {"keypad_bases",
       S + 0xD7,
       {"Keypad +/-", "Keypad Clear", "Keypad ClearEntry", "Keypad Binary", "Keypad Octal",
        "Keypad Decimal", "Keypad Hexadecimal"}},
      {"modifiers",
       S + 0xE0,
       {"Left Ctrl", "Left Shift", "Left Alt", "Left GUI", "Right Ctrl", "Right Shift", "Right Alt",
        "Right GUI"}},
      {"modeswitch_mediaselect",
       S + 0x101,
       {"ModeSwitch", "AudioNext", "AudioPrev", "AudioStop", "AudioPlay", "AudioMute",
        "MediaSelect"}},
      {"www_bookmarks",
       S + 0x108,
       {"WWW", "Mail", "Calculator", "Computer", "AC Search", "AC Home", "AC Back", "AC Forward",
        "AC Stop", "AC Refresh", "AC Bookmarks"}},
      {"brightness_sleep",
       S + 0x113,
       {"BrightnessDown", "BrightnessUp", "DisplaySwitch", "KBDIllumToggle", "KBDIllumDown",
        "KBDIllumUp", "Eject", "Sleep"}},
  };
}

// Flattens the rows into one code-to-name map. Rows that overlapped would overwrite each other
// here, which shows up as a total below the expected 236.
std::map<SDL_Keycode, std::string> expectedTable() {
  std::map<SDL_Keycode, std::string> out;
  for (const KeyRow& row : keyRows()) {
    SDL_Keycode code = row.first;
    for (const std::string& name : row.names) out[code++] = name;
  }
  return out;
}

// Base of the suites below: SDL and the display are brought up once per suite, and each test
// starts with input running and an empty queue.
class EventModule : public ::testing::Test {
 protected:
  // The parameterised fixtures derived from this class and the death-test alias are suites of
  // their own, so one process can make these two calls several times.
  static void SetUpTestSuite() {
    vexilo::Startup();
    vexilo::display::Init();
  }
  void SetUp() override {
    event::Resume();
    // Pumping first moves input that the system still holds into the queue, where the flush can
    // remove it. A flush alone would leave that input to turn up in the middle of the test.
    SDL_PumpEvents();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  }
  // A failed ASSERT leaves the test body early, possibly before its own Resume, so the pause is
  // lifted here as well.
  void TearDown() override { event::Resume(); }

  // With a null buffer and SDL_PEEKEVENT, SDL counts the matching events and leaves them in place.
  // It does not pump, so it sees just what has already reached the queue.
  static int queued(Uint32 type) { return SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, type, type); }
};

class KeyTableRow : public EventModule, public ::testing::WithParamInterface<KeyRow> {};

TEST_P(KeyTableRow, NamesEveryCodeFromFirstToLast) {
  const KeyRow& row = GetParam();
  // The last code is inclusive, hence the -1: f1_f12 starts at S + 0x3A with 12 names and ends at
  // S + 0x45, directly before the row at S + 0x46.
  SDL_Keycode last = row.first + static_cast<SDL_Keycode>(row.names.size()) - 1;
  EXPECT_EQ(event::KeyName(row.first), row.names.front()) << "first code " << row.first;
  EXPECT_EQ(event::KeyName(last), row.names.back()) << "last code " << last;
  for (size_t i = 0; i < row.names.size(); ++i) {
    EXPECT_EQ(event::KeyName(row.first + static_cast<SDL_Keycode>(i)), row.names[i])
        << "code 0x" << std::hex << row.first + static_cast<SDL_Keycode>(i);
  }
}

// The label becomes part of the test's name, so labels must be unique and made of letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Rows, KeyTableRow, ::testing::ValuesIn(keyRows()),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_F(EventModule, KeyTableHasExactly236EntriesAndNoOthers) {
  auto expected = expectedTable();
  // Checks the expected list itself first: a duplicate code or a lost name in the rows would
  // otherwise make the comparisons below meaningless.
  ASSERT_EQ(expected.size(), 236u);
  EXPECT_EQ(event::KeyTableSize(), 236u);
  // Every code around the table's two areas that is not listed has no name: the gaps between
  // rows, the upper-case letter codes, and the codes just past the last row.
  std::vector<SDL_Keycode> unnamed;
  for (SDL_Keycode base : {0, S}) {
    // 0x200 codes per area reach well past the last listed one, "Sleep" at S + 0x11A.
    for (SDL_Keycode c = base; c < base + 0x200; ++c) {
      if (expected.count(c) == 0 && !event::KeyName(c).empty()) unnamed.push_back(c);
    }
  }
  // The streamed front() is evaluated only when the check fails, and then the vector has at least
  // one element.
  EXPECT_TRUE(unnamed.empty()) << "first unexpected name at code " << unnamed.front();
  for (SDL_Keycode c = 'A'; c <= 'Z'; ++c) EXPECT_EQ(event::KeyName(c), "") << c;
  EXPECT_EQ(event::KeyName(-1), "");
  EXPECT_EQ(event::KeyName(0x7FFFFFFF), "");
}

TEST_F(EventModule, ReturnHasTwoCodes) {
  EXPECT_EQ(event::KeyName(13), "Return");
  // This code is S + 0x99 + 5, the sixth name of the alterase_exsel row, so a name does not
  // identify a single code.
  EXPECT_EQ(event::KeyName(0x4000009E), "Return");
}

// The table is SDL's own naming (letters in upper case), frozen at build time: check it against
// the SDL that the program runs with, so a drift in either shows.
TEST_F(EventModule, KeyTableAgreesWithSdlKeyNames) {
  for (const auto& [code, name] : expectedTable()) {
    EXPECT_EQ(name, SDL_GetKeyName(code)) << "code 0x" << std::hex << code;
  }
}

// ---------------------------------------------------------------------------------------------
// map_events

SDL_Event keyEvent(Uint32 type, SDL_Keycode sym, Uint16 mod, Uint8 repeat) {
  SDL_Event e{};
  e.type = type;
  e.key.type = type;
  e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
  e.key.repeat = repeat;
  e.key.keysym.sym = sym;
  e.key.keysym.mod = mod;
  // The timestamp and window number are deliberately not zero: the mapping tests expect 0 for
  // both, which would prove nothing if the input held 0 too.
  e.key.timestamp = 1234;
  e.key.windowID = 7;
  return e;
}

SDL_Event plainEvent(Uint32 type) {
  SDL_Event e{};
  e.type = type;
  return e;
}

SDL_Event userEvent(Uint32 type, Sint32 code) {
  SDL_Event e{};
  e.type = type;
  e.user.code = code;
  return e;
}

// A window's close request is an event of its own kind; the table below expects type 0 for it, not
// the quit type 1.
SDL_Event windowEvent() {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = SDL_WINDOWEVENT_CLOSE;
  return e;
}

// An SDL event with the type and the four Data texts that it should map to. Mod and Repeat are
// decimal numbers as text, and stay empty for events that are not keys.
struct MapCase {
  const char* label;
  SDL_Event in;
  uint32_t type;
  std::string key, mod, repeat, msg;
};

void PrintTo(const MapCase& c, std::ostream* os) {
  *os << c.label;
}

std::vector<MapCase> mapCases() {
  // Modifiers are one bit mask printed in decimal: KMOD_LCTRL 64 + KMOD_RSHIFT 2 + KMOD_NUM 4096
  // gives "4162". SDLK_APP1 is S + 0x11B, one past the last named code, so it still counts as a
  // key-down but with an empty Key. The user event was pushed by no Post, so there is no text for
  // its Msg.
  return {
      {"quit", plainEvent(SDL_QUIT), 1, "", "", "", ""},
      {"shift_a_down", keyEvent(SDL_KEYDOWN, 'a', KMOD_LSHIFT, 0), 2, "A", "1", "0", ""},
      {"shift_a_up", keyEvent(SDL_KEYUP, 'a', KMOD_LSHIFT, 0), 3, "A", "1", "0", ""},
      {"repeat", keyEvent(SDL_KEYDOWN, 'q', KMOD_NONE, 1), 2, "Q", "0", "1", ""},
      {"many_mods", keyEvent(SDL_KEYDOWN, SDLK_ESCAPE, KMOD_LCTRL | KMOD_RSHIFT | KMOD_NUM, 0), 2,
       "Escape", "4162", "0", ""},
      {"arrow", keyEvent(SDL_KEYUP, SDLK_RIGHT, KMOD_NONE, 0), 3, "Right", "0", "0", ""},
      {"unnamed_key", keyEvent(SDL_KEYDOWN, SDLK_APP1, KMOD_NONE, 0), 2, "", "0", "0", ""},
      {"upper_case_code", keyEvent(SDL_KEYDOWN, 'A', KMOD_NONE, 0), 2, "", "0", "0", ""},
      {"user_without_entry", userEvent(SDL_USEREVENT, 42), 4, "", "", "", ""},
      {"other_user_type", userEvent(SDL_USEREVENT + 5, 1), 0, "", "", "", ""},
      {"mouse_motion", plainEvent(SDL_MOUSEMOTION), 0, "", "", "", ""},
      {"window", windowEvent(), 0, "", "", "", ""},
      {"text_input", plainEvent(SDL_TEXTINPUT), 0, "", "", "", ""},
  };
}

class MapEvents : public EventModule, public ::testing::WithParamInterface<MapCase> {};

TEST_P(MapEvents, FillsTheSharedEvent) {
  // Leave the shared event dirty first, so that stale values would show.
  SDL_Event dirty = keyEvent(SDL_KEYDOWN, 'z', KMOD_RALT, 1);
  event::map_events(&dirty);

  const MapCase& c = GetParam();
  event::Event& e = event::map_events(&c.in);
  // The result is a reference to the one shared event, so a reference kept from an earlier call
  // shows the newest values after the next mapping.
  EXPECT_EQ(&e, &event::TheEvent());
  EXPECT_EQ(e.Type, c.type);
  EXPECT_EQ(e.Timestamp, 0u);
  EXPECT_EQ(e.WindowID, 0u);
  EXPECT_EQ(e.Code, 0);
  // Copying into std::map lets one comparison cover names, values and the number of entries,
  // whatever order Data iterates in.
  std::map<std::string, std::string> data(e.Data.begin(), e.Data.end());
  std::map<std::string, std::string> want{
      {"Key", c.key}, {"Mod", c.mod}, {"Repeat", c.repeat}, {"Msg", c.msg}};
  EXPECT_EQ(data, want);
}

INSTANTIATE_TEST_SUITE_P(Kinds, MapEvents, ::testing::ValuesIn(mapCases()),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_F(EventModule, NoEventLeavesTheSharedEventAsItWas) {
  SDL_Event key = keyEvent(SDL_KEYUP, SDLK_UP, KMOD_LSHIFT, 0);
  event::map_events(&key);
  // A null pointer stands for no event: the key-up mapped just before stays readable, with type 3
  // and all four entries.
  event::Event& e = event::map_events(nullptr);
  EXPECT_EQ(e.Type, 3u);
  EXPECT_EQ(e.Data.at("Key"), "Up");
  EXPECT_EQ(e.Data.at("Mod"), "1");
  EXPECT_EQ(e.Data.size(), 4u);
}

TEST_F(EventModule, ClearKeepsTheCarriedFields) {
  event::Event e;
  e.Type = 2;
  e.Timestamp = 5;
  e.WindowID = 6;
  e.Code = 7;
  e.Data["Key"] = "A";
  // Clear resets the type and blanks the texts, but Data ends up with its four entries present, so
  // at() on them keeps working. Timestamp, window and code survive.
  e.Clear();
  EXPECT_EQ(e.GetType(), 0u);
  EXPECT_EQ(e.GetTimestamp(), 5u);
  EXPECT_EQ(e.WindowID, 6u);
  EXPECT_EQ(e.Code, 7);
  EXPECT_EQ(e.Data.size(), 4u);
  for (const auto& [k, v] : e.Data) EXPECT_EQ(v, "") << k;
}

// ---------------------------------------------------------------------------------------------
// Custom events: Post and Wait

TEST_F(EventModule, RunEventIsTheFirstRegisteredType) {
  const event::CustomEvs* run = event::CustomEvent(event::CUSTOM_RUN);
  ASSERT_NE(run, nullptr);
  // SDL hands out user types from SDL_USEREVENT upwards, so this value holds only if nothing in
  // the process registered a type before the run event.
  EXPECT_EQ(run->Type, static_cast<uint32_t>(SDL_USEREVENT));
  // Registering it again, or a number below 1, changes nothing.
  event::AddCustomEvent(1);
  event::AddCustomEvent(0);
  event::AddCustomEvent(-4);
  EXPECT_EQ(event::CustomEvent(1)->Type, static_cast<uint32_t>(SDL_USEREVENT));
  // Numbers below 1 get no entry, and a lookup for them yields null, so callers must check before
  // using the result.
  EXPECT_EQ(event::CustomEvent(0), nullptr);
  EXPECT_EQ(event::CustomEvent(-4), nullptr);
}

// Post stores the text in the custom event's entry and pushes an SDL event without it. Wait then
// moves the text from the entry into Msg and leaves the entry empty.
TEST_F(EventModule, PostHandsItsTextToTheNextWait) {
  testing::internal::CaptureStdout();
  event::Post(event::CUSTOM_RUN, "abc");
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Filtered :  false\n");
  EXPECT_EQ(event::CustomEvent(1)->Data, "abc");

  event::Event& e = event::Wait();
  EXPECT_EQ(e.Type, event::EVENT_USER);
  EXPECT_EQ(e.Data.at("Msg"), "abc");
  EXPECT_EQ(e.Data.at("Key"), "");
  EXPECT_EQ(event::CustomEvent(1)->Data, "");
}

TEST_F(EventModule, OnePendingTextPerCustomEvent) {
  testing::internal::CaptureStdout();
  event::Post(1, "a");
  event::Post(1, "b");
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Filtered :  false\nFiltered :  false\n");
  // The second Post replaced "a" in the single text slot while both SDL events stayed queued. The
  // first Wait therefore takes "b", and the second still reports a user event but finds the slot
  // empty.
  EXPECT_EQ(event::Wait().Data.at("Msg"), "b");
  event::Event& second = event::Wait();
  EXPECT_EQ(second.Type, event::EVENT_USER);
  EXPECT_EQ(second.Data.at("Msg"), "");
}

TEST_F(EventModule, WaitMapsQueuedKeysInOrder) {
  SDL_Event down = keyEvent(SDL_KEYDOWN, 'a', KMOD_LSHIFT, 0);
  SDL_Event up = keyEvent(SDL_KEYUP, 'a', KMOD_LSHIFT, 0);
  SDL_PushEvent(&down);
  SDL_PushEvent(&up);
  event::Event& e = event::Wait();
  EXPECT_EQ(e.Type, 2u);
  EXPECT_EQ(e.Data.at("Key"), "A");
  EXPECT_EQ(e.Data.at("Mod"), "1");
  EXPECT_EQ(e.Data.at("Repeat"), "0");
  EXPECT_EQ(e.Timestamp, 0u);
  // This Wait overwrites the object that e refers to, which is why the key-down's fields are
  // checked before it.
  EXPECT_EQ(event::Wait().Type, 3u);
}

// A second custom number is registered with types of its own, but only SDL_USEREVENT is
// recognised as a user event, so its posts arrive as events of no interest.
TEST_F(EventModule, OnlyTheFirstRegistrationIsDeliverable) {
  // The fixture does not undo a registration, so number 2 stays registered for the rest of the
  // process.
  event::AddCustomEvent(2);
  ASSERT_NE(event::CustomEvent(2), nullptr);
  EXPECT_EQ(event::CustomEvent(2)->Type, static_cast<uint32_t>(SDL_USEREVENT) + 1);
  testing::internal::CaptureStdout();
  event::Post(2, "second");
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Filtered :  false\n");
  event::Event& e = event::Wait();
  EXPECT_EQ(e.Type, 0u);
  EXPECT_EQ(e.Data.at("Msg"), "");
}

using EventModuleDeathTest = EventModule;

// Number 2 must still be unregistered here. GoogleTest runs suites whose names end in DeathTest
// before the others, which puts this ahead of the test that registers 2.
TEST_F(EventModuleDeathTest, PostOfAnUnregisteredNumberIsALoggedStop) {
  EXPECT_EXIT(event::Post(2, "x"), ::testing::ExitedWithCode(1),
              unit::kStamp + "event_type error 0\n$");
}

// The statement runs in a child process, so its SDL_Quit does not touch the SDL state that later
// tests use. The pattern has no end anchor because the rest of the message varies with the error.
TEST_F(EventModuleDeathTest, RefusedPushIsALoggedStop) {
  // With SDL's event queue shut down, SDL refuses every event.
  EXPECT_EXIT(
      {
        SDL_Quit();
        event::Post(1, "x");
      },
      ::testing::ExitedWithCode(1), unit::kStamp + "PushEvent error ");
}

// ---------------------------------------------------------------------------------------------
// The input pause

TEST_F(EventModule, WaitDuringAPauseReturnsAtOnceWithThePreviousData) {
  event::Post(1, "kept");
  ASSERT_EQ(event::Wait().Data.at("Msg"), "kept");
  // Wait's key-down discard runs on the main thread: exercise it through the runner.
  vexilo::mainthread::MainThreadRun([] {
    event::Pause();
    // Repeated calls show that a paused Wait sets only the type to none and does not wear away the
    // previous texts.
    for (int i = 0; i < 3; ++i) {
      event::Event& e = event::Wait();
      EXPECT_EQ(e.Type, event::EVENT_NONE);
      EXPECT_EQ(e.Data.at("Msg"), "kept");
    }
    event::Resume();
  });
}

TEST_F(EventModule, PauseDiscardsKeyDownsButKeepsOtherQueuedEvents) {
  SDL_Event down = keyEvent(SDL_KEYDOWN, 'q', KMOD_NONE, 0);
  SDL_Event up = keyEvent(SDL_KEYUP, 'q', KMOD_NONE, 0);
  testing::internal::CaptureStdout();
  event::Post(1, "before");
  // SDL_PushEvent returns 1 when the event was queued and 0 when a filter dropped it, so this
  // confirms that both keys were in the queue before the pause.
  ASSERT_EQ(SDL_PushEvent(&down), 1);
  ASSERT_EQ(SDL_PushEvent(&up), 1);
  testing::internal::GetCapturedStdout();

  vexilo::mainthread::MainThreadRun([&] {
    event::Pause();
    // The queue holds the run event, the key-down and the key-up. This Wait removes the key-down
    // and delivers nothing; after Resume the other two arrive in their old order, the key-up
    // without its key-down.
    EXPECT_EQ(event::Wait().Type, event::EVENT_NONE);
    EXPECT_EQ(queued(SDL_KEYDOWN), 0);
    EXPECT_EQ(queued(SDL_KEYUP), 1);
    event::Resume();
    event::Event& run = event::Wait();
    EXPECT_EQ(run.Type, event::EVENT_USER);
    EXPECT_EQ(run.Data.at("Msg"), "before");
    EXPECT_EQ(event::Wait().Type, event::EVENT_KEYUP);
  });
}

TEST_F(EventModule, EverythingAddedDuringAPauseIsDropped) {
  SDL_Event queuedDown = keyEvent(SDL_KEYDOWN, 'j', KMOD_NONE, 0);
  // Pushed before the pause, so the filter lets it in; it is the waiting key-down that must be
  // gone further down.
  ASSERT_EQ(SDL_PushEvent(&queuedDown), 1);
  event::Pause();
  // The filter drops the new event and discards the key-down already waiting.
  SDL_Event up = keyEvent(SDL_KEYUP, 'j', KMOD_NONE, 0);
  SDL_Event quit = plainEvent(SDL_QUIT);
  // A result of 0 means that the filter refused the event, as opposed to a negative value for an
  // error.
  EXPECT_EQ(SDL_PushEvent(&up), 0);
  EXPECT_EQ(SDL_PushEvent(&quit), 0);
  EXPECT_EQ(queued(SDL_KEYDOWN), 0);

  testing::internal::CaptureStdout();
  event::Post(1, "lost");
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Filtered :  true\n");
  event::Resume();
  // The peek spans every event type, so it would also reveal a leftover that the single checks
  // above do not ask about.
  EXPECT_EQ(SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT), 0);
}

// Events that SDL only picks up while pumping (window-system input, a termination signal) must
// meet the filter during the pause too; otherwise they would wait and arrive after it.
TEST_F(EventModule, InputPendingDuringAPauseIsDroppedNotDeferred) {
  vexilo::mainthread::MainThreadRun([] {
    event::Pause();
    std::raise(SIGTERM);  // SDL turns it into a quit request when it next pumps
    // The signal has only been noted so far. Wait has to pump while the pause is still on, so that
    // the resulting quit event meets the filter.
    EXPECT_EQ(event::Wait().Type, event::EVENT_NONE);
    event::Resume();
  });
  // Pumps once more with input running: a quit request that had merely been put off would enter
  // the queue now and be counted.
  SDL_PumpEvents();
  EXPECT_EQ(queued(SDL_QUIT), 0);
}

TEST_F(EventModule, DelayReturnsAtOnceAndPausesForItsTime) {
  auto t0 = steady_clock::now();
  vexilo::time::Delay(400);
  EXPECT_LT(unit::MsSince(t0), 100.0);
  // Delay returns before the pause is necessarily in force, so the test polls for it instead of
  // checking once.
  ASSERT_TRUE(unit::WaitFor(event::Paused, std::chrono::seconds(2)));
  testing::internal::CaptureStdout();
  event::Post(1, "during");
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Filtered :  true\n");
  ASSERT_TRUE(unit::WaitFor([] { return !event::Paused(); }, std::chrono::seconds(5)));
  double held = unit::MsSince(t0);
  // The time is measured from before the call. The lower bound leaves 20 ms of slack on the 400 ms
  // pause, while the upper one is wide to allow for a busy machine.
  EXPECT_GT(held, 380.0);
  EXPECT_LT(held, 1400.0);
  testing::internal::CaptureStdout();
  event::Post(1, "after");
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Filtered :  false\n");
  EXPECT_EQ(event::Wait().Data.at("Msg"), "after");
}

// The first pause runs from 0 to about 1000 ms and the second delay from about 500 to 1500 ms.
// Pauses are not counted, so the first one to end resumes input although the second still has some
// 500 ms to go.
TEST_F(EventModule, OverlappingDelaysEndWithTheFirst) {
  auto t0 = steady_clock::now();
  vexilo::time::Delay(1000);
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  ASSERT_TRUE(event::Paused());
  vexilo::time::Delay(1000);
  ASSERT_TRUE(unit::WaitFor([] { return !event::Paused(); }, std::chrono::seconds(5)));
  double first = unit::MsSince(t0);
  EXPECT_GT(first, 950.0);
  // The limit lies below 1500 ms, the second delay's end, so the two outcomes cannot be confused.
  EXPECT_LT(first, 1450.0) << "the pause lasted until the second delay's end";
  // The second delay's end resumes an input that is already running.
  ASSERT_TRUE(unit::WaitFor([t0] { return unit::MsSince(t0) > 1700.0; }));
  // At 1700 ms the second delay has ended too, so its late resume cannot reach into the next test.
  EXPECT_FALSE(event::Paused());
}

TEST_F(EventModule, NegativeDelayDoesNotLockInputOut) {
  vexilo::time::Delay(-5);
  // Gives a pause that begins with a short lag time to show itself; a check straight after the
  // call could pass before it started.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_FALSE(event::Paused());
}

}  // namespace
