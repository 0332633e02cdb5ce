// Alpha blits of a toolkit surface beside SDL_BlitSurface on the same pixels, in the same run:
// a screen-sized picture that is opaque but for some translucent and clear pixels (as the
// shell's canvas and back buffer are), onto a surface of the same format and onto the
// window's RGB888, and a memcpy of the same bytes as the limit. Before timing, a check that
// both leave the same bytes. Read the ratios ours / SDL; absolute times are noise.
#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <random>
#include <vector>

#include "bench_support.h"
#include "vexilo/surface/surface.h"

namespace {

constexpr int kW = 320, kH = 240;

// Opaque colours, and five icon-sized squares on it whose outer ring is translucent (alpha
// 253, as the scaled icons' edges are) and whose corners are clear.
vexilo::SurfacePtr canvasLike() {
  vexilo::SurfacePtr s = vexilo::surface::Surface(kW, kH);
  std::mt19937 rng(11);
  auto* px = static_cast<uint32_t*>(s->pixels);
  for (int i = 0; i < kW * kH; ++i) px[i] = (rng() & 0x00FFFFFFu) | 0xFF000000u;
  for (int icon = 0; icon < 5; ++icon) {
    const int left = 10 + icon * 62, top = 70;
    for (int y = 0; y < 60; ++y) {
      for (int x = 0; x < 60; ++x) {
        const bool ring = x < 2 || y < 2 || x >= 58 || y >= 58;
        const bool corner = (x < 6 || x >= 54) && (y < 6 || y >= 54);
        uint32_t& p = px[(top + y) * kW + left + x];
        if (corner) {
          p &= 0x00FFFFFFu;
        } else if (ring) {
          p = (p & 0x00FFFFFFu) | 253u << 24;
        }
      }
    }
  }
  return s;
}

SDL_Surface* target(Uint32 format) {
  return SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, format);
}

void fillTarget(SDL_Surface* dst) {
  std::memset(dst->pixels, 0x40, static_cast<size_t>(dst->pitch) * dst->h);
}

template <typename BlitFn>
void run(benchmark::State& state, Uint32 format, BlitFn blit) {
  vexilo::SurfacePtr src = canvasLike();
  SDL_Surface* dst = target(format);
  fillTarget(dst);
  for (auto _ : state) {
    blit(src.get(), dst);
    benchmark::ClobberMemory();
  }
  SDL_FreeSurface(dst);
}

void ours(SDL_Surface* src, SDL_Surface* dst) {
  vexilo::surface::Blit(dst, src, nullptr, nullptr);
}
void sdl(SDL_Surface* src, SDL_Surface* dst) {
  SDL_Rect at{0, 0, 0, 0};
  SDL_BlitSurface(src, nullptr, dst, &at);
}

void BM_Blit_ABGR(benchmark::State& s) {
  run(s, SDL_PIXELFORMAT_ABGR8888, ours);
}
void BM_SDL_BlitSurface_ABGR(benchmark::State& s) {
  run(s, SDL_PIXELFORMAT_ABGR8888, sdl);
}
void BM_Blit_RGB888(benchmark::State& s) {
  run(s, SDL_PIXELFORMAT_RGB888, ours);
}
void BM_SDL_BlitSurface_RGB888(benchmark::State& s) {
  run(s, SDL_PIXELFORMAT_RGB888, sdl);
}
void BM_memcpy(benchmark::State& state) {
  std::vector<uint8_t> from(kW * kH * 4, 7), to(kW * kH * 4);
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), to.size());
    benchmark::ClobberMemory();
  }
}

BENCHMARK(BM_Blit_ABGR)->Apply(benchsupport::CountedIterations);
BENCHMARK(BM_SDL_BlitSurface_ABGR)->Apply(benchsupport::CountedIterations);
BENCHMARK(BM_Blit_RGB888)->Apply(benchsupport::CountedIterations);
BENCHMARK(BM_SDL_BlitSurface_RGB888)->Apply(benchsupport::CountedIterations);
BENCHMARK(BM_memcpy);

// Both blits onto equal targets must leave equal bytes.
bool sameBytes(Uint32 format) {
  vexilo::SurfacePtr src = canvasLike();
  SDL_Surface* a = target(format);
  SDL_Surface* b = target(format);
  fillTarget(a);
  fillTarget(b);
  ours(src.get(), a);
  sdl(src.get(), b);
  const bool same = std::memcmp(a->pixels, b->pixels, static_cast<size_t>(a->pitch) * a->h) == 0;
  SDL_FreeSurface(a);
  SDL_FreeSurface(b);
  return same;
}

}  // namespace

int main(int argc, char** argv) {
  SDL_Init(0);
  for (Uint32 format : {SDL_PIXELFORMAT_ABGR8888, SDL_PIXELFORMAT_RGB888}) {
    if (!sameBytes(format)) {
      std::printf("warning: the blits onto %s differ\n", SDL_GetPixelFormatName(format));
    }
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
