#pragma once
#include <string>

#include "vexilo/surface/surface.h"

namespace vexilo::image {

// Loads a picture file (any format SDL2_image reads) in its own pixel format; a failure is a
// fatal stop. Only a regular file (or a link to one) is read: a FIFO, socket or device in its
// place fails at once, as a picture that cannot be decoded does.
SurfacePtr Load(const std::string& path);
// The same without the stop: null, and the reason in error, when it cannot be read or decoded.
SurfacePtr Decode(const std::string& path, std::string& error);

}  // namespace vexilo::image
