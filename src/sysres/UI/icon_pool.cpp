/*
 * Loads the skin's PNG icons into a table and hands out borrowed pointers by name. NewIconPool
 * only resolves the folder; Init must run before GetImgSurf can find a picture.
 */
#include "sysres/UI/icon_pool.h"

#include <cerrno>
#include <vector>

#include "sysres/UI/lookup.h"
#include "sysres/UI/util_funcs.h"
#include "vexilo/image/image.h"
#include "vexilo/log/log.h"

namespace sysres::UI {

std::unique_ptr<IconPool> MyIconPool;

void IconPool::Init() {
  DirListing listing = ListDir(PocketronIconPath);
  if (!listing.Error.empty()) vexilo::log::Fatal(listing.Error);
  for (const std::string& name : listing.Names) {
    std::string full = PocketronIconPath + "/" + name;
    if (IsDirectory(full)) continue;
    if (!name.ends_with(".png")) continue;  // case-sensitive: "x.PNG" is not loaded
    // The key ends at the first dot, so "wifi.off.png" and "wifi.png" both become "wifi", and the
    // second, later in byte order, stays.
    Icons[name.substr(0, name.find('.'))] = vexilo::image::Load(full);
  }
}

SDL_Surface* IconPool::GetImgSurf(const std::string& name) {
  SDL_Surface* s = Lookup(Icons, name);
  if (s == nullptr) vexilo::log::Println("IconPool GetImgSurf  " + name + "   failed");
  return s;
}

std::unique_ptr<IconPool> NewIconPool() {
  auto pool = std::make_unique<IconPool>();
  pool->PocketronIconPath = SkinMap("sysres/pocketron/icons/");
  return pool;
}

}  // namespace sysres::UI
