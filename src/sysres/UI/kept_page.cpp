/*
 * Shows a list of kept paths as a page, and turns each path into the script, game or menu page it
 * stands for. The list belongs to the program and may change between calls, so the page remembers
 * both a row and an entry and finds its place again before it draws or acts. What is learnt about
 * an entry, its file and its rendered name, is cached until the page is opened again or the row
 * leaves the screen. Pictures are asked for when the choice changes and arrive later for games.
 * ShowKeptIcons gives the pages their screen and canvas and links them from the home row.
 */
#include "sysres/UI/kept_page.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "sysres/UI/constants.h"
#include "sysres/UI/entry_marks.h"
#include "sysres/UI/keys_def.h"
#include "sysres/UI/list_look.h"
#include "sysres/UI/list_rows.h"
#include "sysres/UI/lookup.h"
#include "sysres/UI/main_screen.h"
#include "sysres/UI/menu_model.h"
#include "sysres/UI/page_stack.h"
#include "sysres/UI/untitled_icon.h"
#include "vexilo/event/event.h"

namespace sysres::UI {

namespace {

// Half way from the colour to the one under it: a row that cannot be run.
vexilo::Color greyed(const vexilo::Color& c, const vexilo::Color& under) {
  // The channels are averaged, so 200 over 100 gives 150; the alpha stays that of c.
  return {(c.R + under.R) / 2, (c.G + under.G) / 2, (c.B + under.B) / 2, c.A};
}

// stat follows links, so a link to a folder counts as one; a path that cannot be reached gives
// false.
bool isDir(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool isFile(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The folder lies at or below the page's folder.
bool within(const std::string& folder, const std::string& below) {
  // The test for '/' stops a mere common beginning: "/m/Sub2" starts with "/m/Sub", but its next
  // character is '2', so it is not within. An empty page folder holds nothing.
  return !below.empty() && (folder == below || (folder.size() > below.size() &&
                                                folder.compare(0, below.size(), below) == 0 &&
                                                folder[below.size()] == '/'));
}

// The folder a page was read from: a sub-menu's or a list's ("" for any other page).
std::string folderOf(const PageInterface* page) {
  // A null page fails each cast and gives "", which menuIcon relies on for icons without a link.
  if (const auto* list = dynamic_cast<const ListPage*>(page); list != nullptr) {
    return list->ListFolder();
  }
  // A KeptPage is also a Page, so it has to be ruled out before the cast below.
  if (dynamic_cast<const KeptPage*>(page) != nullptr) return "";
  const auto* p = dynamic_cast<const Page*>(page);
  return p == nullptr ? "" : p->Folder;
}

// Calls visit on each page a folder icon of the page leads to, read first when it waits in the
// backlog; the kept pages are not the menu's.
template <typename Visit>
void forEachLink(MainScreen& screen, PageInterface* page, Visit&& visit) {
  // This must come before the icons are walked, or the links of a page still waiting would be
  // missed.
  if (screen.Backlog != nullptr) screen.Backlog->Ensure(page);
  for (const auto& icon : page->GetIcons()) {
    if (icon->GetMyType() != Number(IconType::DIR)) continue;
    // KeptIcon sets its type to DIR as well, so the type test above does not keep it out.
    if (dynamic_cast<const KeptIcon*>(icon.get()) != nullptr) continue;
    if (PageInterface* link = icon->GetLinkPage(); link != nullptr) visit(link);
  }
}

// The menu's icon for the file (a script or a folder); null when the menu has none.
const IconItemInterface* menuIcon(MainScreen& screen, const std::string& file) {
  const size_t slash = file.rfind('/');
  if (slash == std::string::npos) return nullptr;
  const std::string parent = file.substr(0, slash);
  PageInterface* page = nullptr;
  // The top pages are compared here because PageOfFolder finds just the pages that an icon links
  // to.
  for (const auto& top : screen.Pages) {
    if (folderOf(top.get()) == parent) page = top.get();
  }
  if (page == nullptr) page = PageOfFolder(screen, parent);
  if (page == nullptr) return nullptr;
  if (screen.Backlog != nullptr) screen.Backlog->Ensure(page);
  for (const auto& icon : page->GetIcons()) {
    // A script is matched by its command path, a folder by the folder its linked page was read
    // from. A folder icon without a link gives "", which cannot match since file holds a '/'.
    const bool found =
        icon->GetMyType() == Number(IconType::EXE)
            ? icon->GetCmdPath() == file
            : icon->GetMyType() == Number(IconType::DIR) && folderOf(icon->GetLinkPage()) == file;
    if (found) return icon.get();
  }
  return nullptr;
}

}  // namespace

// Works from the text of the path alone and does not ask the disk whether the file exists; shownOf
// does that. A leading '/' makes the entry a game, anything else is taken relative to the menu
// folder.
KeptEntry DescribeKept(const MainScreen& screen, const std::string& entry) {
  KeptEntry kept;
  const size_t slash = entry.rfind('/');
  const std::string name = slash == std::string::npos ? entry : entry.substr(slash + 1);
  if (!entry.empty() && entry.front() == '/') {
    kept.Game = true;
    kept.File = entry;
    const size_t dot = name.rfind('.');
    // Cut at the last dot, so "/games/Foo.v1.zip" shows "Foo.v1"; a name whose only dot comes
    // first, such as ".foo", stays whole.
    kept.Shown = dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
    return kept;
  }
  kept.File = screen.Menu.Path + "/" + entry;
  kept.Shown = MenuDisplayName(name);
  if (name.size() > 3 && name.compare(name.size() - 3, 3, ".sh") == 0) {
    kept.Script = true;
    // Scripts are cut at the first dot, unlike games; a name without a dot stays whole because
    // substr accepts npos as a length.
    kept.Shown = kept.Shown.substr(0, kept.Shown.find('.'));
  }
  return kept;
}

// Goes down from the top pages, entering just those whose folder holds the one looked for. For
// "/m/A/B/C" it goes through "/m/A" and "/m/A/B", so unrelated sub-menus are not read from the
// backlog. A top page itself is not a result.
PageInterface* PageOfFolder(MainScreen& screen, const std::string& folder) {
  PageInterface* found = nullptr;
  std::function<void(PageInterface*)> look = [&](PageInterface* page) {
    forEachLink(screen, page, [&](PageInterface* link) {
      if (found != nullptr) return;
      const std::string at = folderOf(link);
      if (at == folder) {
        found = link;
      } else if (within(folder, at) && dynamic_cast<const ListPage*>(link) == nullptr) {
        look(link);
      }
    });
  };
  for (const auto& top : screen.Pages) {
    if (found == nullptr && within(folder, folderOf(top.get()))) look(top.get());
  }
  return found;
}

// Walks all the sub-menus, since a game's path does not tell where in the menu its list is. When
// several games folders hold the game the longest wins: for "/g/nes/a.nes", "/g/nes" beats "/g".
// On a tie the first list found stays.
ListPage* ListOfGame(MainScreen& screen, const std::string& game) {
  ListPage* best = nullptr;
  size_t bestLength = 0;
  std::function<void(PageInterface*)> look = [&](PageInterface* page) {
    forEachLink(screen, page, [&](PageInterface* link) {
      auto* list = dynamic_cast<ListPage*>(link);
      if (list == nullptr) {
        look(link);
        return;
      }
      // The games folder as the list reads it: every link and ".." resolved.
      char* real = ::realpath(ReadListConfig(list->ListFolder()).Games.c_str(), nullptr);
      // realpath fails for a games folder that does not exist, and that list is passed over. The
      // game's own path is compared as it was kept, so it has to be in resolved form already.
      if (real == nullptr) return;
      const std::string folder = real;
      std::free(real);
      if (folder.size() > bestLength && game.size() > folder.size() + 1 &&
          game.compare(0, folder.size(), folder) == 0 && game[folder.size()] == '/') {
        best = list;
        bestLength = folder.size();
      }
    });
  };
  for (const auto& top : screen.Pages) look(top.get());
  return best;
}

KeptPage::KeptPage(std::string title, const std::vector<std::string>& entries,
                   std::function<void(const std::string&)> forget)
    : title_(std::move(title)), entries_(entries), forget_(std::move(forget)) {
  // title has been moved from by now, so the member is read instead.
  Name = title_;
}

KeptPage::~KeptPage() = default;

// Ignored because GetFootMsg works the texts out afresh from the page's state.
void KeptPage::SetFootMsg(const FootMsgs& /*msgs*/) {}

// "Remove" appears under the same condition that lets X act in KeyDown, and "Run" needs the chosen
// file to be there; keep these in step with the keys.
FootMsgs KeptPage::GetFootMsg() const {
  return {"Nav.", forget_ && !entries_.empty() ? "Remove" : "", "", "Back",
          ChosenAvailable() ? "Run" : ""};
}

std::string KeptPage::GetName() const {
  if (entries_.empty()) return title_;
  return title_ + "  " + std::to_string(follow() + 1) + "/" + std::to_string(entries_.size());
}

// Finds the choice without storing it; choose does that. With A, B, C and B chosen at row 1, a new
// first entry moves the answer to 2, while removing B leaves 1, now C. If C was chosen at row 2
// and goes, the answer is min(2, 1) = 1.
size_t KeptPage::follow() const {
  const size_t n = entries_.size();
  if (n == 0) return 0;
  // Looking at the remembered row first keeps the choice in place when the same entry is listed
  // twice.
  if (row_ < n && entries_[row_] == chosen_) return row_;
  if (auto it = std::find(entries_.begin(), entries_.end(), chosen_); it != entries_.end()) {
    return static_cast<size_t>(it - entries_.begin());
  }
  // Taken off the list: the row it was in shows the next one.
  return std::min(row_, n - 1);
}

size_t KeptPage::Row() const {
  return follow();
}

std::string KeptPage::ChosenEntry() const {
  return entries_.empty() ? "" : entries_[follow()];
}

// Row and entry are stored together because follow needs both to find the choice after a change.
// The remainder keeps a row past the end within the list, and top_ is brought down to the chosen
// row before RowTopFor gets it.
void KeptPage::choose(size_t row) {
  const size_t n = entries_.size();
  row_ = n == 0 ? 0 : row % n;
  chosen_ = n == 0 ? "" : entries_[row_];
  top_ = RowTopFor(row_, std::min(top_, row_));
  wantPicture();
}

void KeptPage::wantPicture() {
  // Draw calls choose each time it has rows, so without this test a redraw would throw away the
  // picture and ask for it again.
  if (chosen_ == wantedFor_) return;
  wantedFor_ = chosen_;
  picture_.reset();
  pictureIcon_ = nullptr;
  // With this cleared, Draw shows an empty box until the new entry's picture is in, not the last
  // entry's picture.
  pictureFor_.clear();
  if (chosen_.empty() || Screen == nullptr) return;
  const KeptEntry& entry = shownOf(chosen_).entry;
  if (!entry.Game) {
    pictureIcon_ = menuIcon(*Screen, entry.File);
    // A menu entry is settled at once, even when no icon was found, so TakePicture does not go on
    // to ask the loader for it.
    pictureFor_ = chosen_;
    return;
  }
  if (pictures_ == nullptr) {
    // The callback looks up the wake function when it runs and captures nothing of the page, so a
    // function set later is still the one called.
    pictures_ = std::make_unique<PictureLoader>(kListPictureSide - 4, kListPictureSide - 4, [] {
      if (const auto& wake = ListPage::PictureWake(); wake) wake();
    });
  }
  // A game's entry starts with '/', so the slash is always found: "/games/a.zip" splits into
  // "/games" and "a.zip".
  const size_t slash = entry.File.rfind('/');
  GameEntry game;
  game.File = entry.File.substr(slash + 1);
  pictures_->Want(chosen_, GamePictureCandidates(entry.File.substr(0, slash), game));
}

// True means the picture changed and a redraw is due. It is false while the decoding goes on and
// once the picture has been taken.
bool KeptPage::TakePicture() {
  const std::string chosen = ChosenEntry();
  if (pictures_ == nullptr || chosen.empty() || chosen == pictureFor_) return false;
  vexilo::SurfacePtr got;
  if (!pictures_->Take(chosen, got)) return false;
  picture_ = std::move(got);
  // Set whatever the surface holds, so the same entry is not taken twice; Draw copes with a null
  // picture_.
  pictureFor_ = chosen;
  return true;
}

bool KeptPage::WaitPicture() {
  const std::string chosen = ChosenEntry();
  if (pictures_ == nullptr || chosen.empty() || chosen == pictureFor_) return false;
  // Blocks until the loader is done with the entry, after which TakePicture fetches the result the
  // usual way.
  pictures_->Wait(chosen);
  return TakePicture();
}

// The disk is asked once for an entry, then the answer is reused until its row is dropped from
// rows_. The reference returned lasts no longer than that, so do not hold it across OnLoadCb or
// Draw.
KeptPage::Shown& KeptPage::shownOf(const std::string& entry) const {
  auto it = rows_.find(entry);
  if (it != rows_.end()) return it->second;
  Shown& shown = rows_[entry];
  if (Screen != nullptr) shown.entry = DescribeKept(*Screen, entry);
  // Without a screen the entry stays empty, and stat on an empty path fails, so it counts as not
  // available.
  shown.available =
      shown.entry.Game || shown.entry.Script ? isFile(shown.entry.File) : isDir(shown.entry.File);
  return shown;
}

bool KeptPage::ChosenAvailable() const {
  return !entries_.empty() && shownOf(entries_[follow()]).available;
}

void KeptPage::OnLoadCb() {
  // Has to come before choose, which may look the chosen entry up again through wantPicture and
  // would otherwise get the old answer.
  rows_.clear();
  // The picture too is looked for again.
  wantedFor_.clear();
  choose(follow());
}

SDL_Surface* KeptPage::IconPicture() {
  // Generated from the title, as an entry without a picture of its own is shown.
  if (icon_ == nullptr) icon_ = GeneratedIcon(title_);
  return icon_.get();
}

void KeptPage::Draw() {
  SDL_Surface* canvas = CanvasHWND;
  if (canvas == nullptr) return;
  // The list look is read with the main screen's problem sink.
  const ListLook& look = CurrentListLook(Given(Screen != nullptr ? Screen->Problems : nullptr));
  vexilo::surface::Fill(canvas, look.Background);
  const size_t n = entries_.size();
  if (n == 0) {
    rows_.clear();
    DrawListMessage(canvas, look, "Nothing here yet");
    return;
  }
  // The list may have changed since the last call, so row_ and top_ are brought up to date before
  // anything below uses them.
  choose(follow());
  const size_t end = std::min(n, top_ + static_cast<size_t>(kListRows));
  // Only the rows on the screen keep what was found out about them.
  if (rows_.size() > static_cast<size_t>(kListRows)) {
    std::unordered_map<std::string, Shown> kept;
    for (size_t row = top_; row < end; ++row) {
      if (auto it = rows_.find(entries_[row]); it != rows_.end()) {
        // Moving the row along keeps its rendered names, so visible rows are not rendered again
        // after scrolling.
        kept.emplace(entries_[row], std::move(it->second));
      }
    }
    rows_ = std::move(kept);
  }
  const MainScreen* screen = GetScreen();
  for (size_t row = top_; row < end; ++row) {
    const bool chosen = row == row_;
    const int64_t y = ListRowY(static_cast<int64_t>(row - top_));
    if (chosen) DrawRowBand(canvas, look, y);
    Shown& shown = shownOf(entries_[row]);
    // Each row keeps two renderings, one per colour, so moving the choice back and forth reuses
    // them.
    vexilo::SurfacePtr& name = chosen ? shown.chosen : shown.plain;
    if (name == nullptr) {
      vexilo::Color colour = chosen ? look.HighlightText : look.Text;
      // The blend is with what really lies beneath the name: the band for the chosen row, the
      // background for the others.
      if (!shown.available) colour = greyed(colour, chosen ? look.Highlight : look.Background);
      name = RenderRowName(look, shown.entry.Shown, colour);
    }
    DrawRowName(canvas, name.get(), y);
    if (screen != nullptr && screen->Marks != nullptr &&
        screen->Marks->IsFavourite(entries_[row])) {
      // Half the spare height centres the mark: a mark of 10 in a row of 40 would start 15 below
      // the row's top.
      DrawFavouriteMark(canvas, kListWidth - 4, y + (kListRowHeight - kMarkSize) / 2);
    }
  }
  // An icon's picture is asked for at each draw: one made on demand may have been let go.
  SDL_Surface* picture = nullptr;
  if (pictureFor_ == chosen_) {
    picture = picture_ != nullptr       ? picture_.get()
              : pictureIcon_ != nullptr ? pictureIcon_->GetImgSurf()
                                        : nullptr;
  }
  DrawPictureBox(canvas, look, picture);
}

// Keys that change nothing return early; the others fall through to the redraw at the end. Moves
// start from follow, so they count from where the chosen entry is now.
void KeptPage::KeyDown(const vexilo::event::Event& event) {
  if (Screen == nullptr) return;
  const std::string key = Lookup(event.Data, "Key");
  if (key.empty()) return;
  const size_t n = entries_.size();
  const size_t row = follow();
  if (key == Lookup(CurKeys, "UP")) {
    // Up from the first row goes to the last, and Down below wraps the other way.
    if (n > 0) choose(row == 0 ? n - 1 : row - 1);
  } else if (key == Lookup(CurKeys, "Down")) {
    if (n > 0) choose(row + 1 == n ? 0 : row + 1);
  } else if (key == Lookup(CurKeys, "Right")) {
    // A screen of rows on, the last row staying.
    if (n > 0) choose(std::min(row + static_cast<size_t>(kListRows), n - 1));
  } else if (key == Lookup(CurKeys, "Left")) {
    // The comparison comes first because the rows are unsigned: with 6 rows on a screen, 8 goes to
    // 2, but 4 - 6 would wrap to a huge number.
    if (n > 0) choose(row > static_cast<size_t>(kListRows) ? row - kListRows : 0);
  } else if (key == Lookup(CurKeys, "Enter")) {
    if (!ChosenAvailable()) return;
    const KeptEntry& entry = shownOf(entries_[row]).entry;
    if (entry.Game) {
      // A game needs a list in the menu that holds it; without one Enter does nothing, although
      // the file is there.
      if (ListOfGame(*Screen, entry.File) == nullptr) return;
      Screen->RunEXE(entry.File);
    } else if (entry.Script) {
      Screen->RunEXE(entry.File);
    } else if (PageInterface* page = PageOfFolder(*Screen, entry.File); page != nullptr) {
      Screen->PushPage(page);
    } else {
      return;
    }
  } else if (key == Lookup(CurKeys, "X")) {
    if (!forget_ || n == 0) return;
    // Stores the row and entry before the list changes, so that follow then finds the entry gone
    // and stays at this row, on the next one.
    choose(row);
    forget_(entries_[row]);
  } else if (key == Lookup(CurKeys, "A")) {
    Page::ReturnToUpLevelPage();
  } else if (key == Lookup(CurKeys, "Menu")) {
    // Pops until the stack is empty; the last page popped was at the bottom and becomes the
    // current one. With an empty stack the page stays.
    PageInterface* home = nullptr;
    while (PageInterface* up = Screen->MyPageStack->Pop()) home = up;
    if (home != nullptr) Screen->SetCurPage(home);
  } else {
    return;
  }
  Screen->Draw();
  Screen->SwapAndShow();
}

// Has a value under the conditions that let Enter run a game; a script or a folder gives none.
std::optional<GameLaunch> KeptPage::ChosenLaunch() const {
  if (Screen == nullptr || !ChosenAvailable()) return std::nullopt;
  const KeptEntry& entry = shownOf(entries_[follow()]).entry;
  if (!entry.Game) return std::nullopt;
  ListPage* list = ListOfGame(*Screen, entry.File);
  if (list == nullptr) return std::nullopt;
  GameLaunch launch = LaunchOfGame(list->ListFolder(), entry.File);
  launch.Name = entry.Shown;
  return launch;
}

KeptIcon::KeptIcon(KeptPage* page) : page_(page) {
  MyType = Number(IconType::DIR);
  Align = Number(Alignment::VCenter);
}

void ShowKeptIcons(MainScreen& screen, const std::vector<KeptPage*>& pages) {
  // An index outside the pages leaves nothing to add icons to, and the kept pages then do not get
  // the screen either.
  if (screen.PageIndex < 0 || screen.PageIndex >= static_cast<int64_t>(screen.Pages.size())) return;
  auto* home = dynamic_cast<Page*>(screen.Pages[static_cast<size_t>(screen.PageIndex)].get());
  if (home == nullptr) return;
  std::vector<KeptPage*> wanted;
  for (KeptPage* page : pages) {
    page->SetScreen(&screen);
    page->SetCanvasHWND(screen.CanvasHWND.get());
    if (page->Count() > 0) wanted.push_back(page);
  }
  // Kept icons end the row: the home page's own entries are all read first (a row without
  // them may still wait for some).
  if (!wanted.empty() && screen.Backlog != nullptr) screen.Backlog->Ensure(home);
  // The kept icons at the row's end now.
  size_t first = home->Icons.size();
  // Counts back over the kept icons: with 5 icons of which the last 2 are kept, first ends at 3.
  // This relies on nothing else being put after them.
  while (first > 0 && dynamic_cast<const KeptIcon*>(home->Icons[first - 1].get()) != nullptr) {
    --first;
  }
  std::vector<KeptPage*> shown;
  for (size_t i = first; i < home->Icons.size(); ++i) {
    shown.push_back(static_cast<const KeptIcon*>(home->Icons[i].get())->Kept());
  }
  // The same pages in the same order leave the row, its choice and its placing untouched.
  if (shown == wanted) return;
  // The choice is remembered by page because indexes shift. With first at 3 and the second kept
  // icon chosen, chosen is 4; if the first kept page runs empty, the chosen one is rebuilt at 3
  // and chosen follows it.
  int64_t chosen = home->IconIndex;
  KeptPage* chosenPage =
      chosen >= static_cast<int64_t>(first) && chosen < static_cast<int64_t>(home->Icons.size())
          ? shown[static_cast<size_t>(chosen) - first]
          : nullptr;
  // Drops the old kept icons, not their pages, which the icons merely point to.
  home->Icons.resize(first);
  for (KeptPage* page : wanted) {
    auto icon = std::make_unique<KeptIcon>(page);
    icon->AddLabel(page->Title(), screen.IconFont);
    icon->SetImgSurf(page->IconPicture());
    if (page == chosenPage) chosen = static_cast<int64_t>(home->Icons.size());
    home->Icons.push_back(std::move(icon));
  }
  // A chosen kept icon that has gone leaves the choice on the last icon.
  if (chosenPage != nullptr &&
      std::find(wanted.begin(), wanted.end(), chosenPage) == wanted.end()) {
    chosen = static_cast<int64_t>(home->Icons.size()) - 1;
  }
  // Comes last, since chosen is an index into the finished row.
  home->PlaceRow(chosen, static_cast<int64_t>(first));
}

}  // namespace sysres::UI
