#pragma once
// What pocketron-shell adds to the pages it shows: a mark on each favourite entry, the key that
// makes the chosen entry a favourite or not, and that key's hint in the foot bar. A screen
// without marks (launcher's) draws and answers as before.
#include <SDL2/SDL.h>

#include <cstdint>
#include <string>

namespace sysres::UI {

class IconItemInterface;
class MainScreen;

class EntryMarks {
 public:
  virtual ~EntryMarks() = default;
  // The entry (a path of EntryPathOf's) is a favourite.
  virtual bool IsFavourite(const std::string& entry) const = 0;
  // The favourite key on the screen: the chosen entry becomes a favourite or stops being one.
  // True when something changed (the screen is then drawn again at once).
  virtual bool ToggleChosen(MainScreen& screen) = 0;
};

// The entry an icon of the menu stands for, by its path relative to the menu folder: a script
// ("10_Home/20_Snake.sh") or a sub-menu ("10_Home/50_Sub"); "" for any other icon.
std::string EntryPathOf(const MainScreen& screen, const IconItemInterface& icon);
// The chosen entry of the page shown: an icon's as EntryPathOf gives it, on a list page the
// chosen game's absolute path, on a kept page (favourites, recent) the chosen row's entry; ""
// when nothing that can be kept is chosen.
std::string ChosenEntryPath(const MainScreen& screen);

// The picture of the mark: the skin's "favourite" system picture (icons/favourite.png, the icon
// pool's picture of that name), else a drawn star of kMarkSize pixels square. Owned by the icon
// pool or kept for the program's life.
inline constexpr const char* kFavouriteMarkName = "favourite";
inline constexpr int64_t kMarkSize = 18;
SDL_Surface* FavouriteMark();
// Draws the mark with its top right corner at (right, top) of the canvas.
void DrawFavouriteMark(SDL_Surface* canvas, int64_t right, int64_t top);

}  // namespace sysres::UI
