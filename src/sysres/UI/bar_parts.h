#pragma once
// What the title bar and the foot bar build alike: their items' defaults and the item that
// draws their rounded corners. Bar is TitleBar or FootBar, Item its item class.
#include <cstdint>
#include <memory>
#include <utility>

#include "sysres/UI/constants.h"
#include "sysres/UI/icon_item.h"
#include "sysres/UI/icon_pool.h"
#include "sysres/UI/lookup.h"
#include "sysres/UI/system_pictures.h"

namespace sysres::UI {

// Frame size 18 x 18, caption alignment "VCenter", everything else zero or null.
template <typename Item>
std::unique_ptr<Item> newBarIconItem() {
  auto item = std::make_unique<Item>();
  item->IconWidth = 18;
  item->IconHeight = 18;
  item->Align = Number(Alignment::VCenter);
  return item;
}

// Makes corners the bar's "round_corners" item: 10 x 10 frames of the icon pool's
// "roundcorners" strip (top-left, top-right, bottom-left, bottom-right), owned by the bar.
template <typename Bar, typename Item>
void addRoundCorners(Bar* bar, std::unique_ptr<Item> corners) {
  corners->IconWidth = 10;
  corners->IconHeight = 10;
  corners->MyType = Number(IconType::STAT);
  corners->Parent = bar;
  corners->SetImgSurf(MyIconPool->GetImgSurf(IconPoolKey(kCornersPicture.File)));
  corners->Adjust(0, 0, 10, 10, 0);
  bar->Icons["round_corners"] = corners.get();
  bar->ownIcons.push_back(std::move(corners));
}

// Corner frame leftFrame centred at (5, y) and frame leftFrame + 1 at (bar width - 5, y);
// nothing when the bar has no corner item.
template <typename Bar>
void drawRoundCorners(const Bar& bar, int64_t y, int64_t leftFrame) {
  IconItemInterface* corners = Lookup(bar.Icons, "round_corners");
  if (corners == nullptr) return;
  corners->NewCoord(5, y);
  corners->SetIconIndex(leftFrame);
  corners->Draw();
  corners->NewCoord(bar.Width - 5, y);
  corners->SetIconIndex(leftFrame + 1);
  corners->Draw();
}

}  // namespace sysres::UI
