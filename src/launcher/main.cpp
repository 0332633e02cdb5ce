// The launcher: opens the window, has the shell build and show its home screen, then runs the
// event loop until a quit request, "Q" or "Escape".
#include <cstdio>
#include <cstdlib>

#include <memory>
#include <string>

#include "sysres/UI/foot_bar.h"
#include "sysres/UI/icon_pool.h"
#include "sysres/UI/main_screen.h"
#include "sysres/UI/page.h"
#include "sysres/UI/title_bar.h"
#include "sysres/UI/ui.h"
#include "sysres/UI/util_funcs.h"
#include "vexilo/display/display.h"
#include "vexilo/event/event.h"
#include "vexilo/event/loop.h"
#include "vexilo/font/font.h"
#include "vexilo/log/log.h"
#include "vexilo/mainthread/mainthread.h"
#include "vexilo/vexilo.h"

namespace {

namespace event = vexilo::event;
namespace log = vexilo::log;

constexpr int32_t kWidth = 320;
constexpr int32_t kHeight = 240;

namespace UI = sysres::UI;

// The shell's objects live until the process ends.
struct Shell {
  std::unique_ptr<UI::MainScreen> screen;
  std::unique_ptr<UI::TitleBar> titleBar;
  std::unique_ptr<UI::FootBar> footBar;
};

std::string surfaceText(const SDL_Surface* s) {
  return s == nullptr ? "nil" : std::to_string(s->w) + "x" + std::to_string(s->h);
}

std::string setText(const void* p) {
  return p == nullptr ? "nil" : "set";
}

// One line with the main screen's fields in declaration order.
std::string dumpMainScreen(const UI::MainScreen& m) {
  std::string line = "MainScreen";
  auto field = [&line](const char* name, const std::string& value) {
    line += ' ';
    line += name;
    line += '=';
    line += value;
  };
  field("Pages", std::to_string(m.Pages.size()));
  field("PageMax", std::to_string(m.PageMax));
  field("PageIndex", std::to_string(m.PageIndex));
  field("PosX", std::to_string(m.PosX));
  field("PosY", std::to_string(m.PosY));
  field("Width", std::to_string(m.Width));
  field("Height", std::to_string(m.Height));
  field("MyPageStack", std::to_string(m.MyPageStack->Length()));
  field("CurrentPage", m.CurrentPage == nullptr ? "nil" : '"' + m.CurrentPage->GetName() + '"');
  field("CanvasHWND", surfaceText(m.CanvasHWND.get()));
  field("HWND", surfaceText(m.HWND));
  field("TitleBar", setText(m.TitleBar));
  field("FootBar", setText(m.FootBar));
  field("MsgBox", setText(m.MsgBox.get()));
  field("MsgBoxFont", setText(m.MsgBoxFont));
  field("IconFont", setText(m.IconFont));
  field("SkinManager", setText(m.SkinManager.get()));
  field("DBusManager", setText(m.DBusManager.get()));
  return line;
}

// Builds the main screen with its bars and menu pages, draws it and shows it.
Shell startShell(SDL_Surface* back) {
  Shell shell;
  vexilo::font::Init();
  UI::MyIconPool->Init();
  shell.screen = UI::NewMainScreen();
  UI::MainScreen& screen = *shell.screen;
  screen.HWND = back;
  screen.Init();
  shell.titleBar = UI::NewTitleBar();
  shell.footBar = UI::NewFootBar();
  // The bars are initialised before they are attached.
  shell.titleBar->Init(&screen);
  shell.footBar->Init(&screen);
  screen.TitleBar = shell.titleBar.get();
  screen.FootBar = shell.footBar.get();
  screen.ReadTheDirIntoPages("Menu", 0, nullptr);
  screen.FartherPages();
  screen.Draw();
  screen.SwapAndShow();
  UI::SwapAndShow();
  log::Println(dumpMainScreen(screen));
  return shell;
}

int run() {
  vexilo::display::Init();
  SDL_Surface* back = vexilo::display::SetMode(kWidth, kHeight, 0, 32);
  Shell shell = startShell(back);
  // The loop does not hand keys to the main screen: the menu stays as first drawn.
  return event::RunLoop("launcher test run event");
}

}  // namespace

int main() {
  setenv("SDL_VIDEO_CENTERED", "1", 1);
  vexilo::Startup();
  sysres::UI::Startup();
  int code = 0;
  vexilo::mainthread::MainThreadRun([&code] { code = run(); });
  // Nothing is shut down: other tasks (input pauses, the bus reader) may still be running.
  std::fflush(stdout);
  std::_Exit(code);
}
