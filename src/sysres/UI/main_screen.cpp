#include "sysres/UI/main_screen.h"

#include "sysres/UI/constants.h"
#include "sysres/UI/fonts.h"
#include "sysres/UI/label.h"
#include "sysres/UI/lookup.h"
#include "sysres/UI/page.h"

namespace sysres::UI {

MainScreen::MainScreen() = default;

MainScreen::~MainScreen() {
  for (PageInterface* page : Pages) delete page;
}

std::unique_ptr<MainScreen> NewMainScreen() {
  auto screen = std::make_unique<MainScreen>();
  screen->PosY = TitleBar_BarHeight + 1;
  screen->Width = ::sysres::UI::Width;
  screen->Height = ::sysres::UI::Height - FootBar_BarHeight - TitleBar_BarHeight - 1;
  screen->MyPageStack = NewPageStack();
  screen->MsgBoxFont = Lookup(Fonts, "veramono20");
  screen->IconFont = Lookup(Fonts, "varela15");
  return screen;
}

}  // namespace sysres::UI
