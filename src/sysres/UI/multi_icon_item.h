#pragma once
// An icon whose image is a vertical strip of equal frames, of which frame IconIndex shows.
#include <cstdint>
#include <memory>

#include "sysres/UI/icon_item.h"

namespace sysres::UI {

class MultiIconItem : public IconItem {
 public:
  int64_t IconWidth = 0;  // size of one frame; frame k is rows k*IconHeight .. (k+1)*IconHeight-1
  int64_t IconHeight = 0;

  // Loads the strip once; never scales it.
  void CreateImgSurf() override;
  // As IconItem's Draw, without the diagnostic line, copying only frame IconIndex.
  void Draw() override;

 protected:
  // A bar item's Adjust (Bar is the title bar or the foot bar): stores the box, points a
  // caption at the bar's canvas when the item has its bar, and loads the strip with this
  // class's own CreateImgSurf (base versions, also if a further class overrides them).
  template <typename Bar>
  void adjustInBar(const Bar* bar, int64_t x, int64_t y, int64_t width, int64_t height,
                   int64_t animationTime) {
    IconItem::Init(x, y, width, height, animationTime);
    if (Label != nullptr && bar != nullptr) Label->SetCanvasHWND(bar->CanvasHWND.get());
    MultiIconItem::CreateImgSurf();
  }
  // Frame IconIndex of the strip onto canvas, centred on the item's position from the origin
  // (originX, originY). Limited from above only, like every icon.
  void blitFrame(SDL_Surface* canvas, int64_t originX, int64_t originY) const;
};

// A strip icon with every field zero, empty or null (no caption); the bars' constructors set
// their own frame sizes.
std::unique_ptr<MultiIconItem> NewMultiIconItem();

}  // namespace sysres::UI
