#pragma once
#include <string>

#include "vexilo/surface/surface.h"

namespace vexilo::image {

// Loads a picture file (any format SDL2_image reads) in its own pixel format; a failure is a
// fatal stop.
SurfacePtr Load(const std::string& path);

}  // namespace vexilo::image
