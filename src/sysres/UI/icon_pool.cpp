#include "sysres/UI/icon_pool.h"

#include <cerrno>
#include <vector>

#include "sysres/UI/lookup.h"
#include "sysres/UI/system_pictures.h"
#include "sysres/UI/util_funcs.h"
#include "vexilo/image/image.h"
#include "vexilo/log/log.h"

namespace sysres::UI {

std::unique_ptr<IconPool> MyIconPool;

std::vector<std::string> IconPoolFiles(const std::string& folder,
                                       const std::vector<std::string>& names) {
  std::vector<std::string> files;
  for (const std::string& name : names) {
    if (IsDirectory(folder + "/" + name)) continue;
    if (!name.ends_with(".png")) continue;  // case-sensitive: "x.PNG" is not loaded
    files.push_back(name);
  }
  return files;
}

void IconPool::Init() {
  DirListing listing = ListDir(PocketronIconPath);
  if (!listing.Error.empty()) vexilo::log::Fatal(listing.Error);
  for (const std::string& name : IconPoolFiles(PocketronIconPath, listing.Names)) {
    Icons[IconPoolKey(name)] = vexilo::image::Load(PocketronIconPath + "/" + name);
  }
}

SDL_Surface* IconPool::GetImgSurf(const std::string& name) {
  SDL_Surface* s = Lookup(Icons, name);
  if (s == nullptr) vexilo::log::Println("IconPool GetImgSurf  " + name + "   failed");
  return s;
}

std::unique_ptr<IconPool> NewIconPool() {
  auto pool = std::make_unique<IconPool>();
  pool->PocketronIconPath = SkinMap(kIconFolder);
  return pool;
}

}  // namespace sysres::UI
