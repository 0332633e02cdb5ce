#pragma once
// The strip across the bottom of the screen: what the game-pad keys do on the current page. A
// navigation hint at the left, the X, Y, A and B hints from the right edge, rounded bottom
// corners and a separator line above.
#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "sysres/UI/multi_icon_item.h"
#include "vexilo/surface/surface.h"

namespace sysres::UI {

class MainScreen;
class SkinManager;
class FootBar;

// A key hint: one frame of the key strip with a caption, in the bar canvas's own coordinates.
class FootBarIconItem : public MultiIconItem {
 public:
  // The bar holding the item. It stands beside the inherited page reference IconItem::Parent,
  // which the bar leaves null. Not owned.
  FootBar* Parent = nullptr;

  // Stores the box, points a caption at the bar's canvas, loads the strip (never scaled).
  void Adjust(int64_t x, int64_t y, int64_t width, int64_t height, int64_t animationTime) override;
  // Caption width + Width (just Width without a caption).
  int64_t TotalWidth() const override;
  // Caption first, then frame IconIndex; without a picture the line "self.ImgSurf is nil ".
  void Draw() override;
};

// Frame size 18 x 18, caption alignment "VCenter", everything else zero or null.
std::unique_ptr<FootBarIconItem> NewFootBarIconItem();

class FootBar {
 public:
  FootBar() = default;
  FootBar(const FootBar&) = delete;
  FootBar& operator=(const FootBar&) = delete;

  int64_t PosX = 0;  // x where the canvas is copied onto HWND
  int64_t PosY = 0;  // not read
  int64_t Width = 0;
  int64_t Height = 0;
  int64_t BarHeight = 0;
  int64_t BorderWidth = 0;        // thickness of the separator line
  vexilo::SurfacePtr CanvasHWND;  // the bar's own canvas, Width x Height
  SDL_Surface* HWND = nullptr;    // the display surface; not owned
  // "nav", "x", "y", "a", "b" and "round_corners"; the items are owned by ownIcons.
  std::unordered_map<std::string, IconItemInterface*> Icons;
  int64_t IconWidth = 0;  // size of one key-picture frame
  int64_t IconHeight = 0;
  TTF_Font* LabelFont = nullptr;  // caption font, from the font table; not owned
  std::string State;              // "normal": every hint; "tips": only the navigation hint
  ::sysres::UI::SkinManager* SkinManager = nullptr;  // the main screen's; not owned
  std::string icon_base_path;                        // folder of the bar's pictures
  vexilo::SurfacePtr KeyStrip;                       // "footbar.png", shared by the five hints
  ProblemSink* Problems = nullptr;  // the main screen's, where the pictures' problems go
  std::vector<std::unique_ptr<FootBarIconItem>> ownIcons;  // every item of Icons, once

  // Canvas, display surface, colours and problem sink from the main screen; the hints and the
  // corners.
  void Init(MainScreen* mainScreen);
  // The five hints, when the folder exists.
  void ReadFootBarIcons(const std::string& folder);
  // Caption texts of "nav", "x", "y", "a", "b", in that order (a page's five foot texts).
  void SetLabelTexts(const std::array<std::string, 5>& texts);
  // The whole bar onto its canvas, then the canvas onto HWND at the screen's bottom.
  void Draw();
  // Background and the two bottom corners.
  void ClearCanvas();
  // "Nav." for the navigation hint, every hint shown again, and a draw.
  void ResetNavText();
  // A tip instead of the navigation hint, cut to the shortest beginning (whole UTF-8
  // characters) at least Width - IconWidth pixels wide; only that hint is shown; a draw.
  void UpdateNavText(const std::string& text);
};

std::unique_ptr<FootBar> NewFootBar();

}  // namespace sysres::UI
