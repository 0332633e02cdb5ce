#include "sysres/UI/main_screen.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <unordered_map>
#include <utility>

#include "sysres/DBUS/dbus.h"
#include "sysres/UI/constants.h"
#include "sysres/UI/entry_marks.h"
#include "sysres/UI/fonts.h"
#include "sysres/UI/foot_bar.h"
#include "sysres/UI/icon_item.h"
#include "sysres/UI/keys_def.h"
#include "sysres/UI/label.h"
#include "sysres/UI/list_check.h"
#include "sysres/UI/list_page.h"
#include "sysres/UI/lookup.h"
#include "sysres/UI/menu_check.h"
#include "sysres/UI/page.h"
#include "sysres/UI/picture_cache.h"
#include "sysres/UI/system_pictures.h"
#include "sysres/UI/title_bar.h"
#include "sysres/UI/untitled_icon.h"
#include "sysres/platform/files.h"
#include "sysres/platform/pictures.h"
#include "sysres/problems.h"
#include "vexilo/display/display.h"
#include "vexilo/event/event.h"
#include "vexilo/log/log.h"
#include "vexilo/surface/surface.h"
#include "vexilo/time/time.h"

namespace sysres::UI {

namespace {

const vexilo::Color kWhite{255, 255, 255, 255};

}  // namespace

MainScreen::MainScreen() = default;

MainScreen::~MainScreen() = default;

std::unique_ptr<MainScreen> NewMainScreen() {
  auto screen = std::make_unique<MainScreen>();
  // The canvas starts one row below the title bar, and Height gives up that row too, so the canvas
  // ends exactly where the foot bar begins: 25 + 195 = 220.
  screen->PosY = TitleBar_BarHeight + 1;
  screen->Width = ::sysres::UI::Width;
  screen->Height = ::sysres::UI::Height - FootBar_BarHeight - TitleBar_BarHeight - 1;
  screen->MyPageStack = NewPageStack();
  // The font table must be filled before this point: a missing name gives a null font, not an
  // error.
  screen->MsgBoxFont = Lookup(Fonts, "veramono20");
  screen->IconFont = Lookup(Fonts, "varela15");
  return screen;
}

void MainScreen::Init() {
  MainScreen::InitLocal();
  DBusManager = DBUS::NewDBus();
  DBusManager->Gate.Problems = Problems;
  DBusManager->Init();
}

void MainScreen::InitLocal() {
  CanvasHWND = vexilo::surface::Surface(Width, Height);
  MsgBox = NewMessageBox();
  MsgBox->Parent = this;
  MsgBox->Init(" ", MsgBoxFont,
               std::make_shared<const vexilo::Color>(vexilo::Color{83, 83, 83, 255}));
  SkinManager = NewSkinManager();
  SkinManager->Problems = Problems;
  SkinManager->Init();
}

void MainScreen::ReadTheDirIntoPages(const std::string& path, int64_t depth, PageInterface* page) {
  MenuFolder* folder = nullptr;
  if (depth == 0) {
    MenuReadOptions options = ReadOptions;
    options.Problems = Problems;
    reader = MenuReader(options);
    Menu = MenuFolder{};
    folder = &Menu;
  } else {
    folder = looseFolders.emplace_back(std::make_unique<MenuFolder>()).get();
  }
  folder->Path = path;
  folder->Depth = depth;
  readFolder(*folder, page, SIZE_MAX);
}

void MainScreen::readFolder(MenuFolder& folder, PageInterface* page, size_t most) {
  ProblemSink& problems = Given(Problems);
  const bool checking = problems.Checking();
  // Made once the reader knows the menu's real path, which the first folder read gives it.
  std::optional<MenuFolderCheck> check;
  auto checker = [&]() -> MenuFolderCheck& {
    if (!check) check.emplace(folder.Path, folder.Depth, reader.MenuRoot(), problems);
    return *check;
  };
  const bool more = reader.Read(
      folder,
      [&](MenuEntry& entry) {
        if (folder.Depth > 0) {
          const IconItemInterface* icon = addIcon(entry, page);
          if (checking) checker().Entry(entry.Name, entry.Shown, *icon, *page);
          if (checking && entry.Kind == MenuEntryKind::ListFolder)
            CheckListFolder(entry.Path, problems);
          return;
        }
        std::unique_ptr<Page> top = NewPage();
        top->Name = entry.Shown;
        top->Folder = entry.Path;
        PageInterface* topPage = top.get();
        AppendPage(std::move(top));
        if (checking) checker().Page(entry.Name, *topPage, Pages.front().get());
        // Only the home page is read before the first picture when pages may be read later.
        readInto(*entry.Contents, topPage,
                 Backlog != nullptr && static_cast<int64_t>(Pages.size()) - 1 != PageIndex);
      },
      most);
  if (more) {
    // The rest of the folder after the first picture, before anything else of its page, with
    // the folders above it on the descent; the icons it adds are laid out as the page's others.
    Backlog->Add(page, [this, &folder, page, above = reader.Descent()]() mutable {
      const size_t before = page->GetIcons().size();
      std::swap(reader.Descent(), above);
      readFolder(folder, page, SIZE_MAX);
      std::swap(reader.Descent(), above);
      if (auto* laidOut = dynamic_cast<Page*>(page)) laidOut->LayOutAppended(before);
    });
  }
  if (!checking && Backlog != nullptr) {
    // The icons hold what they show and run: a program that reads its pages later keeps no
    // copy of the entries, only the sub-folders still to be read, whole or in part (their jobs
    // hold them by reference, so the folders themselves stay where they are).
    for (MenuEntry& entry : folder.Entries) {
      if (entry.Contents != nullptr &&
          (!entry.Contents->Read || entry.Contents->Unread != nullptr)) {
        unreadFolders.push_back(std::move(entry.Contents));
      }
    }
    std::vector<MenuEntry>().swap(folder.Entries);
    std::vector<std::string>().swap(folder.Skipped);
  }
  if (!folder.Read || !checking) return;
  for (const std::string& name : folder.Skipped) checker().Skipped(name);
  checker().Finish(page, Pages.empty());
}

const IconItemInterface* MainScreen::addIcon(MenuEntry& entry, PageInterface* page) {
  std::unique_ptr<IconItem> icon = NewIconItem();
  icon->Problems = Problems;
  // The entry's picture, else the icon generated from the shown name, made when its page is
  // laid out if pages are laid out later. A folder without a picture writes where it was
  // looked for.
  auto givePicture = [&](bool announceMissing) {
    icon->Pictures = Pictures.get();
    if (!entry.Picture.empty()) {
      icon->ImageName = entry.Picture;
      icon->GeneratedFrom = entry.Shown;
      return;
    }
    if (announceMissing) vexilo::log::Println(entry.PictureLookedUp);
    if (Backlog != nullptr || Pictures != nullptr) {
      icon->GeneratedFrom = entry.Shown;
      icon->GenerateOnLayout = true;
      return;
    }
    if (!blankPicture) blankPicture = SystemPicturePath(kBlankPicture);
    icon->SetImgSurf(GeneratedIcon(entry.Shown, *blankPicture));
  };
  if (entry.Kind == MenuEntryKind::Script) {
    icon->CmdPath = entry.Runs;
    icon->MyType = Number(IconType::EXE);
    givePicture(false);
    icon->AddLabel(entry.Caption, IconFont);
  } else {
    icon->AddLabel(entry.Caption, IconFont);
    givePicture(true);
  }
  const IconItemInterface* added = icon.get();
  switch (entry.Kind) {
    case MenuEntryKind::Script:
      page->AppendIcon(std::move(icon));
      break;
    case MenuEntryKind::Function:
      icon->MyType = Number(IconType::FUNC);
      icon->CmdPath = entry.Runs;
      page->AppendIcon(std::move(icon));
      break;
    case MenuEntryKind::ListFolder:
      // Its games are read when the list is first opened.
      icon->MyType = Number(IconType::DIR);
      {
        auto list = std::make_unique<ListPage>(entry.Path, entry.Shown);
        list->Folder = entry.Path;  // the state file names the page by it
        list->Problems = Problems;
        icon->LinkPage = std::move(list);
      }
      page->AppendIcon(std::move(icon));
      break;
    case MenuEntryKind::Folder: {
      icon->MyType = Number(IconType::DIR);
      std::unique_ptr<Page> sub = NewPage();
      sub->Name = entry.Shown;
      sub->Folder = entry.Path;
      PageInterface* subPage = sub.get();
      icon->LinkPage = std::move(sub);
      page->AppendIcon(std::move(icon));
      readInto(*entry.Contents, subPage, Backlog != nullptr);
      break;
    }
  }
  return added;
}

void MainScreen::readInto(MenuFolder& folder, PageInterface* page, bool later) {
  if (!later) {
    // The home page's entries beyond what the first picture can show are read after it.
    readFolder(folder, page,
               Backlog != nullptr && !Given(Problems).Checking() && folder.Depth == 1 ? kFirstRead
                                                                                      : SIZE_MAX);
    return;
  }
  // Read with the folders above it on the descent, as it would have been in its turn.
  Backlog->Add(page, [this, &folder, page, above = reader.Descent()]() mutable {
    std::swap(reader.Descent(), above);
    readFolder(folder, page, SIZE_MAX);
    std::swap(reader.Descent(), above);
  });
}

void MainScreen::FartherPages() {
  PageMax = static_cast<int64_t>(Pages.size());
  for (size_t i = 0; i < Pages.size(); ++i) {
    PageInterface* page = Pages[i].get();
    auto layOut = [this, page, i] {
      page->SetIndex(static_cast<int64_t>(i));
      page->SetCanvasHWND(CanvasHWND.get());
      page->UpdateIconNumbers();
      page->SetScreen(this);
      page->Adjust();
      if (page->GetIconNumbers() > 1) {
        page->SetPsIndex(1);
        page->SetIconIndex(1);
      }
    };
    if (Backlog != nullptr && static_cast<int64_t>(i) != PageIndex) {
      Backlog->Add(page, layOut);
    } else {
      layOut();
    }
  }
  // Without a top-level page there is nothing to make current: the bars are shown over an
  // empty canvas.
  if (PageIndex >= 0 && PageIndex < PageMax) {
    CurrentPage = Pages[static_cast<size_t>(PageIndex)].get();
    CurrentPage->SetOnShow(true);
  }
}

void MainScreen::Draw() {
  if (CurrentPage != nullptr) {
    CurrentPage->Draw();
  } else {
    ClearCanvas();
  }
  if (TitleBar != nullptr) TitleBar->Draw(CurrentPage != nullptr ? CurrentPage->GetName() : "");
  if (FootBar != nullptr) {
    FootMsgs hints = CurrentPage != nullptr ? CurrentPage->GetFootMsg() : FootMsgs{};
    // What the favourite key does to the chosen entry.
    if (Marks != nullptr) {
      const std::string chosen = ChosenEntryPath(*this);
      if (!chosen.empty()) hints[2] = Marks->IsFavourite(chosen) ? "Unfav." : "Fav.";
    }
    FootBar->SetLabelTexts(hints);
    FootBar->Draw();
  }
}

void MainScreen::SwapAndShow() {
  if (HWND != nullptr) {
    SDL_Rect where{static_cast<int>(PosX), static_cast<int>(PosY), static_cast<int>(Width),
                   static_cast<int>(Height)};
    vexilo::surface::Blit(HWND, CanvasHWND.get(), &where, nullptr);
  }
  vexilo::display::Flip();
}

void MainScreen::KeyDown(const vexilo::event::Event& event) {
  // A key acts on the whole page: what the page still waits for comes first.
  if (Backlog != nullptr && CurrentPage != nullptr) Backlog->Ensure(CurrentPage);
  auto key = event.Data.find("Key");
  const std::string k = key == event.Data.end() ? "" : key->second;
  if (k == "T") {
    DrawRun();
    SwapAndShow();
    return;
  }
  if (k == "Space") {
    Draw();
    SwapAndShow();
  }
  if (Marks != nullptr && k == Lookup(CurKeys, "Y")) {
    if (Marks->ToggleChosen(*this)) {
      Draw();
      SwapAndShow();
    }
    return;
  }
  if (CurrentPage != nullptr) CurrentPage->KeyDown(event);
}

void MainScreen::RunEXE(const std::string& command) {
  // The box is put on the display first, so that it is what the user sees during the pause at the
  // end.
  DrawRun();
  SwapAndShow();
  // Only spaces are trimmed: "  /a/b.sh " has its first other character at 2 and its last at 8,
  // giving 7 characters. A command of nothing but spaces becomes empty.
  const size_t first = command.find_first_not_of(' ');
  const std::string trimmed =
      first == std::string::npos ? ""
                                 : command.substr(first, command.find_last_not_of(' ') - first + 1);
  // The run event is queued before the pause starts: one arriving during it would be dropped.
  vexilo::event::Post(vexilo::event::CUSTOM_RUN, CmdClean(trimmed));
  vexilo::time::Delay(1000);
}

void MainScreen::DrawRun() {
  // SetText only stores the text and Draw lays it out onto the canvas; the caller still has to
  // call SwapAndShow.
  MsgBox->SetText("Launching....");
  MsgBox->Draw();
}

void MainScreen::ClearCanvas() {
  vexilo::surface::Fill(CanvasHWND.get(), kWhite);
}

PageInterface* MainScreen::CurPage() {
  return CurrentPage;
}

void MainScreen::SetCurPage(PageInterface* page) {
  if (Backlog != nullptr && page != nullptr) Backlog->Ensure(page);
  CurrentPage = page;
  if (page != nullptr) page->OnLoadCb();
}

void MainScreen::PushCurPage() {
  MyPageStack->Push(CurrentPage);
}

void MainScreen::PushPage(PageInterface* page) {
  // The old page must be pushed before SetCurPage overwrites CurrentPage, or the way back would be
  // lost.
  PushCurPage();
  SetCurPage(page);
}

void MainScreen::AppendPage(std::unique_ptr<PageInterface> page) {
  Pages.push_back(std::move(page));
}

void MainScreen::OnExitCb() {
  if (CurrentPage != nullptr) CurrentPage->OnExitCb();
}

std::string MainScreen::ExtraName(const std::string& name) {
  return MenuDisplayName(name);
}

bool MainScreen::IsPluginPackage(const std::string& dir) {
  return HoldsFlag(dir, plugin_flag, Given(Problems));
}

bool MainScreen::IsEmulatorPackage(const std::string& dir) {
  return HoldsFlag(dir, emulator_flag, Given(Problems));
}

std::string CmdClean(const std::string& text) {
  // One pass over the text does what replacing each character in turn (backslash first) does:
  // no inserted backslash or quote is escaped again.
  static constexpr char kEscaped[] = "\\`$();|{}&'\"*?<>[]!^~-#\r ";
  std::string out;
  out.reserve(text.size() * 2);
  for (char c : text) {
    if (c == '\n') {
      // A backslash before a line feed is a line continuation: the line feed would vanish.
      out += "'\n'";
    } else if (c == '\t') {
      out += "'\t'";
    } else if (c != '\0' && std::strchr(kEscaped, c) != nullptr) {
      out += '\\';
      out += c;
    } else {
      out += c;
    }
  }
  return out;
}

void SwapAndShow() {
  vexilo::display::Flip();
}

}  // namespace sysres::UI
