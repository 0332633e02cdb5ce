// Runs the smooth scaler COUNT times from a random SW x SH picture into a ready DW x DH one and
// prints a checksum of the result. Under an emulator that counts the instructions it runs
// (scripts/bench-armhf-kernels.sh), the count of a run with COUNT = 0 taken from one with
// COUNT = n, divided by n, is what one scaling costs in instructions.
//   scale_count SW SH DW DH COUNT
#include <SDL2/SDL.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "vexilo/surface/surface.h"
#include "vexilo/transform/transform.h"

int main(int argc, char** argv) {
  if (argc != 6) {
    std::fprintf(stderr, "usage: scale_count SW SH DW DH COUNT\n");
    return 2;
  }
  const int sw = std::atoi(argv[1]), sh = std::atoi(argv[2]);
  const int dw = std::atoi(argv[3]), dh = std::atoi(argv[4]), count = std::atoi(argv[5]);
  vexilo::SurfacePtr src = vexilo::surface::Surface(sw, sh);
  vexilo::SurfacePtr dst = vexilo::surface::Surface(dw, dh);
  // A small generator of its own, so that the set-up costs the same however it is built.
  uint32_t seed = 0x9E3779B9u;
  auto* p = static_cast<uint8_t*>(src->pixels);
  for (int i = 0; i < src->pitch * sh; ++i) {
    seed = seed * 1664525u + 1013904223u;
    p[i] = static_cast<uint8_t>(seed >> 24);
  }
  for (int i = 0; i < count; ++i) vexilo::transform::detail::scalesmooth(src.get(), dst.get());
  uint32_t sum = 0;
  const auto* d = static_cast<const uint8_t*>(dst->pixels);
  for (int y = 0; y < dh; ++y) {
    for (int x = 0; x < 4 * dw; ++x) sum = sum * 31u + d[y * dst->pitch + x];
  }
  std::printf("%08x\n", sum);
  return 0;
}
