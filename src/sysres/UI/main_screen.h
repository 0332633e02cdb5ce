#pragma once
// The root object of the shell: the common canvas, the top-level pages, the page shown, the
// stack of pages entered on the way down, the message box, the skin colours and the network
// client, and the two bars.
#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "sysres/UI/layout_backlog.h"
#include "sysres/UI/menu_model.h"
#include "sysres/UI/page_stack.h"
#include "sysres/UI/skin_manager.h"
#include "vexilo/surface/surface.h"

namespace vexilo::event {
struct Event;
}

namespace sysres::DBUS {
class DBus;
}

namespace sysres::UI {

class PageInterface;
class PictureCache;
class IconItemInterface;
class EntryMarks;
class MessageBox;
class TitleBar;
class FootBar;

class MainScreen {
 public:
  MainScreen();
  MainScreen(const MainScreen&) = delete;
  MainScreen& operator=(const MainScreen&) = delete;
  ~MainScreen();  // out of line: the page types are complete only there

  // Set before the menu is read, the menu icons' pictures are made when they come near the
  // canvas and kept within the cache's bound (generated icons too); null: each icon makes its
  // picture when its page is laid out and keeps it. Declared before the pages, which outlive
  // it otherwise.
  std::unique_ptr<PictureCache> Pictures;

  // The top-level pages in menu order.
  std::vector<std::unique_ptr<PageInterface>> Pages;
  int64_t PageMax = 0;    // number of top-level pages
  int64_t PageIndex = 0;  // index of the home page in Pages
  int64_t PosX = 0;       // where the canvas is shown on HWND
  int64_t PosY = 0;
  int64_t Width = 0;  // size of the canvas, not of the screen
  int64_t Height = 0;
  std::unique_ptr<PageStack> MyPageStack;      // the pages entered before the current one
  PageInterface* CurrentPage = nullptr;        // the page shown and given the keys; not owned
  vexilo::SurfacePtr CanvasHWND;               // the common canvas every page draws on
  SDL_Surface* HWND = nullptr;                 // the back buffer; not owned
  ::sysres::UI::TitleBar* TitleBar = nullptr;  // may be null; not owned
  ::sysres::UI::FootBar* FootBar = nullptr;    // may be null; not owned
  std::unique_ptr<MessageBox> MsgBox;
  TTF_Font* MsgBoxFont = nullptr;  // from the font table, not owned
  TTF_Font* IconFont = nullptr;    // from the font table, not owned
  std::unique_ptr<::sysres::UI::SkinManager> SkinManager;
  std::unique_ptr<::sysres::DBUS::DBus> DBusManager;
  // Where the screen's readers (the skin's colours, the bus client, the menu, its pictures and
  // lists) report what they cannot use; given by the program before Init. Not owned.
  ProblemSink* Problems = nullptr;
  // Set before the menu is read, the pages the first picture does not show are read and laid
  // out later (a page made current first), and generated icons are made when their page is
  // laid out. Null: the whole menu is read and laid out at once.
  std::unique_ptr<LayoutBacklog> Backlog;
  // How the menu is read (set before ReadTheDirIntoPages): pocketron-shell and the checker
  // know list folders.
  MenuReadOptions ReadOptions;
  // The menu as read into plain data: the folder ReadTheDirIntoPages was given at depth 0, each
  // folder below it filled in as its page is read. The pages are built from it; with a backlog
  // (and no checker) a folder's entries are let go once its icons are built.
  MenuFolder Menu;
  // The favourites' marks and key (pocketron-shell); null: no mark is drawn and the favourite
  // key does nothing. Not owned.
  EntryMarks* Marks = nullptr;

  // Screen operations.
  // Canvas, message box, skin colours and network client.
  void Init();
  // Init without the network client: canvas, message box and skin colours only (a program
  // that asks the network in its own way, or not at all).
  void InitLocal();
  // Reads one directory of the menu tree into pages (depth 0) or icons of page (depth > 0).
  void ReadTheDirIntoPages(const std::string& path, int64_t depth, PageInterface* page);
  // Lays out the top-level pages and makes the home page current.
  void FartherPages();
  // Current page, title bar and foot bar onto their canvases.
  void Draw();
  // Copies the canvas onto HWND at (PosX, PosY) and flips the display.
  void SwapAndShow();
  // The shell's key entry.
  void KeyDown(const vexilo::event::Event& event);
  // Shows "Launching....", posts the trimmed, escaped command as the run event, pauses input.
  void RunEXE(const std::string& command);
  void DrawRun();
  void ClearCanvas();
  PageInterface* CurPage();
  void SetCurPage(PageInterface* page);
  void PushCurPage();
  void PushPage(PageInterface* page);
  // Takes ownership of the page.
  void AppendPage(std::unique_ptr<PageInterface> page);
  void OnExitCb();
  // The display name of a menu entry: "10_Games" -> "Games".
  std::string ExtraName(const std::string& name);
  bool IsPluginPackage(const std::string& dir);
  bool IsEmulatorPackage(const std::string& dir);

 private:
  MenuReader reader;
  std::vector<std::unique_ptr<MenuFolder>> looseFolders;  // read at depth > 0 from outside
  // The folders waiting in the backlog to be read, once the entries that held them are gone.
  std::vector<std::unique_ptr<MenuFolder>> unreadFolders;
  std::optional<std::string> blankPicture;
  // Reads the folder's entries and builds page's icons (or, at depth 0, the top-level pages)
  // from each as the reader adds it.
  // At most `most` entries now; with a backlog the rest wait in it, before the page's layout.
  void readFolder(MenuFolder& folder, PageInterface* page, size_t most);
  // How many of the home page's entries are read before the first picture: its row shows four,
  // and no caption of a file name is wide enough to reach the canvas from the 33rd.
  static constexpr size_t kFirstRead = 32;
  // The icon of an entry of a folder at depth > 0, added to page.
  const IconItemInterface* addIcon(MenuEntry& entry, PageInterface* page);
  // Reads the folder into page now or, when later, puts it off to the backlog.
  void readInto(MenuFolder& folder, PageInterface* page, bool later);
};

// Escapes a command line for /bin/sh: the result, read as one shell word, gives back exactly the
// text. Each of \ ` $ ( ) ; | { } & ' " * ? < > [ ] ! ^ ~ - # carriage return and space gets a
// backslash before it. Line feed and tab are single-quoted instead ("'<LF>'", "'<TAB>'"): a
// backslash before a line feed is a line continuation that swallows it, and a bare tab splits
// the word. RunEXE posts a script's command line through it.
std::string CmdClean(const std::string& text);

// Shows the back buffer on the screen (the stand-alone one; MainScreen::SwapAndShow blits the
// canvas first).
void SwapAndShow();

// PosY 25, Width 320, Height 195, an empty page stack, the fonts "veramono20" and "varela15";
// everything else zero or null.
std::unique_ptr<MainScreen> NewMainScreen();

}  // namespace sysres::UI
