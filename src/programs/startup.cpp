#include "programs/startup.h"

#include <malloc.h>

#include <cstdlib>

#include "sysres/DBUS/dbus.h"
#include "sysres/UI/constants.h"
#include "sysres/UI/icon_item.h"
#include "sysres/UI/icon_pool.h"
#include "sysres/UI/main_screen.h"
#include "sysres/UI/page.h"
#include "sysres/UI/picture_cache.h"
#include "sysres/platform/pictures.h"
#include "vexilo/datadir/datadir.h"
#include "vexilo/display/display.h"
#include "vexilo/font/font.h"
#include "vexilo/log/log.h"

namespace programs {

namespace UI = sysres::UI;
namespace platform = sysres::platform;

namespace {

// The pictures decoded ahead come from the helper threads' heaps, and a layout that scales one
// frees the decoded block there, where only the helpers would use it again: the pages of those
// blocks go back to the system once the menu is laid out (about 6 KB an entry on a menu whose
// sub-menus hold many pictures; a few milliseconds on 5 000 entries, 0.1 ms on a small menu).
void releaseFreedPictures() {
  platform::ForgetPrefetchedPictures();
  malloc_trim(0);
}

std::string surfaceText(const SDL_Surface* s) {
  return s == nullptr ? "nil" : std::to_string(s->w) + "x" + std::to_string(s->h);
}

std::string setText(const void* p) {
  return p == nullptr ? "nil" : "set";
}

}  // namespace

void StopAtProblems::Report(const sysres::Problem& problem) {
  switch (problem.Ends) {
    case sysres::Stop::None:
      return;
    case sysres::Stop::Logged:
      vexilo::log::Fatal(problem.StopMessage);
    case sysres::Stop::Abort:
      vexilo::log::Abort(problem.StopMessage);
  }
}

std::string DumpMainScreen(const UI::MainScreen& m) {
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

SDL_Surface* SetScreenMode() {
  return vexilo::display::SetMode(static_cast<int32_t>(UI::Width), static_cast<int32_t>(UI::Height),
                                  0, 32);
}

std::string KeptCaptionsPath() {
  const char* cache = std::getenv("XDG_CACHE_HOME");
  std::string folder;
  if (cache != nullptr && cache[0] == '/') {
    folder = cache;
  } else if (const char* home = std::getenv("HOME"); home != nullptr && home[0] == '/') {
    folder = std::string(home) + "/.cache";
  } else {
    return "";
  }
  return folder + "/pocketron/captions";
}

bool LayOutLater(Shell& shell) {
  UI::MainScreen& screen = *shell.screen;
  if (screen.Backlog == nullptr) return false;
  if (screen.Backlog->Step()) return true;
  screen.Backlog.reset();
  platform::EndPictureDecoding();
  releaseFreedPictures();
  return false;
}

Shell StartShell(SDL_Surface* back, const StartOptions& options) {
  Shell shell;
  sysres::ProblemSink& problems = sysres::Given(options.problems);
  vexilo::font::Init();
  if (!options.keptCaptions.empty()) vexilo::font::KeepCaptions(options.keptCaptions);
  UI::MyIconPool->Init();
  shell.screen = UI::NewMainScreen();
  UI::MainScreen& screen = *shell.screen;
  screen.HWND = back;
  screen.Problems = &problems;
  if (options.offline) {
    screen.InitLocal();
  } else {
    screen.Init();
  }
  shell.titleBar = UI::NewTitleBar();
  shell.footBar = UI::NewFootBar();
  // The bars are initialised before they are attached. With a network source of the program's
  // own, the title bar is initialised without the client, so it asks nothing yet.
  std::unique_ptr<sysres::DBUS::DBus> client;
  if (options.wifi && !options.offline) client = std::move(screen.DBusManager);
  shell.titleBar->Init(&screen, !options.offline);
  shell.footBar->Init(&screen);
  if (client != nullptr) {
    screen.DBusManager = std::move(client);
    shell.titleBar->DBusManager = options.wifi(screen.DBusManager.get());
  }
  screen.TitleBar = shell.titleBar.get();
  screen.FootBar = shell.footBar.get();
  // The menu's pictures are decoded on helper threads while the tree is read; laying out the
  // pages takes them in its own order. Pictures on demand are decoded as they come near.
  if (options.picturesOnDemand) {
    screen.Pictures = std::make_unique<UI::PictureCache>(options.pictureBound);
  } else {
    platform::BeginPictureDecoding(UI::IconItem::PictureBound(problems));
  }
  if (options.layOutLater) screen.Backlog = std::make_unique<UI::LayoutBacklog>();
  screen.ReadOptions.ListFolders = options.listFolders;
  screen.ReadOptions.KeepModesOnCards = options.listFolders;
  screen.ReadTheDirIntoPages(vexilo::datadir::Find("Menu"), 0, nullptr);
  if (screen.Backlog == nullptr) platform::EndPictureDecoding();
  screen.FartherPages();
  if (screen.Backlog == nullptr) releaseFreedPictures();
  if (options.beforeFirstDraw) options.beforeFirstDraw(shell);
  screen.Draw();
  screen.SwapAndShow();
  UI::SwapAndShow();
  vexilo::log::Println(DumpMainScreen(screen));
  // What the first picture needed, written after it so that writing does not delay it (the
  // pages laid out later measure and render their own captions then).
  vexilo::font::SaveKeptCaptions();
  return shell;
}

}  // namespace programs
