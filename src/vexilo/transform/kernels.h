#pragma once
// The vector inner loops of the smooth scaler (smooth.cpp), one set per instruction set, chosen
// when the toolkit is built: sse2.cpp on x86-64, neon.cpp on ARM with NEON, portable.cpp
// elsewhere or when VEXILO_VECTOR_KERNELS is off. Each does what the plain loop in smooth.cpp
// beside its call does, byte for byte, on a leading part of the row, and returns how much of it
// it did (bytes, pixels or results as the kernel says); smooth.cpp's plain loop finishes the
// rest. The portable set does nothing.
#include <cstddef>
#include <cstdint>

namespace vexilo::transform::kernels {

// The name of the set built in: "sse2", "neon" or "portable".
const char* Name();

// dst[i] = (a[i] + b[i]) >> 1. Returns the bytes done.
size_t HalveBytes(uint8_t* dst, const uint8_t* a, const uint8_t* b, size_t n);
// Destination pixel j of 4 bytes from source pixels 2j and 2j + 1, bytewise (a + b) >> 1.
// Returns the pixels done.
size_t HalveRow(uint8_t* dst, const uint8_t* src, size_t n);
// acc[i] += src[i], wrapping at 16 bits. Returns the bytes done.
size_t AccumulateRow(uint16_t* acc, const uint8_t* src, size_t n);
// A destination row of the vertical shrink at an exact step (see smooth.cpp's
// shrinkRowExact): dst[i] = mulhi(own + acc[i], recip) with own = src[i] (whole) or
// mulhi(src[i], in), then acc[i] = 0 (whole) or mulhi(src[i], out). Returns the bytes done.
size_t ShrinkRowExact(uint8_t* dst, uint16_t* acc, const uint8_t* src, size_t n, bool whole,
                      uint16_t in, uint16_t out, uint16_t recip);
// A destination row of the vertical enlargement: dst[i] = a + (d & high) + mulhs(d, w) with
// d = r1[i] - r0[i]. Returns the bytes done.
size_t BlendRows(uint8_t* dst, const uint8_t* r0, const uint8_t* r1, size_t n, int16_t w,
                 int16_t high);

// Whether the two-row kernels below exist in this set; without them smooth.cpp runs each row
// on its own.
bool HasPairs();
// Two rows of the horizontal shrink at an exact step: destination pixel j sums the whole
// source pixels before emit[j] and the weighed share of pixel emit[j] (weights: 24 lanes per
// pixel, part, whole and rest, eight each), carrying the rest into j + 1. All n pixels.
void ShrinkPairExact(const uint8_t* s0, const uint8_t* s1, uint8_t* d0, uint8_t* d1,
                     const uint32_t* emit, size_t n, const uint16_t* weights, uint16_t recip);
// Two rows of the horizontal enlargement whose second sample is the pixel after the first
// (at byte offset off0[x] + 4); weights: 16 lanes per pixel, w1 and high, eight each. All n
// pixels.
void ExpandPairAdjacent(const uint8_t* s0, const uint8_t* s1, uint8_t* d0, uint8_t* d1,
                        const uint32_t* off0, size_t n, const int16_t* weights);

}  // namespace vexilo::transform::kernels
