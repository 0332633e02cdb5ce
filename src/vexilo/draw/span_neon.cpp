// The four-byte fill of span.cpp in NEON (the ARM boards this runs on all have it): one
// quadword register holds four pixels, and runs are stored 64 bytes per step, then 16, then a
// pixel at a time. GCC makes the portable pattern copies into core-register stores on ARM, a
// third more instructions than SDL_FillRect's own loop. storeBytes of utils.h stays the
// reference both must match.
#if defined(__ARM_NEON) && !defined(VEXILO_PORTABLE_KERNELS)
#include <arm_neon.h>

#include <cstring>

#include "vexilo/draw/span.h"

namespace vexilo::draw::detail {

void fillRows4Neon(uint8_t* p, int64_t count, int64_t rows, int64_t pitch, uint32_t word) {
  // Bytes, not words: a row may start on any byte.
  const uint8x16_t four = vreinterpretq_u8_u32(vdupq_n_u32(word));
  for (int64_t r = 0; r < rows; ++r) {
    uint8_t* q = p + r * pitch;
    int64_t left = count;
    for (; left >= 16; left -= 16, q += 64) {
      vst1q_u8(q, four);
      vst1q_u8(q + 16, four);
      vst1q_u8(q + 32, four);
      vst1q_u8(q + 48, four);
    }
    for (; left >= 4; left -= 4, q += 16) vst1q_u8(q, four);
    for (; left > 0; --left, q += 4) std::memcpy(q, &word, 4);
  }
}

}  // namespace vexilo::draw::detail
#endif
