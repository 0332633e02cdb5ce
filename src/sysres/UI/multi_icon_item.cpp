/*
 * Shows an icon as one frame of a vertical strip: the picture is loaded once, and a draw copies
 * the frame that IconIndex picks.
 */
#include "sysres/UI/multi_icon_item.h"

#include <algorithm>

#include "sysres/UI/constants.h"
#include "sysres/UI/page.h"
#include "vexilo/image/image.h"
#include "vexilo/surface/surface.h"

namespace sysres::UI {

void MultiIconItem::CreateImgSurf() {
  if (ImgSurf != nullptr) return;
  if (ImageName.empty()) return;
  ownImgSurf = vexilo::image::Load(ImageName);
  ImgSurf = ownImgSurf.get();
}

void MultiIconItem::Draw() {
  // An icon no page holds yet has no origin and no canvas.
  if (Parent == nullptr) return;
  const auto [px, py] = Parent->Coord();
  // The caption comes before the picture check, so an icon without a strip still shows its text.
  drawCaption(px, py, false);
  if (ImgSurf == nullptr) return;
  MultiIconItem::blitFrame(Parent->GetCanvasHWND(), px, py);
}

void MultiIconItem::blitFrame(SDL_Surface* canvas, int64_t originX, int64_t originY) const {
  SDL_Rect pos{static_cast<int>(std::min(sysres::UI::Width, originX + PosX - Width / 2)),
               static_cast<int>(std::min(sysres::UI::Height, originY + PosY - Height / 2)), 0, 0};
  // With IconHeight 18, IconIndex 2 copies from row 36; the index must stay within the strip.
  SDL_Rect frame{0, static_cast<int>(IconIndex * IconHeight), static_cast<int>(IconWidth),
                 static_cast<int>(IconHeight)};
  vexilo::surface::Blit(canvas, ImgSurf, &pos, &frame);
}

std::unique_ptr<MultiIconItem> NewMultiIconItem() {
  return std::make_unique<MultiIconItem>();
}

}  // namespace sysres::UI
