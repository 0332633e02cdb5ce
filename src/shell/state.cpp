#include "shell/state.h"

#include <algorithm>
#include <filesystem>

#include "sysres/UI/constants.h"
#include "sysres/UI/icon_item.h"
#include "sysres/UI/kept_page.h"
#include "sysres/UI/list_page.h"
#include "sysres/UI/main_screen.h"
#include "sysres/UI/page.h"

namespace shell {

namespace {

namespace UI = sysres::UI;

// The folder a menu page was read from, by its own name ("10_Games"); "" for a page that is
// not the menu reader's.
std::string folderOf(const UI::PageInterface* page) {
  const auto* p = dynamic_cast<const UI::Page*>(page);
  if (p == nullptr || p->Folder.empty()) return "";
  return std::filesystem::path(p->Folder).filename().string();
}

// The pages from `from` down to `target` through folder icons, appended to way; false when no
// folder icon below `from` leads there.
bool findWay(UI::PageInterface* from, const UI::PageInterface* target,
             std::vector<UI::PageInterface*>& way) {
  way.push_back(from);
  if (from == target) return true;
  for (const auto& icon : from->GetIcons()) {
    if (icon->GetMyType() != UI::Number(UI::IconType::DIR)) continue;
    UI::PageInterface* link = icon->GetLinkPage();
    if (link != nullptr && findWay(link, target, way)) return true;
  }
  way.pop_back();
  return false;
}

UI::PageInterface* homePage(const UI::MainScreen& screen) {
  if (screen.PageIndex < 0 || screen.PageIndex >= static_cast<int64_t>(screen.Pages.size())) {
    return nullptr;
  }
  return screen.Pages[static_cast<size_t>(screen.PageIndex)].get();
}

std::vector<std::string> splitPath(const std::string& path) {
  std::vector<std::string> parts;
  size_t at = 0;
  for (;;) {
    const size_t slash = path.find('/', at);
    parts.push_back(path.substr(at, slash - at));
    if (slash == std::string::npos) return parts;
    at = slash + 1;
  }
}

}  // namespace

SavedPath Where(const UI::MainScreen& screen) {
  SavedPath path;
  UI::PageInterface* home = homePage(screen);
  if (home == nullptr || screen.CurrentPage == nullptr) return path;
  std::vector<UI::PageInterface*> way;
  // A page no folder icon leads to: the home page is the last menu page known above it.
  if (!findWay(home, screen.CurrentPage, way)) way = {home};
  for (const UI::PageInterface* page : way) {
    const std::string folder = folderOf(page);
    if (folder.empty()) break;
    path.push_back({folder, std::max<int64_t>(page->GetIconIndex(), 0)});
  }
  return path;
}

bool GoToGame(UI::MainScreen& screen, const std::string& game) {
  UI::ListPage* list = UI::ListOfGame(screen, game);
  const std::string& root = screen.Menu.Path;
  if (list == nullptr || list->ListFolder().compare(0, root.size() + 1, root + "/") != 0) {
    return false;
  }
  // The list is read and the game looked for before anything on the screen moves.
  list->OnLoadCb();
  if (!list->ChooseGame(game)) return false;
  if (!GoToEntry(screen, list->ListFolder().substr(root.size() + 1))) return false;
  // Opened as Enter opens it: the choice made above stays.
  screen.PushPage(list);
  return true;
}

void Choose(UI::Page& page, int64_t index) {
  const int64_t n = page.IconNumbers;
  // A page of one icon never raises it, and nothing on it moves.
  if (n < 2) return;
  index = std::clamp<int64_t>(index, 0, n - 1);
  if (index == page.IconIndex) return;
  const int64_t lift = page.SelectedIconTopOffset;
  UI::IconItemInterface& was = *page.Icons[static_cast<size_t>(page.IconIndex)];
  UI::IconItemInterface& now = *page.Icons[static_cast<size_t>(index)];
  was.NewCoord(was.Coord().first, was.Coord().second + lift);
  now.NewCoord(now.Coord().first, now.Coord().second - lift);
  // The chosen icon stays in the second slot while the row can scroll.
  const int64_t slots = std::clamp<int64_t>(index - 1, 0, std::max<int64_t>(n - 3, 0));
  page.PosX -= slots * (UI::IconWidth + page.PageIconMargin);
  // As the last move there left it: from the icon to its right going left, else from the left.
  page.PrevIconIndex = index == 0 ? 1 : index - 1;
  page.IconIndex = index;
  page.PsIndex = index;
}

bool GoToEntry(UI::MainScreen& screen, const std::string& entry) {
  const std::vector<std::string> parts = splitPath(entry);
  auto* home = dynamic_cast<UI::Page*>(homePage(screen));
  // A top-level page itself is no entry of a page.
  if (home == nullptr || parts.size() < 2 || folderOf(home) != parts.front()) return false;
  // The pages on the way, each with the icon that leads on; nothing changes until the whole
  // way is known.
  std::vector<std::pair<UI::Page*, int64_t>> way;
  UI::Page* page = home;
  for (size_t depth = 1; depth < parts.size(); ++depth) {
    if (screen.Backlog != nullptr) screen.Backlog->Ensure(page);
    const UI::IconList& icons = page->Icons;
    const std::string path = page->Folder + "/" + parts[depth];
    const bool last = depth + 1 == parts.size();
    auto icon = std::find_if(icons.begin(), icons.end(), [&](const auto& i) {
      if (i->GetMyType() == UI::Number(UI::IconType::DIR)) {
        const auto* link = dynamic_cast<const UI::Page*>(i->GetLinkPage());
        return link != nullptr && link->Folder == path;
      }
      return last && i->GetMyType() == UI::Number(UI::IconType::EXE) && i->GetCmdPath() == path;
    });
    if (icon == icons.end() || icon - icons.begin() >= page->IconNumbers) return false;
    way.emplace_back(page, icon - icons.begin());
    if (!last) page = dynamic_cast<UI::Page*>((*icon)->GetLinkPage());
  }
  for (size_t i = 0; i < way.size(); ++i) {
    Choose(*way[i].first, way[i].second);
    if (i + 1 < way.size()) screen.PushPage(way[i + 1].first);
  }
  return true;
}

void GoTo(UI::MainScreen& screen, const SavedPath& path) {
  auto* page = dynamic_cast<UI::Page*>(homePage(screen));
  if (page == nullptr || path.empty() || folderOf(page) != path.front().folder) return;
  // The home page may still wait for part of its entries: they are read first unless the
  // place is among the first ones, where the row's scrolling does not depend on its length.
  if (screen.Backlog != nullptr &&
      (path.size() > 1 || page->IconNumbers < path.back().chosen + 3)) {
    screen.Backlog->Ensure(page);
  }
  for (size_t depth = 1; depth < path.size(); ++depth) {
    const UI::IconList& icons = page->Icons;
    auto icon = std::find_if(icons.begin(), icons.end(), [&](const auto& i) {
      return i->GetMyType() == UI::Number(UI::IconType::DIR) && i->GetLinkPage() != nullptr &&
             folderOf(i->GetLinkPage()) == path[depth].folder;
    });
    auto* below = icon == icons.end() ? nullptr : dynamic_cast<UI::Page*>((*icon)->GetLinkPage());
    // The folder is gone: the deepest page still there, as a fresh start shows it.
    if (below == nullptr) return;
    Choose(*page, icon - icons.begin());
    screen.PushPage(below);
    page = below;
  }
  Choose(*page, path.back().chosen);
}

}  // namespace shell
