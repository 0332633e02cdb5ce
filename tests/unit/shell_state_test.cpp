// Where the shell was: the state file's text and its atomic writing, where the screen is, and
// bringing a freshly laid-out screen back there, compared with the keys that went there.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "shell/state.h"
#include "shell/state_paths.h"
#include "shell_support.h"
#include "sysres/UI/keys_def.h"
#include "sysres/UI/label.h"
#include "sysres/UI/lookup.h"
#include "sysres/UI/main_screen.h"
#include "sysres/UI/page.h"
#include "sysres/UI/skin_manager.h"
#include "vexilo/event/event.h"
#include "widget_support.h"

namespace shell {
namespace {

namespace fs = std::filesystem;
namespace UI = sysres::UI;
using shelltest::WriteFile;

TEST(ShellStateText, NamesOfAnyBytesComeBack) {
  const SavedPath path{{"10_Home", 4},
                       {"a\\b \\n", 0},
                       {"line\nfeed\ttab", 7},
                       {std::string("\x01\x7f", 2), 1},
                       {"ünï cödé", 123456789}};
  const std::string text = StateText(path);
  EXPECT_EQ(text.find('\t'), std::string::npos);
  SavedPath back;
  std::string problem;
  ASSERT_TRUE(ParseState(text, back, problem)) << problem << "\n" << text;
  EXPECT_EQ(back, path);
  ASSERT_TRUE(ParseState(StateText({}), back, problem)) << problem;
  EXPECT_TRUE(back.empty());
}

TEST(ShellStateText, DamagedTextsAreRefused) {
  const std::string h = "pocketron-shell state 1\n";
  const std::vector<std::string> damaged{
      "",
      "garbage\n",
      "pocketron-shell state 1",  // no line end
      "pocketron-shell state 2\n1 a\n",
      h + "1 a",  // cut short
      h + "-1 a\n",
      h + "+1 a\n",
      h + "1\n",
      h + "1 \n",
      h + " a\n",
      h + "1234567890 a\n",
      h + "1 a/b\n",
      h + "1 ..\n",
      h + "1 .\n",
      h + "1 a\\q\n",
      h + "1 a\\\n",
      h + "1 a\\x4\n",
      h + "1 a\\x41\n",  // a printable byte is never escaped
      h + "1 a\\xZZ\n",
      h + "1 a\tb\n",
      h + "1 a\n\n",
  };
  for (const std::string& text : damaged) {
    SavedPath path{{"left", 1}};
    std::string problem;
    EXPECT_FALSE(ParseState(text, path, problem)) << "accepted: " << text;
    EXPECT_FALSE(problem.empty()) << text;
    EXPECT_TRUE(path.empty()) << text;
  }
}

TEST(ShellStateFile, WrittenBesideAndRenamedOver) {
  shelltest::ScratchDir dir;
  const std::string file = "state/pocketron/state";
  std::string problem;
  SavedPath path;
  EXPECT_TRUE(LoadState(file, problem).empty()) << "a first start";
  EXPECT_EQ(problem, "") << "a missing file says nothing";

  ASSERT_TRUE(SaveState(file, {{"10_Home", 3}}, problem)) << problem;
  // A second name for the first file: written in place, it would change too.
  fs::create_hard_link(file, "old");
  ASSERT_TRUE(SaveState(file, {{"10_Home", 2}, {"50_Sub", 0}}, problem)) << problem;
  EXPECT_EQ(LoadState("old", problem), (SavedPath{{"10_Home", 3}})) << problem;
  EXPECT_EQ(LoadState(file, problem), (SavedPath{{"10_Home", 2}, {"50_Sub", 0}})) << problem;
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator("state/pocketron")) {
    names.push_back(e.path().filename().string());
  }
  EXPECT_EQ(names, std::vector<std::string>{"state"}) << "no temporary file is left";

  WriteFile("bad", "pocketron-shell state 1\nx\n");
  EXPECT_TRUE(LoadState("bad", problem).empty());
  EXPECT_EQ(problem, "bad: line 2: not \"<icon number> <folder>\"");
  fs::create_directory("folder");
  problem.clear();
  EXPECT_TRUE(LoadState("folder", problem).empty());
  EXPECT_NE(problem.find("not a regular file"), std::string::npos) << problem;

  WriteFile("plain", "");
  problem.clear();
  EXPECT_FALSE(SaveState("plain/state", {{"a", 0}}, problem));
  EXPECT_NE(problem.find("plain"), std::string::npos) << problem;
  EXPECT_FALSE(SaveState("", {{"a", 0}}, problem));
}

TEST(ShellStateFile, StaleTemporariesAreRemovedAndNothingElse) {
  shelltest::ScratchDir dir;
  fs::create_directories("s");
  // What saves stopped halfway left, and names that only look alike.
  const std::vector<std::string> stale{"state.Ab12Cd", "state.000000", "state.zzzzzz"};
  const std::vector<std::string> kept{"state",        "state.Ab12C",   "state.Ab12Cde",
                                      "state.ab-12c", "states.Ab12Cd", "other.Ab12Cd"};
  for (const std::string& n : stale) WriteFile("s/" + n, "half");
  for (const std::string& n : kept) WriteFile("s/" + n, "kept");
  fs::create_directory("s/state.folder");  // six letters, but a folder
  EXPECT_EQ(RemoveStaleTemporaries("s/state"), 3);
  for (const std::string& n : stale) EXPECT_FALSE(fs::exists("s/" + n)) << n;
  for (const std::string& n : kept) EXPECT_TRUE(fs::exists("s/" + n)) << n;
  EXPECT_TRUE(fs::exists("s/state.folder"));
  EXPECT_EQ(RemoveStaleTemporaries("missing/state"), 0);
  EXPECT_EQ(RemoveStaleTemporaries(""), 0);
}

TEST(ShellLogName, EveryEntryGetsANameOfItsOwnThatFits) {
  struct Case {
    std::string entry, name;
  };
  const std::vector<Case> cases{
      {"", "command.log"},
      {"10_Home/20_Snake.sh", "10_Home%2F20_Snake.sh.log"},
      {"30_Games/20_Snake.sh", "30_Games%2F20_Snake.sh.log"},
      // A folder named like an escaped path, and a percent sign, stay apart.
      {"a%2Fb.sh", "a%252Fb.sh.log"},
      {"a/b.sh", "a%2Fb.sh.log"},
      {std::string(251, 'x'), std::string(251, 'x') + ".log"},
  };
  for (const Case& c : cases) EXPECT_EQ(LogName(c.entry), c.name) << c.entry;

  // Too long for a file name: cut at a whole character, told apart by a hash.
  const std::string longName =
      "10_Home/" + std::string(189, 'g') + "\xc3\xa9" + std::string(300, 'z');
  const std::string other = longName + "2";
  const std::string a = LogName(longName), b = LogName(other);
  EXPECT_LE(a.size(), 255u);
  EXPECT_NE(a, b);
  EXPECT_EQ(a.substr(0, 10), "10_Home%2F");
  EXPECT_EQ(a.substr(a.size() - 4), ".log");
  // The cut fell inside the two bytes of the accented letter: neither byte is kept.
  EXPECT_EQ(a.find('\xc3'), std::string::npos) << a;
  EXPECT_EQ(a.size(), 199u + 1 + 16 + 4) << a;
  EXPECT_EQ(a[199], '~') << a;
  // A real file of that name can be made.
  shelltest::ScratchDir dir;
  WriteFile(a, "x");
  EXPECT_TRUE(fs::exists(a));
}

vexilo::event::Event key(const std::string& logical) {
  vexilo::event::Event e;
  e.Type = vexilo::event::EVENT_KEYDOWN;
  e.Data = {{"Repeat", ""}, {"Key", UI::Lookup(UI::CurKeys, logical)}, {"Mod", ""}, {"Msg", ""}};
  return e;
}

// A menu of real folders, scripts and pictures, read and laid out as the shell does, on as many
// screens as a test needs.
class ShellPlace : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directory_symlink(fs::path(REPO_ROOT) / "skin", "skin");
    for (const char* s : {"10_a", "20_b", "30_c", "40_d"}) script("Menu/10_Home/" + std::string(s));
    for (const char* s : {"10_x", "20_y", "30_z"}) script("Menu/10_Home/50_Sub/" + std::string(s));
    for (const char* s : {"1", "2", "3", "4"})
      script("Menu/10_Home/50_Sub/40_Deep/" + std::string(s));
    // Pages of two, three and four icons.
    for (int n = 2; n <= 4; ++n) {
      for (int i = 0; i < n; ++i) {
        script("Menu/10_Home/" + std::to_string(40 + 10 * n) + "_W" + std::to_string(n) + "/" +
               std::to_string(i));
      }
    }
  }
  static void script(const std::string& path) { WriteFile(path + ".sh", "#!/bin/sh\n"); }

  struct Screen {
    std::unique_ptr<UI::MainScreen> screen = UI::NewMainScreen();
    vexilo::SurfacePtr back = vexilo::surface::Surface(320, 240);
    Screen() {
      screen->CanvasHWND = vexilo::surface::Surface(screen->Width, screen->Height);
      screen->SkinManager = UI::NewSkinManager();
      screen->SkinManager->Init();
      screen->MsgBox = UI::NewMessageBox();
      screen->MsgBox->Parent = screen.get();
      screen->MsgBox->Init(" ", screen->MsgBoxFont, nullptr);
      screen->HWND = back.get();
      // As the shell shows it: the canvas replaces what was shown before.
      SDL_SetSurfaceBlendMode(screen->CanvasHWND.get(), SDL_BLENDMODE_NONE);
      testing::internal::CaptureStdout();
      screen->ReadTheDirIntoPages("Menu", 0, nullptr);
      screen->FartherPages();
      testing::internal::GetCapturedStdout();
    }
    void Keys(const std::vector<std::string>& keys) {
      testing::internal::CaptureStdout();
      for (const std::string& k : keys) screen->KeyDown(key(k));
      testing::internal::GetCapturedStdout();
    }
    UI::Page& Current() { return *dynamic_cast<UI::Page*>(screen->CurrentPage); }
    // What the screen shows now.
    std::string Shown() {
      testing::internal::CaptureStdout();
      screen->Draw();
      screen->SwapAndShow();
      testing::internal::GetCapturedStdout();
      return std::string(static_cast<const char*>(back->pixels),
                         static_cast<size_t>(back->pitch) * back->h);
    }
  };

  // The navigation state of the page shown.
  static std::string stateOf(UI::Page& p) {
    std::string s = "icon " + std::to_string(p.IconIndex) + " prev " +
                    std::to_string(p.PrevIconIndex) + " ps " + std::to_string(p.PsIndex) + " x " +
                    std::to_string(p.PosX) + " |";
    for (const auto& i : p.Icons) {
      s += " " + std::to_string(i->Coord().first) + "," + std::to_string(i->Coord().second);
    }
    return s;
  }

  shelltest::ScratchDir dir;
};

TEST_F(ShellPlace, ChoosingLeavesAPageAsTheKeysWould) {
  // The home page (eight icons), then pages of four, two, three and four icons.
  const std::vector<std::string> r3{"Right", "Right", "Right"};
  auto then = [](std::vector<std::string> keys, const std::vector<std::string>& more) {
    keys.insert(keys.end(), more.begin(), more.end());
    return keys;
  };
  for (const std::vector<std::string>& way :
       {std::vector<std::string>{}, then(r3, {"Enter"}), then(r3, {"Right", "Enter"}),
        then(r3, {"Right", "Right", "Enter"}), then(r3, {"Right", "Right", "Right", "Enter"})}) {
    for (int64_t chosen = 0; chosen < 8; ++chosen) {
      Screen keys, chose;
      keys.Keys(way);
      chose.Keys(way);
      const int64_t n = keys.Current().IconNumbers;
      if (chosen >= n) continue;
      if (chosen == 0) {
        keys.Keys({"Left"});
      } else {
        for (int64_t i = 1; i < chosen; ++i) keys.Keys({"Right"});
      }
      Choose(chose.Current(), chosen);
      const std::string what = "icon " + std::to_string(chosen) + " of " + std::to_string(n);
      EXPECT_EQ(stateOf(chose.Current()), stateOf(keys.Current())) << what;
      EXPECT_TRUE(chose.Shown() == keys.Shown()) << what << ": the pictures differ";
    }
  }
}

TEST_F(ShellPlace, GoingBackShowsWhatTheKeysLeft) {
  Screen keys;
  keys.Keys({"Right", "Right", "Right", "Enter", "Right", "Right", "Enter", "Right"});
  const SavedPath where = Where(*keys.screen);
  EXPECT_EQ(where, (SavedPath{{"10_Home", 4}, {"50_Sub", 3}, {"40_Deep", 2}}));

  Screen back;
  GoTo(*back.screen, where);
  EXPECT_EQ(Where(*back.screen), where);
  EXPECT_EQ(back.screen->MyPageStack->Length(), 2);
  EXPECT_TRUE(back.Shown() == keys.Shown()) << "the pictures differ";
  // The pages above come back as they were left, and the keys go on from there.
  for (const std::vector<std::string>& more : {std::vector<std::string>{"A"},
                                               {"Left"},
                                               {"A"},
                                               {"Left", "Left"},
                                               {"Menu"},
                                               {"Right", "Right", "Enter"}}) {
    keys.Keys(more);
    back.Keys(more);
    EXPECT_EQ(Where(*back.screen), Where(*keys.screen));
    EXPECT_TRUE(back.Shown() == keys.Shown()) << "after " << more[0];
  }
}

TEST_F(ShellPlace, WhatIsGoneFallsBackToWhatIsThere) {
  struct Case {
    SavedPath saved, shown;
  };
  const std::vector<Case> cases{
      {{}, {{"10_Home", 1}}},
      {{{"10_Home", 0}}, {{"10_Home", 0}}},
      {{{"10_Home", 99}}, {{"10_Home", 7}}},  // past the end: the last icon
      {{{"20_Renamed", 3}}, {{"10_Home", 1}}},
      {{{"10_Home", 4}, {"55_Gone", 2}}, {{"10_Home", 1}}},
      {{{"10_Home", 4}, {"10_a.sh", 0}}, {{"10_Home", 1}}},  // not a folder
      {{{"10_Home", 4}, {"50_Sub", 3}, {"40_Gone", 2}}, {{"10_Home", 4}, {"50_Sub", 1}}},
      {{{"10_Home", 4}, {"50_Sub", 99}}, {{"10_Home", 4}, {"50_Sub", 3}}},
      // The icon leading down is found by its folder, whatever number was kept for it.
      {{{"10_Home", 0}, {"50_Sub", 2}}, {{"10_Home", 4}, {"50_Sub", 2}}},
  };
  for (const Case& c : cases) {
    Screen s;
    GoTo(*s.screen, c.saved);
    EXPECT_EQ(Where(*s.screen), c.shown) << StateText(c.saved);
    EXPECT_EQ(s.screen->MyPageStack->Length(), static_cast<int64_t>(c.shown.size()) - 1);
  }
}

}  // namespace
}  // namespace shell
