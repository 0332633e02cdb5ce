// The four-byte fill of span.cpp in NEON (the ARM boards this runs on all have it): one
// quadword register holds four pixels, and a row is stored 64 bytes per step, then 16, and
// its last few pixels with one more 16-byte store that ends on the row's last byte, over
// pixels already stored with the same bytes. GCC makes the portable pattern copies into
// core-register stores on ARM, a third more instructions than SDL_FillRect's own loop.
// storeBytes of utils.h stays the reference both must match.
#if defined(__ARM_NEON) && !defined(VEXILO_PORTABLE_KERNELS)
#include <arm_neon.h>

#include <cstddef>
#include <cstring>

#include "vexilo/draw/span.h"

namespace vexilo::draw::detail {

void fillRows4Neon(uint8_t* p, int64_t count, int64_t rows, int64_t pitch, uint32_t word) {
  // A block lies inside one surface in memory, so its counts and steps fit the machine's
  // own word: the loops count in it (64-bit arithmetic takes two instructions on 32-bit ARM).
  const size_t bytes = static_cast<size_t>(count) * 4;
  const ptrdiff_t step = static_cast<ptrdiff_t>(pitch);
  // Bytes, not words: a row may start on any byte.
  const uint8x16_t four = vreinterpretq_u8_u32(vdupq_n_u32(word));
  const size_t n = static_cast<size_t>(rows);
  if (bytes < 16) {  // rows of one to three pixels
    for (size_t r = 0; r < n; ++r) {
      uint8_t* q = p + static_cast<ptrdiff_t>(r) * step;
      for (size_t b = 0; b < bytes; b += 4) std::memcpy(q + b, &word, 4);
    }
    return;
  }
  for (size_t r = 0; r < n; ++r) {
    uint8_t* q = p + static_cast<ptrdiff_t>(r) * step;
    size_t i = 0;
    for (; i + 64 <= bytes; i += 64) {
      vst1q_u8(q + i, four);
      vst1q_u8(q + i + 16, four);
      vst1q_u8(q + i + 32, four);
      vst1q_u8(q + i + 48, four);
    }
    for (; i + 16 < bytes; i += 16) vst1q_u8(q + i, four);
    // The row's length is a whole number of pixels, so this store begins on a pixel.
    vst1q_u8(q + bytes - 16, four);
  }
}

}  // namespace vexilo::draw::detail
#endif
