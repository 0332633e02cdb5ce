// The plain scalar reference of reference.h.
#include "vexilo/surface/reference.h"

#include "vexilo/surface/blend_pixel.h"

namespace vexilo::surface::blend {

void Row_ref(const uint32_t* src, uint32_t* dst, int count, Layout layout) {
  for (int i = 0; i < count; ++i) dst[i] = pixel::blendOne(src[i], dst[i], layout);
}

}  // namespace vexilo::surface::blend
