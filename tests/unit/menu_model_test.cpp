// The menu model: one folder of the menu read into plain entries, with the kinds, names,
// pictures and commands the pages are built from, on real folders and files.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "shell_support.h"
#include "support/problem_sink.h"
#include "sysres/UI/main_screen.h"
#include "sysres/UI/menu_model.h"
#include "sysres/UI/page.h"
#include "widget_support.h"

namespace sysres::UI {
namespace {

namespace fs = std::filesystem;
using shelltest::WriteFile;
using shelltest::WritePng;

// Builds a small menu with one entry of each kind and reads it through MenuReader alone, without a
// screen. The number prefixes fix the order, so the tests can address the entries by index, 0 for
// Snake to 4 for Odd.
class MenuModelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directory_symlink(fs::path(REPO_ROOT) / "skin", "skin");
    WriteFile("Menu/10_Home/20_Snake.sh", "#!/bin/sh\n");
    // Named after the script's display name, without the "20_" prefix, because that is the name a
    // picture is looked up by.
    WritePng("Menu/10_Home/Snake.png", 4, 4);
    WriteFile("Menu/10_Home/30_Tools/Calc.sh", "#!/bin/sh\n");
    WriteFile("Menu/10_Home/40_GBA/list.cfg", "[list]\n");
    WriteFile("Menu/10_Home/50_Wifi/wifi.plugin.config", "");
    WriteFile("Menu/10_Home/60_Odd/list.cfg/inside", "");  // a folder named list.cfg
    WriteFile("Menu/10_Home/notes.txt", "");
  }

  // The home folder's entries as the reader gives them, one level deep.
  std::vector<MenuEntry> readHome(MenuReadOptions options) {
    MenuFolder folder;
    folder.Path = "Menu/10_Home";
    folder.Depth = 1;
    std::vector<std::string> seen;
    // The options came by value, so setting the sink here leaves the caller's copy alone.
    options.Problems = &pocketron::test::LauncherProblems();
    MenuReader reader(options);
    reader.Read(folder, [&](MenuEntry& e) { seen.push_back(e.Name); });
    EXPECT_TRUE(folder.Read);
    // Files that make no entry are reported by name. Snake.png is among them although the Snake
    // entry uses it as its picture.
    EXPECT_EQ(folder.Skipped, std::vector<std::string>({"Snake.png", "notes.txt"}));
    std::vector<std::string> names;
    for (const MenuEntry& e : folder.Entries) names.push_back(e.Name);
    EXPECT_EQ(seen, names) << "each entry is handed on as it is added";
    // A member of a local variable isn't moved on return by itself, hence the explicit move.
    return std::move(folder.Entries);
  }

  shelltest::ScratchDir dir;
};

TEST_F(MenuModelTest, EachKindOfEntryWithItsNamesPictureAndCommand) {
  struct Case {
    bool listFolders;
    MenuEntryKind gba;
  };
  // Only the GBA folder, which holds a list.cfg file, changes its kind between the two passes; the
  // other four entries must come out the same.
  for (const Case& c :
       {Case{false, MenuEntryKind::Folder}, Case{true, MenuEntryKind::ListFolder}}) {
    SCOPED_TRACE(c.listFolders ? "list folders known" : "list folders unknown");
    MenuReadOptions options;
    options.ListFolders = c.listFolders;
    const std::vector<MenuEntry> e = readHome(options);
    // Seven items lie in the folder and two of them are skipped.
    ASSERT_EQ(e.size(), 5u);
    EXPECT_EQ(e[0].Kind, MenuEntryKind::Script);
    EXPECT_EQ(e[0].Shown, "Snake.sh");
    // Three names come from one file: Runs keeps the full path, Shown drops the "20_" prefix, and
    // Caption drops the ".sh" as well.
    EXPECT_EQ(e[0].Caption, "Snake");
    EXPECT_EQ(e[0].Runs, "Menu/10_Home/20_Snake.sh");
    EXPECT_EQ(e[0].Picture, "Menu/10_Home/Snake.png");
    EXPECT_EQ(e[0].Contents, nullptr);
    EXPECT_EQ(e[1].Kind, MenuEntryKind::Folder);
    EXPECT_EQ(e[1].Caption, "Tools");
    EXPECT_EQ(e[1].Picture, "");
    // With no picture found, Picture stays empty and the path that was tried is kept here.
    EXPECT_EQ(e[1].PictureLookedUp, "Menu/10_Home/Tools.png");
    ASSERT_NE(e[1].Contents, nullptr);
    EXPECT_EQ(e[1].Contents->Path, "Menu/10_Home/30_Tools");
    EXPECT_EQ(e[1].Contents->Depth, 2);
    EXPECT_FALSE(e[1].Contents->Read) << "a sub-folder waits until its page is read";
    EXPECT_EQ(e[2].Kind, c.gba);
    ASSERT_NE(e[2].Contents, nullptr);
    EXPECT_EQ(e[3].Kind, MenuEntryKind::Function);
    // A function entry carries its folder's bare name, prefix included, instead of a path, and has
    // no contents to descend into.
    EXPECT_EQ(e[3].Runs, "50_Wifi");
    EXPECT_EQ(e[3].Contents, nullptr);
    EXPECT_EQ(e[4].Kind, MenuEntryKind::Folder) << "a folder named list.cfg makes no list";
  }
}

TEST_F(MenuModelTest, TheMainScreenBuildsItsPagesFromTheModel) {
  auto screen = NewMainScreen();
  screen->Problems = &pocketron::test::LauncherProblems();
  screen->ReadOptions.ListFolders = true;
  // Reading writes the looked-for path of each missing folder picture to standard output; the
  // capture keeps that out of the test log.
  testing::internal::CaptureStdout();
  screen->ReadTheDirIntoPages("Menu", 0, nullptr);
  testing::internal::GetCapturedStdout();
  ASSERT_EQ(screen->Menu.Entries.size(), 1u);
  const MenuFolder& home = *screen->Menu.Entries[0].Contents;
  EXPECT_TRUE(home.Read);
  ASSERT_EQ(home.Entries.size(), 5u);
  // Unlike the reader on its own, which leaves Tools unread, building the pages goes down into
  // each sub-folder.
  EXPECT_TRUE(home.Entries[1].Contents->Read) << "read with its page, as the icon was added";
  const PageInterface& page = *screen->Pages.at(0);
  // Icons and entries must pair up one to one, or the shared index below would compare the wrong
  // ones.
  ASSERT_EQ(page.GetIcons().size(), home.Entries.size());
  for (size_t i = 0; i < home.Entries.size(); ++i) {
    EXPECT_EQ(page.GetIcons()[i]->GetLabelText(), home.Entries[i].Caption) << i;
  }
}

}  // namespace
}  // namespace sysres::UI
