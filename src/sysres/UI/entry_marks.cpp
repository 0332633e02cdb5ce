/*
 * Turns icons and the current selection into the entry paths that favourites go by, and supplies
 * the picture that marks them. Each kind of page holds its selection differently, so
 * ChosenEntryPath tests the page's type first and falls back to the icon row, whose icon goes
 * through EntryPathOf. An empty string means throughout that nothing suitable is there. The
 * picture is settled at its first request and only lent to callers.
 */
#include "sysres/UI/entry_marks.h"

#include <optional>

#include "sysres/UI/constants.h"
#include "sysres/UI/icon_item.h"
#include "sysres/UI/icon_pool.h"
#include "sysres/UI/kept_page.h"
#include "sysres/UI/list_page.h"
#include "sysres/UI/main_screen.h"
#include "sysres/UI/page.h"
#include "vexilo/draw/polygon.h"
#include "vexilo/surface/surface.h"

namespace sysres::UI {

namespace {

// The path below the menu folder of a file or folder read from it; "" for one outside it.
std::string belowMenu(const MainScreen& screen, const std::string& path) {
  const std::string& root = screen.Menu.Path;
  // With the root "/m/Menu", "/m/Menu/10_Home/a.sh" gives "10_Home/a.sh". The slash test refuses a
  // sibling such as "/m/Menu2/a.sh", which shares the prefix. The size test refuses the folder
  // itself and must precede the read of path[root.size()].
  if (root.empty() || path.size() <= root.size() + 1 || path.compare(0, root.size(), root) != 0 ||
      path[root.size()] != '/') {
    return "";
  }
  return path.substr(root.size() + 1);
}

// A five-pointed star, gold with a dark edge, on a transparent square.
vexilo::SurfacePtr drawnStar() {
  vexilo::SurfacePtr star = vexilo::surface::Surface(kMarkSize, kMarkSize);
  // The points of a star of outer radius 8.5 and inner radius 3.6 round (9, 9.5), rounded.
  const vexilo::draw::Points points{{9, 1},  {11, 7}, {17, 7}, {12, 11}, {14, 17},
                                    {9, 13}, {4, 17}, {6, 11}, {1, 7},   {7, 7}};
  // The fill goes first, or it would cover the inner part of the edge drawn along the same points.
  vexilo::draw::Polygon(star.get(), vexilo::Color{250, 200, 30, 255}, points, 0);
  vexilo::draw::Polygon(star.get(), vexilo::Color{120, 80, 0, 255}, points, 1);
  return star;
}

}  // namespace

std::string EntryPathOf(const MainScreen& screen, const IconItemInterface& icon) {
  if (icon.GetMyType() == Number(IconType::EXE)) return belowMenu(screen, icon.GetCmdPath());
  if (icon.GetMyType() == Number(IconType::DIR)) {
    const PageInterface* link = icon.GetLinkPage();
    // A null link fails both casts, so a folder icon without a page ends at the final "".
    if (const auto* list = dynamic_cast<const ListPage*>(link); list != nullptr) {
      return belowMenu(screen, list->ListFolder());
    }
    if (const auto* page = dynamic_cast<const Page*>(link); page != nullptr) {
      return belowMenu(screen, page->Folder);
    }
  }
  return "";
}

std::string ChosenEntryPath(const MainScreen& screen) {
  const PageInterface* page = screen.CurrentPage;
  if (page == nullptr) return "";
  if (const auto* list = dynamic_cast<const ListPage*>(page); list != nullptr) {
    const std::optional<GameLaunch> launch = list->ChosenLaunch();
    return launch ? launch->Game : "";
  }
  if (const auto* kept = dynamic_cast<const KeptPage*>(page); kept != nullptr) {
    return kept->ChosenEntry();
  }
  const auto& icons = page->GetIcons();
  const int64_t index = page->GetIconIndex();
  // Checked against the page's count and the vector's real length, because the index is used
  // unchecked below; index 0 on an empty page stops here.
  if (index < 0 || index >= page->GetIconNumbers() || index >= static_cast<int64_t>(icons.size())) {
    return "";
  }
  return EntryPathOf(screen, *icons[static_cast<size_t>(index)]);
}

SDL_Surface* FavouriteMark() {
  // The choice is made once: a picture that enters the pool after the first call does not replace
  // the star.
  static SDL_Surface* mark = [] {
    if (MyIconPool != nullptr) {
      auto it = MyIconPool->Icons.find(kFavouriteMarkName);
      if (it != MyIconPool->Icons.end() && it->second != nullptr) return it->second.get();
    }
    // Static, so that the pointer handed out stays valid after the lambda returns.
    static vexilo::SurfacePtr drawn = drawnStar();
    return drawn.get();
  }();
  return mark;
}

void DrawFavouriteMark(SDL_Surface* canvas, int64_t right, int64_t top) {
  SDL_Surface* mark = FavouriteMark();
  if (canvas == nullptr || mark == nullptr) return;
  // A mark 18 wide with right at 100 starts at x 82.
  SDL_Rect at{static_cast<int>(right - mark->w), static_cast<int>(top), 0, 0};
  vexilo::surface::Blit(canvas, mark, &at, nullptr);
}

}  // namespace sysres::UI
