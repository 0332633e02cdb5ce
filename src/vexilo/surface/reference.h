#pragma once
// The plain scalar reference of the alpha blend: blend::Row must give exactly its bytes. Only
// the tests and the benchmarks link it (library vexilo_reference); the programs never carry it.
#include <cstdint>

#include "vexilo/surface/blend.h"

namespace vexilo::surface::blend {

// Blends count source pixels onto count destination pixels as SDL's blitter does, one pixel
// at a time.
void Row_ref(const uint32_t* src, uint32_t* dst, int count, Layout layout);

}  // namespace vexilo::surface::blend
