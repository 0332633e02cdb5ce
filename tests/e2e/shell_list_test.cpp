// List folders in the real shell: a game runs its list's program with exactly its real path,
// whatever its name; a run program or a script without its execute bit runs through /bin/sh;
// keys move along the list as the preview shows them.
#include <signal.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/harness.h"
#include "e2e/shell_run.h"
#include "e2e/shell_support.h"

namespace {

using namespace shelltest;
namespace fs = std::filesystem;

// Records "$0|$#|pwd|$1" and a NUL for each run.
const std::string kLaunch =
    "#!/bin/sh\nprintf '%s|%s|%s|%s\\0' \"$0\" \"$#\" \"$(pwd -P)\" \"$1\" >> \"$HOME/record\"\n";

// The home page's second entry (chosen at start) is a list folder of these games in Roms.
e2e::LauncherRun::Options withList(const std::vector<std::string>& games, bool runExecutable,
                                   const std::string& extra = "") {
  e2e::LauncherRun::Options o;
  o.prepare = [=](const e2e::RuntimeTree& t) {
    WriteMenu(t);
    t.Write("Menu/10_Home/15_Games/list.cfg", "[list]\ngames = ../../../Roms\n" + extra);
    t.Write("Menu/10_Home/15_Games/launch.sh", kLaunch, runExecutable);
    for (const std::string& g : games) t.Write("Roms/" + g, "");
  };
  return o;
}

std::vector<std::string> records(const std::string& text) {
  std::vector<std::string> out;
  std::string one;
  for (char c : text) {
    if (c == '\0') {
      out.push_back(one);
      one.clear();
    } else {
      one += c;
    }
  }
  return out;
}

TEST(ShellList, EachGameRunsTheListsProgramWithExactlyItsRealPath) {
  const std::vector<std::string> games = {"It's $HOME; `id` \"q\" (x) & y.gba", "line\nfeed.gba",
                                          "-dash.gba", "bad\xff\xfe.gba", "plain.gba"};
  e2e::ShellRun run(withList(games, true));
  ASSERT_TRUE(run.Ready()) << run.App().Describe();
  const e2e::RuntimeTree& t = run.Tree();
  e2e::Key(run.X(), run.Win(), "k");  // opens the list
  std::vector<std::string> keys = {"K"};
  for (size_t i = 0; i < games.size(); ++i) {
    e2e::Key(run.X(), run.Win(), "k");
    keys.push_back("K");
    ASSERT_TRUE(run.App().WaitForLine(e2e::Contains("exit: "))) << run.App().Describe();
    // Keys pressed before the shell has the screen back are the game's: the list shown again
    // says the next one reaches the list.
    ASSERT_TRUE(MatchesPreview(run, keys, "back-" + std::to_string(i)));
    e2e::Key(run.X(), run.Win(), "Down");
    keys.push_back("Down");
  }
  const std::string list = fs::canonical(t.Path("Menu/10_Home/15_Games")).string();
  const std::string roms = fs::canonical(t.Path("Roms")).string();
  std::set<std::string> want, got;
  for (const std::string& g : games) {
    want.insert(t.Dir() + "/Menu/10_Home/15_Games/launch.sh|1|" + list + "|" + roms + "/" + g);
  }
  for (const std::string& r : records(ReadFile(t.Path("record")))) got.insert(r);
  EXPECT_EQ(got, want);
}

TEST(ShellList, ARunProgramWithoutItsExecuteBitRunsThroughSh) {
  e2e::ShellRun run(withList({"Game.gba"}, false));
  ASSERT_TRUE(run.Ready()) << run.App().Describe();
  const e2e::RuntimeTree& t = run.Tree();
  e2e::Key(run.X(), run.Win(), "k");
  e2e::Key(run.X(), run.Win(), "k");
  const std::string launch = t.Dir() + "/Menu/10_Home/15_Games/launch.sh";
  const std::string game = fs::canonical(t.Path("Roms")).string() + "/Game.gba";
  const std::string shown = "'/bin/sh' '" + launch + "' '" + game + "'";
  EXPECT_TRUE(run.App().WaitForLine(e2e::Equals("run: " + shown))) << run.App().Describe();
  EXPECT_TRUE(run.App().WaitForLine(e2e::Contains("exit: " + shown + " status 0 in ")));
  const std::string list = fs::canonical(t.Path("Menu/10_Home/15_Games")).string();
  EXPECT_EQ(records(ReadFile(t.Path("record"))),
            std::vector<std::string>{launch + "|1|" + list + "|" + game});
  struct stat st {};
  ASSERT_EQ(stat(launch.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0111, 0u) << "its mode is left as it is";
}

TEST(ShellList, AScriptThatLostItsExecuteBitRunsThroughSh) {
  e2e::LauncherRun::Options o;
  o.prepare = [](const e2e::RuntimeTree& t) { WriteMenu(t); };
  e2e::ShellRun run(o);
  ASSERT_TRUE(run.Ready()) << run.App().Describe();
  const e2e::RuntimeTree& t = run.Tree();
  // As on a card that cannot keep the bit: the reader gave it one, now it has none.
  t.Write("Menu/10_Home/20_Green.sh", "#!/bin/sh\necho \"$0\" > \"$HOME/record\"\n");
  ASSERT_EQ(chmod(t.Path("Menu/10_Home/20_Green.sh").c_str(), 0644), 0);
  e2e::Key(run.X(), run.Win(), "k");
  EXPECT_TRUE(run.App().WaitForLine(e2e::Equals("run: /bin/sh 'Menu/10_Home/20_Green.sh'")))
      << run.App().Describe();
  EXPECT_TRUE(run.App().WaitForLine(e2e::Contains(" status 0 in ")));
  EXPECT_EQ(ReadFile(t.Path("record")), "Menu/10_Home/20_Green.sh\n");
}

TEST(ShellList, KeysMoveAlongTheListAsThePreviewShows) {
  std::vector<std::string> games;
  for (const char* g : {"Alpha", "Beta", "Bravo", "Gamma", "Omega", "1942"}) {
    games.push_back(std::string(g) + ".gba");
  }
  e2e::ShellRun run(withList(games, true));
  ASSERT_TRUE(run.Ready()) << run.App().Describe();
  std::vector<std::string> keys = {"K"};
  e2e::Key(run.X(), run.Win(), "k");
  EXPECT_TRUE(MatchesPreview(run, keys, "opened"));
  for (const char* key : {"Up", "Right", "Right", "Left", "Down", "j"}) {
    e2e::Key(run.X(), run.Win(), key);
    keys.push_back(std::string(key) == "j" ? "J" : key);
    EXPECT_TRUE(MatchesPreview(run, keys, "after-" + std::string(key))) << key;
  }
}

}  // namespace

namespace {

// The list page's picture box as it must look, composed from its parts: the page's white, the
// box's one-pixel frame in the skin's Line grey, and the picture (w x h of one colour, or none)
// centred in it. Box: 108 x 108 at (206, 40) of the canvas, which starts at row 25.
e2e::Picture composedBox(int w, int h, const Rgb& colour) {
  constexpr int kSide = 108;
  e2e::Picture p;
  p.width = p.height = kSide;
  p.rgb.assign(static_cast<size_t>(kSide) * kSide * 3, 255);
  for (int i = 0; i < kSide; ++i) {
    for (const auto& [x, y] :
         {std::pair{i, 0}, std::pair{i, kSide - 1}, std::pair{0, i}, std::pair{kSide - 1, i}}) {
      p.Set(x, y, {169, 169, 169});
    }
  }
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) p.Set((kSide - w) / 2 + x, (kSide - h) / 2 + y, colour);
  }
  return p;
}

e2e::Picture boxOf(const e2e::Picture& screen) {
  e2e::Picture p;
  p.width = p.height = 108;
  for (int y = 0; y < 108; ++y) {
    for (int x = 0; x < 108; ++x) {
      const Rgb c = screen.At(206 + x, 25 + 40 + y);
      p.rgb.insert(p.rgb.end(), c.begin(), c.end());
    }
  }
  return p;
}

TEST(ShellList, ThePreviewWaitsForEachChosenGamesPicture) {
  e2e::RuntimeTree t;
  WriteMenu(t);
  t.Write("Menu/10_Home/15_Games/list.cfg", "[list]\ngames = ../../../Roms\n");
  t.Write("Menu/10_Home/15_Games/launch.sh", kLaunch, true);
  for (const char* g : {"Alpha.gba", "Beta.gba", "Gamma.gba"})
    t.Write(std::string("Roms/") + g, "");
  std::filesystem::create_directories(t.Path("Roms/.media"));
  std::filesystem::create_directories(t.Path("Roms/Imgs"));
  WritePicture(t.Path("Roms/.media/Beta.png"), 40, 30, kRed);
  WritePicture(t.Path("Roms/Imgs/Gamma.png"), 26, 52, kBlue);
  // A fixed clock: the minute may turn between the two runs compared below.
  const std::vector<std::string> keys = {"--keys", "K,Down,Down", "--clock", "12:34"};
  const e2e::Preview first = e2e::RunPreview(t, keys, "pictures-1");
  ASSERT_EQ(first.status, 0) << first.err;
  EXPECT_TRUE(e2e::SamePixels(boxOf(first.Picture(1)), composedBox(0, 0, kRed), "no-picture"));
  EXPECT_TRUE(e2e::SamePixels(boxOf(first.Picture(2)), composedBox(40, 30, kRed), "media"));
  EXPECT_TRUE(e2e::SamePixels(boxOf(first.Picture(3)), composedBox(26, 52, kBlue), "imgs"));
  // Every run writes the same pictures: none is written before its game's picture is there.
  const e2e::Preview second = e2e::RunPreview(t, keys, "pictures-2");
  for (int step = 0; step <= 3; ++step) {
    EXPECT_EQ(first.Picture(step).rgb, second.Picture(step).rgb) << "step " << step;
  }
}

TEST(ShellList, TheNextStartOpensTheListItWasLeftOn) {
  const e2e::LauncherRun::Options o = withList({"Alpha.gba", "Beta.gba"}, true);
  std::string kept;
  {
    e2e::ShellRun run(o);
    ASSERT_TRUE(run.Ready()) << run.App().Describe();
    e2e::Key(run.X(), run.Win(), "k");
    ASSERT_TRUE(MatchesPreview(run, {"K"}, "open"));
    run.App().Signal(SIGTERM);
    ASSERT_EQ(run.App().WaitExitCode(), 0) << run.App().Describe();
    kept = ReadFile(e2e::StateDir(run.Tree()) + "/state");
  }
  EXPECT_EQ(kept, "pocketron-shell state 1\n1 10_Home\n0 15_Games\n");
  e2e::LauncherRun::Options again = o;
  again.prepare = [&](const e2e::RuntimeTree& t) {
    o.prepare(t);
    t.Write(".local/state/pocketron/state", kept);
  };
  e2e::ShellRun run(again);
  ASSERT_TRUE(run.Ready()) << run.App().Describe();
  EXPECT_TRUE(MatchesPreview(run, {"K"}, "reopened"));
}

}  // namespace
