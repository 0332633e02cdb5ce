// Uses one operation of the toolkit and one of the widgets' layer, through the include names
// the libraries give whoever links them.
#include <cstdio>

#include "sysres/UI/constants.h"
#include "vexilo/surface/surface.h"

int main() {
  const vexilo::SurfacePtr screen = vexilo::surface::Surface(sysres::UI::Width, sysres::UI::Height);
  sysres::UI::DefineTables();
  std::printf("%lldx%lld DIR=%lld\n",
              static_cast<long long>(vexilo::surface::GetWidth(screen.get())),
              static_cast<long long>(vexilo::surface::GetHeight(screen.get())),
              static_cast<long long>(sysres::UI::ICON_TYPES.at("DIR")));
  return 0;
}
