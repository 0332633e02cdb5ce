/*
 * Fills a table of pictures from the PNG files of one folder and hands them out by name, and
 * separately decodes blank tiles by path on first demand. NewIconPool sets the folder, the program
 * then gives Problems, and Init fills Icons, which GetImgSurf reads. BlankTile keeps its tiles in
 * a table of its own and does not depend on Init. Both hand out plain pointers to surfaces the
 * pool goes on owning.
 */
#include "sysres/UI/icon_pool.h"

#include <cerrno>
#include <vector>

#include "sysres/UI/lookup.h"
#include "sysres/UI/skin_manager.h"
#include "sysres/UI/system_pictures.h"
#include "sysres/platform/files.h"
#include "sysres/platform/pictures.h"
#include "sysres/problems.h"
#include "vexilo/image/image.h"
#include "vexilo/log/log.h"
#include "vexilo/surface/surface.h"

namespace sysres::UI {

std::unique_ptr<IconPool> MyIconPool;

std::vector<std::string> IconPoolFiles(const std::string& folder,
                                       const std::vector<std::string>& names) {
  std::vector<std::string> files;
  for (const std::string& name : names) {
    // The folder test asks the disk, so a directory that happens to be called "x.png" is passed
    // over too.
    if (platform::IsDirectory(folder + "/" + name)) continue;
    if (!name.ends_with(".png")) continue;  // case-sensitive: "x.PNG" is not loaded
    files.push_back(name);
  }
  return files;
}

void IconPool::Init() {
  ProblemSink& problems = Given(Problems);
  // A checker reports the skin's pictures itself.
  const bool reports = !problems.Checking();
  platform::DirListing listing = platform::ListDir(PocketronIconPath);
  if (!listing) {
    if (reports) {
      problems.Report({PocketronIconPath, Severity::Error,
                       "cannot be listed (" + listing.Error() + "): none of its pictures is drawn",
                       Stop::Logged, listing.Error()});
    }
    // Icons stays empty after this, so a later GetImgSurf finds nothing for any name Init would
    // have loaded.
    return;
  }
  for (const std::string& name : IconPoolFiles(PocketronIconPath, listing.Value.Names)) {
    // launcher's own stop names the file as it always has, after the folder's own '/' and one
    // more; what a program reports names it plainly.
    const std::string path = PocketronIconPath + "/" + name;
    // With the folder "icons/" and the name "a.png", path is "icons//a.png" and plain is
    // "icons/a.png"; both lead to the same file.
    const std::string plain =
        PocketronIconPath + (PocketronIconPath.ends_with("/") ? "" : "/") + name;
    vexilo::Result<vexilo::SurfacePtr> picture =
        vexilo::image::Decode(problems.Stops() ? path : plain);
    if (!picture) {
      if (reports) {
        problems.Report(
            {plain, Severity::Error,
             "cannot be used (" + picture.Error() + "): nothing is drawn in its place", Stop::Abort,
             vexilo::log::Sprintf("Load %s failed: %s", path.c_str(), picture.Error().c_str())});
      }
      continue;
    }
    // Assigning through the key lets a later file win: "a.b.png" sorts before "a.png" and both
    // have the key "a", so "a.png" stays.
    Icons[IconPoolKey(name)] = std::move(picture.Value);
  }
}

SDL_Surface* IconPool::GetImgSurf(const std::string& name) {
  SDL_Surface* s = Lookup(Icons, name);
  if (s == nullptr) vexilo::log::Println("IconPool GetImgSurf  " + name + "   failed");
  return s;
}

SDL_Surface* IconPool::BlankTile(const std::string& path, int64_t width, int64_t height) {
  // The first request for a path puts a null slot in the table; the reference lets the success and
  // the failure branch fill that same slot.
  vexilo::SurfacePtr& tile = blankTiles_[path];
  // A filled slot ignores width and height: if a failed load made an 80 x 80 tile, a later request
  // for 40 x 40 gets the 80 x 80 one.
  if (tile != nullptr) return tile.get();
  // One decode serves both the check and the tile.
  vexilo::Result<vexilo::SurfacePtr> loaded = platform::TryLoadPicture(path);
  if (loaded) {
    tile = std::move(loaded.Value);
    return tile.get();
  }
  // A checker reports the skin's pictures itself.
  if (ProblemSink& problems = Given(Problems); !problems.Checking()) {
    problems.Report(
        {path, Severity::Error,
         "cannot be decoded (" + loaded.Error() + "): generated icons get an empty tile",
         Stop::Abort,
         vexilo::log::Sprintf("Load %s failed: %s", path.c_str(), loaded.Error().c_str())});
  }
  // Storing the empty tile is what keeps a failed path from being decoded and reported again.
  tile = vexilo::surface::Surface(width, height);
  return tile.get();
}

std::unique_ptr<IconPool> NewIconPool() {
  auto pool = std::make_unique<IconPool>();
  pool->PocketronIconPath = SkinMap(kIconFolder);
  return pool;
}

}  // namespace sysres::UI
