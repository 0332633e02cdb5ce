#include "sysres/UI/icon_pool.h"

#include <dirent.h>

#include <algorithm>
#include <cerrno>
#include <vector>

#include "sysres/UI/lookup.h"
#include "sysres/UI/util_funcs.h"
#include "vexilo/image/image.h"
#include "vexilo/log/log.h"

namespace sysres::UI {

std::unique_ptr<IconPool> MyIconPool;

namespace {

bool endsWith(const std::string& s, const std::string& tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// The folder's names (without "." and ".."), sorted byte by byte; a failure ends the program.
std::vector<std::string> listFolder(const std::string& path) {
  DIR* dir = ::opendir(path.c_str());
  if (dir == nullptr) {
    vexilo::log::Fatal("open " + path + ": " + ErrorText(errno));
  }
  std::vector<std::string> names;
  errno = 0;
  while (dirent* e = ::readdir(dir)) {
    std::string name = e->d_name;
    if (name != "." && name != "..") names.push_back(std::move(name));
  }
  int err = errno;
  ::closedir(dir);
  if (err != 0) vexilo::log::Fatal("readdirent " + path + ": " + ErrorText(err));
  // std::string compares as unsigned bytes.
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace

void IconPool::Init() {
  for (const std::string& name : listFolder(PocketronIconPath)) {
    std::string full = PocketronIconPath + "/" + name;
    if (IsDirectory(full)) continue;
    if (!endsWith(name, ".png")) continue;  // case-sensitive: "x.PNG" is not loaded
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
