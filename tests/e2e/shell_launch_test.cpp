// Chosen scripts really run: /bin/sh in the folder that holds Menu, the window hidden and keys
// set aside meanwhile, the run:/exit: lines, the entry's log, a hostile file name run as
// exactly that file, the message box after a bad end, and a quit during a run stopping the
// program's whole group.
#include <signal.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/harness.h"
#include "e2e/shell_run.h"
#include "e2e/shell_support.h"

namespace {

using namespace shelltest;

bool windowVisible(e2e::Xvfb& x) {
  return e2e::VisibleWindow(x, e2e::kShellTitle) != 0;
}

// The width, from the first column that differs to the last, of where `shot` differs from
// `page`; 0 where it does not.
int ChangedWidth(const e2e::Picture& page, const e2e::Picture& shot) {
  if (shot.width != page.width || shot.height != page.height) return 0;
  int first = page.width, last = -1;
  for (int y = 0; y < page.height; ++y) {
    for (int x = 0; x < page.width; ++x) {
      if (page.At(x, y) != shot.At(x, y)) {
        first = std::min(first, x);
        last = std::max(last, x);
      }
    }
  }
  return last < 0 ? 0 : last - first + 1;
}

// The home page's second icon (chosen at start) runs this script.
e2e::LauncherRun::Options withChosenScript(const std::string& body,
                                           const std::string& name = "20_Green.sh") {
  e2e::LauncherRun::Options o;
  o.prepare = [=](const e2e::RuntimeTree& t) {
    WriteMenu(t);
    std::filesystem::remove(t.Path("Menu/10_Home/20_Green.sh"));
    t.Write("Menu/10_Home/" + name, "#!/bin/sh\n" + body, true);
  };
  return o;
}

// A script that records how it was started, writes to its log, and waits for the test.
const std::string kRecorder =
    "printf '%s|%s|%s' \"$0\" \"$#\" \"$(pwd)\" > \"$HOME/record\"\n"
    "echo to the log; echo to the log too >&2\n"
    "while [ ! -e \"$HOME/go\" ]; do sleep 0.01; done\n";

TEST(ShellLaunch, RunsTheChosenScriptWithTheScreenGivenUp) {
  e2e::ShellRun run(withChosenScript(kRecorder));
  ASSERT_TRUE(run.Ready()) << run.App().Describe();
  const e2e::RuntimeTree& t = run.Tree();
  e2e::Key(run.X(), run.Win(), "k");
  ASSERT_TRUE(run.App().WaitForLine(e2e::Equals("run: Menu/10_Home/20_Green.sh")))
      << run.App().Describe();
  ASSERT_TRUE(WaitFor([&] { return !ReadFile(t.Path("record")).empty(); }));
  EXPECT_EQ(ReadFile(t.Path("record")), "Menu/10_Home/20_Green.sh|0|" + t.Dir());
  EXPECT_FALSE(windowVisible(run.X())) << "the window is hidden while the script runs";
  // A key meant for the script: the menu never sees it.
  e2e::Key(run.X(), run.Win(), "Right");
  t.Write("go", "");
  EXPECT_TRUE(run.App().WaitForLine(e2e::Contains("exit: Menu/10_Home/20_Green.sh status 0 in ")));
  // The end is said once the menu is shown again and takes keys.
  EXPECT_TRUE(windowVisible(run.X())) << "the exit line came before the window";
  EXPECT_TRUE(MatchesPreview(run, {"K"}, "back"));
  // Named by its path below the menu root.
  EXPECT_EQ(ReadFile(e2e::StateDir(t) + "/logs/10_Home%2F20_Green.sh.log"),
            "to the log\nto the log too\n");
  // The menu answers again.
  e2e::Key(run.X(), run.Win(), "Right");
  EXPECT_TRUE(MatchesPreview(run, {"K", "Right"}, "moved"));
}

// Three scripts in a row: each runs, and after each the screen is the preview's after the same
// keys.
TEST(ShellLaunch, ScriptsRunOneAfterAnotherAsThePreviewShows) {
  e2e::LauncherRun::Options o;
  o.prepare = [](const e2e::RuntimeTree& t) { WriteMenu(t); };
  e2e::ShellRun run(o);
  ASSERT_TRUE(run.Ready()) << run.App().Describe();
  std::vector<std::string> keys;
  for (const char* script : {"20_Green.sh", "30_Blue.sh", "40_Yellow.sh"}) {
    if (!keys.empty()) {
      e2e::Key(run.X(), run.Win(), "Right");
      keys.push_back("Right");
    }
    e2e::Key(run.X(), run.Win(), "k");
    keys.push_back("K");
    const std::string path = std::string("Menu/10_Home/") + script;
    ASSERT_TRUE(run.App().WaitForLine(e2e::Contains("exit: " + path + " status 0 in ")))
        << run.App().Describe();
    EXPECT_TRUE(MatchesPreview(run, keys, script));
  }
}

TEST(ShellLaunch, AHostileFileNameRunsExactlyThatFile) {
  const std::string name = "20_It's $HOME; `id` \"q\" (x) & y\nz.sh";
  e2e::ShellRun run(withChosenScript(kRecorder, name));
  ASSERT_TRUE(run.Ready()) << run.App().Describe();
  const e2e::RuntimeTree& t = run.Tree();
  e2e::Key(run.X(), run.Win(), "k");
  // The escaped text would read the line feed as a line continuation: the path is quoted.
  const std::string shown = "'Menu/10_Home/20_It'\\''s $HOME; `id` \"q\" (x) & y\\nz.sh'";
  EXPECT_TRUE(run.App().WaitForLine(e2e::Equals("run: " + shown))) << run.App().Describe();
  ASSERT_TRUE(WaitFor([&] { return !ReadFile(t.Path("record")).empty(); }));
  EXPECT_EQ(ReadFile(t.Path("record")), "Menu/10_Home/" + name + "|0|" + t.Dir());
  t.Write("go", "");
  EXPECT_TRUE(run.App().WaitForLine(e2e::Contains("exit: " + shown + " status 0 in ")));
  EXPECT_EQ(ReadFile(e2e::StateDir(t) + "/logs/10_Home%2F" + name + ".log"),
            "to the log\nto the log too\n");
}

TEST(ShellLaunch, ABadEndShowsAMessageUntilAKeyOrThreeSeconds) {
  e2e::ShellRun run(withChosenScript("exit 1\n"));
  ASSERT_TRUE(run.Ready()) << run.App().Describe();
  const e2e::Picture page = Rows(run.Shot(), 25, 220);
  // The window comes back with its last frame, the "Launching...." box, before the shell draws
  // again: that box must not pass for the message. The box font is monospaced, and the
  // message's 25 characters make a box wider than 200 pixels, the 13 of "Launching...." one
  // narrower.
  auto boxShown = [&](const e2e::Picture& s) { return ChangedWidth(page, Rows(s, 25, 220)) > 200; };
  for (bool byKey : {true, false}) {
    // The message's three seconds begin after the key that starts the run: counted from the
    // press, the bound holds however late the test sees the box on a loaded machine.
    const auto pressed = e2e::Clock::now();
    e2e::Key(run.X(), run.Win(), "k");
    ASSERT_TRUE(
        run.App().WaitForLine(e2e::Contains("exit: Menu/10_Home/20_Green.sh status 1 in ")));
    ASSERT_TRUE(WaitFor([&] { return windowVisible(run.X()); }));
    const e2e::Picture box = e2e::ScreenshotWhen(run.X(), run.Win(), boxShown);
    EXPECT_TRUE(boxShown(box)) << "no message about the bad end";
    // The key that ends the message is used up: the choice does not move.
    if (byKey) e2e::Key(run.X(), run.Win(), "Right");
    EXPECT_TRUE(MatchesPreview(run, {"K"}, byKey ? "after-key" : "after-time"));
    if (!byKey) {
      // 10 ms spare: the shell's wait counts whole milliseconds, truncated.
      EXPECT_GE(e2e::Clock::now() - pressed, std::chrono::milliseconds(2990));
    }
  }
}

TEST(ShellLaunch, AQuitDuringARunStopsTheScriptsWholeGroup) {
  // The script ignores SIGTERM and runs a grandchild: both go with SIGKILL after the grace.
  e2e::ShellRun run(withChosenScript("trap '' TERM\necho $$ > \"$HOME/pid\"\nsleep 30\n"));
  ASSERT_TRUE(run.Ready()) << run.App().Describe();
  const e2e::RuntimeTree& t = run.Tree();
  e2e::Key(run.X(), run.Win(), "k");
  ASSERT_TRUE(WaitFor([&] { return !e2e::Trim(ReadFile(t.Path("pid"))).empty(); }));
  const pid_t script = std::stoi(ReadFile(t.Path("pid")));
  const auto sent = e2e::Clock::now();
  run.App().Signal(SIGTERM);
  EXPECT_EQ(run.App().WaitExitCode(), 0) << run.App().Describe();
  EXPECT_GE(e2e::Clock::now() - sent, std::chrono::milliseconds(1900));
  EXPECT_TRUE(run.App().WaitOutputClosed());
  // sh itself obeyed SIGTERM; the script it started did not, and was killed after the grace.
  EXPECT_NE(run.App().Stdout().find("exit: Menu/10_Home/20_Green.sh signal SIG"), std::string::npos)
      << run.App().Stdout();
  const std::string stat = ReadFile("/proc/" + std::to_string(script) + "/stat");
  EXPECT_TRUE(stat.empty() || stat.substr(stat.rfind(')') + 2, 1) == "Z") << stat;
}

}  // namespace
