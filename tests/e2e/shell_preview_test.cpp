// The headless preview of pocketron-shell: its pictures after each key checked against the
// canvas composed from the menu's pictures, its frames, its report of chosen scripts, its
// bars fixed by options, and the options it refuses.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/harness.h"
#include "e2e/shell_run.h"
#include "e2e/shell_support.h"

namespace {

using namespace shelltest;

std::string bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The two previews wrote files of the same names with the same bytes; gives how many the first
// wrote.
size_t expectSameFiles(const e2e::Preview& a, const e2e::Preview& b) {
  size_t files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(a.dir)) {
    const std::string name = entry.path().filename();
    ++files;
    if (!b.Has(name)) {
      ADD_FAILURE() << name << " is missing from " << b.dir;
      continue;
    }
    EXPECT_EQ(bytes(a.dir + "/" + name), bytes(b.dir + "/" + name)) << name;
  }
  EXPECT_EQ(files, std::distance(std::filesystem::directory_iterator(b.dir),
                                 std::filesystem::directory_iterator{}));
  return files;
}

class ShellPreview : public ::testing::Test {
 protected:
  void SetUp() override { WriteMenu(tree); }
  e2e::RuntimeTree tree;
};

TEST_F(ShellPreview, PicturesFollowTheMovesAlongTheRow) {
  e2e::Preview p = RunPreview(tree, {"--keys", "Right,Right,Right,Left,Left,Left,Left"});
  ASSERT_EQ(p.status, 0) << p.err;
  // The selection after each key: the row scrolls one slot at most with five icons.
  const std::vector<int> chosen{1, 2, 3, 4, 3, 2, 1, 0};
  for (size_t step = 0; step < chosen.size(); ++step) {
    EXPECT_TRUE(CanvasShows(p.Picture(static_cast<int>(step)), HomePlaces(chosen[step]),
                            kHomeColours, chosen[step], "step" + std::to_string(step)))
        << "after key " << step;
  }
  EXPECT_FALSE(p.Has("001-01.png")) << "frames are written only with --frames";
}

TEST_F(ShellPreview, FramesComeBeforeEachStepsPicture) {
  e2e::Preview p = RunPreview(tree, {"--frames", "--keys", "Right,Right,Right,Q"});
  ASSERT_EQ(p.status, 0) << p.err;
  auto frames = [&](int step) {
    int n = 0;
    while (p.Has(std::to_string(1000 + step).substr(1) + "-" +
                 std::to_string(100 + n + 1).substr(1) + ".png"))
      ++n;
    return n;
  };
  EXPECT_EQ(frames(1), 32) << "a scrolling move shows all its frames";
  EXPECT_EQ(frames(2), 32);
  EXPECT_EQ(frames(3), 20) << "a move without scrolling shows the frames the old icon sinks in";
  EXPECT_EQ(frames(4), 0) << "a key the menu does not use draws nothing";
  // Half way through the first move the row has scrolled part of a slot: the scroll list's
  // first 16 entries add up to 22 pixels.
  const e2e::Picture mid = p.Picture(1, 16);
  EXPECT_TRUE(mid.At(60 + 40 - 22 - 1, 25 + 97) == kRed) << "red box moved 22 pixels left";
  EXPECT_TRUE(mid.At(60 + 40 - 22, 25 + 97) == kWhite);
  // Picture 004 is the screen as it was after the third key.
  EXPECT_TRUE(e2e::SamePixels(p.Picture(4), p.Picture(3), "unchanged"));
}

TEST_F(ShellPreview, TwoRunsWriteTheSameBytes) {
  const std::vector<std::string> args{"--frames", "--keys", "Right,K,J", "--clock", "12:34"};
  e2e::Preview a = RunPreview(tree, args, "a");
  e2e::Preview b = RunPreview(tree, args, "b");
  ASSERT_EQ(a.status, 0) << a.err;
  ASSERT_EQ(b.status, 0) << b.err;
  EXPECT_GT(expectSameFiles(a, b), 4u);
}

TEST_F(ShellPreview, ChosenScriptIsReportedNotRun) {
  tree.Write("Menu/10_Home/20_Green.sh", "#!/bin/sh\ntouch \"$HOME/ran\"\n", true);
  e2e::Preview p = RunPreview(tree, {"--keys", "K,Right"});
  ASSERT_EQ(p.status, 0) << p.err;
  EXPECT_NE(p.out.find("\nwould run: Menu/10_Home/20_Green.sh\n"), std::string::npos) << p.out;
  EXPECT_FALSE(std::filesystem::exists(tree.Path("ran")));
  // The next key is handled as if the script had ended at once.
  EXPECT_TRUE(CanvasShows(p.Picture(2), HomePlaces(2), kHomeColours, 2, "after"));
  EXPECT_FALSE(std::filesystem::exists(e2e::StateDir(tree))) << "the preview keeps no state";
}

// Every script chosen is reported, however many come one after the other, and after each the
// page is shown again as when the script has ended.
TEST_F(ShellPreview, EveryChosenScriptIsReported) {
  e2e::Preview p = RunPreview(tree, {"--keys", "K,Right,K,Right,K"}, "preview", false);
  ASSERT_EQ(p.status, 0) << p.err;
  EXPECT_EQ(p.out,
            "would run: Menu/10_Home/20_Green.sh\nwould run: Menu/10_Home/30_Blue.sh\n"
            "would run: Menu/10_Home/40_Yellow.sh\n");
  for (int step : {1, 3, 5}) {
    EXPECT_TRUE(CanvasShows(p.Picture(step), HomePlaces((step + 1) / 2), kHomeColours,
                            (step + 1) / 2, "after run " + std::to_string(step)))
        << "after key " << step;
  }
}

// Without --trace the screens' diagnostic lines stay out of the output: only the shell's own
// lines are left, and the pictures are the same.
TEST_F(ShellPreview, QuietUnlessTraced) {
  tree.Write("Menu/10_Home/20_Green.sh", "#!/bin/sh\n", true);
  // One clock for both: the minute may turn between the two runs.
  e2e::Preview traced = RunPreview(tree, {"--keys", "K,Right", "--clock", "12:34"}, "traced");
  e2e::Preview quiet = RunPreview(tree, {"--keys", "K,Right", "--clock", "12:34"}, "quiet", false);
  ASSERT_EQ(quiet.status, 0) << quiet.err;
  EXPECT_EQ(quiet.out, "would run: Menu/10_Home/20_Green.sh\n");
  EXPECT_NE(traced.out.find("\nwould run: Menu/10_Home/20_Green.sh\n"), std::string::npos);
  EXPECT_GT(traced.out.size(), 1000u) << "the screens' lines";
  for (int step = 0; step <= 2; ++step) {
    EXPECT_EQ(quiet.Picture(step).rgb, traced.Picture(step).rgb) << step;
  }
}

TEST_F(ShellPreview, SubMenuInAndOut) {
  // Four moves right reach the sub-menu; K enters it, J leaves it. (A fixed clock: the minute
  // may turn between the pictures compared.)
  e2e::Preview p = RunPreview(tree, {"--keys", "Right,Right,Right,K,J", "--clock", "12:34"});
  ASSERT_EQ(p.status, 0) << p.err;
  const e2e::Picture inside = p.Picture(4);
  // The sub-menu's two generated icons stand centred; none of the home page's colours shows.
  for (int y = 25; y < 220; ++y)
    for (int x = 0; x < 320; ++x)
      for (const Rgb& c : kHomeColours) ASSERT_FALSE(inside.At(x, y) == c) << x << "," << y;
  EXPECT_TRUE(CanvasShows(p.Picture(5), HomePlaces(4), kHomeColours, 4, "back"));
  // Nothing of the sub-menu shows through afterwards: the same screen, the same pixels.
  EXPECT_TRUE(e2e::SamePixels(p.Picture(5), p.Picture(3), "back is as left"));
}

// Keys are named as the key map names them or as keyboard keys, in any case: into the
// sub-menu and out with Enter and A is the same as with the handheld's K and J.
TEST_F(ShellPreview, KeysByTheKeyMapsNamesInAnyCase) {
  // One clock for both: the minute may turn between the two runs.
  e2e::Preview keyboard = RunPreview(
      tree, {"--frames", "--keys", "Right,Right,Right,K,J", "--clock", "12:34"}, "keyboard", false);
  e2e::Preview named =
      RunPreview(tree, {"--frames", "--keys", "right,RIGHT,Right,enter,A", "--clock", "12:34"},
                 "named", false);
  ASSERT_EQ(keyboard.status, 0) << keyboard.err;
  ASSERT_EQ(named.status, 0) << named.err;
  EXPECT_GT(expectSameFiles(keyboard, named), 5u);
}

// The help's option texts start in one column; an option too long for it has its text on the
// next line, in that column.
TEST_F(ShellPreview, HelpTextsStartInOneColumn) {
  e2e::Process help({SHELL_BIN, "--help"}, tree.Dir());
  ASSERT_EQ(help.WaitExitCode(), 0);
  help.WaitOutputClosed();
  std::istringstream lines(help.Stdout());
  std::string line;
  std::getline(lines, line);
  EXPECT_EQ(line, "usage: pocketron-shell [options]");
  size_t column = 0, options = 0;
  for (bool textNext = false; std::getline(lines, line);) {
    ASSERT_TRUE(line.starts_with("  ")) << line;
    size_t at = line.find_first_not_of(' ');
    if (!textNext) {
      ASSERT_TRUE(line.substr(at).starts_with("--")) << line;
      ++options;
      const size_t gap = line.find("  ", at);
      if (gap == std::string::npos) {  // the text follows on the next line
        textNext = true;
        continue;
      }
      at = line.find_first_not_of(' ', gap);
    }
    textNext = false;
    if (column == 0) column = at;
    EXPECT_EQ(at, column) << line;
  }
  EXPECT_GT(options, 10u);
}

TEST_F(ShellPreview, NoGhostOfThePreviousScreen) {
  // The sub-menu's pictures are scaled (alpha 253) and captions are anti-aliased: drawn
  // over a different screen they must still show the same pixels as drawn over the first.
  // A fixed clock: the minute may turn between the pictures compared.
  e2e::Preview p =
      RunPreview(tree, {"--keys", "Right,Right,Right,K,Left,Right,J,K", "--clock", "12:34"});
  ASSERT_EQ(p.status, 0) << p.err;
  EXPECT_TRUE(e2e::SamePixels(p.Picture(6), p.Picture(4), "sub-menu again"));
  EXPECT_TRUE(e2e::SamePixels(p.Picture(8), p.Picture(4), "entered twice"));
  EXPECT_TRUE(e2e::SamePixels(p.Picture(7), p.Picture(3), "home again"));
}

// By default only the first picture's page is laid out before it, the others as they are
// entered or afterwards; every picture and frame is the one of a menu laid out whole first.
TEST_F(ShellPreview, PagesLaidOutLaterShowWhatTheWholeMenuLaidOutFirstShows) {
  tree.Write("Menu/10_Home/50_Sub/30_Deep/10_Three.sh", "#!/bin/sh\n", true);
  tree.Write("Menu/10_Home/50_Sub/30_Deep/20_Four.sh", "#!/bin/sh\n", true);
  tree.Write("Menu/10_Home/50_Sub/30_Deep/30_Five.sh", "#!/bin/sh\n", true);
  WritePicture(tree.Path("Menu/10_Home/50_Sub/Deep.png"), 80, 80, kBlue);
  WritePicture(tree.Path("Menu/10_Home/50_Sub/30_Deep/Four.png"), 64, 100, kGreen);
  tree.Write("Menu/20_More/10_Other.sh", "#!/bin/sh\n", true);
  tree.Write("Menu/20_More/20_Page/10_Inside.sh", "#!/bin/sh\n", true);
  // Into the sub-menu, on to its own sub-menu and in, along its row and back, out twice, into
  // the sub-menu again (still on its sub-menu) and a script of it chosen.
  const std::vector<std::string> args{"--frames", "--clock", "09:30", "--keys",
                                      "Right,Right,Right,K,Right,K,Right,Left,Left,J,J,K,Left,K"};
  auto with = [&](const std::string& out, bool eager) {
    std::vector<std::string> a = args;
    if (eager) a.push_back("--eager");
    return RunPreview(tree, a, out, false);
  };
  const e2e::Preview later = with("later", false);
  const e2e::Preview eager = with("eager", true);
  ASSERT_EQ(later.status, 0) << later.err;
  ASSERT_EQ(eager.status, 0) << eager.err;
  EXPECT_EQ(later.out, eager.out);
  EXPECT_EQ(later.out, "would run: Menu/10_Home/50_Sub/20_Two.sh\n");
  EXPECT_GT(expectSameFiles(eager, later), 100u) << "every frame of the moves";
  // The deep page was reached: its generated icons are not the sub-menu's.
  EXPECT_FALSE(e2e::SamePixels(later.Picture(6), later.Picture(4), "deep").operator bool());
}

// Pictures are made as their icons come near the screen and dropped past the memory given
// them: every picture and frame is the one shown with every picture kept from the start, with
// the default memory, and with none (each picture made again whenever it is drawn). The menu
// has pictures of every shape the layouts treat apart (smaller than the icon, wider, taller,
// undecodable) and entries without any, on pages longer than the screen.
TEST_F(ShellPreview, PicturesMadeOnDemandShowWhatPicturesKeptFromTheStartShow) {
  const std::vector<Rgb> colours{kRed, kGreen, kBlue, kYellow};
  auto fill = [&](const std::string& folder, int first, int count) {
    for (int i = first; i < first + count; ++i) {
      const std::string name = "E" + std::to_string(i);
      tree.Write(folder + "/" + std::to_string(100 + i) + "_" + name + ".sh", "#!/bin/sh\n", true);
      const std::string picture = tree.Path(folder + "/" + name + ".png");
      switch (i % 5) {
        case 0:
          WritePicture(picture, 30, 40, colours[i % 4]);
          break;  // smaller than the icon
        case 1:
          WritePicture(picture, 120, 60, colours[i % 4]);
          break;  // wider: scaled
        case 2:
          WritePicture(picture, 70, 90, colours[i % 4]);
          break;  // taller: scaled
        case 3:
          break;  // none: generated
        case 4:
          tree.Write(folder + "/" + name + ".png", "not a picture");
          break;
      }
    }
  };
  fill("Menu/10_Home", 0, 12);
  fill("Menu/10_Home/50_Sub", 20, 11);
  // Names sort "100_E0" before "10_Red": the sub-menu is the home page's last icon.
  std::vector<std::string> keys(16, "Right");
  keys.push_back("K");  // in
  keys.insert(keys.end(), 13, "Right");
  keys.insert(keys.end(), 4, "Left");
  keys.push_back("J");  // out
  keys.insert(keys.end(), 9, "Left");
  std::string list;
  for (const std::string& k : keys) list += (list.empty() ? "" : ",") + k;
  auto with = [&](const std::string& out, std::vector<std::string> extra) {
    std::vector<std::string> a{"--frames", "--clock", "09:30", "--keys", list};
    a.insert(a.end(), extra.begin(), extra.end());
    return RunPreview(tree, a, out, false);
  };
  const e2e::Preview eager = with("eager", {"--eager"});
  ASSERT_EQ(eager.status, 0) << eager.err;
  // Each undecodable picture is told once, however often it is tried.
  auto toldOnce = [](const e2e::Preview& p) {
    for (const char* broken : {"10_Home/E4.png", "10_Home/E9.png", "10_Home/50_Sub/E24.png"}) {
      EXPECT_EQ(LinesWith(p.err, broken + std::string(": cannot be used (")), 1) << broken << "\n"
                                                                                 << p.err;
    }
  };
  toldOnce(eager);
  const struct {
    const char* name;
    std::vector<std::string> options;
  } cases[] = {
      {"default", {}},
      {"none kept", {"--picture-memory", "0"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const e2e::Preview onDemand = with(c.name, c.options);
    ASSERT_EQ(onDemand.status, 0) << onDemand.err;
    EXPECT_EQ(onDemand.out, eager.out);
    EXPECT_GT(expectSameFiles(eager, onDemand), 300u) << "every frame of the moves";
    toldOnce(onDemand);
  }
}

// A home page longer than its first picture shows has the rest of its entries read after that
// picture: the row walked to its end, its last entry made a favourite (the Favourites icon then
// ends the row) and a script chosen shows every step as with the whole menu read first.
TEST_F(ShellPreview, AHomePageReadInPartsShowsWhatItShowsReadWhole) {
  for (int i = 0; i < 45; ++i) {
    tree.Write("Menu/10_Home/" + std::to_string(600 + i) + "_Late" + std::to_string(i) + ".sh",
               "#!/bin/sh\n", true);
  }
  WritePicture(tree.Path("Menu/10_Home/Late40.png"), 80, 80, kBlue);
  std::string keys = "Right";
  for (int i = 0; i < 51; ++i) keys += ",Right";
  keys += ",Y,Right,Left,Left,K";
  auto with = [&](const std::string& out, bool eager) {
    std::vector<std::string> a{"--clock", "09:30", "--keys", keys};
    if (eager) a.push_back("--eager");
    return RunPreview(tree, a, out, false);
  };
  const e2e::Preview parts = with("parts", false);
  const e2e::Preview whole = with("whole", true);
  ASSERT_EQ(parts.status, 0) << parts.err;
  ASSERT_EQ(whole.status, 0) << whole.err;
  EXPECT_EQ(parts.out, whole.out);
  EXPECT_EQ(parts.out, "would run: Menu/10_Home/643_Late43.sh\n");
  EXPECT_EQ(expectSameFiles(whole, parts), 58u) << "the first picture and one a key";
}

TEST_F(ShellPreview, OptionsFixTheBars) {
  // The title bar's status pictures sit left of the clock; with the options they differ from
  // the defaults (volume frame 0, unknown battery, no network).
  e2e::Preview plain = RunPreview(tree, {"--clock", "10:00"}, "plain");
  e2e::Preview fixed = RunPreview(
      tree, {"--clock", "10:00", "--battery", "55", "--wifi", "80", "--volume", "90"}, "fixed");
  ASSERT_EQ(plain.status, 0) << plain.err;
  ASSERT_EQ(fixed.status, 0) << fixed.err;
  const e2e::Picture a = Rows(plain.Picture(0), 0, 25), b = Rows(fixed.Picture(0), 0, 25);
  EXPECT_FALSE(e2e::SamePixels(a, b, "bars").operator bool()) << "the options change the bar";
  EXPECT_TRUE(e2e::SamePixels(Rows(plain.Picture(0), 25, 240), Rows(fixed.Picture(0), 25, 240),
                              "below the bar"));
  EXPECT_NE(fixed.out.find("wifi ge:  4"), std::string::npos) << "80 % is frame 4";
  EXPECT_EQ(plain.out.find("Could not open file"), std::string::npos) << "no battery file read";
  EXPECT_EQ(plain.out.find("current volume"), std::string::npos) << "no mixer asked";
}

// Every file below the folder with its bytes and modification time.
std::map<std::string, std::pair<std::string, int64_t>> snapshot(const std::string& folder) {
  std::map<std::string, std::pair<std::string, int64_t>> files;
  for (const auto& e : std::filesystem::recursive_directory_iterator(folder)) {
    struct stat st {};
    lstat(e.path().c_str(), &st);
    files[e.path().string()] = {bytes(e.path().string()),
                                static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 +
                                    static_cast<int64_t>(st.st_mtim.tv_nsec)};
  }
  return files;
}

// Started from a state folder, the preview shows what the live shell would show started from
// it (the favourites' stars, the place, a marker's entry chosen), which is what the same keys
// make in a preview from nothing; its own Y presses change nothing in the folder, and a damaged
// file is told and ignored, as the shell ignores it.
TEST_F(ShellPreview, StartsFromAStateFolderItNeverWrites) {
  struct Case {
    std::string name;
    std::map<std::string, std::string> files;  // in the state folder
    std::string keys, peerKeys;                // from the folder, and from nothing
    std::vector<std::pair<int, int>> same;     // a step of each showing the same screen
    std::string err;                           // what the preview tells on standard error
  };
  const std::string fav = "pocketron-shell favourites 1\n";
  const std::string place = "pocketron-shell state 1\n";
  const std::vector<Case> cases{
      {"place and favourites",
       {{"favourites", fav + "10_Home/10_Red.sh\n"}, {"state", place + "3 10_Home\n"}},
       "Y",
       "Left,Y,Right,Right,Right,Y",
       {{0, 5}, {1, 6}},
       ""},
      // The Recent icon at the row's end, as a run in the preview puts it there; the recent
      // file stays as it was, with a gone entry too.
      {"recently played",
       {{"recent", "pocketron-shell recent 1\n10_Home/20_Green.sh\n10_Home/60_Gone.sh\n"}},
       "Right,Right,Right,Right",
       "K,Right,Right,Right,Right",
       {{0, 1}, {4, 5}},
       ""},
      {"a marker's entry",
       {{"running", "pocketron-shell running 1\n10_Home/50_Sub/20_Two.sh\n"},
        {"state", place + "0 10_Home\n"}},
       "J",
       "Right,Right,Right,K,J",
       {{0, 4}, {1, 5}},
       ""},
      {"damaged files",
       {{"favourites", fav + "10_Home/10_Red.sh"}, {"state", place + "x\n"}},
       "Y",
       "Y",
       {{0, 0}, {1, 1}},
       "pocketron-shell: the favourites are ignored: "},
  };
  for (const Case& c : cases) {
    const std::string folder = tree.Path("st");
    std::filesystem::remove_all(folder);
    for (const auto& [name, text] : c.files) tree.Write("st/" + name, text);
    const auto before = snapshot(folder);
    const e2e::Preview from =
        RunPreview(tree, {"--state", folder, "--clock", "12:34", "--keys", c.keys}, "from", false);
    const e2e::Preview peer =
        RunPreview(tree, {"--clock", "12:34", "--keys", c.peerKeys}, "peer", false);
    ASSERT_EQ(from.status, 0) << c.name << from.err;
    ASSERT_EQ(peer.status, 0) << c.name << peer.err;
    for (const auto& [a, b] : c.same) {
      EXPECT_TRUE(e2e::SamePixels(from.Picture(a), peer.Picture(b), "state"))
          << c.name << ": step " << a << " from the folder, " << b << " by the keys";
    }
    EXPECT_EQ(snapshot(folder), before) << c.name << ": the preview wrote in its state folder";
    if (c.err.empty()) {
      EXPECT_EQ(from.err, "") << c.name;
    } else {
      EXPECT_TRUE(from.err.starts_with(c.err)) << c.name << ": " << from.err;
    }
  }
  EXPECT_FALSE(std::filesystem::exists(e2e::StateDir(tree))) << "nor in the shell's own";
}

TEST_F(ShellPreview, BadOptionsEndWithStatusTwoBeforeDrawing) {
  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  const std::vector<Case> cases{
      {{"--keys", "Right,Sideways"},
       "unknown key name \"Sideways\"; a key is named as in the key map (Left, Right, Enter, A, "
       "Menu, B, X, Y, Vol-, Vol+, Start, UP, Down, Space) or as a keyboard key (A-Z, 0-9, "
       "Return, Escape,"},
      {{"--keys", "Right,,K"}, "empty key name"},
      {{"--clock", "25:00"}, "--clock"},
      {{"--battery", "101"}, "--battery"},
      {{"--wifi", "strong"}, "--wifi"},
      {{"--volume", "-1"}, "--volume"},
      {{"--colour"}, "unknown option \"--colour\""},
      {{"--skin", "../skin/default"}, "not the name of a folder below skin/"},
      {{"--skin", "light"}, "no skin folder skin/light"},
      {{"--state", "nowhere"}, "--state: no state folder nowhere"},
      {{"--state="}, "--state: the folder name is empty"},
  };
  for (const Case& c : cases) {
    e2e::Preview p = RunPreview(tree, c.args, "bad");
    EXPECT_EQ(p.status, 2) << c.message;
    EXPECT_NE(p.err.find(c.message), std::string::npos) << p.err;
    EXPECT_FALSE(p.Has("000.png")) << c.message;
    EXPECT_EQ(p.out.find("MainScreen"), std::string::npos) << "nothing drawn for " << c.message;
  }
  tree.Write("file", "");
  e2e::Preview blocked = RunPreview(tree, {}, "file/sub");
  EXPECT_EQ(blocked.status, 2);
  EXPECT_NE(blocked.err.find("file/sub"), std::string::npos) << blocked.err;
}

}  // namespace
