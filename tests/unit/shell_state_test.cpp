// Where the shell was: the state file's text and its atomic writing, where the screen is, and
// bringing a freshly laid-out screen back there, compared with the keys that went there.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "shell/kept_lists.h"
#include "shell/state.h"
#include "shell/state_paths.h"
#include "shell_support.h"
#include "support/problem_sink.h"
#include "sysres/UI/entry_marks.h"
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

// Each text is built by StateText and read back by ParseState, so the two are checked as a pair.
// The names hold what a line-based format could trip over: a backslash followed by n, a real line
// feed and tab, control bytes, and bytes above 0x7f.
TEST(ShellStateText, NamesOfAnyBytesComeBack) {
  const SavedPath path{{"10_Home", 4},
                       {"a\\b \\n", 0},
                       {"line\nfeed\ttab", 7},
                       {std::string("\x01\x7f", 2), 1},
                       {"ünï cödé", 123456789}};
  const std::string text = StateText(path);
  // A tab in a name has to come out escaped. A raw line feed can't be searched for in the same
  // way, because line feeds also end the lines; the parse below would trip over one.
  EXPECT_EQ(text.find('\t'), std::string::npos);
  SavedPath back;
  std::string problem;
  ASSERT_TRUE(ParseState(text, back, problem)) << problem << "\n" << text;
  EXPECT_EQ(back, path);
  // An empty path is a valid state. Since back still holds the five folders of the first parse,
  // this also shows that parsing replaces the old contents instead of adding to them.
  ASSERT_TRUE(ParseState(StateText({}), back, problem)) << problem;
  EXPECT_TRUE(back.empty());
}

// ParseState accepts only what StateText would write: the exact first line, then a plain decimal
// number, one space, an escaped folder name and a line end. Nine digits pass in the test above and
// ten are refused here, although 1234567890 would still fit 32 bits.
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
    // The path starts with an entry in it, so the emptiness check below proves that a refused text
    // clears the result and leaves nothing half read for the caller to use.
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

  // Nothing has made state/pocketron yet, so this first save must create the missing parent
  // folders as well as the file.
  ASSERT_TRUE(SaveState(file, {{"10_Home", 3}}, problem)) << problem;
  // A second name for the first file: written in place, it would change too.
  fs::create_hard_link(file, "old");
  ASSERT_TRUE(SaveState(file, {{"10_Home", 2}, {"50_Sub", 0}}, problem)) << problem;
  // The hard link keeps the first file's contents reachable. A rename gives the name "state" to a
  // new file, so "old" still reads icon 3 while the state file reads icon 2 and a second folder.
  EXPECT_EQ(LoadState("old", problem), (SavedPath{{"10_Home", 3}})) << problem;
  EXPECT_EQ(LoadState(file, problem), (SavedPath{{"10_Home", 2}, {"50_Sub", 0}})) << problem;
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator("state/pocketron")) {
    names.push_back(e.path().filename().string());
  }
  // The listing covers the state file's own folder, where a leftover temporary would lie. The link
  // "old" was made outside it and so doesn't count.
  EXPECT_EQ(names, std::vector<std::string>{"state"}) << "no temporary file is left";

  WriteFile("bad", "pocketron-shell state 1\nx\n");
  EXPECT_TRUE(LoadState("bad", problem).empty());
  EXPECT_EQ(problem, "bad: line 2: not \"<icon number> <folder>\"");
  // A folder in the file's place is not treated like a missing file: the path still loads as
  // empty, but a problem is reported.
  fs::create_directory("folder");
  problem.clear();
  EXPECT_TRUE(LoadState("folder", problem).empty());
  EXPECT_NE(problem.find("not a regular file"), std::string::npos) << problem;

  // An ordinary file stands where the parent folder should be, so the folder can't be created and
  // the save must fail, with the offending path in the problem.
  WriteFile("plain", "");
  problem.clear();
  EXPECT_FALSE(SaveState("plain/state", {{"a", 0}}, problem));
  EXPECT_NE(problem.find("plain"), std::string::npos) << problem;
  EXPECT_FALSE(SaveState("", {{"a", 0}}, problem));
}

// A temporary is recognised by the state file's full name, a dot and exactly six letters or
// digits, and it must not be a folder. The kept names each break one part of that: five or seven
// characters, a dash among the six, or another name before the dot.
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
  // The result is the number of files removed. A missing folder or an empty path, tried at the
  // end, gives 0 and is no failure.
  EXPECT_EQ(RemoveStaleTemporaries("s/state"), 3);
  for (const std::string& n : stale) EXPECT_FALSE(fs::exists("s/" + n)) << n;
  for (const std::string& n : kept) EXPECT_TRUE(fs::exists("s/" + n)) << n;
  EXPECT_TRUE(fs::exists("s/state.folder"));
  EXPECT_EQ(RemoveStaleTemporaries("missing/state"), 0);
  EXPECT_EQ(RemoveStaleTemporaries(""), 0);
}

// LogName turns an entry's path into a single file name. A slash becomes %2F and a percent sign
// %25, so a/b.sh and a folder really named a%2Fb.sh get different logs. Without the second escape
// both would write to a%2Fb.sh.log.
TEST(ShellLogName, EveryEntryGetsANameOfItsOwnThatFits) {
  struct Case {
    std::string entry, name;
  };
  // The last case is the longest name kept whole: 251 bytes and the 4 of ".log" make exactly 255,
  // the usual limit for a file name on Linux.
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
  // The two names differ only in their last byte, far beyond the cut, so nothing but the hash can
  // keep their logs apart.
  const std::string other = longName + "2";
  const std::string a = LogName(longName), b = LogName(other);
  EXPECT_LE(a.size(), 255u);
  EXPECT_NE(a, b);
  EXPECT_EQ(a.substr(0, 10), "10_Home%2F");
  EXPECT_EQ(a.substr(a.size() - 4), ".log");
  // The cut fell inside the two bytes of the accented letter: neither byte is kept.
  EXPECT_EQ(a.find('\xc3'), std::string::npos) << a;
  // The slash grows to three bytes, so "10_Home%2F" takes 10 and the 189 letters bring it to 199.
  // The accented letter would fill bytes 199 and 200, so the text stops before it. A tilde, 16
  // characters of hash and ".log" follow, 220 bytes in all.
  EXPECT_EQ(a.size(), 199u + 1 + 16 + 4) << a;
  EXPECT_EQ(a[199], '~') << a;
  // A real file of that name can be made.
  shelltest::ScratchDir dir;
  WriteFile(a, "x");
  EXPECT_TRUE(fs::exists(a));
}

// Entries whose names hold every byte a card's file system lets through, and two entries
// that show the same name.
const std::vector<std::string>& hostileEntries() {
  // Built on the first call and shared by reference afterwards. Keep the order when adding names:
  // a test below picks the entry with the line feed by its index, 3.
  static const std::vector<std::string> entries = [] {
    std::vector<std::string> e{
        "10_Home/20_Snake.sh",
        "10_Home/50_Sub/20_Snake.sh",  // the same display name on another page
        "/media/card/GBA/it's \"quoted\".gba",
        "/media/card/GBA/line\nfeed.gba",
        "/media/card/GBA/tab\there.gba",
        "/media/card/GBA/back\\slash\\n.gba",
        "/media/card/GBA/bad \xff\xfe utf-8 \xc3.gba",
        std::string("10_Home/\x01\x1f\x7f.sh", 14),
        "/media/card/GBA/" + std::string(255, 'n'),
        "10_Home/ spaces at both ends ",
    };
    return e;
  }();
  return entries;
}

TEST(ShellEntryLists, HostileNamesComeBackExactly) {
  for (EntryList list : {EntryList::Favourites, EntryList::Recent}) {
    // The first line names the kind of list, so the same entries give a different text for each
    // kind and have to be parsed as the kind they were written for.
    const std::string text = EntryListText(list, hostileEntries());
    // One line a entry, whatever the names hold.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1 + hostileEntries().size());
    EXPECT_EQ(text.find('\t'), std::string::npos);
    std::vector<std::string> back;
    std::string problem;
    ASSERT_TRUE(ParseEntryList(list, text, back, problem)) << problem << "\n" << text;
    EXPECT_EQ(back, hostileEntries());
  }
  // And through the files themselves.
  shelltest::ScratchDir dir;
  std::string problem;
  ASSERT_TRUE(SaveEntryList("s/favourites", EntryList::Favourites, hostileEntries(), problem))
      << problem;
  EXPECT_EQ(LoadEntryList("s/favourites", EntryList::Favourites, problem), hostileEntries());
  EXPECT_EQ(problem, "");
  // The running list takes a single entry, so it gets one hostile name instead of the whole set.
  ASSERT_TRUE(SaveEntryList("s/running", EntryList::Running, {hostileEntries()[3]}, problem));
  EXPECT_EQ(LoadEntryList("s/running", EntryList::Running, problem),
            std::vector<std::string>{hostileEntries()[3]});
  EXPECT_EQ(LoadEntryList("s/recent", EntryList::Recent, problem), std::vector<std::string>{})
      << "a missing list is an empty one";
  EXPECT_EQ(problem, "");
}

// The expected problems are compared in full, so a change of wording in the parser shows up here.
// Relative and absolute paths are both accepted, but empty, "." and ".." parts, a trailing slash,
// raw control bytes and unknown escapes are not.
TEST(ShellEntryLists, DamagedListsAreRefused) {
  const std::string f = "pocketron-shell favourites 1\n";
  struct Case {
    EntryList list;
    std::string text;
    std::string problem;
  };
  const std::vector<Case> cases{
      {EntryList::Favourites, "", "no \"pocketron-shell favourites 1\" line at its start"},
      {EntryList::Favourites, "pocketron-shell recent 1\n10_Home/a.sh\n",
       "no \"pocketron-shell favourites 1\" line at its start"},
      {EntryList::Recent, f, "no \"pocketron-shell recent 1\" line at its start"},
      {EntryList::Favourites, f + "10_Home/a.sh", "line 2: no line end (a file cut short?)"},
      {EntryList::Favourites, f + "a.sh\n\n", "line 3: not the path of a game or a menu entry"},
      {EntryList::Favourites, f + "../a.sh\n", "line 2: not the path of a game or a menu entry"},
      {EntryList::Favourites, f + "10_Home/./a.sh\n",
       "line 2: not the path of a game or a menu entry"},
      {EntryList::Favourites, f + "10_Home//a.sh\n",
       "line 2: not the path of a game or a menu entry"},
      {EntryList::Favourites, f + "/games/\n", "line 2: not the path of a game or a menu entry"},
      {EntryList::Favourites, f + "a\tb\n", "line 2: not the path of a game or a menu entry"},
      {EntryList::Favourites, f + "a\\q\n", "line 2: not the path of a game or a menu entry"},
      {EntryList::Favourites, f + "a.sh\nb.sh\na.sh\n", "line 4: a second line for a.sh"},
      {EntryList::Running, "pocketron-shell running 1\na.sh\nb.sh\n",
       "line 3: a second entry running"},
  };
  for (const Case& c : cases) {
    // Filled beforehand so that the emptiness check below shows a refused list being cleared,
    // including one whose first lines were good.
    std::vector<std::string> entries{"left over"};
    std::string problem;
    EXPECT_FALSE(ParseEntryList(c.list, c.text, entries, problem)) << "accepted: " << c.text;
    EXPECT_EQ(problem, c.problem) << c.text;
    EXPECT_TRUE(entries.empty()) << c.text;
  }
  shelltest::ScratchDir dir;
  WriteFile("recent", "pocketron-shell recent 1\n/a\n/a\n");
  std::string problem;
  EXPECT_TRUE(LoadEntryList("recent", EntryList::Recent, problem).empty());
  EXPECT_EQ(problem, "recent: line 3: a second line for /a");
}

TEST(ShellStateFile, EveryListIsWrittenWholeAndRemovedWithItsFolderSynced) {
  shelltest::ScratchDir dir;
  std::string problem;
  ASSERT_TRUE(WriteStateFile("s/recent", "old\n", problem)) << problem;
  // The same hard link trick as for the state file: the link must go on reading "old" after the
  // second write, which it would not if the file had been overwritten in place.
  fs::create_hard_link("s/recent", "old");
  ASSERT_TRUE(WriteStateFile("s/recent", "new\n", problem)) << problem;
  EXPECT_EQ(shelltest::ReadFile("old"), "old\n") << "written in place";
  EXPECT_EQ(shelltest::ReadFile("s/recent"), "new\n");
  ASSERT_TRUE(RemoveStateFile("s/recent", problem)) << problem;
  EXPECT_FALSE(fs::exists("s/recent"));
  // Removing a file that isn't there counts as success, so a caller need not check for it first.
  EXPECT_TRUE(RemoveStateFile("s/recent", problem)) << "already gone: " << problem;
  EXPECT_TRUE(fs::is_empty("s")) << "no temporary file is left";
  // A folder that cannot be written in: the old file stays as it was.
  ASSERT_TRUE(WriteStateFile("ro/favourites", "kept\n", problem)) << problem;
  // Without write permission on the folder no temporary can be made in it, so the write has to
  // fail before the old file is touched. The file's own permissions play no part in this.
  fs::permissions("ro", fs::perms::owner_read | fs::perms::owner_exec);
  if (::access("ro", W_OK) != 0) {  // root may write anywhere
    EXPECT_FALSE(WriteStateFile("ro/favourites", "lost\n", problem));
    EXPECT_NE(problem.find("ro/favourites"), std::string::npos) << problem;
    EXPECT_EQ(shelltest::ReadFile("ro/favourites"), "kept\n");
  }
  // Without write permission given back, an ordinary user could not delete the file in this folder
  // afterwards.
  fs::permissions("ro", fs::perms::owner_all);
}

// Makes a key press for MainScreen::KeyDown. The logical name, such as "Right" or "A", is looked
// up in the current key table, so the tests don't depend on which physical key it is mapped to.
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
  // Builds the menu the expected numbers below rest on. 10_Home gets eight icons: four scripts at
  // 0 to 3, 50_Sub at 4, then 60_W2, 70_W3 and 80_W4 at 5 to 7. 50_Sub has three scripts and
  // 40_Deep at 3. Adding or renaming an entry shifts these numbers.
  void SetUp() override {
    fs::create_directory_symlink(fs::path(REPO_ROOT) / "skin", "skin");
    for (const char* s : {"10_a", "20_b", "30_c", "40_d"}) script("Menu/10_Home/" + std::string(s));
    for (const char* s : {"10_x", "20_y", "30_z"}) script("Menu/10_Home/50_Sub/" + std::string(s));
    for (const char* s : {"1", "2", "3", "4"})
      script("Menu/10_Home/50_Sub/40_Deep/" + std::string(s));
    // Pages of two, three and four icons.
    for (int n = 2; n <= 4; ++n) {
      for (int i = 0; i < n; ++i) {
        // The folder's number is 40 + 10 * n, so n = 2 gives 60_W2 and n = 4 gives 80_W4, all
        // sorting after 50_Sub.
        script("Menu/10_Home/" + std::to_string(40 + 10 * n) + "_W" + std::to_string(n) + "/" +
               std::to_string(i));
      }
    }
  }
  static void script(const std::string& path) { WriteFile(path + ".sh", "#!/bin/sh\n"); }

  // One complete shell screen drawing into memory. Tests make two of them, drive one by keys and
  // the other by the functions under test, and compare both the position and the picture.
  struct Screen {
    std::unique_ptr<UI::MainScreen> screen =
        pocketron::test::WithLauncherProblems(UI::NewMainScreen());
    // Stands in for the display. The screen gets only a raw pointer to it through HWND, so it
    // stays owned here.
    vexilo::SurfacePtr back = vexilo::surface::Surface(320, 240);
    Screen() {
      screen->CanvasHWND = vexilo::surface::Surface(screen->Width, screen->Height);
      screen->SkinManager = UI::NewSkinManager();
      // Set before Init so that problems met while the skin is loading are already reported there.
      screen->SkinManager->Problems = &pocketron::test::LauncherProblems();
      screen->SkinManager->Init();
      screen->MsgBox = UI::NewMessageBox();
      screen->MsgBox->Parent = screen.get();
      screen->MsgBox->Init(" ", screen->MsgBoxFont, nullptr);
      screen->HWND = back.get();
      // As the shell shows it: the canvas replaces what was shown before.
      SDL_SetSurfaceBlendMode(screen->CanvasHWND.get(), SDL_BLENDMODE_NONE);
      // Captured only to keep the test's output quiet; the text is dropped. GoogleTest allows one
      // stdout capture at a time, so each one here must end before another helper starts its own.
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
    // The cast gives null for any other kind of page, so call this only while a UI::Page is shown.
    UI::Page& Current() { return *dynamic_cast<UI::Page*>(screen->CurrentPage); }
    // What the screen shows now.
    std::string Shown() {
      testing::internal::CaptureStdout();
      // Draw comes first and SwapAndShow then brings the result to the back surface, whose bytes
      // are copied out. Reading the pixels without both calls would return an older picture.
      screen->Draw();
      screen->SwapAndShow();
      testing::internal::GetCapturedStdout();
      return std::string(static_cast<const char*>(back->pixels),
                         static_cast<size_t>(back->pitch) * back->h);
    }
  };

  // The navigation state of the page shown.
  static std::string stateOf(UI::Page& p) {
    // Put into one string so that a failed comparison prints both states. The previous icon and
    // the scroll values are included because two pages can agree on the chosen icon and still
    // differ in these.
    std::string s = "icon " + std::to_string(p.IconIndex) + " prev " +
                    std::to_string(p.PrevIconIndex) + " ps " + std::to_string(p.PsIndex) + " x " +
                    std::to_string(p.PosX) + " |";
    for (const auto& i : p.Icons) {
      s += " " + std::to_string(i->Coord().first) + "," + std::to_string(i->Coord().second);
    }
    return s;
  }

  // As a member it exists before SetUp runs, which writes the menu with relative paths, and it
  // outlives the screens made in the test bodies.
  shelltest::ScratchDir dir;
};

// Choose jumps straight to an icon, and the result must equal pressing keys one at a time. A page
// opens on icon 1, so on the home page three presses of Right reach 50_Sub at 4, and four, five
// and six reach the folders at 5, 6 and 7.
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
      // The loop runs to 8 for the home page, the largest; on a page of two icons only 0 and 1 are
      // tried.
      if (chosen >= n) continue;
      // From the starting icon 1, icon 0 is one press to the left, icon 1 needs no key, and icon 4
      // takes three presses of Right.
      if (chosen == 0) {
        keys.Keys({"Left"});
      } else {
        for (int64_t i = 1; i < chosen; ++i) keys.Keys({"Right"});
      }
      Choose(chose.Current(), chosen);
      const std::string what = "icon " + std::to_string(chosen) + " of " + std::to_string(n);
      EXPECT_EQ(stateOf(chose.Current()), stateOf(keys.Current())) << what;
      // Compared inside EXPECT_TRUE because EXPECT_EQ would print the raw bytes of both pictures
      // on a failure.
      EXPECT_TRUE(chose.Shown() == keys.Shown()) << what << ": the pictures differ";
    }
  }
}

TEST_F(ShellPlace, GoingBackShowsWhatTheKeysLeft) {
  Screen keys;
  keys.Keys({"Right", "Right", "Right", "Enter", "Right", "Right", "Enter", "Right"});
  // The keys go from 1 to 4 and enter 50_Sub, from 1 to 3 and enter 40_Deep, then from 1 to 2.
  // Where lists the pages from the top down, each with its chosen icon.
  const SavedPath where = Where(*keys.screen);
  EXPECT_EQ(where, (SavedPath{{"10_Home", 4}, {"50_Sub", 3}, {"40_Deep", 2}}));

  Screen back;
  GoTo(*back.screen, where);
  EXPECT_EQ(Where(*back.screen), where);
  // The stack holds the pages above the one shown, so three levels give a length of 2.
  EXPECT_EQ(back.screen->MyPageStack->Length(), 2);
  EXPECT_TRUE(back.Shown() == keys.Shown()) << "the pictures differ";
  // The pages above come back as they were left, and the keys go on from there.
  for (const std::vector<std::string>& more : {std::vector<std::string>{"A"},
                                               {"Left"},
                                               {"A"},
                                               {"Left", "Left"},
                                               {"Menu"},
                                               {"Right", "Right", "Enter"}}) {
    // Neither screen is reset between rounds, so the six rounds form one continuous walk and a
    // difference left by an early round can surface in a later one.
    keys.Keys(more);
    back.Keys(more);
    EXPECT_EQ(Where(*back.screen), Where(*keys.screen));
    EXPECT_TRUE(back.Shown() == keys.Shown()) << "after " << more[0];
  }
}

// GoTo follows the saved path as far as the folders still exist. The last page it reaches gets its
// saved icon only if the whole path was found; otherwise it opens on icon 1. So with 40_Gone
// missing, 50_Sub shows 1 and not the saved 3, while 10_Home above it stays at 4.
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
    // The page shown is not on the stack, hence one less than the number of levels.
    EXPECT_EQ(s.screen->MyPageStack->Length(), static_cast<int64_t>(c.shown.size()) - 1);
  }
}

// ChosenEntryPath and GoToEntry are checked against each other: the first names what the keys
// chose, the second must reach the same place from that name. A folder can be an entry too, and is
// then chosen on its parent's page without being opened.
TEST_F(ShellPlace, AnEntryIsFoundByItsPathAsTheKeysWouldChooseIt) {
  struct Case {
    std::vector<std::string> keys;
    std::string entry;
  };
  const std::vector<Case> cases{
      {{"Left"}, "10_Home/10_a.sh"},
      {{"Right", "Right"}, "10_Home/40_d.sh"},
      {{"Right", "Right", "Right"}, "10_Home/50_Sub"},
      {{"Right", "Right", "Right", "Enter", "Right"}, "10_Home/50_Sub/30_z.sh"},
      {{"Right", "Right", "Right", "Enter", "Right", "Right", "Enter", "Left"},
       "10_Home/50_Sub/40_Deep/1.sh"},
      {{"Right", "Right", "Right", "Right", "Right", "Enter", "Right"}, "10_Home/70_W3/2.sh"},
  };
  for (const Case& c : cases) {
    Screen keys;
    keys.Keys(c.keys);
    EXPECT_EQ(UI::ChosenEntryPath(*keys.screen), c.entry);
    Screen found;
    ASSERT_TRUE(GoToEntry(*found.screen, c.entry)) << c.entry;
    EXPECT_EQ(Where(*found.screen), Where(*keys.screen)) << c.entry;
    EXPECT_TRUE(found.Shown() == keys.Shown()) << "the pictures differ for " << c.entry;
  }
  // Each path fails in its own way: the top folder alone, a missing script, a script that exists
  // in another folder, one missing two levels down, an unknown top folder, and a bare file name.
  for (const std::string gone : {"10_Home", "10_Home/60_x.sh", "10_Home/50_Sub/10_a.sh",
                                 "10_Home/50_Sub/40_Deep/9.sh", "20_Other/10_a.sh", "10_a.sh"}) {
    Screen s;
    const std::string before = s.Shown();
    EXPECT_FALSE(GoToEntry(*s.screen, gone)) << gone;
    // The search must leave the screen alone when it fails. For 40_Deep/9.sh the folders exist and
    // only the last part is missing, so opening pages along the way would show up here as a longer
    // stack.
    EXPECT_EQ(s.screen->MyPageStack->Length(), 0) << gone;
    EXPECT_TRUE(s.Shown() == before) << gone;
  }
}

TEST(ShellKeptLists, FavouritesToggleAndRecentKeepsThirtyNewestOnce) {
  shelltest::ScratchDir dir;
  std::string problem;
  {
    // This object lives in its own block, so the later one can know the lists only from the files
    // in "s".
    KeptLists lists("s");
    EXPECT_TRUE(lists.Load().empty());
    // /games/b.gba comes twice: the first toggle adds it and the second takes it out, leaving the
    // other two in the order they were added.
    for (const char* e : {"10_Home/a.sh", "/games/b.gba", "10_Home/Sub", "/games/b.gba"}) {
      ASSERT_TRUE(lists.ToggleFavourite(e, problem)) << problem;
    }
    EXPECT_EQ(lists.Favourites(), (std::vector<std::string>{"10_Home/a.sh", "10_Home/Sub"}));
    EXPECT_TRUE(lists.IsFavourite("10_Home/Sub"));
    EXPECT_FALSE(lists.IsFavourite("/games/b.gba"));
    // After 40 additions the newest 30 remain, /g/39 down to /g/10. Adding /g/35 moves it to the
    // front, and adding it again changes nothing.
    for (int i = 0; i < 40; ++i) ASSERT_TRUE(lists.AddRecent("/g/" + std::to_string(i), problem));
    ASSERT_TRUE(lists.AddRecent("/g/35", problem));
    ASSERT_TRUE(lists.AddRecent("/g/35", problem));
    ASSERT_TRUE(lists.RemoveRecent("/g/38", problem));
    // Removing an entry that isn't in the list succeeds.
    ASSERT_TRUE(lists.RemoveRecent("/never", problem));
  }
  // Removing /g/38 leaves 29 entries, since /g/9 was already dropped and doesn't come back: four
  // listed here and the 25 from /g/34 down to /g/10.
  std::vector<std::string> recent{"/g/35", "/g/39", "/g/37", "/g/36"};
  for (int i = 34; i >= 10; --i) recent.push_back("/g/" + std::to_string(i));
  KeptLists again("s");
  EXPECT_TRUE(again.Load().empty());
  EXPECT_EQ(again.Favourites(), (std::vector<std::string>{"10_Home/a.sh", "10_Home/Sub"}));
  EXPECT_EQ(again.Recent(), recent);

  // The marker: one entry while it runs, nothing after.
  EXPECT_EQ(again.Running(problem), "");
  ASSERT_TRUE(again.MarkRunning("10_Home/it's.sh", problem)) << problem;
  EXPECT_EQ(again.Running(problem), "10_Home/it's.sh");
  ASSERT_TRUE(again.ClearRunning(problem)) << problem;
  EXPECT_EQ(again.Running(problem), "");
  // Asking for the marker when there is none gives an empty string and is not reported as a
  // problem.
  EXPECT_EQ(problem, "");

  // Damaged files: one line each, empty lists, replaced by the next change.
  WriteFile("s/favourites", "pocketron-shell favourites 1\nx");
  WriteFile("s/recent", "garbage\n");
  KeptLists damaged("s");
  const std::vector<std::string> problems = damaged.Load();
  ASSERT_EQ(problems.size(), 2u);
  EXPECT_EQ(problems[0],
            "the favourites are ignored: s/favourites: line 2: no line end (a file cut short?)");
  // A position of 0 means the problem starts with this text; the parser's own wording after it is
  // left open.
  EXPECT_EQ(problems[1].find("the recently played list is ignored: s/recent: "), 0u) << problems[1];
  EXPECT_TRUE(damaged.Favourites().empty());
  ASSERT_TRUE(damaged.ToggleFavourite("10_Home/a.sh", problem));
  // The damaged line is gone because the change writes the whole list anew from what was loaded,
  // which was nothing, plus the new entry.
  EXPECT_EQ(shelltest::ReadFile("s/favourites"), "pocketron-shell favourites 1\n10_Home/a.sh\n");
  EXPECT_EQ(shelltest::ReadFile("s/recent"), "garbage\n") << "only a change writes it";
}

}  // namespace
}  // namespace shell
