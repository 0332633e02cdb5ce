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
};

// A strip icon with every field zero, empty or null (no caption); the bars' constructors set
// their own frame sizes.
std::unique_ptr<MultiIconItem> NewMultiIconItem();

}  // namespace sysres::UI
