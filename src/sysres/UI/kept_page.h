#pragma once
// The pages of the entries pocketron-shell keeps (the favourites, the recently played): menu
// entries and games, each kept by its path, shown as a list. Enter on an entry does what it does
// on its own page (a script or a game runs, a sub-menu or a list opens); an entry whose file is
// missing (a card not mounted) is greyed and does nothing, and stays kept. The home page's row
// ends with an icon for each such page while it has an entry.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "sysres/UI/icon_item.h"
#include "sysres/UI/list_page.h"
#include "sysres/UI/list_pictures.h"
#include "sysres/UI/page.h"
#include "vexilo/surface/surface.h"

namespace sysres::UI {

// What a kept entry stands for, from its path alone: a menu entry's path is relative to the menu
// folder ("10_Home/20_Snake.sh", "10_Home/50_Sub"), a game's is absolute.
struct KeptEntry {
  std::string Shown;  // as its own page shows it: "Snake", "Sub", the game's file without extension
  std::string File;   // the file or folder on the disk
  bool Game = false;  // a game of a list
  bool Script = false;
};
KeptEntry DescribeKept(const MainScreen& screen, const std::string& entry);

// The list page holding the game (its games folder, or a sub-folder of it, holds the file);
// null when no list of the menu does. Reads the menu's pages still waiting to be read.
ListPage* ListOfGame(MainScreen& screen, const std::string& game);
// The page of the menu read from folder (a sub-menu's or a list's); null when none.
PageInterface* PageOfFolder(MainScreen& screen, const std::string& folder);

class KeptPage : public Page {
 public:
  // entries: the list shown, in its order, kept by the program while the page lives. forget:
  // what X does to the chosen entry (take it off the list); empty when X does nothing here.
  KeptPage(std::string title, const std::vector<std::string>& entries,
           std::function<void(const std::string&)> forget = {});
  ~KeptPage() override;

  // The rows are placed as they are drawn.
  void Adjust() override {}
  void AdjustHLeftAlign() override {}
  void AdjustSAutoLeftAlign() override {}
  void Draw() override;
  void KeyDown(const vexilo::event::Event& event) override;
  // The title and the chosen row's number of the total ("Favourites  2/7").
  std::string GetName() const override;
  FootMsgs GetFootMsg() const override;
  void SetFootMsg(const FootMsgs& msgs) override;
  // Opened: the files are looked at again (a card may have been put in meanwhile).
  void OnLoadCb() override;

  // The chosen entry's path; "" when the list is empty.
  std::string ChosenEntry() const;
  size_t Row() const;
  size_t Count() const { return entries_.size(); }
  // The chosen entry's file is there.
  bool ChosenAvailable() const;
  // What Enter on the chosen row runs, when it is a game of a list that is there.
  std::optional<GameLaunch> ChosenLaunch() const;
  const std::vector<std::string>& Entries() const { return entries_; }
  const std::string& Title() const { return title_; }
  // The picture of the page's icon on the home page (owned by the page).
  SDL_Surface* IconPicture();
  // The chosen entry's picture beside the rows: a game's decoded on the list pages' loader (a
  // picture arrived since the last draw is taken, redraw then; or waited for), a menu entry's
  // that of its icon.
  bool TakePicture();
  bool WaitPicture();

 private:
  struct Shown {
    KeptEntry entry;
    bool available = false;
    vexilo::SurfacePtr plain, chosen;  // the name rendered, made as needed
  };
  // The row of the chosen entry: where it is now (the list may have changed under the page),
  // else the row it was in, within the list.
  size_t follow() const;
  void choose(size_t row);
  void wantPicture();
  Shown& shownOf(const std::string& entry) const;

  std::string title_;
  const std::vector<std::string>& entries_;
  std::function<void(const std::string&)> forget_;
  size_t row_ = 0;
  size_t top_ = 0;
  std::string chosen_;
  // The rows on the screen, by entry.
  mutable std::unordered_map<std::string, Shown> rows_;
  vexilo::SurfacePtr icon_;  // the home icon's picture, made once
  std::unique_ptr<PictureLoader> pictures_;
  vexilo::SurfacePtr picture_;                      // the chosen game's, once decoded
  const IconItemInterface* pictureIcon_ = nullptr;  // the chosen menu entry's icon
  std::string pictureFor_;                          // the entry the picture belongs to
  std::string wantedFor_;                           // the entry whose picture was last asked for
};

// The icon at the end of the home page's row that opens a kept page (not owned: the program
// keeps its pages).
class KeptIcon : public IconItem {
 public:
  explicit KeptIcon(KeptPage* page);
  PageInterface* GetLinkPage() const override { return page_; }
  KeptPage* Kept() const { return page_; }

 private:
  KeptPage* page_;
};

// Brings the end of the home page's row to one icon for each of the pages that has an entry, in
// their order: icons are added or taken off there, the other icons and the choice stay (a choice
// whose icon has gone moves to the last icon). The pages are given the screen.
void ShowKeptIcons(MainScreen& screen, const std::vector<KeptPage*>& pages);

}  // namespace sysres::UI
