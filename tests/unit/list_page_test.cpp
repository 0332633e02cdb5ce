// The list page in the real main screen (no bars, no window): a games folder read when its
// list is first opened, kept, and read again once it has changed; an unreadable one; the keys
// on lists of several games, of one and of none; and a picture that is slow to decode, which
// never holds a move up.
#include "sysres/UI/list_page.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "shell_support.h"
#include "support/problem_sink.h"
#include "sysres/UI/keys_def.h"
#include "sysres/UI/list_look.h"
#include "sysres/UI/list_pictures.h"
#include "sysres/UI/lookup.h"
#include "sysres/UI/main_screen.h"
#include "sysres/UI/page.h"
#include "sysres/platform/ini_file.h"
#include "vexilo/event/event.h"
#include "vexilo/surface/surface.h"
#include "widget_support.h"

namespace sysres::UI {
namespace {

namespace fs = std::filesystem;
using shelltest::WriteFile;

using widgettest::KeyEvent;

// These tests write small menu and games folders under relative paths, build a real main screen on
// them, and check the list page through its keys, row, name and game list. start() has to run
// before open(), because the page pointers stay null until the menu has been read. A games folder
// is read only when its list is opened, so a test can still change it after start(). The tests of
// the picture loader and of the list's look need no screen and stand alone.
class ListPageTest : public ::testing::Test {
 protected:
  // The link is made once per test and not in start(), which may run several times; creating a
  // link that already exists would throw.
  void SetUp() override { fs::create_directory_symlink(fs::path(REPO_ROOT) / "skin", "skin"); }

  // A menu whose home page's first entry is a list folder of the games in Roms.
  void start(const std::vector<std::string>& games) {
    // The path counts from the folder of list.cfg: three levels up from Menu/10_Home/10_Games is
    // the folder that holds both Menu and Roms.
    WriteFile("Menu/10_Home/10_Games/list.cfg", "[list]\ngames = ../../../Roms\n");
    WriteFile("Menu/10_Home/20_Other.sh", "#!/bin/sh\n");
    // Made even when no games are given, so an empty list comes from an empty folder and not from
    // an unreadable one.
    fs::create_directories("Roms");
    for (const std::string& g : games) WriteFile("Roms/" + g, "");
    // On a second start() the earlier screen is destroyed here, so home and list must not be used
    // again until they are set below.
    screen = NewMainScreen();
    screen->Problems = &pocketron::test::LauncherProblems();
    screen->InitLocal();
    screen->ReadOptions.ListFolders = true;
    testing::internal::CaptureStdout();
    screen->ReadTheDirIntoPages("Menu", 0, nullptr);
    screen->FartherPages();
    testing::internal::GetCapturedStdout();
    home = screen->Pages.at(0).get();
    list = dynamic_cast<ListPage*>(home->GetIcons().at(0)->GetLinkPage());
    // A failed assertion leaves only start(), not the test that called it.
    ASSERT_NE(list, nullptr);
  }
  void open() { screen->PushPage(list); }
  // A later modification time than the folder has, as a change made a second later gives.
  static void touchLater(const std::string& dir) {
    struct stat st {};
    ASSERT_EQ(stat(dir.c_str(), &st), 0);
    // utimensat sets both times, so the access time is passed back as it was and only the
    // modification time moves.
    timespec times[2] = {st.st_atim, st.st_mtim};
    times[1].tv_sec += 1;
    ASSERT_EQ(utimensat(AT_FDCWD, dir.c_str(), times, 0), 0);
  }

  // Members are destroyed in reverse order, so the screen goes before the folder it was built on.
  shelltest::ScratchDir dir;
  std::unique_ptr<MainScreen> screen;
  PageInterface* home = nullptr;
  ListPage* list = nullptr;
};

TEST_F(ListPageTest, ReadOnFirstOpeningKeptAndReadAgainWhenTheFolderChanged) {
  start({"A.gba", "B.gba", "C.gba"});
  EXPECT_EQ(list->List(), nullptr) << "nothing is read at start-up";
  EXPECT_FALSE(screen->Menu.Entries[0].Contents->Entries[0].Contents->Read);
  open();
  ASSERT_NE(list->List(), nullptr);
  EXPECT_EQ(list->Count(), 3u);
  // The address is kept to tell a list that was kept from one that was read again.
  const GameList* first = list->List();
  EXPECT_EQ(list->GetName(), "Games  1/3");
  list->KeyDown(KeyEvent("A"));
  EXPECT_EQ(screen->CurrentPage, home);
  open();
  EXPECT_EQ(list->List(), first) << "unchanged: the list kept in memory";
  WriteFile("Roms/D.gba", "");
  touchLater("Roms");
  screen->PushPage(list);
  EXPECT_EQ(list->Count(), 4u) << "changed: read again";
  fs::remove_all("Roms");
  // Calls the load step directly, with the page already on the screen. The result is an empty list
  // that carries a problem text, not a null one.
  list->OnLoadCb();
  EXPECT_EQ(list->Count(), 0u);
  ASSERT_NE(list->List(), nullptr);
  EXPECT_NE(list->List()->Problem, "") << "an unreadable folder says why";
  list->Draw();  // the one-line message, never a stop
  EXPECT_EQ(list->GetName(), "Games");
}

TEST_F(ListPageTest, KeysWrapAtBothEndsOnListsOfManyOneAndNone) {
  struct Case {
    std::vector<std::string> games;
    std::vector<std::pair<const char*, size_t>> steps;  // key, row after it
  };
  // Up and Down wrap: from row 0 to 3 and back. Left and Right go by first letter and stop at the
  // ends: Right from Apex (1) reaches Beta (2), Left from Beta reaches Alpha (0), the first of the
  // A's, and Left from Apex also gives 0.
  const std::vector<Case> cases = {
      {{"Alpha.gba", "Apex.gba", "Beta.gba", "Gamma.gba"},
       {{"UP", 3},
        {"Down", 0},
        {"Down", 1},
        {"Right", 2},
        {"Right", 3},
        {"Right", 3},
        {"Left", 2},
        {"Left", 0},
        {"Left", 0},
        {"Down", 1},
        {"Left", 0}}},
      {{"Only.gba"}, {{"UP", 0}, {"Down", 0}, {"Left", 0}, {"Right", 0}}},
      {{}, {{"UP", 0}, {"Down", 0}, {"Left", 0}, {"Right", 0}, {"Enter", 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.games.size());
    // start() only adds files, so games of the case before would otherwise still be listed.
    fs::remove_all("Roms");
    fs::remove_all("Menu");
    start(c.games);
    open();
    for (const auto& [key, row] : c.steps) {
      list->KeyDown(KeyEvent(key));
      EXPECT_EQ(list->Row(), row) << key;
      EXPECT_EQ(screen->CurrentPage, list) << key;
    }
    list->KeyDown(KeyEvent("Menu"));
    EXPECT_EQ(screen->CurrentPage, home);
  }
}

TEST_F(ListPageTest, ASubFolderIsAListOfItsOwnAndABackLeavesIt) {
  start({"Zed.gba"});
  WriteFile("Roms/Puzzles/Tetris.gba", "");
  WriteFile("Roms/Puzzles/Columns.gba", "");
  open();
  ASSERT_EQ(list->Count(), 2u);
  EXPECT_EQ(list->Row(), 0u);  // Puzzles, before Zed
  list->KeyDown(KeyEvent("Enter"));
  EXPECT_EQ(list->Depth(), 2u);
  EXPECT_EQ(list->GetName(), "Puzzles  1/2");
  ASSERT_TRUE(list->ChosenLaunch());
  EXPECT_EQ(list->ChosenLaunch()->Game, fs::canonical("Roms/Puzzles").string() + "/Columns.gba");
  // Inside a sub-folder this key goes up one level; at the top level it leaves the page.
  list->KeyDown(KeyEvent("A"));
  EXPECT_EQ(list->Depth(), 1u);
  EXPECT_EQ(screen->CurrentPage, list);
  EXPECT_FALSE(list->ChosenLaunch()) << "a folder row runs nothing";
}

TEST(PictureLoaderTest, ASlowPictureNeverHoldsAWishUp) {
  // Declared before the loader, so they outlive it: its decode function uses them by reference.
  std::mutex m;
  std::condition_variable cv;
  bool release = false;
  std::vector<std::string> decoded;
  PictureLoader loader(50, 50, nullptr, [&](const std::string& path) {
    std::unique_lock<std::mutex> lock(m);
    decoded.push_back(path);
    cv.notify_all();
    // Waiting releases the mutex, so the test can go on while this picture hangs.
    if (path == "slow") cv.wait(lock, [&] { return release; });
    return widgettest::Solid(100, 80, vexilo::Color{1, 2, 3, 255});
  });
  loader.Want("a", {"slow"});
  {
    std::unique_lock<std::mutex> lock(m);
    // Until decoding of "slow" has begun, the next wish could replace it and the recorded order
    // would differ.
    cv.wait(lock, [&] { return !decoded.empty(); });
  }
  // While "slow" is being decoded, wishes come and go at once.
  loader.Want("b", {"b1"});
  loader.Want("c", {"c1"});
  vexilo::SurfacePtr picture;
  EXPECT_FALSE(loader.Take("c", picture));
  {
    std::lock_guard<std::mutex> lock(m);
    release = true;
  }
  cv.notify_all();
  loader.Wait("c");
  ASSERT_TRUE(loader.Take("c", picture));
  ASSERT_NE(picture, nullptr);
  // 100 x 80 in a box of 50 x 50 is halved, which gives 50 x 40.
  EXPECT_EQ(picture->w, 50) << "scaled to fit its box, keeping its shape";
  EXPECT_EQ(picture->h, 40);
  std::lock_guard<std::mutex> lock(m);
  EXPECT_EQ(decoded, (std::vector<std::string>{"slow", "c1"})) << "b was passed over";
}

TEST(ListLookTest, TheListSectionOverridesEachDefaultAndReportsWhatItCannotUse) {
  // Highlight, Font and Frame are usable, Text lacks its # and Shade is an unknown key; Background
  // is left out, so it keeps its default without a report.
  auto file = platform::ini::File::Parse(
      "[List]\nHighlight = #102030\nFont = veramono12\nText = 123456\nShade = #000000\n"
      "Frame = #ffffff\n",
      "config.cfg");
  ASSERT_TRUE(file) << file.Error();
  const ListLook defaults;
  ListLook look;
  std::string reported;
  {
    pocketron::test::CollectedProblems problems;
    look = ReadListLook(file.Value->GetSection("List"), "config.cfg", problems);
    reported = problems.Text();
  }
  EXPECT_EQ(look.Highlight, (vexilo::Color{0x10, 0x20, 0x30, 255}));
  EXPECT_EQ(look.Font, "veramono12");
  EXPECT_EQ(look.Frame, (vexilo::Color{255, 255, 255, 255}));
  EXPECT_EQ(look.Text, defaults.Text) << "not #RRGGBB: the default stays";
  EXPECT_EQ(look.Background, defaults.Background);
  EXPECT_EQ(reported,
            "config.cfg: [List] Text = 123456: not of the form #RRGGBB, so the default is used\n"
            "config.cfg: [List] Shade is not a key of the list pages, so it is ignored (they are "
            "Background, Text, Highlight, HighlightText, Frame, Font)\n");
  auto badFont = platform::ini::File::Parse("[List]\nFont = comic99\n", "config.cfg");
  pocketron::test::CollectedProblems problems;
  EXPECT_EQ(ReadListLook(badFont.Value->GetSection("List"), "config.cfg", problems).Font,
            "varela15");
  EXPECT_NE(problems.Text().find("no font of that name"), std::string::npos) << problems.Text();
}

}  // namespace
}  // namespace sysres::UI
