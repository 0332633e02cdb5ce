#pragma once
#include <cstdint>
#include <string>

#include "vexilo/result/result.h"
#include "vexilo/surface/surface.h"

namespace vexilo::image {

// Loads a picture file (any format SDL2_image reads) in its own pixel format; a failure is a
// fatal stop. Only a regular file (or a link to one) is read: a FIFO, socket or device in its
// place fails at once, as a picture that cannot be decoded does.
SurfacePtr Load(const std::string& path);
// The same without the stop: the picture, or the reason it cannot be read or decoded. With
// maxSide > 0 a picture wider or taller than that fails too ("is 5000 x 20 pixels, over 4096 on
// a side"); a PNG file says so in its header, before anything is decoded.
Result<SurfacePtr> Decode(const std::string& path, int64_t maxSide = 0);

}  // namespace vexilo::image
