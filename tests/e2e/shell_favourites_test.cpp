// The favourite key (Y) on the chosen entry: its mark shows in the same frame, the foot bar says
// what Y does, and the favourites file holds the entry by its path; Y again takes it back.
// Two entries with one display name on two pages stay two.
#include <signal.h>

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "e2e/harness.h"
#include "e2e/shell_run.h"
#include "e2e/shell_support.h"

namespace {

using namespace shelltest;

e2e::LauncherRun::Options withTwins() {
  e2e::LauncherRun::Options o;
  o.prepare = [](const e2e::RuntimeTree& t) {
    WriteMenu(t);
    // "Green" on the home page and in the sub-menu.
    t.Write("Menu/10_Home/50_Sub/30_Green.sh", "#!/bin/sh\n", true);
  };
  return o;
}

TEST(ShellFavourites, TheKeyMarksTheEntryAtOnceAndKeepsItByItsPath) {
  e2e::ShellRun run(withTwins());
  ASSERT_TRUE(run.Ready()) << run.App().Describe();
  const std::string file = e2e::StateDir(run.Tree()) + "/favourites";
  const e2e::Picture plain = Rows(run.Shot(), 25, 240);
  e2e::Key(run.X(), run.Win(), "i");  // Y on the handheld's keys
  ASSERT_TRUE(MatchesPreview(run, {"Y"}, "marked"));
  EXPECT_NE(Rows(run.Shot(), 25, 240).rgb, plain.rgb) << "no mark, no hint";
  EXPECT_EQ(ReadFile(file), "pocketron-shell favourites 1\n10_Home/20_Green.sh\n");
  // The other Green, in the sub-menu.
  e2e::Key(run.X(), run.Win(), std::vector<std::string>{"Right", "Right", "Right", "k"});
  e2e::Key(run.X(), run.Win(), std::vector<std::string>{"Right", "Right", "i"});
  ASSERT_TRUE(
      MatchesPreview(run, {"Y", "Right", "Right", "Right", "K", "Right", "Right", "Y"}, "twin"));
  EXPECT_EQ(ReadFile(file),
            "pocketron-shell favourites 1\n10_Home/20_Green.sh\n10_Home/50_Sub/30_Green.sh\n");
  // Back home, Y again: the first one is no favourite any more, the screen as at the start.
  e2e::Key(run.X(), run.Win(), std::vector<std::string>{"j", "Left", "Left", "Left", "i"});
  // Nothing above waits for these keys: the file is looked at until the last one has been
  // taken.
  const std::string onlyTwin = "pocketron-shell favourites 1\n10_Home/50_Sub/30_Green.sh\n";
  EXPECT_TRUE(WaitFor([&] { return ReadFile(file) == onlyTwin; })) << ReadFile(file);
  e2e::Picture back = e2e::ScreenshotWhen(
      run.X(), run.Win(), [&](const e2e::Picture& s) { return Rows(s, 25, 240).rgb == plain.rgb; });
  EXPECT_TRUE(e2e::SamePixels(Rows(back, 25, 240), plain, "unmarked"));
  run.App().Signal(SIGTERM);
  EXPECT_EQ(run.App().WaitExitCode(), 0);
}

}  // namespace
