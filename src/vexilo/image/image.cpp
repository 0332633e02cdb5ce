#include "vexilo/image/image.h"

#include <SDL2/SDL_image.h>

#include "vexilo/file/file.h"
#include "vexilo/log/log.h"

namespace vexilo::image {

SurfacePtr Decode(const std::string& path, std::string& error) {
  SDL_RWops* stream = file::OpenStream(path, error);
  if (stream == nullptr) return nullptr;
  SurfacePtr s(IMG_Load_RW(stream, 1));
  if (s == nullptr) error = IMG_GetError();
  return s;
}

SurfacePtr Load(const std::string& path) {
  std::string error;
  SurfacePtr s = Decode(path, error);
  if (s == nullptr) log::Abort(log::Sprintf("Load %s failed: %s", path.c_str(), error.c_str()));
  return s;
}

}  // namespace vexilo::image
