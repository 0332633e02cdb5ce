#pragma once
// The system icons of the skin, loaded once and handed out by name.
#include <SDL2/SDL.h>

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "sysres/problems.h"
#include "vexilo/surface/surface.h"

namespace sysres::UI {

class IconPool {
 public:
  // The system icon folder, resolved by SkinMap when the pool is made.
  std::string PocketronIconPath;
  // Icon name (file name up to its first '.') -> picture; the pool owns them for the program's
  // life.
  std::unordered_map<std::string, vexilo::SurfacePtr> Icons;

  // Where Init and BlankTile report what they cannot load; given by the program before Init.
  ProblemSink* Problems = nullptr;

  // Loads every "*.png" of the folder in byte order of the names (a later name with the same key
  // replaces an earlier one). A folder that cannot be listed and a picture that cannot be
  // loaded are reported (the launcher stops there); the pool goes without them, and nothing is
  // drawn where a missing pool picture would be.
  void Init();
  // The picture, owned by the pool; null and a line on standard output for an unknown name.
  SDL_Surface* GetImgSurf(const std::string& name);

  // The tile of the generated icons at path, decoded on its first use and kept for the
  // program's life; each icon draws its letters on a copy. A tile that cannot be loaded is
  // reported once (the launcher stops there) and an empty tile of width x height stands for it
  // from then on. Only the shell's thread makes icons: no lock.
  SDL_Surface* BlankTile(const std::string& path, int64_t width, int64_t height);

 private:
  std::unordered_map<std::string, vexilo::SurfacePtr> blankTiles_;
};

std::unique_ptr<IconPool> NewIconPool();

// The names of a listing of the folder that Init loads, in the listing's order: the files whose
// names end in ".png" (in lower case).
std::vector<std::string> IconPoolFiles(const std::string& folder,
                                       const std::vector<std::string>& names);

// The one pool of the shell, made at start-up. Its table is written only by Init during the
// shell's start-up and read-only afterwards, so it needs no lock.
extern std::unique_ptr<IconPool> MyIconPool;

}  // namespace sysres::UI
