/*
 * Shows a folder of games as a scrolling list with the chosen game's picture, and starts the
 * chosen game. OnLoadCb reads the config and fills levels_, a stack with the games folder at the
 * bottom and the opened sub-folder on top; the other methods work on the top level. Keys change
 * the row through choose, which also scrolls and asks the loader for a picture. The picture
 * arrives later: TakePicture collects it, and the next Draw shows it. Listings are shared
 * pointers, kept in read_ and reused while their folder is unchanged.
 */
#include "sysres/UI/list_page.h"

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <utility>

#include "sysres/UI/entry_marks.h"
#include "sysres/UI/fonts.h"
#include "sysres/UI/kept_page.h"
#include "sysres/UI/keys_def.h"
#include "sysres/UI/list_look.h"
#include "sysres/UI/list_pictures.h"
#include "sysres/UI/list_rows.h"
#include "sysres/UI/lookup.h"
#include "sysres/UI/main_screen.h"
#include "sysres/UI/page_stack.h"
#include "vexilo/event/event.h"
#include "vexilo/font/font.h"
#include "vexilo/surface/surface.h"
#include "vexilo/utf8/utf8.h"

namespace sysres::UI {

namespace {

const FootMsgs kListHints{"Nav.", "", "", "Back", "Run"};

// Resolves against the current directory and tidies the text without following links:
// "/a/b/../run.sh" becomes "/a/run.sh". On an error the path comes back as given.
std::string absolute(const std::string& path) {
  std::error_code ec;
  const std::filesystem::path p = std::filesystem::absolute(path, ec);
  return ec ? path : p.lexically_normal().string();
}

}  // namespace

// The first element is the program to start, so a run file without the execute bit becomes an
// argument of /bin/sh instead.
std::vector<std::string> GameArguments(const std::string& run, const std::string& game) {
  if (::access(run.c_str(), X_OK) == 0) return {run, game};
  return {"/bin/sh", run, game};
}

// Needs no loaded page: it reads the list's config afresh. The name is the file name, where
// ChosenLaunch gives the shown name.
GameLaunch LaunchOfGame(const std::string& listFolder, const std::string& game) {
  GameLaunch launch;
  launch.Game = game;
  launch.Argv = GameArguments(absolute(ReadListConfig(listFolder).Run), game);
  launch.Dir = absolute(listFolder);
  // Without a slash rfind gives npos, and npos + 1 wraps to 0, so the whole string is the name.
  launch.Name = game.substr(game.rfind('/') + 1);
  return launch;
}

// One callback shared by all list pages. The loader's lambda looks it up at each call, so it may
// be set or replaced after a loader was made.
std::function<void()>& ListPage::PictureWake() {
  static std::function<void()> wake;
  return wake;
}

ListPage::ListPage(std::string folder, std::string title)
    : folder_(std::move(folder)), title_(std::move(title)) {
  FootMsg = kListHints;
}

ListPage::~ListPage() = default;

// Ignores the request, so the hints stay those of a list.
void ListPage::SetFootMsg(const FootMsgs& /*msgs*/) {}

FootMsgs ListPage::GetFootMsg() const {
  return kListHints;
}

// Reuses a listing only if the folder's modification time still matches to the nanosecond and the
// last reading succeeded; a failed one is tried again each time. Levels that hold a replaced
// listing keep it alive through their own pointer.
std::shared_ptr<const GameList> ListPage::listOf(const std::string& dir) {
  auto it = read_.find(dir);
  if (it != read_.end()) {
    timespec now{};
    if (FolderModified(dir, now) && now.tv_sec == it->second->Modified.tv_sec &&
        now.tv_nsec == it->second->Modified.tv_nsec && it->second->Problem.empty()) {
      return it->second;
    }
  }
  auto list = std::make_shared<const GameList>(ReadGameList(dir, extensions_));
  read_[dir] = list;
  return list;
}

void ListPage::OnLoadCb() {
  const ListConfig config = ReadListConfig(folder_);
  configProblem_ = config.Problem;
  run_ = absolute(config.Run);
  extensions_ = config.Extensions;
  const std::string games = config.Games;
  // The levels are rebuilt only when the config names another games folder; otherwise the open
  // sub-folder and its row survive a reload.
  if (levels_.empty() || levels_.front().Dir != games) {
    levels_.clear();
    levels_.push_back({games, title_, nullptr, 0, 0});
  }
  // Every level again: a folder changed while a game ran is read anew.
  for (Level& level : levels_) {
    level.Games = listOf(level.Dir);
    const size_t n = level.Games->Games.size();
    // Clamped here because choose wraps: with 7 games left, an old row 9 becomes 6, the last one,
    // where 9 % 7 would jump to row 2.
    if (level.Row >= n) level.Row = n == 0 ? 0 : n - 1;
    if (level.Top > level.Row) level.Top = level.Row;
  }
  choose(levels_.back().Row);
}

// Moves the list to a game given by its full path, opening sub-folders on the way. The new levels
// are built in a copy and stored only once the file is found, so a failure leaves the list where
// it was. It needs the listing that OnLoadCb puts in the first level.
bool ListPage::ChooseGame(const std::string& game) {
  if (levels_.empty() || levels_.front().Games == nullptr) return false;
  std::vector<Level> way{levels_.front()};
  // This reference stays valid while way grows, as it points into the shared listing and not into
  // the vector. The slash test below keeps a root "/games" from matching "/games2/x".
  const std::string& root = way.back().Games->Folder;
  if (root.empty() || game.size() <= root.size() + 1 || game.compare(0, root.size(), root) != 0 ||
      game[root.size()] != '/') {
    return false;
  }
  // The names below the games folder: sub-folders, then the game's file.
  std::vector<std::string> names;
  // With root "/g", the path "/g/rpg/a.sfc" gives "rpg" and "a.sfc".
  for (size_t at = root.size() + 1;;) {
    const size_t slash = game.find('/', at);
    names.push_back(game.substr(at, slash == std::string::npos ? slash : slash - at));
    if (slash == std::string::npos) break;
    at = slash + 1;
  }
  for (size_t i = 0; i < names.size(); ++i) {
    const bool last = i + 1 == names.size();
    const std::vector<GameEntry>& games = way.back().Games->Games;
    auto it = std::find_if(games.begin(), games.end(), [&](const GameEntry& g) {
      // Each name but the last must be a folder, and the last must not be one.
      return g.IsFolder != last && g.File == names[i];
    });
    if (it == games.end()) return false;
    Level& level = way.back();
    level.Row = static_cast<size_t>(it - games.begin());
    level.Top = RowTopFor(level.Row, 0);
    if (last) break;
    // The push below may move the levels, so level must not be used after it.
    const std::string dir = level.Games->Folder + "/" + names[i];
    way.push_back({dir, std::string(it->Shown()), listOf(dir), 0, 0});
  }
  levels_ = std::move(way);
  choose(levels_.back().Row);
  return true;
}

size_t ListPage::Row() const {
  return levels_.empty() ? 0 : levels_.back().Row;
}

size_t ListPage::Count() const {
  return levels_.empty() || levels_.back().Games == nullptr ? 0
                                                            : levels_.back().Games->Games.size();
}

const GameList* ListPage::List() const {
  return levels_.empty() ? nullptr : levels_.back().Games.get();
}

// The row is counted from 1: row 2 of 12 adds "3/12" after the title. An empty list shows the
// title alone.
std::string ListPage::GetName() const {
  const std::string name = levels_.empty() ? title_ : levels_.back().Title;
  const size_t n = Count();
  if (n == 0) return name;
  return name + "  " + std::to_string(Row() + 1) + "/" + std::to_string(n);
}

// Row changes end here, which keeps Row below Count, or 0 for an empty list; pictureKey and
// ChosenLaunch index the list relying on that. It also scrolls the row into view and asks for its
// picture.
void ListPage::choose(size_t row) {
  if (levels_.empty()) return;
  Level& level = levels_.back();
  const size_t n = Count();
  level.Row = n == 0 ? 0 : row % n;
  level.Top = RowTopFor(level.Row, level.Top);
  wantPicture();
}

// Identifies the chosen entry by its path, or "" when there is none. Comparing it with pictureFor_
// tells whether picture_ belongs to the present choice.
std::string ListPage::pictureKey() const {
  const GameList* list = List();
  if (list == nullptr || list->Games.empty()) return "";
  return list->Folder + "/" + list->Games[Row()].File;
}

// Drops the old picture at once, so another game's picture is not shown during loading.
// pictureFor_ stays empty until TakePicture sets it. A sub-folder asks for nothing, and the loader
// is made at the first game that needs it.
void ListPage::wantPicture() {
  const std::string key = pictureKey();
  if (key == pictureFor_) return;
  picture_.reset();
  pictureFor_.clear();
  if (key.empty()) return;
  const GameList& list = *List();
  const GameEntry& game = list.Games[Row()];
  if (game.IsFolder) return;
  if (pictures_ == nullptr) {
    pictures_ = std::make_unique<PictureLoader>(kPictureSide - 4, kPictureSide - 4, [] {
      if (const auto& wake = PictureWake(); wake) wake();
    });
  }
  pictures_->Want(key, GamePictureCandidates(list.Folder, game));
}

// Asks only for the chosen entry's picture, so one that arrives after the choice has moved on is
// not shown. True means there is something new to draw.
bool ListPage::TakePicture() {
  if (pictures_ == nullptr) return false;
  const std::string key = pictureKey();
  vexilo::SurfacePtr got;
  if (key.empty() || !pictures_->Take(key, got)) return false;
  picture_ = std::move(got);
  pictureFor_ = key;
  return true;
}

bool ListPage::WaitPicture() {
  const std::string key = pictureKey();
  if (pictures_ == nullptr || key.empty() || key == pictureFor_) return false;
  pictures_->Wait(key);
  return TakePicture();
}

// The returned surface belongs to rowTexts_ and lasts until its entry is dropped. A name that
// fails to render is not stored, so the next Draw tries again.
SDL_Surface* ListPage::rowText(size_t row, bool chosen) {
  // The lowest bit is the colour and the rest the row: row 3 is 6 when plain and 7 when chosen.
  // Draw gets the row back with a shift.
  const uint64_t id = (static_cast<uint64_t>(row) << 1) | (chosen ? 1 : 0);
  auto it = rowTexts_.find(id);
  if (it != rowTexts_.end()) return it->second.get();
  const ListLook& look = CurrentListLook(Given(Problems));
  const GameEntry& game = List()->Games[row];
  std::string text(game.Shown());
  if (game.IsFolder) text += "/";
  vexilo::SurfacePtr s = RenderRowName(look, text, chosen ? look.HighlightText : look.Text);
  if (s == nullptr) return nullptr;
  SDL_Surface* raw = s.get();
  rowTexts_.emplace(id, std::move(s));
  return raw;
}

void ListPage::Draw() {
  SDL_Surface* canvas = CanvasHWND;
  if (canvas == nullptr) return;
  const ListLook& look = CurrentListLook(Given(Problems));
  vexilo::surface::Fill(canvas, look.Background);
  const GameList* list = List();
  // Rendered names belong to the rows of one list.
  if (list != textsOf_) rowTexts_.clear();
  // Remembers which listing the texts belong to. An unchanged folder gives the same pointer after
  // a reload, so its texts are kept.
  textsOf_ = list;
  if (list == nullptr || list->Games.empty()) {
    rowTexts_.clear();
    // The first cause that applies is shown: an unreadable folder comes before a config problem,
    // and that before an empty folder.
    DrawListMessage(canvas, look,
                    list == nullptr           ? ""
                    : !list->Problem.empty()  ? "Cannot read " + list->Problem
                    : !configProblem_.empty() ? "list.cfg: " + configProblem_
                                              : "No games in this folder");
    return;
  }
  const Level& level = levels_.back();
  // One past the last visible row; a list shorter than the screen ends at its own size.
  const size_t end = std::min(list->Games.size(), level.Top + static_cast<size_t>(kRows));
  // Only the rows on the screen keep their rendered names, in both colours once made.
  std::unordered_map<uint64_t, vexilo::SurfacePtr> kept;
  for (auto& [id, text] : rowTexts_) {
    const size_t row = static_cast<size_t>(id >> 1);
    if (row >= level.Top && row < end) kept.emplace(id, std::move(text));
  }
  rowTexts_ = std::move(kept);
  for (size_t row = level.Top; row < end; ++row) {
    const bool chosen = row == level.Row;
    const int64_t y = ListRowY(static_cast<int64_t>(row - level.Top));
    if (chosen) DrawRowBand(canvas, look, y);
    DrawRowName(canvas, rowText(row, chosen), y);
    // A favourite game's mark, at the row's right end.
    if (const MainScreen* screen = GetScreen();
        screen != nullptr && screen->Marks != nullptr &&
        screen->Marks->IsFavourite(list->Folder + "/" + list->Games[row].File)) {
      DrawFavouriteMark(canvas, kListWidth - 4, y + (kRowHeight - kMarkSize) / 2);
    }
  }
  // The picture's box, and the picture centred in it once it has arrived.
  DrawPictureBox(canvas, look,
                 picture_ != nullptr && pictureFor_ == pictureKey() ? picture_.get() : nullptr);
}

// Empties the page stack; the last page popped is the one at the bottom, and it becomes current.
// With an empty stack the current page stays.
void ListPage::goHome() {
  PageInterface* home = nullptr;
  while (PageInterface* up = Screen->MyPageStack->Pop()) home = up;
  if (home != nullptr) Screen->SetCurPage(home);
}

void ListPage::KeyDown(const vexilo::event::Event& event) {
  if (Screen == nullptr) return;
  const std::string key = Lookup(event.Data, "Key");
  // Lookup gives "" for a name it does not hold, so an empty key would match any logical key
  // missing from CurKeys.
  if (key.empty()) return;
  const GameList* list = List();
  const size_t n = Count();
  bool moved = false;
  if (key == Lookup(CurKeys, "UP")) {
    // Up from the first row goes to the last, and Down from the last to the first.
    if (n > 0) choose(Row() == 0 ? n - 1 : Row() - 1);
    moved = true;
  } else if (key == Lookup(CurKeys, "Down")) {
    if (n > 0) choose(Row() + 1 == n ? 0 : Row() + 1);
    moved = true;
  } else if (key == Lookup(CurKeys, "Right")) {
    if (list != nullptr) choose(JumpRight(*list, Row()));
    moved = true;
  } else if (key == Lookup(CurKeys, "Left")) {
    if (list != nullptr) choose(JumpLeft(*list, Row()));
    moved = true;
  } else if (key == Lookup(CurKeys, "Enter")) {
    if (n == 0) return;
    const GameEntry& game = list->Games[Row()];
    if (game.IsFolder) {
      const std::string dir = list->Folder + "/" + game.File;
      // game points into the shared listing, which the level below still holds, so growing levels_
      // does not disturb it.
      levels_.push_back({dir, std::string(game.Shown()), listOf(dir), 0, 0});
      choose(0);
      moved = true;
    } else {
      Screen->RunEXE(list->Folder + "/" + game.File);
      moved = true;
    }
  } else if (key == Lookup(CurKeys, "A")) {
    if (levels_.size() > 1) {
      levels_.pop_back();
      // The parent level kept its row and scroll position; choosing that row again asks for its
      // picture.
      choose(levels_.back().Row);
    } else {
      Page::ReturnToUpLevelPage();
    }
    moved = true;
  } else if (key == Lookup(CurKeys, "Menu")) {
    // Leaves just the games folder open, with its row kept, for the next visit.
    if (levels_.size() > 1) levels_.resize(1);
    goHome();
    moved = true;
  }
  // A key with no meaning here causes no redraw.
  if (!moved) return;
  Screen->Draw();
  Screen->SwapAndShow();
}

// Gives nothing for an empty list or a sub-folder. The run program is the one OnLoadCb stored, so
// a later edit of the config counts only after the next load.
std::optional<GameLaunch> ListPage::ChosenLaunch() const {
  const GameList* list = List();
  if (list == nullptr || list->Games.empty()) return std::nullopt;
  const GameEntry& game = list->Games[Row()];
  if (game.IsFolder) return std::nullopt;
  GameLaunch launch;
  launch.Game = list->Folder + "/" + game.File;
  launch.Argv = GameArguments(run_, launch.Game);
  launch.Dir = absolute(folder_);
  launch.Name = std::string(game.Shown());
  return launch;
}

// Lets a caller that has just a PageInterface collect a picture: a KeptPage passes the call on, a
// ListPage answers itself, and any other page, or null, gives false.
bool TakeListPicture(PageInterface* page) {
  if (auto* kept = dynamic_cast<KeptPage*>(page); kept != nullptr) return kept->TakePicture();
  auto* list = dynamic_cast<ListPage*>(page);
  return list != nullptr && list->TakePicture();
}

bool WaitListPicture(PageInterface* page) {
  if (auto* kept = dynamic_cast<KeptPage*>(page); kept != nullptr) return kept->WaitPicture();
  auto* list = dynamic_cast<ListPage*>(page);
  return list != nullptr && list->WaitPicture();
}

}  // namespace sysres::UI
