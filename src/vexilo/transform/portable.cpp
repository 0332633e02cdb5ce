// Where neither SSE2 nor NEON is built in (or VEXILO_VECTOR_KERNELS is off), the plain loops of
// smooth.cpp do all the work (and compilers vectorise them where they can).
#if (!defined(__SSE2__) && !defined(__ARM_NEON)) || defined(VEXILO_PORTABLE_KERNELS)
#include "vexilo/transform/kernels.h"

namespace vexilo::transform::kernels {

const char* Name() {
  return "portable";
}
size_t HalveBytes(uint8_t*, const uint8_t*, const uint8_t*, size_t) {
  return 0;
}
size_t HalveRow(uint8_t*, const uint8_t*, size_t) {
  return 0;
}
size_t AccumulateRow(uint16_t*, const uint8_t*, size_t) {
  return 0;
}
size_t ShrinkRowExact(uint8_t*, uint16_t*, const uint8_t*, size_t, bool, uint16_t, uint16_t,
                      uint16_t) {
  return 0;
}
size_t BlendRows(uint8_t*, const uint8_t*, const uint8_t*, size_t, int16_t, int16_t) {
  return 0;
}
bool HasPairs() {
  return false;
}
void ShrinkPairExact(const uint8_t*, const uint8_t*, uint8_t*, uint8_t*, const uint32_t*, size_t,
                     const uint16_t*, uint16_t) {}
void ExpandPairAdjacent(const uint8_t*, const uint8_t*, uint8_t*, uint8_t*, const uint32_t*, size_t,
                        const int16_t*) {}

}  // namespace vexilo::transform::kernels
#endif
