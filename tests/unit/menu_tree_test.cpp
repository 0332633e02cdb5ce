// The main screen's menu reader, layout of the top-level pages, and its key entry and script
// launch, on real directory trees, real pictures and real fonts.
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "shell_support.h"
#include "support/problem_sink.h"
#include "support/scoped_env.h"
#include "sysres/UI/constants.h"
#include "sysres/UI/icon_item.h"
#include "sysres/UI/label.h"
#include "sysres/UI/main_screen.h"
#include "sysres/UI/page.h"
#include "sysres/UI/untitled_icon.h"
#include "vexilo/datadir/datadir.h"
#include "vexilo/event/event.h"
#include "widget_support.h"

namespace sysres::UI {
namespace {

namespace fs = std::filesystem;
using shelltest::WriteFile;
using shelltest::WritePng;

// A runtime tree in a scratch folder: the repository's skin, and whatever Menu a test writes.
class MenuTreeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directory_symlink(fs::path(REPO_ROOT) / "skin", "skin");
    screen = NewMainScreen();
    screen->Problems = &pocketron::test::LauncherProblems();
  }

  PageInterface* page(size_t i) { return screen->Pages.at(i).get(); }
  static IconItem* icon(PageInterface* p, size_t i) {
    return dynamic_cast<IconItem*>(p->GetIcons().at(i).get());
  }
  static void script(const fs::path& path) { WriteFile(path, "#!/bin/sh\necho hi\n"); }
  // Reads the tree and captures what the reader wrote on standard output.
  std::string read(const std::string& root = "Menu") {
    testing::internal::CaptureStdout();
    screen->ReadTheDirIntoPages(root, 0, nullptr);
    return testing::internal::GetCapturedStdout();
  }

  shelltest::ScratchDir dir;
  // Declared after dir so that it is destroyed first, while the scratch folder still exists.
  std::unique_ptr<MainScreen> screen;
};

TEST_F(MenuTreeTest, ReadsPagesScriptsSubMenusAndFunctionPackages) {
  script("Menu/10_Games/20_Snake.sh");
  chmod("Menu/10_Games/20_Snake.sh", 0644);
  script("Menu/10_Games/30_Tools/Calc.sh");
  WriteFile("Menu/20_Settings/Wifi/plugin.config", "");
  const std::string out = read();

  ASSERT_EQ(screen->Pages.size(), 2u);
  EXPECT_EQ(page(0)->GetName(), "Games");
  EXPECT_EQ(page(1)->GetName(), "Settings");

  ASSERT_EQ(page(0)->GetIcons().size(), 2u);
  IconItem* snake = icon(page(0), 0);
  EXPECT_EQ(snake->MyType, Number(IconType::EXE));
  EXPECT_EQ(snake->GetLabelText(), "Snake");
  EXPECT_EQ(snake->CmdPath, "Menu/10_Games/20_Snake.sh");
  EXPECT_EQ(snake->GetLinkPage(), nullptr);
  struct stat st {};
  ASSERT_EQ(stat("Menu/10_Games/20_Snake.sh", &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0755u) << "scripts are made executable where readable";

  IconItem* tools = icon(page(0), 1);
  EXPECT_EQ(tools->MyType, Number(IconType::DIR));
  EXPECT_EQ(tools->GetLabelText(), "Tools");
  ASSERT_NE(tools->GetLinkPage(), nullptr);
  EXPECT_EQ(tools->GetLinkPage()->GetName(), "Tools");
  ASSERT_EQ(tools->GetLinkPage()->GetIcons().size(), 1u);
  IconItem* calc = icon(tools->GetLinkPage(), 0);
  EXPECT_EQ(calc->GetLabelText(), "Calc");
  EXPECT_EQ(calc->CmdPath, "Menu/10_Games/30_Tools/Calc.sh");

  ASSERT_EQ(page(1)->GetIcons().size(), 1u);
  IconItem* wifi = icon(page(1), 0);
  EXPECT_EQ(wifi->MyType, Number(IconType::FUNC));
  EXPECT_EQ(wifi->GetLabelText(), "Wifi");
  EXPECT_EQ(wifi->CmdPath, "Wifi");
  EXPECT_EQ(wifi->GetCmdInvoke(), nullptr);
  EXPECT_EQ(wifi->GetLinkPage(), nullptr);

  // A directory without a picture names the path it looked for.
  EXPECT_NE(out.find("Menu/10_Games/Tools.png\n"), std::string::npos) << out;
  EXPECT_NE(out.find("Menu/20_Settings/Wifi.png\n"), std::string::npos) << out;
}

TEST_F(MenuTreeTest, TakesOnlyScriptsBelowTheTopAndOnlyDirectoriesAtIt) {
  WriteFile("Menu/readme.txt", "not a page");
  script("Menu/top.sh");
  script("Menu/10_A/RUN.SH");
  WriteFile("Menu/10_A/notes.txt", "");
  WriteFile("Menu/10_A/old.sh.bak", "");
  fs::create_directories("Menu/10_A/fake.sh");  // a directory, so a sub-menu
  read();
  ASSERT_EQ(screen->Pages.size(), 1u);
  const IconList& icons = page(0)->GetIcons();
  ASSERT_EQ(icons.size(), 2u);
  EXPECT_EQ(icon(page(0), 0)->GetLabelText(), "RUN");
  EXPECT_EQ(icon(page(0), 0)->CmdPath, "Menu/10_A/RUN.SH");
  EXPECT_EQ(icon(page(0), 1)->MyType, Number(IconType::DIR));
  EXPECT_EQ(icon(page(0), 1)->GetLabelText(), "fake.sh");
}

TEST_F(MenuTreeTest, VisitsEntriesInByteOrder) {
  // The files are created in an order other than the expected one, so creation order cannot pass
  // for sorting. b.sh and B.sh are two files only on a file system that tells case apart.
  script("Menu/P/b.sh");
  script("Menu/P/B.sh");
  script("Menu/P/a.sh");
  script("Menu/P/_z.sh");
  read();
  std::vector<std::string> captions;
  for (size_t i = 0; i < page(0)->GetIcons().size(); ++i) {
    captions.push_back(icon(page(0), i)->GetLabelText());
  }
  // "B" < "_" < "a" < "b" byte by byte; "_z.sh" shows as "z".
  EXPECT_EQ(captions, (std::vector<std::string>{"B", "z", "a", "b"}));
}

TEST(ExtraName, DropsTheOrderingPrefix) {
  MainScreen screen;
  // The shown name is the piece between the first and the second underscore, or the whole name if
  // there is none. So "10_run_me.sh" gives "run", losing its suffix with the third piece, and
  // "a__b" gives the empty piece between its two underscores.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"10_Games", "Games"}, {"Games", "Games"}, {"10_run_me.sh", "run"},
      {"_x", "x"},           {"10_", ""},        {"a__b", ""},
  };
  for (const auto& [name, shown] : cases) EXPECT_EQ(screen.ExtraName(name), shown) << name;
}

// The picture a generated icon would carry for two letters.
vexilo::SurfacePtr letters(const std::string& first, const std::string& second) {
  std::unique_ptr<UntitledIcon> u = NewUntitledIcon();
  u->Init();
  u->SetWords({first, second});
  u->Surface();
  // The surface is moved out before the icon is destroyed, so the caller owns it. Where a test
  // writes letters(...).get(), the temporary lives until the end of that whole expectation.
  return std::move(u->BG);
}

TEST_F(MenuTreeTest, UsesPicturesBesideEntriesOrGeneratesLetters) {
  script("Menu/10_P/10_Term.sh");
  WritePng("Menu/10_P/Term.png", 64, 64);
  script("Menu/20_Q/10_Term.sh");
  script("Menu/20_Q/20_run_me.sh");
  WritePng("Menu/20_Q/run.png", 32, 32);
  script("Menu/20_Q/30_A/x.sh");
  script("Menu/20_Q/40_/y.sh");
  WritePng("Menu/20_Q/Pics.png", 16, 16);
  script("Menu/20_Q/50_Pics/z.sh");
  read();

  IconItem* pictured = icon(page(0), 0);
  EXPECT_EQ(pictured->ImageName, "Menu/10_P/Term.png");
  EXPECT_EQ(pictured->ImgSurf, nullptr) << "pictures load when the page is laid out";

  IconItem* term = icon(page(1), 0);
  EXPECT_TRUE(term->ImageName.empty());
  ASSERT_NE(term->ImgSurf, nullptr);
  EXPECT_TRUE(widgettest::SamePixels(term->ImgSurf, letters("T", "e").get()));
  EXPECT_FALSE(widgettest::SamePixels(term->ImgSurf, letters("T", "a").get()));

  // The display name "run" has no extension, so its picture is "run" with png added after a
  // dot that is not there: ReplaceSuffix leaves it, and run.png is not found.
  IconItem* run = icon(page(1), 1);
  EXPECT_EQ(run->GetLabelText(), "run");
  EXPECT_TRUE(run->ImageName.empty());
  EXPECT_TRUE(widgettest::SamePixels(run->ImgSurf, letters("r", "u").get()));

  EXPECT_TRUE(widgettest::SamePixels(icon(page(1), 2)->ImgSurf, letters("A", "A").get()));
  EXPECT_TRUE(widgettest::SamePixels(icon(page(1), 3)->ImgSurf, letters("P", "k").get()));
  EXPECT_EQ(icon(page(1), 4)->ImageName, "Menu/20_Q/Pics.png");
}

// Links in a folder are followed as before, wherever the listing alone would tell another kind:
// a linked picture is found and a dangling one is not, a linked script is a script, a linked
// folder a sub-menu, and a link to a folder named like a script is no script.
TEST_F(MenuTreeTest, LinksAreTakenForWhatTheyLeadTo) {
  script("Menu/10_P/real.txt");
  WritePng("Menu/10_P/art/Pic.png", 8, 8);
  fs::create_symlink("art/Pic.png", "Menu/10_P/Linked.png");
  fs::create_symlink("art/None.png", "Menu/10_P/Dangling.png");
  fs::create_symlink("real.txt", "Menu/10_P/10_Linked.sh");
  fs::create_symlink("real.txt", "Menu/10_P/20_Dangling.sh");
  fs::create_directories("Menu/10_P/sub/inner");
  script("Menu/10_P/sub/inner/i.sh");
  fs::create_symlink("sub", "Menu/10_P/30_Folder");
  fs::create_symlink("sub", "Menu/10_P/40_NotAScript.sh");
  read();

  ASSERT_EQ(screen->Pages.size(), 1u);
  const IconList& icons = page(0)->GetIcons();
  std::vector<std::string> names;
  for (const auto& i : icons) names.push_back(i->GetLabelText());
  EXPECT_EQ(names, (std::vector<std::string>{"Linked", "Dangling", "Folder", "NotAScript.sh", "art",
                                             "sub"}));
  EXPECT_EQ(icon(page(0), 0)->ImageName, "Menu/10_P/Linked.png");
  EXPECT_TRUE(icon(page(0), 1)->ImageName.empty());
  EXPECT_EQ(icon(page(0), 2)->GetMyType(), Number(IconType::DIR));
  EXPECT_EQ(icon(page(0), 3)->GetMyType(), Number(IconType::DIR));
  EXPECT_NE(fs::status("Menu/10_P/real.txt").permissions() & fs::perms::owner_exec,
            fs::perms::none);
}

// A menu in a user's data place: its entries keep the full paths, and a skin still replaces its
// pictures by the path below that place.
TEST_F(MenuTreeTest, AMenuFromAnotherPlaceKeepsFullPathsAndTheSkinsPictures) {
  const std::string place = (dir.Path() / "data/pocketron/").string();
  pocketron::test::ScopedEnv xdg("XDG_DATA_HOME", (dir.Path() / "data").string());
  // The working directory has a skin and no menu, so the user's menu serves.
  fs::remove("skin");
  WritePng("skin/default/Menu/10_P/Snake.png", 32, 32);
  script("data/pocketron/Menu/10_P/10_Term.sh");
  WritePng("data/pocketron/Menu/10_P/Term.png", 64, 64);
  script("data/pocketron/Menu/10_P/20_Snake.sh");
  WritePng("data/pocketron/Menu/10_P/Snake.png", 16, 16);
  vexilo::datadir::Forget();
  read(vexilo::datadir::Find("Menu"));
  vexilo::datadir::Forget();

  ASSERT_EQ(screen->Pages.size(), 1u);
  EXPECT_EQ(icon(page(0), 0)->CmdPath, place + "Menu/10_P/10_Term.sh");
  EXPECT_EQ(icon(page(0), 0)->ImageName, place + "Menu/10_P/Term.png");
  EXPECT_EQ(icon(page(0), 1)->ImageName, "skin/default/Menu/10_P/Snake.png");
}

TEST_F(MenuTreeTest, ReadsALoopingTreeOnce) {
  script("Menu/10_A/a.sh");
  script("Menu/20_B/b.sh");
  // A relative link target is resolved from the directory that holds the link, so "../10_A" inside
  // Menu/10_A leads back to Menu/10_A, and ".." inside Menu/20_B leads to Menu.
  fs::create_directory_symlink("../10_A", "Menu/10_A/20_Again");  // back to itself
  fs::create_directory_symlink("..", "Menu/20_B/30_Up");          // back to Menu
  fs::create_directory_symlink("../20_B", "Menu/10_A/30_Other");  // a sibling: followed
  const std::string out = read();

  ASSERT_EQ(screen->Pages.size(), 2u);
  // 10_A: the link to 20_B (read as a sub-menu holding b.sh and nothing looping), then a.sh.
  ASSERT_EQ(page(0)->GetIcons().size(), 2u);
  IconItem* other = icon(page(0), 0);
  EXPECT_EQ(other->GetLabelText(), "Other");
  ASSERT_NE(other->GetLinkPage(), nullptr);
  // 20_B is read a second time here, as a sub-menu, since it is not one of the directories above
  // the link. Its own 30_Up leads to Menu, which is, so only b.sh remains.
  ASSERT_EQ(other->GetLinkPage()->GetIcons().size(), 1u);
  EXPECT_EQ(icon(other->GetLinkPage(), 0)->GetLabelText(), "b");
  ASSERT_EQ(page(1)->GetIcons().size(), 1u);
  EXPECT_NE(out.find("skip Menu/10_A/20_Again"), std::string::npos) << out;
  EXPECT_NE(out.find("skip Menu/20_B/30_Up"), std::string::npos) << out;
}

TEST(MenuDescentTest, AStepPopsOnlyWhatItPushed) {
  shelltest::ScratchDir dir;
  fs::create_directories("Menu/10_A");
  MenuDescent descent;
  {
    MenuDescent::Step menu(descent, "Menu");
    {
      // A directory whose status query fails (gone by now) is not pushed, and must not pop
      // "Menu" when its step ends.
      MenuDescent::Step gone(descent, "Menu/10_Gone");
      EXPECT_EQ(descent.Depth(), 1u);
    }
    EXPECT_EQ(descent.Depth(), 1u);
    EXPECT_TRUE(descent.Holds("Menu"));
    EXPECT_TRUE(descent.Holds("Menu/10_A/.."));
    EXPECT_FALSE(descent.Holds("Menu/10_A"));
  }
  EXPECT_EQ(descent.Depth(), 0u);
}

TEST_F(MenuTreeTest, OnlyScriptsWhoseRealPathIsInTheMenuAreMadeExecutable) {
  // The menu itself may be a link (to a card); what counts is where the files really are.
  WriteFile("card/Menu/10_Games/Snake.sh", "#!/bin/sh\n");
  WriteFile("card/Menu/20_Tools/Calc.sh", "#!/bin/sh\n");
  WriteFile("notes.txt", "private\n");
  for (const char* f : {"card/Menu/10_Games/Snake.sh", "card/Menu/20_Tools/Calc.sh", "notes.txt"}) {
    ASSERT_EQ(chmod(f, 0644), 0);
  }
  fs::create_directory_symlink("card/Menu", "Menu");
  fs::create_symlink("../20_Tools/Calc.sh", "card/Menu/10_Games/Calc.sh");  // inside: made so
  fs::create_symlink("../../../notes.txt", "card/Menu/10_Games/evil.sh");   // outside: left
  const std::string out = read();

  auto mode = [](const char* path) {
    struct stat st {};
    EXPECT_EQ(stat(path, &st), 0) << path;
    return st.st_mode & 07777;
  };
  EXPECT_EQ(mode("notes.txt"), 0644u);
  EXPECT_EQ(mode("card/Menu/10_Games/Snake.sh"), 0755u);
  EXPECT_EQ(mode("card/Menu/20_Tools/Calc.sh"), 0755u);
  const std::string notes = fs::canonical("notes.txt").string();
  EXPECT_NE(out.find("not made executable: Menu/10_Games/evil.sh leads out of the menu tree (to " +
                     notes + ")\n"),
            std::string::npos)
      << out;
  // The entry stays in the menu.
  ASSERT_EQ(page(0)->GetIcons().size(), 3u);
  EXPECT_EQ(icon(page(0), 2)->GetLabelText(), "evil");
}

TEST_F(MenuTreeTest, WithoutMenuNothingIsRead) {
  read();
  // A missing Menu is accepted and leaves no pages, whereas the next test shows that a Menu which
  // exists but is not a directory ends the program.
  EXPECT_TRUE(screen->Pages.empty());
}

TEST_F(MenuTreeTest, AMenuThatCannotBeListedStops) {
  WriteFile("Menu", "a file, not a directory");
  // EXPECT_EXIT runs read() in a child process and matches the text against its standard error, so
  // the capture of standard output inside read() does not hide the message.
  EXPECT_EXIT(read(), testing::ExitedWithCode(2), "open Menu: not a directory");
}

// A sub-folder that cannot be listed stops the reading after its icon has written where its
// picture was looked for, as every folder without a picture does. As root every folder can be
// listed, so the reading runs as an unprivileged user.
TEST_F(MenuTreeTest, AnUnlistableSubFolderStopsAfterItsPictureLine) {
  script("Menu/10_Games/20_Locked/10_Inside.sh");
  ASSERT_EQ(chmod("Menu/10_Games/20_Locked", 0), 0);
  ASSERT_EQ(chmod(dir.Path().c_str(), 0755), 0);
  EXPECT_EXIT(
      {
        if (std::freopen("stdout.txt", "w", stdout) == nullptr) std::_Exit(99);
        if (geteuid() == 0 && (setgroups(0, nullptr) != 0 || setresgid(65534, 65534, 65534) != 0 ||
                               setresuid(65534, 65534, 65534) != 0)) {
          std::_Exit(98);
        }
        screen->ReadTheDirIntoPages("Menu", 0, nullptr);
      },
      testing::ExitedWithCode(2), "open Menu/10_Games/20_Locked: permission denied");
  std::ifstream written("stdout.txt");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(written), {}), "Menu/10_Games/Locked.png\n");
}

TEST_F(MenuTreeTest, APackageTestThatCannotListStops) {
  EXPECT_EXIT(screen->IsPluginPackage("nowhere"), testing::ExitedWithCode(2),
              "open nowhere: no such file or directory");
}

TEST_F(MenuTreeTest, PackageFlagsMarkNonDirectoriesOnly) {
  // The flag is matched by the end of the file name, so "my.plugin.config" counts as well as a
  // plain "plugin.config".
  WriteFile("pkg/my.plugin.config", "");
  WriteFile("emu/action.config", "");
  fs::create_directories("fake/plugin.config");
  EXPECT_TRUE(screen->IsPluginPackage("pkg"));
  EXPECT_FALSE(screen->IsEmulatorPackage("pkg"));
  EXPECT_TRUE(screen->IsEmulatorPackage("emu"));
  EXPECT_FALSE(screen->IsPluginPackage("fake"));
}

// A laid-out screen without bars or a bus: canvas, skin colours and the read tree.
class LaidOutTest : public MenuTreeTest {
 protected:
  void layOut() {
    screen->CanvasHWND = vexilo::surface::Surface(screen->Width, screen->Height);
    screen->SkinManager = NewSkinManager();
    screen->SkinManager->Problems = &pocketron::test::LauncherProblems();
    screen->SkinManager->Init();
    screen->MsgBox = NewMessageBox();
    screen->MsgBox->Parent = screen.get();
    screen->MsgBox->Init(" ", screen->MsgBoxFont,
                         std::make_shared<const vexilo::Color>(vexilo::Color{83, 83, 83, 255}));
    back = vexilo::surface::Surface(320, 240);
    screen->HWND = back.get();
    testing::internal::CaptureStdout();
    screen->ReadTheDirIntoPages("Menu", 0, nullptr);
    screen->FartherPages();
    testing::internal::GetCapturedStdout();
  }
  vexilo::SurfacePtr back;
};

TEST_F(LaidOutTest, FartherPagesLaysOutEveryPageAndChoosesTheHome) {
  for (const char* s : {"a", "b", "c"}) script(std::string("Menu/10_A/") + s + ".sh");
  script("Menu/10_A/d/one.sh");
  script("Menu/10_A/d/two.sh");
  script("Menu/20_B/only.sh");
  layOut();

  EXPECT_EQ(screen->PageMax, 2);
  ASSERT_EQ(screen->CurrentPage, page(0));
  EXPECT_TRUE(page(0)->GetOnShow());
  EXPECT_FALSE(page(1)->GetOnShow());
  // A page with more than one icon starts on its second, index 1. The page with a single icon
  // below has no index 1 and stays at 0.
  EXPECT_EQ(page(0)->GetIconIndex(), 1);
  EXPECT_EQ(page(0)->GetPsIndex(), 1);
  EXPECT_EQ(page(1)->GetIconIndex(), 0) << "a page of one icon keeps the first";
  EXPECT_EQ(page(1)->Coord().first, 320) << "the second page lies right of the canvas";
  // The sub-menu page was laid out through its directory icon: two icons centred as a pair.
  PageInterface* sub = icon(page(0), 3)->GetLinkPage();
  ASSERT_NE(sub, nullptr);
  // The x values lie 50 to either side of 160, the middle of the 320-pixel canvas. The first y is
  // 195 / 2 rounded down, 97, and the second icon stands 20 pixels higher, at 77.
  EXPECT_EQ(sub->GetIcons()[0]->Coord(), std::make_pair(int64_t{110}, int64_t{97}));
  EXPECT_EQ(sub->GetIcons()[1]->Coord(), std::make_pair(int64_t{210}, int64_t{77}));
  EXPECT_EQ(sub->GetFootMsg()[3], "Back");
}

// A w x h picture without alpha, as many skins ship them.
void writeRgbPng(const fs::path& path, int w, int h) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 24, SDL_PIXELFORMAT_RGB24);
  SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, 90, 60, 30));
  // A failed ASSERT returns from this helper only; the calling test goes on without the picture.
  ASSERT_EQ(IMG_SavePNG(s, path.c_str()), 0);
  SDL_FreeSurface(s);
  SDL_Surface* back = IMG_Load(path.c_str());
  // Checks the file as SDL_image loads it rather than the surface that was saved, because the
  // loader chooses the pixel format and the test below depends on getting 3 bytes per pixel.
  ASSERT_EQ(back->format->BytesPerPixel, 3) << "the fixture must load as a 24-bit picture";
  SDL_FreeSurface(back);
}

TEST_F(LaidOutTest, PicturesWithoutAlphaAreScaledLikeTheRest) {
  script("Menu/10_A/10_Big.sh");
  writeRgbPng("Menu/10_A/Big.png", 120, 90);  // shrunk to the icon size
  script("Menu/10_A/20_Sub/10_Small.sh");
  writeRgbPng("Menu/10_A/20_Sub/Small.png", 80, 80);  // smooth-scaled on the sub-menu page
  layOut();
  IconItem* big = icon(page(0), 0);
  ASSERT_NE(big->ImgSurf, nullptr);
  // Width and height are both forced to 80, so the 120 x 90 picture does not keep its proportions.
  EXPECT_EQ(big->ImgSurf->w, 80);
  EXPECT_EQ(big->ImgSurf->h, 80);
  IconItem* small = icon(icon(page(0), 1)->GetLinkPage(), 0);
  ASSERT_NE(small->ImgSurf, nullptr);
  // The source is 80 x 80, already the icon size, so 74 shows that the sub-menu page applies a
  // scaling step of its own.
  EXPECT_EQ(small->ImgSurf->w, 74);
  // The area-averaging filter truncates, so a flat colour comes out a little darker.
  EXPECT_TRUE(widgettest::Near(widgettest::PixelAt(small->ImgSurf, 37, 37),
                               vexilo::Color{90, 60, 30, 255}, 3));
}

TEST_F(LaidOutTest, WithAProblemSinkAnUnusablePictureGetsTheGeneratedIcon) {
  pocketron::test::CollectedProblems problems;
  screen->Problems = &problems;
  script("Menu/10_A/10_Text.sh");
  WriteFile("Menu/10_A/Text.png", "not a picture\n");
  script("Menu/10_A/20_Wide.sh");
  {
    // A BMP under the PNG name: its size is known only once decoded.
    vexilo::SurfacePtr wide = vexilo::surface::Surface(4097, 1);
    ASSERT_EQ(SDL_SaveBMP(wide.get(), "Menu/10_A/Wide.png"), 0);
  }
  // A PNG header promising 100000 x 100000 pixels (40 GB decoded): refused before decoding.
  script("Menu/10_A/30_Huge.sh");
  // The header chunk whole: signature, length, type, 13 bytes of data, a CRC (not checked).
  static constexpr char kHuge[] =
      "\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\x01\x86\xa0\0\x01\x86\xa0\x08\x06\0\0\0\0\0\0\0";
  static_assert(sizeof kHuge - 1 == 33);
  WriteFile("Menu/10_A/Huge.png", std::string(kHuge, sizeof kHuge - 1));
  script("Menu/10_A/40_Ok.sh");
  writeRgbPng("Menu/10_A/Ok.png", 4096, 2);  // at the limit: used
  ASSERT_NE(::mkfifo("Menu/10_A/Fifo.png", 0644), -1);
  script("Menu/10_A/50_Fifo.sh");
  layOut();

  const struct {
    const char* path;
    const char* why;
  } unusable[] = {
      {"Menu/10_A/Text.png", "Unsupported image format"},
      {"Menu/10_A/Wide.png", "is 4097 x 1 pixels, over 4096 on a side"},
      {"Menu/10_A/Huge.png", "is 100000 x 100000 pixels, over 4096 on a side"},
      {"Menu/10_A/Fifo.png", "Couldn't open Menu/10_A/Fifo.png: not a regular file (a FIFO)"},
  };
  const std::vector<size_t> at{0, 1, 2, 4};
  for (size_t i = 0; i < at.size(); ++i) {
    SCOPED_TRACE(unusable[i].path);
    IconItem* item = icon(page(0), at[i]);
    ASSERT_NE(item->ImgSurf, nullptr);
    const std::string shown = screen->ExtraName(item->GetCmdPath().substr(10));
    vexilo::SurfacePtr generated = GeneratedIcon(shown);
    ASSERT_EQ(item->ImgSurf->w, generated->w);
    ASSERT_EQ(item->ImgSurf->h, generated->h);
    for (int y = 0; y < generated->h; ++y) {
      ASSERT_EQ(std::memcmp(static_cast<uint8_t*>(item->ImgSurf->pixels) + y * item->ImgSurf->pitch,
                            static_cast<uint8_t*>(generated->pixels) + y * generated->pitch,
                            generated->w * 4),
                0)
          << "row " << y;
    }
    EXPECT_NE(problems.Text().find(std::string(unusable[i].path) + ": cannot be used (" +
                                   unusable[i].why + "): the generated icon is shown instead\n"),
              std::string::npos)
        << problems.Text();
  }
  EXPECT_EQ(problems.All().size(), 4u) << problems.Text();
  EXPECT_EQ(icon(page(0), 3)->ImgSurf->w, 80);  // the picture, scaled to the icon
}

TEST_F(LaidOutTest, WithoutPagesTheBarsStandOverAnEmptyCanvas) {
  // No Menu was written, so the reader finds nothing and the layout has to cope with an empty page
  // list.
  layOut();
  EXPECT_EQ(screen->CurrentPage, nullptr);
  screen->Draw();
  screen->SwapAndShow();
  EXPECT_TRUE(
      widgettest::AllOf(back.get(), SDL_Rect{0, 25, 320, 195}, vexilo::Color{255, 255, 255, 255}));
  vexilo::event::Event ev;
  ev.Clear();
  ev.Data["Key"] = "Right";
  // Nothing is checked after this call or the next; the test passes if both return with
  // CurrentPage null.
  screen->KeyDown(ev);  // no page to hand it to
  screen->OnExitCb();
}

TEST_F(LaidOutTest, SwapAndShowPutsTheCanvasBelowTheTitleBar) {
  script("Menu/10_A/a.sh");
  layOut();
  // Painted after the layout in a colour that is unlikely to come from drawing, so finding it on
  // the back surface proves that the canvas was copied as it stood.
  vexilo::surface::Fill(screen->CanvasHWND.get(), vexilo::Color{1, 2, 3, 255});
  screen->SwapAndShow();
  EXPECT_TRUE(
      widgettest::AllOf(back.get(), SDL_Rect{0, 25, 320, 195}, vexilo::Color{1, 2, 3, 255}));
  EXPECT_TRUE(widgettest::AllOf(back.get(), SDL_Rect{0, 0, 320, 25}, vexilo::Color{0, 0, 0, 0}));
  // The canvas covers rows 25 to 219 (25 + 195 = 220). The 25 rows above and the 20 below must
  // keep the zero pixels of a new surface.
  EXPECT_TRUE(widgettest::AllOf(back.get(), SDL_Rect{0, 220, 320, 20}, vexilo::Color{0, 0, 0, 0}));
}

// Key entry and the run event need SDL's event queue.
class KeyEntryTest : public LaidOutTest {
 protected:
  static void SetUpTestSuite() { ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS), 0); }
  void TearDown() override {
    // Wait out any input pause a test started, so the next starts with input accepted.
    for (int i = 0; i < 300 && vexilo::event::Paused(); ++i) SDL_Delay(10);
    // Drops run events that a test did not take, which the next test would otherwise pick up as
    // its own.
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  }
  static vexilo::event::Event key(const std::string& name) {
    vexilo::event::Event ev;
    ev.Clear();
    ev.Type = vexilo::event::EVENT_KEYDOWN;
    ev.Data["Key"] = name;
    return ev;
  }
};

TEST_F(KeyEntryTest, TShowsTheLaunchingBoxAndIsNotPassedOn) {
  for (const char* s : {"a", "b", "c"}) script(std::string("Menu/10_A/") + s + ".sh");
  layOut();
  testing::internal::CaptureStdout();
  screen->KeyDown(key("T"));
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(out.find("DrawPageSelector"), std::string::npos) << "the page is not redrawn";
  // The box is centred on the canvas: a black frame around a 5-pixel white margin.
  auto [w, h] = screen->MsgBox->Size();
  // The frame starts 5 pixels outside the centred text box, and 25 is the height above the canvas.
  // With w = 100, x0 is 110 - 5 = 105 and the right edge is x0 + w + 9 = 214. All three samples
  // are taken 10 rows down, clear of the top frame, at the left edge, in the margin and at the
  // right edge.
  const int x0 = static_cast<int>((320 - w) / 2 - 5), y0 = static_cast<int>(25 + (195 - h) / 2 - 5);
  EXPECT_EQ(widgettest::PixelAt(back.get(), x0, y0 + 10), (vexilo::Color{0, 0, 0, 255}));
  EXPECT_EQ(widgettest::PixelAt(back.get(), x0 + 2, y0 + 10), (vexilo::Color{255, 255, 255, 255}));
  EXPECT_EQ(widgettest::PixelAt(back.get(), static_cast<int>(x0 + w + 9), y0 + 10),
            (vexilo::Color{0, 0, 0, 255}));
  EXPECT_EQ(screen->MsgBox->GetText(), "Launching....");
  // The selection is still the one the layout chose, so the key did not move it.
  EXPECT_EQ(page(0)->GetIconIndex(), 1);
}

TEST_F(KeyEntryTest, SpaceRedrawsAndStillReachesThePage) {
  for (const char* s : {"a", "b", "c"}) script(std::string("Menu/10_A/") + s + ".sh");
  layOut();
  testing::internal::CaptureStdout();
  screen->KeyDown(key("Space"));
  const std::string out = testing::internal::GetCapturedStdout();
  // The page prints this text when it is drawn, so it serves as the sign of a redraw; the test for
  // "T" relies on its absence.
  EXPECT_NE(out.find("DrawPageSelector"), std::string::npos);
}

TEST_F(KeyEntryTest, ChoosingAScriptPostsItsEscapedCommandBeforeThePause) {
  script("Menu/10_A/10_a b.sh");
  layOut();
  testing::internal::CaptureStdout();
  screen->KeyDown(key("K"));  // "Enter" on the handheld's keys
  const std::string out = testing::internal::GetCapturedStdout();
  // The click line has no line end; the run event is posted after the box is drawn.
  const size_t click = out.find("IconClick: Menu/10_A/10_a b.sh 0");
  ASSERT_NE(click, std::string::npos) << out;
  // The text searched for is 32 characters long, so this is the character right after it.
  EXPECT_NE(out[click + 32], '\n') << out;
  EXPECT_NE(out.find("Filtered :  false\n", click), std::string::npos) << out;
  SDL_Event ev;
  // SDL_PeepEvents neither waits nor pumps, so this succeeds only if the event was already queued
  // when KeyDown returned. It also takes the event off the queue.
  ASSERT_EQ(SDL_PeepEvents(&ev, 1, SDL_GETEVENT, SDL_USEREVENT, SDL_USEREVENT), 1);
  const vexilo::event::Event& got = vexilo::event::map_events(&ev);
  EXPECT_EQ(got.Data.at("Msg"), "Menu/10_A/10_a\\ b.sh");
  // Input is paused for about a second after the launch.
  SDL_Delay(100);
  EXPECT_TRUE(vexilo::event::Paused());
}

TEST_F(KeyEntryTest, RunEXETrimsOuterSpacesThenEscapes) {
  script("Menu/10_A/a.sh");
  layOut();
  testing::internal::CaptureStdout();
  // The outer spaces must go before the escaping, or they would come out as escaped spaces in the
  // command. No such file exists in the tree, and the event is posted all the same.
  screen->RunEXE("  Menu/a b.sh ");
  testing::internal::GetCapturedStdout();
  SDL_Event ev;
  ASSERT_EQ(SDL_PeepEvents(&ev, 1, SDL_GETEVENT, SDL_USEREVENT, SDL_USEREVENT), 1);
  EXPECT_EQ(vexilo::event::map_events(&ev).Data.at("Msg"), "Menu/a\\ b.sh");
}

TEST_F(KeyEntryTest, EnteringTwoSubMenusAndGoingBackTwice) {
  // Each level holds a single entry, so the chosen icon is at index 0 and "Enter" needs no moves
  // before it.
  script("Menu/10_A/10_d/10_e/x.sh");
  layOut();
  PageInterface* home = page(0);
  PageInterface* d = icon(home, 0)->GetLinkPage();
  PageInterface* e = icon(d, 0)->GetLinkPage();
  testing::internal::CaptureStdout();
  screen->KeyDown(key("K"));
  screen->KeyDown(key("K"));
  EXPECT_EQ(screen->CurrentPage, e);
  // Each step down pushes one page, so two steps leave two entries for the two ways back below, by
  // "J" and by "Escape".
  ASSERT_EQ(screen->MyPageStack->Length(), 2);
  screen->KeyDown(key("J"));  // "A" is "Back" on sub-menu pages
  EXPECT_EQ(screen->CurrentPage, d);
  screen->KeyDown(key("Escape"));  // "Menu"
  EXPECT_EQ(screen->CurrentPage, home);
  EXPECT_EQ(screen->MyPageStack->Length(), 0);
  // The stack is empty by now, so a third step back has nowhere to go: the home page stays current
  // and the press only reports the top level.
  screen->KeyDown(key("Escape"));
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(screen->CurrentPage, home);
  EXPECT_NE(out.find("OnTopLevel 0\n"), std::string::npos);
}

}  // namespace
}  // namespace sysres::UI
