#include "vexilo/draw/span.h"

#include <cstring>
#include <type_traits>

namespace vexilo::draw::detail {

namespace {

// The colour repeated over a whole number of pixels that is also a whole number of 16-byte
// words (16 bytes for depths 2 and 4, 48 for depth 3), four such periods long, so that runs
// are stored with fixed-size copies the compiler turns into vector stores.
template <int BPP>
struct Pattern {
  static constexpr size_t kPeriod = BPP == 3 ? 48 : 16;
  alignas(16) uint8_t bytes[kPeriod * 4];

  explicit Pattern(const std::array<uint8_t, 4>& colour) {
    if constexpr (BPP == 4 || BPP == 2) {
      // Whole pixels as one word each: the compiler makes this a broadcast.
      using Word = std::conditional_t<BPP == 4, uint32_t, uint16_t>;
      Word w;
      std::memcpy(&w, colour.data(), BPP);
      Word words[sizeof bytes / BPP];
      for (Word& x : words) x = w;
      std::memcpy(bytes, words, sizeof bytes);
    } else {
      for (size_t i = 0; i < sizeof bytes; i += BPP) std::memcpy(bytes + i, colour.data(), BPP);
    }
  }

  void Fill(uint8_t* p, int64_t count) const {
    size_t left = static_cast<size_t>(count) * BPP;
    while (left >= sizeof bytes) {
      std::memcpy(p, bytes, sizeof bytes);
      p += sizeof bytes;
      left -= sizeof bytes;
    }
    while (left >= kPeriod) {
      std::memcpy(p, bytes, kPeriod);
      p += kPeriod;
      left -= kPeriod;
    }
    // The tail starts on a pixel boundary of the pattern, as every piece before it did; it is
    // a few pixels, stored one by one rather than through a library call of unknown size.
    for (; left >= BPP; left -= BPP, p += BPP) std::memcpy(p, bytes, BPP);
  }
};

template <int BPP>
void fillRows(uint8_t* p, int64_t count, int64_t rows, int64_t pitch,
              const std::array<uint8_t, 4>& colour) {
  const Pattern<BPP> pattern(colour);
  for (int64_t r = 0; r < rows; ++r) pattern.Fill(p + r * pitch, count);
}

}  // namespace

void fillRun(uint8_t* p, int64_t count, const std::array<uint8_t, 4>& bytes, int bpp) {
  fillBlock(p, count, 1, 0, bytes, bpp);
}

void fillBlock(uint8_t* p, int64_t count, int64_t rows, int64_t pitch,
               const std::array<uint8_t, 4>& bytes, int bpp) {
  if (count <= 0 || rows <= 0) return;
  if (rows > 1 && count * bpp == pitch) {  // rows back to back: one run
    count *= rows;
    rows = 1;
  }
  switch (bpp) {
    case 1:
      for (int64_t r = 0; r < rows; ++r)
        std::memset(p + r * pitch, bytes[0], static_cast<size_t>(count));
      break;
    case 2:
      fillRows<2>(p, count, rows, pitch, bytes);
      break;
    case 3:
      fillRows<3>(p, count, rows, pitch, bytes);
      break;
    case 4: {
#if defined(__ARM_NEON) && !defined(VEXILO_PORTABLE_KERNELS)
      uint32_t word;
      std::memcpy(&word, bytes.data(), 4);
      fillRows4Neon(p, count, rows, pitch, word);
#else
      fillRows<4>(p, count, rows, pitch, bytes);
#endif
      break;
    }
    default:
      break;
  }
}

}  // namespace vexilo::draw::detail
