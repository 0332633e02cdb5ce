#pragma once
// Link-time stand-ins for the main screen operations that pages call back (Draw, SwapAndShow,
// SetCurPage, PushCurPage, PushPage, RunEXE), doing what the main screen does with no bars and
// no display. They are weak: where the main screen's own definitions are linked, those win, and
// the tests are written to hold with either.
#include <string>

#include "sysres/UI/main_screen.h"
#include "sysres/UI/page.h"
#include "vexilo/surface/surface.h"

namespace sysres::UI {

__attribute__((weak)) void MainScreen::Draw() {
  if (CurrentPage != nullptr) CurrentPage->Draw();
}

__attribute__((weak)) void MainScreen::SwapAndShow() {
  if (HWND == nullptr) return;
  SDL_Rect pos{static_cast<int>(PosX), static_cast<int>(PosY), static_cast<int>(Width),
               static_cast<int>(Height)};
  vexilo::surface::Blit(HWND, CanvasHWND.get(), &pos, nullptr);
}

__attribute__((weak)) void MainScreen::SetCurPage(PageInterface* page) {
  CurrentPage = page;
  page->OnLoadCb();
}

__attribute__((weak)) void MainScreen::PushCurPage() {
  MyPageStack->Push(CurrentPage);
}

__attribute__((weak)) void MainScreen::PushPage(PageInterface* page) {
  PushCurPage();
  SetCurPage(page);
}

__attribute__((weak)) void MainScreen::RunEXE(const std::string& /*command*/) {}

}  // namespace sysres::UI
