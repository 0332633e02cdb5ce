#pragma once
// A page: one screen of icons, its layouts, the highlight at the chosen icon, and the key
// handling that moves the choice with eased animations.
#include <SDL2/SDL.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "sysres/UI/icon_item.h"

namespace vexilo::event {
struct Event;
}

namespace sysres::UI {

class MainScreen;
class PictureCache;

// The key-hint texts of the five foot-bar slots, in slot order (nav, x, y, a, b).
using FootMsgs = std::array<std::string, 5>;
// A page's icons in display order; the page owns them.
using IconList = std::vector<std::unique_ptr<IconItemInterface>>;

class PageSelectorInterface {
 public:
  virtual ~PageSelectorInterface();

  virtual void Adjust(int64_t x, int64_t y, int64_t width, int64_t height, int64_t alpha) = 0;
  virtual void Draw() = 0;
  virtual bool GetOnShow() const = 0;
  virtual void Init(int64_t x, int64_t y, int64_t width, int64_t height, int64_t alpha) = 0;
  virtual void SetOnShow(bool onShow) = 0;
};

class PageInterface {
 public:
  virtual ~PageInterface();

  virtual void Adjust() = 0;
  virtual void AdjustHLeftAlign() = 0;
  virtual void AdjustSAutoLeftAlign() = 0;
  virtual void AppendIcon(std::unique_ptr<IconItemInterface> icon) = 0;
  virtual void ClearCanvas() = 0;
  virtual void ClearIcons() = 0;
  virtual std::pair<int64_t, int64_t> Coord() const = 0;
  virtual void Draw() = 0;
  virtual void DrawIcons() = 0;
  virtual void DrawPageSelector() = 0;
  virtual int64_t GetAlign() const = 0;
  virtual SDL_Surface* GetCanvasHWND() const = 0;
  virtual FootMsgs GetFootMsg() const = 0;
  virtual SDL_Surface* GetHWND() const = 0;
  virtual int64_t GetIconIndex() const = 0;
  virtual int64_t GetIconNumbers() const = 0;
  // The page's own list (not a copy); icons are used through it, added with AppendIcon.
  virtual const IconList& GetIcons() const = 0;
  virtual std::string GetName() const = 0;
  virtual bool GetOnShow() const = 0;
  virtual int64_t GetPsIndex() const = 0;
  virtual MainScreen* GetScreen() const = 0;
  virtual void Init() = 0;
  virtual void KeyDown(const vexilo::event::Event& event) = 0;
  virtual void OnExitCb() = 0;
  virtual void OnLoadCb() = 0;
  virtual void OnReturnBackCb() = 0;
  virtual void ResetPageSelector() = 0;
  virtual void ReturnToUpLevelPage() = 0;
  virtual void SetAlign(int64_t align) = 0;
  virtual void SetCanvasHWND(SDL_Surface* canvas) = 0;
  virtual void SetFootMsg(const FootMsgs& msgs) = 0;
  virtual void SetHWND(SDL_Surface* hwnd) = 0;
  virtual void SetIconIndex(int64_t index) = 0;
  virtual void SetIndex(int64_t index) = 0;
  virtual void SetOnShow(bool onShow) = 0;
  virtual void SetPsIndex(int64_t index) = 0;
  virtual void SetScreen(MainScreen* screen) = 0;
  virtual std::pair<int64_t, int64_t> Size() const = 0;
  virtual void UpdateIconNumbers() = 0;
};

// The highlight drawn centred on the chosen icon.
class PageSelector : public PageSelectorInterface {
 public:
  int64_t PosX = 0;  // recorded by the layout; drawing does not use it
  int64_t PosY = 0;
  int64_t Width = 0;
  int64_t Height = 0;
  PageInterface* Parent = nullptr;  // the page the selector belongs to; not owned
  int64_t Alpha = 0;                // recorded; drawing does not apply it
  bool OnShow = true;
  SDL_Surface* IconSurf = nullptr;  // the icon pool's "blueselector", not owned

  void Adjust(int64_t x, int64_t y, int64_t width, int64_t height, int64_t alpha) override;
  void Draw() override;
  bool GetOnShow() const override;
  void Init(int64_t x, int64_t y, int64_t width, int64_t height, int64_t alpha) override;
  void SetOnShow(bool onShow) override;
};

// Every field zero or null except OnShow = true.
std::unique_ptr<PageSelector> NewPageSelector();

class Page : public PageInterface {
 public:
  Page();
  ~Page() override;

  int64_t PosX = 0;  // page origin on the canvas; moved by scrolling
  int64_t PosY = 0;  // always 0
  int64_t Width = 0;
  int64_t Height = 0;
  IconList Icons;
  int64_t IconNumbers = 0;  // how many icons are laid out, drawn and navigated
  int64_t IconIndex = 0;
  int64_t PrevIconIndex = 0;
  std::unique_ptr<PageSelectorInterface> Ps;  // made by every layout
  int64_t PsIndex = 0;
  int64_t Index = 0;                  // place among the top-level pages; 0 for a sub-menu page
  int64_t Align = 0;                  // Alignment::SLeft from the constructor
  SDL_Surface* CanvasHWND = nullptr;  // the main screen's canvas, not owned
  SDL_Surface* HWND = nullptr;        // stored and returned only; not owned
  bool OnShow = false;
  std::string Name;
  std::string Folder;            // the menu directory the page was read from ("Menu/10_Games")
  MainScreen* Screen = nullptr;  // not owned
  int64_t PageIconMargin = 20;
  FootMsgs FootMsg{"Nav.", "", "", "", "Enter"};
  int64_t SelectedIconTopOffset = 20;
  int64_t EasingDur = 30;  // frames of the scrolling curve

  void Adjust() override;
  void AdjustHLeftAlign() override;
  void AdjustSAutoLeftAlign() override;
  void AppendIcon(std::unique_ptr<IconItemInterface> icon) override;
  void ClearCanvas() override;
  void ClearIcons() override;
  std::pair<int64_t, int64_t> Coord() const override;
  void Draw() override;
  void DrawIcons() override;
  void DrawPageSelector() override;
  int64_t GetAlign() const override;
  SDL_Surface* GetCanvasHWND() const override;
  FootMsgs GetFootMsg() const override;
  SDL_Surface* GetHWND() const override;
  int64_t GetIconIndex() const override;
  int64_t GetIconNumbers() const override;
  const IconList& GetIcons() const override;
  std::string GetName() const override;
  bool GetOnShow() const override;
  int64_t GetPsIndex() const override;
  MainScreen* GetScreen() const override;
  void Init() override;
  void KeyDown(const vexilo::event::Event& event) override;
  void OnExitCb() override;
  void OnLoadCb() override;
  void OnReturnBackCb() override;
  void ResetPageSelector() override;
  void ReturnToUpLevelPage() override;
  void SetAlign(int64_t align) override;
  void SetCanvasHWND(SDL_Surface* canvas) override;
  void SetFootMsg(const FootMsgs& msgs) override;
  void SetHWND(SDL_Surface* hwnd) override;
  void SetIconIndex(int64_t index) override;
  void SetIndex(int64_t index) override;
  void SetOnShow(bool onShow) override;
  void SetPsIndex(int64_t index) override;
  void SetScreen(MainScreen* screen) override;
  std::pair<int64_t, int64_t> Size() const override;
  void UpdateIconNumbers() override;

  // Layouts beyond the interface.
  // Lays out the icons appended from index `first` on as Adjust lays out a page's icons,
  // leaving the others and the choice as they are (a page read in parts).
  void LayOutAppended(size_t first);
  void AdjustSLeftAlign();
  // A row that Adjust laid out (SLeft), after icons were added or taken off at its end: the
  // icons from firstNew on are laid out as Adjust lays them out, the others moved back to their
  // places, and icon `chosen` (clamped to the row) is chosen as moving there leaves it, the
  // row's scroll too.
  void PlaceRow(int64_t chosen, int64_t firstNew);
  void InitLeftAlign();

  // Navigation.
  // The lift list: steps entries, per-frame pixels the chosen icon rises, summing to data
  // (for data >= 1).
  std::vector<int64_t> IconStepMoveData(int64_t data, int64_t steps) const;
  // The scroll list: per-frame pixels of a move of distance pixels along the easing curve.
  std::vector<int64_t> EasingData(int64_t start, int64_t distance) const;
  void IconSmoothUp(int64_t distance);
  void IconsEasingLeft(int64_t distance);
  void IconsEasingRight(int64_t distance);
  void EasingLeft(int64_t distance);
  void EasingRight(int64_t distance);
  void MoveLeft(int64_t pixels);
  void MoveRight(int64_t pixels);
  bool MoveIconIndexPrev();
  bool MoveIconIndexNext();
  void IconClick();

 private:
  void makeSelector(int64_t x, int64_t y, int64_t width, int64_t height);
  void raiseSecondIcon();
  void placeIcon(int64_t i, int64_t x, int64_t y, int64_t boxW, int64_t boxH, bool smoothScale);
  void iconsEasing(int64_t distance, int64_t sign);
  void easing(int64_t distance, int64_t sign);
  // The icons from first to last (exclusive) that can reach the canvas with the page's origin
  // where it is now; those before and after it lie wholly beside the canvas.
  std::pair<int64_t, int64_t> seenRange(int64_t count);
  // How many icons on each side of those that can be seen have their pictures on demand
  // decoded ahead: more than a move scrolls by, and than the next screen shows.
  static constexpr int64_t kPicturesAhead = 8;
  // Asks for the pictures of the icons beside those that can be seen, the nearest first.
  void picturesAhead(PictureCache& pictures, int64_t count);

  // How far across each icon can draw, from what its layout left (its place across, its
  // picture's width, its caption's width and place), built on the first draw after a layout.
  // An icon of a kind it cannot measure counts as reaching everywhere. Rows of icons keep
  // their places across while they move up and down; a change across, to a picture or to a
  // caption's text comes with a new layout.
  struct SeenIndex {
    uint64_t layout = 0;  // the layout it was built for
    int64_t count = -1;
    // Running maximum of the right edges from the first icon on, and running minimum of the
    // left edges from the last one back: both ordered, so two binary searches find the range.
    std::vector<int64_t> rightSoFar;
    std::vector<int64_t> leftFromHere;
  };
  SeenIndex seen_;
  uint64_t layouts_ = 0;  // counts layouts and icons appended
};

std::unique_ptr<Page> NewPage();

}  // namespace sysres::UI
