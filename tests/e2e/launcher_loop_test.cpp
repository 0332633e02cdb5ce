// The launcher's event loop, driven through a real X server with real key presses: the quit
// keys, the input pause, the test run event, keys that are only dumped, and the close request.
#include <gtest/gtest.h>
#include <signal.h>

#include <string>
#include <thread>
#include <vector>

#include "e2e/harness.h"
#include "e2e/launcher_run.h"

// A key that ends the program is only pressed (KeyDown): the window may be gone before a
// release could be sent to it.

namespace {

using e2e::Contains;
using e2e::Equals;
using std::chrono::milliseconds;

// The dump line of a key-down carries the key's name.
std::string keyDump(const std::string& name) {
  return "Key=\"" + name + "\"";
}

bool anyLine(const std::vector<std::string>& lines, const std::string& text) {
  for (const std::string& l : lines)
    if (l.find(text) != std::string::npos) return true;
  return false;
}

struct QuitKey {
  const char* label;
  const char* keysym;  // as xdotool names it
  const char* name;    // the key name in the dump line
  const char* mod;
};

void PrintTo(const QuitKey& k, std::ostream* os) {
  *os << k.label;
}

class LauncherQuitKey : public ::testing::TestWithParam<QuitKey> {};

TEST_P(LauncherQuitKey, EndsTheProgramWithZero) {
  e2e::LauncherRun run;
  ASSERT_TRUE(run.Ready()) << run.App().Describe();
  const QuitKey& k = GetParam();
  ASSERT_TRUE(e2e::KeyDown(run.X(), run.Win(), k.keysym));
  auto line = run.App().WaitForLine(Contains(keyDump(k.name)));
  ASSERT_TRUE(line);
  EXPECT_NE(line->find("Type=2"), std::string::npos) << *line;
  EXPECT_NE(line->find(std::string("Mod=\"") + k.mod + "\""), std::string::npos) << *line;
  EXPECT_EQ(run.App().WaitExitCode(), 0) << run.App().Describe();
}

INSTANTIATE_TEST_SUITE_P(Keys, LauncherQuitKey,
                         ::testing::Values(QuitKey{"q", "q", "Q", "0"},
                                           QuitKey{"shift_q", "shift+q", "Q", "1"},
                                           QuitKey{"escape", "Escape", "Escape", "0"}),
                         [](const auto& info) { return std::string(info.param.label); });

// "T" starts a one-second input pause: a "Q" pressed during it is thrown away, and only a "Q"
// after the pause ends the program. The pause begins a moment after the key is handled, on a
// task of its own: the "Q" is sent well inside it. On a loaded machine sending it can take
// most of the second; such an attempt shows nothing and is made again with a new launcher.
TEST(LauncherLoop, QuitKeyDuringThePauseIsDiscarded) {
  bool shown = false;
  for (int attempt = 0; attempt < 5 && !shown; ++attempt) {
    e2e::LauncherRun run;
    ASSERT_TRUE(run.Ready()) << run.App().Describe();
    ASSERT_TRUE(e2e::Key(run.X(), run.Win(), "t")) << run.App().Describe();
    ASSERT_TRUE(run.App().WaitForLine(Contains(keyDump("T")))) << run.App().Describe();
    const auto paused = e2e::Clock::now();
    std::this_thread::sleep_until(paused + milliseconds(250));
    ASSERT_TRUE(e2e::Key(run.X(), run.Win(), "q")) << run.App().Describe();
    if (e2e::Clock::now() > paused + milliseconds(700)) continue;
    shown = true;

    // Time is the behaviour here: well past the one-second pause.
    std::this_thread::sleep_until(paused + milliseconds(1600));
    EXPECT_TRUE(run.App().Alive()) << run.App().Describe();
    EXPECT_FALSE(anyLine(run.App().TakeLines(), keyDump("Q"))) << run.App().Describe();

    ASSERT_TRUE(e2e::KeyDown(run.X(), run.Win(), "q")) << run.App().Describe();
    EXPECT_TRUE(run.App().WaitForLine(Contains(keyDump("Q")))) << run.App().Describe();
    EXPECT_EQ(run.App().WaitExitCode(), 0) << run.App().Describe();
  }
  EXPECT_TRUE(shown) << "the key never went out within the pause's first 700 ms";
}

// "P" posts the run event: the post's "Filtered : " line, then the event comes back through
// the loop, which writes its text on a line of its own.
TEST(LauncherLoop, PostsTheTestRunEventAndWritesItsText) {
  e2e::LauncherRun run;
  ASSERT_TRUE(run.Ready()) << run.App().Describe();
  ASSERT_TRUE(e2e::Key(run.X(), run.Win(), "p"));
  e2e::Process& app = run.App();
  ASSERT_TRUE(app.WaitForLine(Contains(keyDump("P"))));
  ASSERT_TRUE(app.WaitForLine(Equals("Filtered :  false")));
  EXPECT_TRUE(app.WaitForLine(Equals("launcher test run event")));
  ASSERT_TRUE(e2e::KeyDown(run.X(), run.Win(), "q"));
  EXPECT_EQ(app.WaitExitCode(), 0) << app.Describe();
}

// Arrows, Return and the game-pad letters reach the loop, which dumps them and hands them to
// nobody: the menu stays as first drawn.
TEST(LauncherLoop, MenuKeysAreOnlyDumped) {
  e2e::LauncherRun run;
  ASSERT_TRUE(run.Ready()) << run.App().Describe();
  e2e::Picture before = run.Shot();
  ASSERT_FALSE(before.Empty());
  EXPECT_EQ(before.width, 320);
  EXPECT_EQ(before.height, 240);

  const std::vector<std::pair<std::string, std::string>> keys{
      {"Up", "Up"},         {"Down", "Down"}, {"Left", "Left"}, {"Right", "Right"},
      {"Return", "Return"}, {"j", "J"},       {"k", "K"},       {"space", "Space"}};
  for (const auto& [keysym, name] : keys) {
    ASSERT_TRUE(e2e::Key(run.X(), run.Win(), keysym));
    auto line = run.App().WaitForLine(Contains(keyDump(name)));
    ASSERT_TRUE(line) << keysym;
    EXPECT_NE(line->find("Type=2"), std::string::npos) << *line;
  }
  EXPECT_TRUE(run.App().Alive());
  // Only key-downs are dumped; the releases end the loop's round silently.
  EXPECT_FALSE(anyLine(run.App().TakeLines(), "Type=3")) << run.App().Describe();
  EXPECT_TRUE(e2e::SamePixels(run.Shot(), before, "after-menu-keys"));
  ASSERT_TRUE(e2e::KeyDown(run.X(), run.Win(), "Escape"));
  EXPECT_EQ(run.App().WaitExitCode(), 0) << run.App().Describe();
}

// A held key repeats: the repeated key-downs are dumped with Repeat="1".
TEST(LauncherLoop, HeldKeyIsDumpedAgainAsARepeat) {
  e2e::LauncherRun::Options o;
  o.keyRepeat = true;
  e2e::LauncherRun run(o);
  ASSERT_TRUE(run.Ready()) << run.App().Describe();
  ASSERT_TRUE(e2e::KeyDown(run.X(), run.Win(), "j"));
  auto first = run.App().WaitForLine(Contains(keyDump("J")));
  ASSERT_TRUE(first);
  EXPECT_NE(first->find("Repeat=\"0\""), std::string::npos) << *first;
  auto repeat = run.App().WaitForLine(Contains("Repeat=\"1\""));
  ASSERT_TRUE(repeat);
  EXPECT_NE(repeat->find(keyDump("J")), std::string::npos) << *repeat;
  ASSERT_TRUE(e2e::KeyUp(run.X(), run.Win(), "j"));
  ASSERT_TRUE(e2e::KeyDown(run.X(), run.Win(), "q"));
  EXPECT_EQ(run.App().WaitExitCode(), 0) << run.App().Describe();
}

// The Henkan key of the default keymap has SDL's keycode for its scancode (International 4),
// which the key-name table does not list.
TEST(LauncherLoop, KeyWithoutANameIsDumpedWithAnEmptyName) {
  e2e::LauncherRun run;
  ASSERT_TRUE(run.Ready()) << run.App().Describe();
  ASSERT_TRUE(e2e::Key(run.X(), run.Win(), "Henkan"));
  auto line = run.App().WaitForLine(Contains("Type=2"));
  ASSERT_TRUE(line);
  EXPECT_NE(line->find(keyDump("")), std::string::npos) << *line;
  EXPECT_TRUE(run.App().Alive());
  ASSERT_TRUE(e2e::KeyDown(run.X(), run.Win(), "q"));
  EXPECT_EQ(run.App().WaitExitCode(), 0) << run.App().Describe();
}

// A window manager's close request (WM_DELETE_WINDOW) is a quit event.
TEST(LauncherLoop, CloseRequestEndsTheProgramWithZero) {
  e2e::LauncherRun run;
  ASSERT_TRUE(run.Ready()) << run.App().Describe();
  ASSERT_TRUE(e2e::CloseWindow(run.X(), run.Win()));
  EXPECT_EQ(run.App().WaitExitCode(), 0) << run.App().Describe();
  EXPECT_FALSE(anyLine(run.App().Lines(), "Type=2"));
}

// SDL turns SIGTERM into a quit request too.
TEST(LauncherLoop, TerminationSignalEndsTheProgramWithZero) {
  e2e::LauncherRun run;
  ASSERT_TRUE(run.Ready()) << run.App().Describe();
  run.App().Signal(SIGTERM);
  EXPECT_EQ(run.App().WaitExitCode(), 0) << run.App().Describe();
}

}  // namespace
