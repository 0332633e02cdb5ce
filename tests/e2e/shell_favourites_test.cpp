// The favourite key (Y) on the chosen entry: its mark shows in the same frame, the foot bar says
// what Y does, and the favourites file holds the entry by its path; Y again takes it back.
// Two entries with one display name on two pages stay two. The Favourites icon at the end of the
// home page's row (there while one is) opens them as a list in the order they were added; Y there
// takes one off at once, and Enter runs an entry as its own page does.
#include <signal.h>

#include <gtest/gtest.h>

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
namespace fs = std::filesystem;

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

// Entries whose names hold what a line-based file must survive: each kept name, the line the
// files hold for it (written here by hand, not by the shell's own writer).
struct Hostile {
  std::string entry;  // below the menu folder; a game's name below the games folder
  std::string line;   // its line in the favourites and recent files
  bool game = false;
};

std::vector<Hostile> hostileNames() {
  const std::string longName = "60_" + std::string(249, 'a') + ".sh";  // 255 bytes
  return {
      {"10_Home/50_Sub/10_It's \"q\".sh", "10_Home/50_Sub/10_It's \"q\".sh"},
      {"10_Home/50_Sub/20_line\nfeed.sh", "10_Home/50_Sub/20_line\\nfeed.sh"},
      {"10_Home/50_Sub/30_tab\there.sh", "10_Home/50_Sub/30_tab\\there.sh"},
      {"10_Home/50_Sub/40_back\\slash.sh", "10_Home/50_Sub/40_back\\\\slash.sh"},
      {"10_Home/50_Sub/50_bad\xff\xfe.sh", "10_Home/50_Sub/50_bad\xff\xfe.sh"},
      {"10_Home/50_Sub/" + longName, "10_Home/50_Sub/" + longName},
      // Two entries with one display name.
      {"10_Home/20_Green.sh", "10_Home/20_Green.sh"},
      {"10_Home/50_Sub/70_Green.sh", "10_Home/50_Sub/70_Green.sh"},
      {"It's\nme\x01.gba", "It's\\nme\\x01.gba", true},
  };
}

// Every favourite kept in the file is run from the Favourites page: each runs exactly itself, and
// the recent file then holds each, newest first, byte for byte; X and Y on the Recent page take
// the entry off the recent list and the favourites, each file keeping the others exactly.
TEST(ShellFavourites, HostileNamesRoundTripThroughThePages) {
  const std::vector<Hostile> names = hostileNames();
  std::string roms;  // the games folder's real path
  e2e::LauncherRun::Options o;
  o.prepare = [&](const e2e::RuntimeTree& t) {
    WriteMenu(t);
    t.Write("Menu/10_Home/15_Games/list.cfg", "[list]\ngames = ../../../Roms\n");
    t.Write("Menu/10_Home/15_Games/launch.sh",
            "#!/bin/sh\nprintf '%s\\0' \"$1\" >> \"$HOME/record\"\n", true);
    std::string favourites = "pocketron-shell favourites 1\n";
    t.MakeDir("Roms");
    roms = fs::canonical(t.Path("Roms")).string();
    for (const Hostile& h : names) {
      if (h.game) {
        t.Write("Roms/" + h.entry, "");
        favourites += roms + "/" + h.line + "\n";
      } else {
        t.Write("Menu/" + h.entry, "#!/bin/sh\nprintf '%s\\0' \"$0\" >> \"$HOME/record\"\n", true);
        favourites += h.line + "\n";
      }
    }
    t.Write(".local/state/pocketron/favourites", favourites);
  };
  e2e::ShellRun run(o);
  ASSERT_TRUE(run.Ready()) << run.App().Describe();
  const std::string dir = e2e::StateDir(run.Tree());
  const std::string favourites = ReadFile(dir + "/favourites");
  EXPECT_EQ(LinesWith(run.App().Stderr(), "ignored"), 0) << run.App().Stderr();
  // Home: Red, Games, Green, Blue, Yellow, Sub, then Favourites; the list chosen at the start.
  e2e::Key(run.X(), run.Win(),
           std::vector<std::string>{"Right", "Right", "Right", "Right", "Right"});
  e2e::Key(run.X(), run.Win(), "k");
  std::string wantRecord, wantRecent;
  for (size_t i = 0; i < names.size(); ++i) {
    SCOPED_TRACE(i);
    if (i > 0) e2e::Key(run.X(), run.Win(), "Down");
    e2e::Key(run.X(), run.Win(), "k");
    ASSERT_TRUE(run.App().WaitForLine(e2e::Contains("exit: "))) << run.App().Describe();
    const Hostile& h = names[i];
    wantRecord += (h.game ? roms + "/" : "Menu/") + h.entry + '\0';
    wantRecent = (h.game ? roms + "/" : "") + h.line + "\n" + wantRecent;
    ASSERT_EQ(ReadFile(run.Tree().Path("record")), wantRecord);
  }
  EXPECT_EQ(ReadFile(dir + "/recent"), "pocketron-shell recent 1\n" + wantRecent);
  EXPECT_EQ(ReadFile(dir + "/favourites"), favourites) << "running changes no favourite";
  // Back home, on to the Recent icon after Favourites, and open it: the newest first.
  e2e::Key(run.X(), run.Win(), std::vector<std::string>{"j", "Right", "k"});
  // X takes the newest (the game) off the list; Y makes the next no favourite any more.
  e2e::Key(run.X(), run.Win(), std::vector<std::string>{"u", "i"});
  const std::string recentLeft =
      "pocketron-shell recent 1\n" + wantRecent.substr(wantRecent.find('\n') + 1);
  EXPECT_TRUE(WaitFor([&] { return ReadFile(dir + "/favourites") != favourites; }));
  EXPECT_EQ(ReadFile(dir + "/recent"), recentLeft);
  std::string favouritesLeft = favourites;
  const std::string twin = names[names.size() - 2].line + "\n";
  favouritesLeft.erase(favouritesLeft.find(twin), twin.size());
  EXPECT_EQ(ReadFile(dir + "/favourites"), favouritesLeft);
  run.App().Signal(SIGTERM);
  EXPECT_EQ(run.App().WaitExitCode(), 0);
}

// The darkest red value of a list row's pixels left of the picture box: the row's text, when
// it is drawn in the list's dark text colour (83) rather than greyed.
int Darkest(const e2e::Picture& shot, int row) {
  int darkest = 255;
  for (int y = 25 + 3 + row * 21; y < 25 + 3 + (row + 1) * 21; ++y) {
    for (int x = 4; x < 180; ++x) darkest = std::min<int>(darkest, shot.At(x, y)[0]);
  }
  return darkest;
}

// A card that is not in yet (the list's games folder missing) and a script that is gone: their
// recent entries are shown greyed, do not run, and the file stays as it was through the start,
// the page and the keys; once the card is in, its game runs again.
TEST(ShellFavourites, AMissingGamesFolderKeepsTheRecentFileUnchanged) {
  std::string card;
  e2e::LauncherRun::Options o;
  o.prepare = [&](const e2e::RuntimeTree& t) {
    WriteMenu(t);
    card = t.Dir() + "/Card";
    t.Write("Menu/10_Home/15_Games/list.cfg", "[list]\ngames = " + card + "/Roms\n");
    t.Write("Menu/10_Home/15_Games/launch.sh",
            "#!/bin/sh\nprintf '%s\\0' \"$1\" >> \"$HOME/record\"\n", true);
    t.Write(".local/state/pocketron/recent", "pocketron-shell recent 1\n" + card +
                                                 "/Roms/Game.gba\n10_Home/20_Green.sh\n"
                                                 "10_Home/35_Gone.sh\n");
  };
  e2e::ShellRun run(o);
  ASSERT_TRUE(run.Ready()) << run.App().Describe();
  const std::string file = e2e::StateDir(run.Tree()) + "/recent";
  const std::string before = ReadFile(file);
  ASSERT_NE(before.find("Game.gba"), std::string::npos);
  // Home: Red, Games, Green, Blue, Yellow, Sub, then Recent (no favourite, no Favourites icon).
  e2e::Key(run.X(), run.Win(),
           std::vector<std::string>{"Right", "Right", "Right", "Right", "Right"});
  // Enter on the missing game, then on the gone script: nothing runs; then up to Green.
  e2e::Key(run.X(), run.Win(), std::vector<std::string>{"k", "k", "Down", "Down", "k", "Up"});
  const e2e::Picture page = e2e::ScreenshotWhen(
      run.X(), run.Win(), [](const e2e::Picture& s) { return ChosenRow(s) == 1; });
  ASSERT_EQ(ChosenRow(page), 1) << "the Recent page with Green chosen";
  for (int row : {0, 2}) {
    EXPECT_GE(Darkest(page, row), 150) << "row " << row << " is greyed";
    EXPECT_LT(Darkest(page, row), 250) << "row " << row << " shows its name";
  }
  EXPECT_EQ(run.App().Stdout().find("run: "), std::string::npos) << run.App().Stdout();
  EXPECT_EQ(ReadFile(file), before);
  // The card goes in: the page opened again finds the game, which runs.
  std::filesystem::create_directories(card + "/Roms");
  std::ofstream(card + "/Roms/Game.gba").close();
  e2e::Key(run.X(), run.Win(), std::vector<std::string>{"j", "k", "Up", "k"});
  ASSERT_TRUE(run.App().WaitForLine(e2e::Contains("exit: "))) << run.App().Describe();
  EXPECT_EQ(ReadFile(run.Tree().Path("record")),
            fs::canonical(card + "/Roms/Game.gba").string() + '\0');
  run.App().Signal(SIGTERM);
  EXPECT_EQ(run.App().WaitExitCode(), 0);
  EXPECT_EQ(ReadFile(file), before) << "the game was the newest already";
}

}  // namespace
