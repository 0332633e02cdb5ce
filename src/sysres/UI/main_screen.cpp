#include "sysres/UI/main_screen.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <optional>
#include <unordered_map>
#include <utility>

#include "sysres/DBUS/dbus.h"
#include "sysres/UI/constants.h"
#include "sysres/UI/fonts.h"
#include "sysres/UI/foot_bar.h"
#include "sysres/UI/icon_item.h"
#include "sysres/UI/label.h"
#include "sysres/UI/lookup.h"
#include "sysres/UI/menu_check.h"
#include "sysres/UI/page.h"
#include "sysres/UI/system_pictures.h"
#include "sysres/UI/title_bar.h"
#include "sysres/UI/untitled_icon.h"
#include "sysres/UI/util_funcs.h"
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

// The names in a directory, sorted byte by byte; one that cannot be listed is a fatal stop, or,
// with a problem sink installed, reported and read as empty.
platform::DirListing listDirKinds(const std::string& path) {
  platform::DirListing listing = platform::ListDir(path);
  if (!listing) {
    if (CurrentProblemSink() == nullptr) vexilo::log::Abort(listing.Error());
    Report(path, Severity::Error,
           "cannot be listed (" + listing.Error() +
               "): the launcher stops here; nothing in it is shown");
  }
  return listing;
}

std::vector<std::string> listDir(const std::string& path) {
  return std::move(listDirKinds(path).Value.Names);
}

std::string toLower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// A directory directly holds a non-directory entry whose name ends with flag.
bool holdsFlag(const std::string& dir, const std::string& flag) {
  for (const std::string& name : listDir(dir)) {
    if (name.ends_with(flag) && !IsDirectory(dir + "/" + name)) return true;
  }
  return false;
}

}  // namespace

// A menu folder as the reader goes through it. What the listing says of a name that is not a
// link answers the questions about it that would otherwise each take a status query (is it a
// folder, a file, is there a picture of that name); the folder's real path, where its pictures
// are looked up and the blank picture are each found once. Every answer is the one the plain
// query would give.
struct MainScreen::ReadFolder {
  ReadFolder(const std::string& dir, std::vector<std::string> names,
             std::vector<platform::EntryKind> types)
      : Path(dir), Names(std::move(names)), Pictures(dir) {
    for (size_t i = 0; i < Names.size() && i < types.size(); ++i)
      kinds_.emplace(Names[i], types[i]);
  }

  std::string Path;
  std::vector<std::string> Names;
  MenuPictureFolder Pictures;

  // The kind the listing gives, Unknown when it gives none or the name is a link.
  platform::EntryKind Kind(const std::string& name) const {
    auto it = kinds_.find(name);
    if (it == kinds_.end() || it->second == platform::EntryKind::Link) {
      return platform::EntryKind::Unknown;
    }
    return it->second;
  }
  bool IsDirectory(const std::string& name) const {
    const platform::EntryKind kind = Kind(name);
    return kind == platform::EntryKind::Unknown ? UI::IsDirectory(Path + "/" + name)
                                                : kind == platform::EntryKind::Directory;
  }
  bool IsAFile(const std::string& name) const {
    const platform::EntryKind kind = Kind(name);
    return kind == platform::EntryKind::Unknown ? UI::IsAFile(Path + "/" + name)
                                                : kind == platform::EntryKind::File;
  }
  // Whether a file of the path exists, for a picture looked up as Pictures.Path(name).
  bool PictureExists(const std::string& path, const std::string& name) const {
    if (!Pictures.IsOwn(path, name)) return FileExists(path);
    auto it = kinds_.find(name);
    if (it == kinds_.end()) return false;
    return it->second == platform::EntryKind::Link || it->second == platform::EntryKind::Unknown
               ? FileExists(path)
               : true;
  }
  // The entry's path with every link resolved: below the folder's own real path when the
  // entry is not a link.
  std::string RealPath(const std::string& name) {
    if (Kind(name) == platform::EntryKind::Unknown) return platform::RealPath(Path + "/" + name);
    if (!real_) real_ = platform::RealPath(Path);
    return real_->empty() ? platform::RealPath(Path + "/" + name) : *real_ + "/" + name;
  }
  // The icon's picture: the menu picture of that name when it exists (queued to be decoded
  // ahead), else the icon generated from the shown name, made when its page is laid out if
  // generateLater. announceMissing writes the missing picture's path first.
  void GivePicture(IconItem& icon, const std::string& picture, const std::string& shown,
                   bool generateLater, bool announceMissing) {
    const std::string img = Pictures.Path(picture);
    if (PictureExists(img, picture)) {
      icon.ImageName = img;
      icon.GeneratedFrom = shown;
      platform::QueuePicture(img);
      return;
    }
    if (announceMissing) vexilo::log::Println(img);
    if (generateLater) {
      icon.GeneratedFrom = shown;
      icon.GenerateOnLayout = true;
    } else {
      icon.SetImgSurf(GeneratedIcon(shown, BlankPicture()));
    }
  }
  const std::string& BlankPicture() {
    if (!blank_) blank_ = SystemPicturePath(kBlankPicture);
    return *blank_;
  }

 private:
  std::unordered_map<std::string, platform::EntryKind> kinds_;
  std::optional<std::string> real_;
  std::optional<std::string> blank_;
};

MainScreen::MainScreen() = default;

MainScreen::~MainScreen() = default;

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

void MainScreen::Init() {
  MainScreen::InitLocal();
  DBusManager = DBUS::NewDBus();
  DBusManager->Init();
}

void MainScreen::InitLocal() {
  CanvasHWND = vexilo::surface::Surface(Width, Height);
  MsgBox = NewMessageBox();
  MsgBox->Parent = this;
  MsgBox->Init(" ", MsgBoxFont,
               std::make_shared<const vexilo::Color>(vexilo::Color{83, 83, 83, 255}));
  SkinManager = NewSkinManager();
  SkinManager->Init();
}

MenuDescent::Step::Step(MenuDescent& descent, const std::string& dir) : descent_(descent) {
  if (auto id = platform::FileIdentity(dir)) {
    descent_.ids_.push_back(*id);
    pushed_ = true;
  }
}

MenuDescent::Step::~Step() {
  if (pushed_) descent_.ids_.pop_back();
}

bool MenuDescent::Holds(const std::string& path) const {
  auto id = platform::FileIdentity(path);
  return id && std::find(ids_.begin(), ids_.end(), *id) != ids_.end();
}

void MainScreen::ReadTheDirIntoPages(const std::string& path, int64_t depth, PageInterface* page) {
  if (!FileExists(path) && !IsDirectory(path)) return;
  platform::DirListing listing = listDirKinds(path);
  ReadFolder read(path, std::move(listing.Value.Names), std::move(listing.Value.Types));
  const std::vector<std::string>& names = read.Names;
  if (readDescent.Depth() == 0) menuRoot = platform::RealPath(path);
  MenuDescent::Step step(readDescent, path);
  const bool checking = Checking();
  MenuFolderCheck folder(path, depth, menuRoot);

  for (const std::string& name : names) {
    const std::string full = path + "/" + name;
    if (!read.IsDirectory(name)) {
      if (depth > 0 && read.IsAFile(name) && toLower(name).ends_with(IconExt)) {
        const IconItemInterface* icon = addScriptIcon(read, name, page);
        if (checking) folder.Entry(name, ExtraName(name), *icon, *page);
      } else if (checking) {
        folder.Skipped(name);
      }
      continue;
    }
    // A directory already on the way down from "Menu" would be read without end.
    if (readDescent.Holds(full)) {
      vexilo::log::Println("skip " + full + ": it leads back to a directory above it");
      Report(full, Severity::Warning,
             "a symbolic link back to a folder above it: not read again, and not shown");
      continue;
    }
    if (depth == 0) {
      std::unique_ptr<Page> top = NewPage();
      top->Name = ExtraName(name);
      top->Folder = full;
      PageInterface* topPage = top.get();
      AppendPage(std::move(top));
      if (checking) folder.Page(name, *topPage, Pages.front().get());
      // Only the home page is read before the first picture when pages may be read later.
      readInto(full, 1, topPage,
               Backlog != nullptr && static_cast<int64_t>(Pages.size()) - 1 != PageIndex);
    } else {
      const IconItemInterface* icon = addDirIcon(read, name, depth, page);
      if (checking) folder.Entry(name, ExtraName(name), *icon, *page);
    }
  }
  if (checking) folder.Finish(page, Pages.empty());
}

const IconItemInterface* MainScreen::addScriptIcon(ReadFolder& folder, const std::string& name,
                                                   PageInterface* page) {
  const std::string& dir = folder.Path;
  const std::string shown = ExtraName(name);
  std::unique_ptr<IconItem> icon = NewIconItem();
  icon->CmdPath = dir + "/" + name;
  // A link that leads out of the menu tree must not make the file it names executable; the
  // entry stays, with its mode as it is. A checker changes nothing on disk at all.
  const std::string real = folder.RealPath(name);
  if (!real.empty() && !menuRoot.empty() && !real.starts_with(menuRoot + "/")) {
    if (!ReportProblem({icon->CmdPath, Severity::Warning,
                        "leads out of the menu tree (to " + real +
                            "): not made executable, its mode is left alone"})) {
      vexilo::log::Println("not made executable: " + icon->CmdPath +
                           " leads out of the menu tree (to " + real + ")");
    }
  } else if (!Checking()) {
    MakeExecutable(icon->CmdPath);
  }
  icon->MyType = Number(IconType::EXE);
  folder.GivePicture(*icon, MenuPictureName(shown, true), shown, Backlog != nullptr, false);
  icon->AddLabel(shown.substr(0, shown.find('.')), IconFont);
  const IconItemInterface* added = icon.get();
  page->AppendIcon(std::move(icon));
  return added;
}

const IconItemInterface* MainScreen::addDirIcon(ReadFolder& folder, const std::string& name,
                                                int64_t depth, PageInterface* page) {
  const std::string& dir = folder.Path;
  const std::string full = dir + "/" + name;
  const std::string shown = ExtraName(name);
  std::unique_ptr<IconItem> icon = NewIconItem();
  icon->AddLabel(shown, IconFont);
  folder.GivePicture(*icon, MenuPictureName(shown, false), shown, Backlog != nullptr, true);
  if (IsPluginPackage(full)) {
    icon->MyType = Number(IconType::FUNC);
    icon->CmdPath = name;
    const IconItemInterface* added = icon.get();
    page->AppendIcon(std::move(icon));
    return added;
  }
  icon->MyType = Number(IconType::DIR);
  std::unique_ptr<Page> sub = NewPage();
  sub->Name = shown;
  sub->Folder = full;
  PageInterface* subPage = sub.get();
  icon->LinkPage = std::move(sub);
  const IconItemInterface* added = icon.get();
  page->AppendIcon(std::move(icon));
  readInto(full, depth + 1, subPage, Backlog != nullptr);
  return added;
}

void MainScreen::readInto(const std::string& path, int64_t depth, PageInterface* page, bool later) {
  if (!later) {
    ReadTheDirIntoPages(path, depth, page);
    return;
  }
  // Read with the folders above it on the descent, as it would have been in its turn.
  Backlog->Add(page, [this, path, depth, page, above = readDescent]() mutable {
    std::swap(readDescent, above);
    ReadTheDirIntoPages(path, depth, page);
    std::swap(readDescent, above);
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
    FootBar->SetLabelTexts(CurrentPage != nullptr ? CurrentPage->GetFootMsg() : FootMsgs{});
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
  if (CurrentPage != nullptr) CurrentPage->KeyDown(event);
}

void MainScreen::RunEXE(const std::string& command) {
  DrawRun();
  SwapAndShow();
  const size_t first = command.find_first_not_of(' ');
  const std::string trimmed =
      first == std::string::npos ? ""
                                 : command.substr(first, command.find_last_not_of(' ') - first + 1);
  // The run event is queued before the pause starts: one arriving during it would be dropped.
  vexilo::event::Post(vexilo::event::CUSTOM_RUN, CmdClean(trimmed));
  vexilo::time::Delay(1000);
}

void MainScreen::DrawRun() {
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
  const size_t first = name.find('_');
  if (first == std::string::npos) return name;
  const size_t second = name.find('_', first + 1);
  return name.substr(first + 1,
                     second == std::string::npos ? std::string::npos : second - first - 1);
}

bool MainScreen::IsPluginPackage(const std::string& dir) {
  return holdsFlag(dir, plugin_flag);
}

bool MainScreen::IsEmulatorPackage(const std::string& dir) {
  return holdsFlag(dir, emulator_flag);
}

}  // namespace sysres::UI
