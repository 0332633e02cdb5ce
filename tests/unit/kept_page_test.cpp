// The pages of kept entries (favourites, recently played) in the real main screen (no bars, no
// window): what an entry's path stands for, which list holds a game and which page a folder's,
// the choice following its entry while the list changes under the page, X, Enter on a sub-menu,
// and the home page's icons for the pages that have entries.
#include "sysres/UI/kept_page.h"
#include "support/problem_sink.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "shell_support.h"
#include "sysres/UI/entry_marks.h"
#include "sysres/UI/keys_def.h"
#include "sysres/UI/list_rows.h"
#include "sysres/UI/lookup.h"
#include "sysres/UI/main_screen.h"
#include "sysres/UI/page.h"
#include "vexilo/event/event.h"
#include "widget_support.h"

namespace sysres::UI {
namespace {

namespace fs = std::filesystem;
using shelltest::WriteFile;

using widgettest::KeyEvent;

class KeptPageTest : public ::testing::Test {
 protected:
  // Home: a list of the games in Roms, a script, a sub-menu holding a script and a list of the
  // games in Roms/More (a folder inside the first list's games folder).
  void SetUp() override {
    fs::create_directory_symlink(fs::path(REPO_ROOT) / "skin", "skin");
    WriteFile("Menu/10_Home/10_Games/list.cfg", "[list]\ngames = ../../../Roms\n");
    WriteFile("Menu/10_Home/20_Other.sh", "#!/bin/sh\n");
    WriteFile("Menu/10_Home/30_Sub/10_In.sh", "#!/bin/sh\n");
    WriteFile("Menu/10_Home/30_Sub/40_More/list.cfg", "[list]\ngames = ../../../../Roms/More\n");
    WriteFile("Roms/A.gba", "");
    WriteFile("Roms/More/B.gba", "");
    roms = fs::canonical("Roms").string();
    screen = NewMainScreen();
    screen->Problems = &pocketron::test::LauncherProblems();
    screen->InitLocal();
    screen->ReadOptions.ListFolders = true;
    testing::internal::CaptureStdout();
    screen->ReadTheDirIntoPages("Menu", 0, nullptr);
    screen->FartherPages();
    testing::internal::GetCapturedStdout();
    home = dynamic_cast<Page*>(screen->Pages.at(0).get());
    ASSERT_NE(home, nullptr);
  }
  void press(const std::string& key) {
    testing::internal::CaptureStdout();
    screen->KeyDown(KeyEvent(key));
    testing::internal::GetCapturedStdout();
  }

  shelltest::ScratchDir dir;
  std::string roms;
  std::unique_ptr<MainScreen> screen;
  Page* home = nullptr;
};

TEST_F(KeptPageTest, AnEntrysPathSaysWhatItIsAndHowItIsShown) {
  struct Case {
    std::string entry, shown, file;
    bool script, game;
  };
  const std::vector<Case> cases = {
      {"10_Home/20_Snake.sh", "Snake", "Menu/10_Home/20_Snake.sh", true, false},
      {"10_Home/20_Snake.v2.sh", "Snake", "Menu/10_Home/20_Snake.v2.sh", true, false},
      {"10_Home/50_Sub", "Sub", "Menu/10_Home/50_Sub", false, false},
      {"10_Home/50_Sub/Plain.sh", "Plain", "Menu/10_Home/50_Sub/Plain.sh", true, false},
      {"/r/Game.v1.gba", "Game.v1", "/r/Game.v1.gba", false, true},
      {"/r/.hidden", ".hidden", "/r/.hidden", false, true},
      {"/r/NoDot", "NoDot", "/r/NoDot", false, true},
  };
  for (const Case& c : cases) {
    const KeptEntry kept = DescribeKept(*screen, c.entry);
    EXPECT_EQ(kept.Shown, c.shown) << c.entry;
    EXPECT_EQ(kept.File, c.file) << c.entry;
    EXPECT_EQ(kept.Script, c.script) << c.entry;
    EXPECT_EQ(kept.Game, c.game) << c.entry;
  }
}

TEST_F(KeptPageTest, AGameBelongsToTheListWithTheDeepestGamesFolderHoldingIt) {
  PageInterface* sub = PageOfFolder(*screen, "Menu/10_Home/30_Sub");
  ASSERT_NE(sub, nullptr);
  EXPECT_EQ(dynamic_cast<Page*>(sub)->Name, "Sub");
  auto* games = dynamic_cast<ListPage*>(PageOfFolder(*screen, "Menu/10_Home/10_Games"));
  auto* more = dynamic_cast<ListPage*>(PageOfFolder(*screen, "Menu/10_Home/30_Sub/40_More"));
  ASSERT_NE(games, nullptr);
  ASSERT_NE(more, nullptr);
  EXPECT_EQ(PageOfFolder(*screen, "Menu/10_Home/30"), nullptr) << "a prefix of a name is no folder";
  EXPECT_EQ(PageOfFolder(*screen, "Menu/10_Home/20_Other.sh"), nullptr);
  EXPECT_EQ(ListOfGame(*screen, roms + "/A.gba"), games);
  EXPECT_EQ(ListOfGame(*screen, roms + "/More/B.gba"), more);
  EXPECT_EQ(ListOfGame(*screen, roms + "/Sub/Deeper/C.gba"), games);
  EXPECT_EQ(ListOfGame(*screen, roms + "More/X.gba"), nullptr) << "a prefix of a name";
  EXPECT_EQ(ListOfGame(*screen, "/elsewhere/A.gba"), nullptr);
}

TEST_F(KeptPageTest, TheChoiceFollowsItsEntryWhileTheListChanges) {
  using List = std::vector<std::string>;
  struct Case {
    const char* what;
    size_t chosen;  // the row chosen before the change
    std::function<void(List&)> change;
    std::string want;  // the entry chosen after it
  };
  const std::vector<Case> cases = {
      {"nothing", 1, [](List&) {}, "b"},
      {"the chosen one taken off: the next in its row", 1, [](List& l) { l.erase(l.begin() + 1); },
       "c"},
      {"the last, chosen, taken off: the one before", 3, [](List& l) { l.pop_back(); }, "c"},
      {"moved to the top (run again)", 2,
       [](List& l) {
         l.erase(l.begin() + 2);
         l.insert(l.begin(), "c");
       },
       "c"},
      {"one added above", 1, [](List& l) { l.insert(l.begin(), "z"); }, "b"},
      {"all taken off", 0, [](List& l) { l.clear(); }, ""},
  };
  for (const Case& c : cases) {
    List entries{"a", "b", "c", "d"};
    KeptPage page("Kept", entries);
    page.SetScreen(screen.get());
    screen->PushPage(&page);
    for (size_t i = 0; i < c.chosen; ++i) press("Down");
    ASSERT_EQ(page.ChosenEntry(), entries[c.chosen]) << c.what;
    c.change(entries);
    EXPECT_EQ(page.ChosenEntry(), c.want) << c.what;
    EXPECT_EQ(ChosenEntryPath(*screen), c.want) << c.what;
    while (screen->MyPageStack->Pop() != nullptr) {
    }
    screen->CurrentPage = home;
  }
}

TEST_F(KeptPageTest, XTakesTheChosenEntryOffOnlyWhereThePageForgets) {
  std::vector<std::string> entries{"10_Home/20_Other.sh", "10_Home/30_Sub"};
  std::vector<std::string> forgotten;
  KeptPage recent("Recent", entries, [&](const std::string& e) { forgotten.push_back(e); });
  KeptPage favourites("Favourites", entries);
  for (KeptPage* page : {&recent, &favourites}) {
    page->SetScreen(screen.get());
    screen->PushPage(page);
    press("Down");
    press("X");
  }
  EXPECT_EQ(forgotten, std::vector<std::string>{"10_Home/30_Sub"});
  EXPECT_EQ(recent.GetFootMsg()[1], "Remove");
  EXPECT_EQ(favourites.GetFootMsg()[1], "");
}

TEST_F(KeptPageTest, EnterOnASubMenuOpensItsPageAndBackComesBack) {
  std::vector<std::string> entries{"10_Home/30_Sub", "10_Home/35_Gone"};
  KeptPage page("Favourites", entries);
  page.SetScreen(screen.get());
  page.SetCanvasHWND(screen->CanvasHWND.get());
  screen->PushPage(&page);
  EXPECT_EQ(page.GetFootMsg()[4], "Run");
  press("Enter");
  ASSERT_EQ(screen->CurrentPage, PageOfFolder(*screen, "Menu/10_Home/30_Sub"));
  press("A");
  EXPECT_EQ(screen->CurrentPage, &page);
  // A folder that is gone: greyed, no hint, and Enter stays.
  press("Down");
  EXPECT_FALSE(page.ChosenAvailable());
  EXPECT_EQ(page.GetFootMsg()[4], "");
  press("Enter");
  EXPECT_EQ(screen->CurrentPage, &page);
}

TEST_F(KeptPageTest, TheHomeRowEndsWithAnIconForEachPageThatHasEntries) {
  std::vector<std::string> favourites, recent;
  KeptPage fav("Favourites", favourites), rec("Recent", recent);
  const std::vector<KeptPage*> pages{&fav, &rec};
  const size_t menu = home->Icons.size();
  auto shown = [&] {
    std::vector<std::string> labels;
    for (size_t i = menu; i < home->Icons.size(); ++i) {
      labels.push_back(home->Icons[i]->GetLabelText());
      EXPECT_EQ(home->Icons[i]->GetLinkPage(), i == menu && !favourites.empty() ? &fav : &rec);
    }
    return labels;
  };
  ShowKeptIcons(*screen, pages);
  EXPECT_TRUE(shown().empty());
  recent.push_back("10_Home/20_Other.sh");
  ShowKeptIcons(*screen, pages);
  EXPECT_EQ(shown(), (std::vector<std::string>{"Recent"}));
  favourites.push_back("10_Home/30_Sub");
  ShowKeptIcons(*screen, pages);
  EXPECT_EQ(shown(), (std::vector<std::string>{"Favourites", "Recent"}));
  EXPECT_EQ(home->IconNumbers, static_cast<int64_t>(menu + 2));
  // The Recent icon chosen, the Favourites one going: the choice stays on Recent.
  home->PlaceRow(static_cast<int64_t>(menu + 1), home->IconNumbers);
  favourites.clear();
  ShowKeptIcons(*screen, pages);
  EXPECT_EQ(shown(), (std::vector<std::string>{"Recent"}));
  EXPECT_EQ(home->IconIndex, static_cast<int64_t>(menu));
  // The chosen one going: the last icon left is chosen.
  recent.clear();
  ShowKeptIcons(*screen, pages);
  EXPECT_TRUE(shown().empty());
  EXPECT_EQ(home->IconIndex, static_cast<int64_t>(menu - 1));
  EXPECT_EQ(home->IconNumbers, static_cast<int64_t>(menu));
  // A kept icon is no entry: Y on it does nothing.
  recent.push_back("10_Home/20_Other.sh");
  ShowKeptIcons(*screen, pages);
  home->PlaceRow(static_cast<int64_t>(menu), home->IconNumbers);
  EXPECT_EQ(ChosenEntryPath(*screen), "");
}

// The box beside the rows shows the chosen entry's picture: a game's from its games folder,
// decoded on the loader's thread, a menu entry's its icon's.
TEST_F(KeptPageTest, TheChosenEntrysPictureStandsInTheBox) {
  shelltest::WritePng("Roms/.media/A.png", 30, 20);
  std::vector<std::string> entries{roms + "/A.gba", "10_Home/20_Other.sh", roms + "/More/B.gba"};
  KeptPage page("Favourites", entries);
  page.SetScreen(screen.get());
  page.SetCanvasHWND(screen->CanvasHWND.get());
  screen->PushPage(&page);
  SDL_Surface* canvas = screen->CanvasHWND.get();
  // The pixel in the middle of the box, as the canvas holds it.
  auto middle = [&] {
    page.Draw();
    uint8_t r = 0, g = 0, b = 0;
    const auto* row = static_cast<const uint8_t*>(canvas->pixels) +
                      (kListPictureY + kListPictureSide / 2) * canvas->pitch;
    uint32_t pixel = 0;
    std::memcpy(&pixel, row + (kListPictureX + kListPictureSide / 2) * 4, 4);
    SDL_GetRGB(pixel, canvas->format, &r, &g, &b);
    return std::vector<int>{r, g, b};
  };
  EXPECT_TRUE(WaitListPicture(&page));
  EXPECT_EQ(middle(), (std::vector<int>{10, 20, 30}));
  EXPECT_FALSE(WaitListPicture(&page)) << "taken once";
  press("Down");
  const std::vector<int> icon = middle();
  EXPECT_NE(icon, (std::vector<int>{255, 255, 255})) << "the script's generated icon";
  press("Down");
  WaitListPicture(&page);
  EXPECT_EQ(middle(), (std::vector<int>{255, 255, 255})) << "a game without a picture";
}

}  // namespace
}  // namespace sysres::UI
