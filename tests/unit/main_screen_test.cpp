// The shell's module start-up, the main screen record as NewMainScreen leaves it, the command-line
// escape of the run path (checked against the real /bin/sh) and the stand-alone screen update.
#include "sysres/UI/main_screen.h"
#include "support/problem_sink.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <utility>

#include "support/process.h"
#include "sysres/UI/constants.h"
#include "sysres/UI/fonts.h"
#include "sysres/UI/icon_pool.h"
#include "sysres/UI/keys_def.h"
#include "sysres/UI/lookup.h"
#include "sysres/UI/page.h"
#include "sysres/UI/plugin.h"
#include "sysres/UI/ui.h"
#include "sysres/sysres.h"
#include "vexilo/display/display.h"
#include "vexilo/surface/surface.h"
#include "vexilo/vexilo.h"

namespace sysres::UI {
namespace {

class ShellStartupTest : public ::testing::Test {
 protected:
  // Runs once for the whole suite, so every test here shares the tables, fonts and icon pool
  // filled by the two start-up calls. A test that changed them would be seen by the tests after
  // it.
  static void SetUpTestSuite() {
    vexilo::Startup();
    Startup(pocketron::test::LauncherProblems());
  }
};

TEST_F(ShellStartupTest, FillsTablesPoolsFontsAndKeyMap) {
  EXPECT_EQ(Lookup(ICON_TYPES, "None"), -1);
  EXPECT_EQ(Lookup(ICON_TYPES, "Emulator"), 7);
  EXPECT_EQ(Lookup(ALIGN, "SCenter"), 6);

  ASSERT_NE(MyIconPool, nullptr);
  EXPECT_EQ(MyIconPool->PocketronIconPath, "skin/default/sysres/pocketron/icons/");
  EXPECT_TRUE(MyIconPool->Icons.empty());  // the pictures are loaded by the shell's start-up
  EXPECT_TRUE(PluginPool.empty());

  EXPECT_EQ(Fonts.size(), 61u);
  EXPECT_EQ(Pocketron.size(), 14u);
  EXPECT_EQ(PC.size(), 14u);
  EXPECT_EQ(CurKeys, KeySetFor(CurKeySet));
  // The expected name follows the key set in use, so the test holds under either: "Enter" is "K"
  // with the Pocketron keys and "Return" otherwise.
  EXPECT_EQ(Lookup(CurKeys, "Enter"), CurKeySet == "Pocketron" ? "K" : "Return");
}

TEST_F(ShellStartupTest, NewMainScreenSetsTheCanvasGeometryStackAndFonts) {
  auto screen = NewMainScreen();
  screen->Problems = &pocketron::test::LauncherProblems();
  EXPECT_EQ(screen->PosX, 0);
  // The canvas leaves 25 rows free above it and ends at row 25 + 195 = 220, so a 240-row screen
  // keeps 20 rows below.
  EXPECT_EQ(screen->PosY, 25);
  EXPECT_EQ(screen->Width, 320);
  EXPECT_EQ(screen->Height, 195);
  ASSERT_NE(screen->MyPageStack, nullptr);
  EXPECT_EQ(screen->MyPageStack->Length(), 0);
  // Popping an empty stack must give null, since a caller has no other sign that there is nothing
  // to go back to.
  EXPECT_EQ(screen->MyPageStack->Pop(), nullptr);
  ASSERT_NE(screen->MsgBoxFont, nullptr);
  // The same pointer as in the font table is expected, not an equal font. The null check comes
  // first because two null pointers would compare equal as well.
  EXPECT_EQ(screen->MsgBoxFont, Lookup(Fonts, "veramono20"));
  ASSERT_NE(screen->IconFont, nullptr);
  EXPECT_EQ(screen->IconFont, Lookup(Fonts, "varela15"));

  EXPECT_TRUE(screen->Pages.empty());
  EXPECT_EQ(screen->PageMax, 0);
  EXPECT_EQ(screen->PageIndex, 0);
  EXPECT_EQ(screen->CurrentPage, nullptr);
  EXPECT_EQ(screen->CanvasHWND, nullptr);
  EXPECT_EQ(screen->HWND, nullptr);
  EXPECT_EQ(screen->TitleBar, nullptr);
  EXPECT_EQ(screen->FootBar, nullptr);
  EXPECT_EQ(screen->MsgBox, nullptr);
  EXPECT_EQ(screen->SkinManager, nullptr);
  EXPECT_EQ(screen->DBusManager, nullptr);

  // Each screen has a stack of its own.
  auto other = NewMainScreen();
  other->Problems = &pocketron::test::LauncherProblems();
  EXPECT_NE(other->MyPageStack.get(), screen->MyPageStack.get());
}

// Kept outside the pages because it is read after they are gone.
int destroyedPages = 0;

class CountedPage : public Page {
 public:
  ~CountedPage() override { ++destroyedPages; }
};

TEST_F(ShellStartupTest, TheScreenOwnsItsTopLevelPages) {
  // Set back here so that a repeated run in the same process doesn't start from the last run's
  // count.
  destroyedPages = 0;
  {
    auto screen = NewMainScreen();
    screen->Problems = &pocketron::test::LauncherProblems();
    screen->AppendPage(std::make_unique<CountedPage>());
    screen->AppendPage(std::make_unique<CountedPage>());
    // The stack and the current page only refer to pages.
    screen->MyPageStack->Push(screen->Pages[0].get());
    // One page is now also on the stack and the other is also current. Exactly 2 destructions
    // after the scope ends show that neither reference keeps a page alive or deletes it a second
    // time.
    screen->CurrentPage = screen->Pages[1].get();
  }
  EXPECT_EQ(destroyedPages, 2);
}

// ---- CmdClean ----

TEST(CmdCleanTest, ShellCharactersGetABackslash) {
  const std::pair<const char*, const char*> cases[] = {
      {"run me.sh", "run\\ me.sh"},
      {"x-y", "x\\-y"},
      {"a\\b", "a\\\\b"},
      {"Menu/10_Games/20_Snake.sh", "Menu/10_Games/20_Snake.sh"},
      {"$(x)", "\\$\\(x\\)"},
      {"it's", "it\\'s"},
      {"", ""},
  };
  for (const auto& [text, want] : cases) EXPECT_EQ(CmdClean(text), want) << text;

  // Each of the 25 characters gets its backslash; every other byte stays as it is.
  const std::string escaped = "\\`$();|{}&'\"*?<>[]!^~-#\r ";
  // Byte 0 is left out because it would end the C string that a shell command is passed as.
  for (int b = 1; b < 256; ++b) {
    char c = static_cast<char>(b);
    // These two take the quoted form instead of a backslash, which the next test covers.
    if (c == '\n' || c == '\t') continue;
    std::string want =
        escaped.find(c) != std::string::npos ? std::string("\\") + c : std::string(1, c);
    EXPECT_EQ(CmdClean(std::string(1, c)), want) << "byte " << b;
  }
}

TEST(CmdCleanTest, LineFeedAndTabAreSingleQuoted) {
  // A backslash won't do for a line feed: the shell takes the pair as a line continuation and
  // drops both, so "a\nb" would come back as "ab".
  EXPECT_EQ(CmdClean("a\nb"), "a'\n'b");
  EXPECT_EQ(CmdClean("a\tb"), "a'\t'b");
  EXPECT_EQ(CmdClean("\\\n"), "\\\\'\n'");
  // The text's own quotes are escaped outside the quoted part, so they can't close or open it: \'
  // then the quoted line feed then \'.
  EXPECT_EQ(CmdClean("'\n'"), "\\''\n'\\'");
}

// Runs /bin/sh -c "printf '[%s]' WORDS" and returns what it printed.
std::string shellPrints(const std::string& words) {
  // The shell's printf reuses its format for each further argument, so the brackets show how the
  // words were split: "a b" unescaped prints [a][b], while one whole word prints [a b].
  pocketron::test::Result r =
      pocketron::test::Run({"/bin/sh", "-c", "printf '[%s]' " + words},
                           pocketron::test::Options().Fds({{1, pocketron::test::Pipe()}}));
  // The added mark keeps a failed shell from matching the expected text by chance.
  return r.status == 0 ? r.out : r.out + "<sh failed>";
}

std::string visible(const std::string& s) {
  std::string out;
  for (unsigned char c : s) {
    // The backslash is written as \x5c too, so a hex escape in a failure message can't be mistaken
    // for text that was really there.
    if (c >= 0x20 && c < 0x7f && c != '\\') {
      out += static_cast<char>(c);
    } else {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02x", c);
      out += hex;
    }
  }
  return out;
}

TEST(CmdCleanTest, TheShellReadsTheResultBackAsOneWordForEveryByte) {
  for (int b = 1; b < 256; ++b) {
    std::string one(1, static_cast<char>(b));
    // The position matters to the shell: "#" starts a comment and "~" expands only at the start of
    // a word. Doubling the byte puts two escaped forms side by side.
    for (const std::string& text : {one, "a" + one + "b", one + one}) {
      EXPECT_EQ(shellPrints(CmdClean(text)), "[" + text + "]")
          << "byte " << b << " in " << visible(text) << " -> " << visible(CmdClean(text));
    }
  }
}

TEST(CmdCleanTest, TheShellReadsMixedCommandLinesBackWhole) {
  std::string everyByte;
  // All 255 bytes in one word. Counting down from 255 puts the line feed (10) right before the tab
  // (9), so their two quoted forms touch.
  for (int b = 255; b >= 1; --b) everyByte += static_cast<char>(b);
  const std::string cases[] = {
      "Menu/10_Games/My Game (v2) [beta]!.sh",
      "Menu/a b.sh",
      "it's \"quoted\"\n\tand `echo no` $(echo no) ${HOME} ~ *.sh #x",
      "line one\nline two\r\n\\\n\\",
      "  leading and trailing  ",
      "\xc3\xa9t\xc3\xa9 \xe6\x97\xa5\xe6\x9c\xac.sh",
      "-n",
      everyByte,
  };
  for (const std::string& text : cases) {
    // Each text breaks in its own way if an escape is missing: outer spaces vanish, $(echo no) is
    // run, and a backslash before a line feed joins the lines.
    EXPECT_EQ(shellPrints(CmdClean(text)), "[" + text + "]") << visible(text);
  }
}

// ---- SwapAndShow ----

TEST(SwapAndShowTest, ShowsTheBackBufferOnTheWindow) {
  vexilo::display::Init();
  SDL_Surface* back = vexilo::display::SetMode(320, 240, 0, 32);
  ASSERT_NE(back, nullptr);
  // Three different channel values, so that swapped red and blue would show up.
  vexilo::surface::Fill(back, vexilo::Color{10, 200, 30, 255});
  SwapAndShow();
  SDL_Surface* win = vexilo::display::WinSurface();
  ASSERT_NE(win, nullptr);
  ASSERT_EQ(SDL_LockSurface(win), 0);
  // The first pixel, the last one of a 320 x 240 picture and the middle, so a shifted or partial
  // copy is noticed.
  for (auto [x, y] : {std::pair{0, 0}, {319, 239}, {160, 120}}) {
    Uint32 px = 0;
    // Rows are pitch bytes apart, which may be more than 320 * 4. The read takes four bytes a
    // pixel and so relies on a 32-bit window surface.
    std::memcpy(&px, static_cast<Uint8*>(win->pixels) + y * win->pitch + x * 4, 4);
    Uint8 r, g, b;
    // Decoding by the window's own format keeps the check independent of its channel order.
    SDL_GetRGB(px, win->format, &r, &g, &b);
    EXPECT_EQ(r, 10);
    EXPECT_EQ(g, 200);
    EXPECT_EQ(b, 30);
  }
  SDL_UnlockSurface(win);
}

}  // namespace
}  // namespace sysres::UI
