#pragma once
// Runs of one colour stored with wide writes: the fast fill under horizontal lines, polygon
// spans and axis-aligned blocks. The byte-at-a-time stores of utils.h stay the reference.
#include <array>
#include <cstdint>

namespace vexilo::draw::detail {

// Stores count >= 0 pixels of the colour's first bpp bytes (1-4; any other depth stores
// nothing) from p on, the same bytes as count calls of storeBytes.
void fillRun(uint8_t* p, int64_t count, const std::array<uint8_t, 4>& bytes, int bpp);

// Rows [0, rows) of count pixels each, the first at p and each next one pitch bytes on; rows
// that lie back to back in memory are filled as one run.
void fillBlock(uint8_t* p, int64_t count, int64_t rows, int64_t pitch,
               const std::array<uint8_t, 4>& bytes, int bpp);

#if defined(__ARM_NEON) && !defined(VEXILO_PORTABLE_KERNELS)
// fillBlock's four-byte rows in NEON (span_neon.cpp): word is the pixel as it lies in memory.
void fillRows4Neon(uint8_t* p, int64_t count, int64_t rows, int64_t pitch, uint32_t word);
#endif

}  // namespace vexilo::draw::detail
