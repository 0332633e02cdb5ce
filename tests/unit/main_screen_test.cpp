// The shell's module start-up and the main screen record as NewMainScreen leaves it.
#include "sysres/UI/main_screen.h"

#include <gtest/gtest.h>

#include "sysres/UI/constants.h"
#include "sysres/UI/fonts.h"
#include "sysres/UI/icon_pool.h"
#include "sysres/UI/keys_def.h"
#include "sysres/UI/lookup.h"
#include "sysres/UI/page.h"
#include "sysres/UI/plugin.h"
#include "sysres/UI/ui.h"
#include "sysres/sysres.h"
#include "vexilo/vexilo.h"

namespace sysres::UI {
namespace {

class ShellStartupTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    vexilo::Startup();
    Startup();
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
  EXPECT_EQ(Lookup(CurKeys, "Enter"), CurKeySet == "Pocketron" ? "K" : "Return");
}

TEST_F(ShellStartupTest, NewMainScreenSetsTheCanvasGeometryStackAndFonts) {
  auto screen = NewMainScreen();
  EXPECT_EQ(screen->PosX, 0);
  EXPECT_EQ(screen->PosY, 25);
  EXPECT_EQ(screen->Width, 320);
  EXPECT_EQ(screen->Height, 195);
  ASSERT_NE(screen->MyPageStack, nullptr);
  EXPECT_EQ(screen->MyPageStack->Length(), 0);
  EXPECT_EQ(screen->MyPageStack->Pop(), nullptr);
  ASSERT_NE(screen->MsgBoxFont, nullptr);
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
  EXPECT_NE(other->MyPageStack.get(), screen->MyPageStack.get());
}

int destroyedPages = 0;

class CountedPage : public Page {
 public:
  ~CountedPage() override { ++destroyedPages; }
};

TEST_F(ShellStartupTest, TheScreenOwnsItsTopLevelPages) {
  destroyedPages = 0;
  {
    auto screen = NewMainScreen();
    screen->AppendPage(std::make_unique<CountedPage>());
    screen->AppendPage(std::make_unique<CountedPage>());
    // The stack and the current page only refer to pages.
    screen->MyPageStack->Push(screen->Pages[0].get());
    screen->CurrentPage = screen->Pages[1].get();
  }
  EXPECT_EQ(destroyedPages, 2);
}

}  // namespace
}  // namespace sysres::UI
