// Scaling beside its peers on the same input, at the sizes the launcher uses: icon pictures
// brought to the icon size (100x60 -> 80x80, 80x80 -> 74x74), a screen halved
// (320x240 -> 160x120), small pictures enlarged (64x64 -> 128x128, 64x64 -> 200x200) and a
// narrow strip doubled both ways (18x90 -> 36x180).
//   nearest: our Scale (new surface) and Stretch (into a ready one) beside SDL_SoftStretch and
//            SDL_BlitScaled;
//   smooth:  our SmoothScale (new surface) and scalesmooth (into a ready one) beside
//            SDL_SoftStretchLinear and SDL2_gfx's smoothing zoomSurface (new surface);
//   limit:   memcpy of the destination's bytes.
// The */alternating runs call ours and SDL's peer in turn under the same load (Scale beside
// SDL_SoftStretch, SmoothScale beside SDL_SoftStretchLinear): their ratio counter, ours / SDL,
// is the figure to read; with --benchmark_repetitions take its median. Absolute times move with
// the machine's load.
#include <SDL2/SDL.h>
#include <SDL2/SDL2_rotozoom.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <random>
#include <vector>

#include "vexilo/surface/surface.h"
#include "vexilo/transform/transform.h"

namespace {

using vexilo::SurfacePtr;
namespace transform = vexilo::transform;

struct Sizes {
  int sw, sh, dw, dh;
};

Sizes sizesOf(const benchmark::State& state) {
  return {static_cast<int>(state.range(0)), static_cast<int>(state.range(1)),
          static_cast<int>(state.range(2)), static_cast<int>(state.range(3))};
}

// A source picture of random bytes, so no scaler can profit from uniform input.
SurfacePtr randomSurface(int w, int h) {
  SurfacePtr s = vexilo::surface::Surface(w, h);
  std::mt19937 rng(42);
  auto* p = static_cast<uint8_t*>(s->pixels);
  for (int i = 0; i < s->pitch * h; ++i) p[i] = static_cast<uint8_t>(rng());
  return s;
}

void setBytes(benchmark::State& state, const Sizes& z) {
  state.SetBytesProcessed(state.iterations() * int64_t{z.dw} * z.dh * 4);
}

// The body of a scaler that makes a new surface of the destination size on every call.
template <typename Scaled>
void newSurfaceRun(benchmark::State& state, Scaled scaled) {
  const Sizes z = sizesOf(state);
  SurfacePtr src = randomSurface(z.sw, z.sh);
  for (auto _ : state) {
    SurfacePtr out = scaled(src.get(), z);
    benchmark::DoNotOptimize(out->pixels);
  }
  setBytes(state, z);
}

// The body of a scaler into a ready destination surface; a non-zero return is SDL's error and
// ends the run. `prepare` readies the source before the timing.
template <typename ScaleInto>
void readySurfaceRun(benchmark::State& state, ScaleInto scaleInto,
                     void (*prepare)(SDL_Surface*) = nullptr) {
  const Sizes z = sizesOf(state);
  SurfacePtr src = randomSurface(z.sw, z.sh), dst = vexilo::surface::Surface(z.dw, z.dh);
  if (prepare != nullptr) prepare(src.get());
  for (auto _ : state) {
    if (scaleInto(src.get(), dst.get()) != 0) state.SkipWithError(SDL_GetError());
    benchmark::DoNotOptimize(dst->pixels);
    benchmark::ClobberMemory();
  }
  setBytes(state, z);
}

void BM_Scale(benchmark::State& state) {
  newSurfaceRun(state,
                [](SDL_Surface* src, const Sizes& z) { return transform::Scale(src, z.dw, z.dh); });
}

void BM_Stretch(benchmark::State& state) {
  readySurfaceRun(state, [](SDL_Surface* src, SDL_Surface* dst) {
    transform::Stretch(src, dst);
    return 0;
  });
}

void BM_SDL_SoftStretch(benchmark::State& state) {
  readySurfaceRun(state, [](SDL_Surface* src, SDL_Surface* dst) {
    return SDL_SoftStretch(src, nullptr, dst, nullptr);
  });
}

// A plain copy (no blending), the same job as Stretch.
void BM_SDL_BlitScaled(benchmark::State& state) {
  readySurfaceRun(
      state,
      [](SDL_Surface* src, SDL_Surface* dst) {
        SDL_Rect to{0, 0, dst->w, dst->h};
        return SDL_BlitScaled(src, nullptr, dst, &to);
      },
      [](SDL_Surface* src) { SDL_SetSurfaceBlendMode(src, SDL_BLENDMODE_NONE); });
}

void BM_SmoothScale(benchmark::State& state) {
  newSurfaceRun(state, [](SDL_Surface* src, const Sizes& z) {
    return transform::SmoothScale(src, z.dw, z.dh);
  });
}

void BM_scalesmooth(benchmark::State& state) {
  readySurfaceRun(state, [](SDL_Surface* src, SDL_Surface* dst) {
    transform::detail::scalesmooth(src, dst);
    return 0;
  });
}

void BM_SDL_SoftStretchLinear(benchmark::State& state) {
  readySurfaceRun(state, [](SDL_Surface* src, SDL_Surface* dst) {
    return SDL_SoftStretchLinear(src, nullptr, dst, nullptr);
  });
}

// SDL2_gfx makes a new surface like SmoothScale; its size comes from the zoom factors.
void BM_gfx_zoomSurface(benchmark::State& state) {
  newSurfaceRun(state, [](SDL_Surface* src, const Sizes& z) {
    const double zx = double(z.dw) / z.sw, zy = double(z.dh) / z.sh;
    return SurfacePtr(zoomSurface(src, zx, zy, SMOOTHING_ON));
  });
}

void BM_memcpy(benchmark::State& state) {
  const Sizes z = sizesOf(state);
  const size_t n = size_t(z.dw) * z.dh * 4;
  std::vector<uint8_t> from(n, 7), to(n);
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), n);
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  }
  setBytes(state, z);
}

// Ours (a new surface per call) and SDL's peer (into a ready surface) in turn on the same
// source; the counters are each side's mean time per call and their ratio ours / SDL.
template <typename Ours, typename Peer>
void alternatingRun(benchmark::State& state, Ours ours, Peer peer) {
  using Clock = std::chrono::steady_clock;
  const Sizes z = sizesOf(state);
  SurfacePtr src = randomSurface(z.sw, z.sh), dst = vexilo::surface::Surface(z.dw, z.dh);
  Clock::duration oursTime{}, peerTime{};
  for (auto _ : state) {
    const auto t0 = Clock::now();
    SurfacePtr out = ours(src.get(), z);
    benchmark::DoNotOptimize(out->pixels);
    const auto t1 = Clock::now();
    if (peer(src.get(), dst.get()) != 0) state.SkipWithError(SDL_GetError());
    benchmark::DoNotOptimize(dst->pixels);
    benchmark::ClobberMemory();
    oursTime += t1 - t0;
    peerTime += Clock::now() - t1;
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["ours_us"] = std::chrono::duration<double, std::micro>(oursTime).count() / n;
  state.counters["sdl_us"] = std::chrono::duration<double, std::micro>(peerTime).count() / n;
  state.counters["ratio"] = std::chrono::duration<double>(oursTime).count() /
                            std::chrono::duration<double>(peerTime).count();
}

void BM_ScaleVsSoftStretch(benchmark::State& state) {
  alternatingRun(
      state, [](SDL_Surface* src, const Sizes& z) { return transform::Scale(src, z.dw, z.dh); },
      [](SDL_Surface* src, SDL_Surface* dst) {
        return SDL_SoftStretch(src, nullptr, dst, nullptr);
      });
}

void BM_SmoothScaleVsLinear(benchmark::State& state) {
  alternatingRun(
      state,
      [](SDL_Surface* src, const Sizes& z) { return transform::SmoothScale(src, z.dw, z.dh); },
      [](SDL_Surface* src, SDL_Surface* dst) {
        return SDL_SoftStretchLinear(src, nullptr, dst, nullptr);
      });
}

void launcherSizes(benchmark::internal::Benchmark* b) {
  b->ArgNames({"sw", "sh", "dw", "dh"});
  b->Args({100, 60, 80, 80});
  b->Args({80, 80, 74, 74});
  b->Args({320, 240, 160, 120});
  b->Args({64, 64, 128, 128});
  b->Args({64, 64, 200, 200});
  b->Args({18, 90, 36, 180});
}

BENCHMARK(BM_Scale)->Apply(launcherSizes);
BENCHMARK(BM_Stretch)->Apply(launcherSizes);
BENCHMARK(BM_SDL_SoftStretch)->Apply(launcherSizes);
BENCHMARK(BM_SDL_BlitScaled)->Apply(launcherSizes);
BENCHMARK(BM_SmoothScale)->Apply(launcherSizes);
BENCHMARK(BM_scalesmooth)->Apply(launcherSizes);
BENCHMARK(BM_SDL_SoftStretchLinear)->Apply(launcherSizes);
BENCHMARK(BM_gfx_zoomSurface)->Apply(launcherSizes);
BENCHMARK(BM_memcpy)->Apply(launcherSizes);
BENCHMARK(BM_ScaleVsSoftStretch)->Apply(launcherSizes)->Name("BM_ScaleVsSoftStretch/alternating");
BENCHMARK(BM_SmoothScaleVsLinear)->Apply(launcherSizes)->Name("BM_SmoothScaleVsLinear/alternating");

}  // namespace

BENCHMARK_MAIN();
