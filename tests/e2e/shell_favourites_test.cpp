// The favourite key (Y) on the chosen entry: its mark shows in the same frame, the foot bar says
// what Y does, and the favourites file holds the entry by its path; Y again takes it back.
// Two entries with one display name on two pages stay two. The Favourites icon at the end of the
// home page's row (there while one is) opens them as a list in the order they were added; Y there
// takes one off at once, and Enter runs an entry as its own page does.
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

// The row of the list whose chosen band shows (the rows start 3 pixels below the title bar,
// 21 pixels each); -1 when none does.
int ChosenRow(const e2e::Picture& shot) {
  const Rgb band{51, 166, 255};
  for (int row = 0; row < 9; ++row) {
    if (shot.At(100, 25 + 3 + row * 21 + 1) == band) return row;
  }
  return -1;
}

TEST(ShellFavourites, TheFavouritesPageListsThemInOrderAndRunsThemAsTheirPagesDo) {
  e2e::ShellRun run(withTwins());
  ASSERT_TRUE(run.Ready()) << run.App().Describe();
  const std::string dir = e2e::StateDir(run.Tree());
  const e2e::Picture noIcon = Rows(run.Shot(), 25, 220);
  // The twin in the sub-menu first, then the home page's Green; back on the home page the
  // Favourites icon ends the row, after the sub-menu.
  std::vector<std::string> keys{"Right", "Right", "Right", "K",    "Right", "Right",
                                "Y",     "A",     "Left",  "Left", "Left",  "Y"};
  e2e::Key(run.X(), run.Win(), std::vector<std::string>{"Right", "Right", "Right", "k"});
  e2e::Key(run.X(), run.Win(), std::vector<std::string>{"Right", "Right", "i", "j"});
  e2e::Key(run.X(), run.Win(), std::vector<std::string>{"Left", "Left", "Left", "i"});
  ASSERT_TRUE(MatchesPreview(run, keys, "two-favourites"));
  EXPECT_EQ(ReadFile(dir + "/favourites"),
            "pocketron-shell favourites 1\n10_Home/50_Sub/30_Green.sh\n10_Home/20_Green.sh\n");
  // Four steps right: past the sub-menu, onto the new icon.
  for (int i = 0; i < 4; ++i) keys.push_back("Right");
  e2e::Key(run.X(), run.Win(), std::vector<std::string>{"Right", "Right", "Right", "Right"});
  keys.push_back("K");
  e2e::Key(run.X(), run.Win(), "k");
  ASSERT_TRUE(MatchesPreview(run, keys, "favourites-page"));
  EXPECT_EQ(ChosenRow(run.Shot()), 0);
  EXPECT_NE(Rows(run.Shot(), 25, 220).rgb, noIcon.rgb);
  // Y on the first takes it off: the other moves up into the chosen row in the same frame.
  keys.push_back("Y");
  e2e::Key(run.X(), run.Win(), "i");
  ASSERT_TRUE(MatchesPreview(run, keys, "one-left"));
  EXPECT_EQ(ReadFile(dir + "/favourites"), "pocketron-shell favourites 1\n10_Home/20_Green.sh\n");
  const e2e::Picture oneLeft = run.Shot();
  EXPECT_EQ(ChosenRow(oneLeft), 0);
  // Nothing is drawn in the second row any more.
  for (int x = 4; x < 196; ++x) {
    ASSERT_EQ(oneLeft.At(x, 25 + 3 + 21 + 10), kWhite) << "x " << x;
  }
  // Enter runs it as its own page does, and it becomes the newest recently played entry.
  keys.push_back("K");
  e2e::Key(run.X(), run.Win(), "k");
  ASSERT_TRUE(run.App().WaitForLine(e2e::Contains("exit: Menu/10_Home/20_Green.sh status 0")))
      << run.App().Describe();
  EXPECT_EQ(ReadFile(dir + "/recent"), "pocketron-shell recent 1\n10_Home/20_Green.sh\n");
  ASSERT_TRUE(MatchesPreview(run, keys, "after-run"));
  // Back home: the Recent icon after Favourites.
  keys.push_back("A");
  e2e::Key(run.X(), run.Win(), "j");
  ASSERT_TRUE(MatchesPreview(run, keys, "home-with-recent"));
  run.App().Signal(SIGTERM);
  EXPECT_EQ(run.App().WaitExitCode(), 0);
}

}  // namespace
