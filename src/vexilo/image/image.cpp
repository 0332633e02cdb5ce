/*
 * Reads a picture through SDL2_image and passes ownership to the caller, whose SurfacePtr frees
 * the surface.
 */
#include "vexilo/image/image.h"

#include <SDL2/SDL_image.h>

#include "vexilo/log/log.h"

namespace vexilo::image {

SurfacePtr Load(const std::string& path) {
  SDL_Surface* s = IMG_Load(path.c_str());
  if (s == nullptr) log::Abort(log::Sprintf("Load %s failed: %s", path.c_str(), IMG_GetError()));
  return SurfacePtr(s);
}

}  // namespace vexilo::image
