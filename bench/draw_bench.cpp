// The draw module beside its peers on the same input in the same run: thick lines and filled
// polygons beside SDL2_gfx on a software renderer over an equal surface, filled rectangles
// beside SDL_FillRect, and a memcpy of as many bytes as the primitive writes as the limit.
// Read the ratios ours / peer and ours / memcpy; absolute times are noise on shared machines.
#include <SDL2/SDL.h>
#include <SDL2/SDL2_gfxPrimitives.h>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <numbers>
#include <string>
#include <vector>

#include "bench_support.h"
#include "vexilo/draw/line.h"
#include "vexilo/draw/polygon.h"
#include "vexilo/draw/rect.h"
#include "vexilo/log/log.h"
#include "vexilo/surface/surface.h"

namespace draw = vexilo::draw;

namespace {

// Every surface here has this size, so both sides of a comparison touch equal memory: 320 x 240 is
// 76800 pixels, or 307200 bytes at four bytes each.
constexpr int kW = 320, kH = 240;
// The peers repeat these components as literals, so a change here must be made there too. The
// colour must not map to a zero pixel, or PixelsWritten would count nothing.
const vexilo::Color kColor{200, 120, 40, 255};

// Pixels a drawing writes on a clean surface: the byte count its memcpy limit copies.
template <typename Draw>
int64_t PixelsWritten(Draw drawIt) {
  auto s = vexilo::surface::Surface(kW, kH);
  {
    benchsupport::QuietStdout quiet;
    drawIt(s.get());
  }
  // Reads the surface as one run of 32-bit pixels, which relies on rows following each other
  // without padding.
  const auto* px = static_cast<const uint32_t*>(s->pixels);
  int64_t n = 0;
  // A pixel the drawing writes several times counts once, and parts clipped away do not count.
  for (int i = 0; i < kW * kH; ++i) n += px[i] != 0;
  return n;
}

// Copies one contiguous block to the start of the surface, whatever the shape of the primitive.
// The pixel count must not exceed kW * kH, since the surface is the destination. A 40x20 rectangle
// gives 800 pixels and so 3200 bytes per iteration.
void MemcpyLimit(benchmark::State& state, int64_t pixels) {
  auto s = vexilo::surface::Surface(kW, kH);
  const size_t bytes = static_cast<size_t>(pixels) * 4;
  std::vector<uint8_t> src(bytes, 0x5A);
  for (auto _ : state) {
    std::memcpy(s->pixels, src.data(), bytes);
    // Makes the compiler treat the written pixels as observed, so it cannot drop the repeated
    // identical copies.
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes));
}

// A software renderer over its own surface, as SDL2_gfx draws.
struct GfxTarget {
  vexilo::SurfacePtr surface = vexilo::surface::Surface(kW, kH);
  // The renderer draws into the surface, so the surface is declared first and built first. On
  // destruction the destructor body frees the renderer before the surface member is released.
  SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface.get());
  GfxTarget() = default;
  GfxTarget(const GfxTarget&) = delete;
  GfxTarget& operator=(const GfxTarget&) = delete;
  ~GfxTarget() { SDL_DestroyRenderer(renderer); }
};

// Standard output into a regular file for a benchmark's duration, as the programs write it when
// their output is redirected to a log. The file is rewound every kRewindEvery iterations (in
// ours and in the peer alike), so it stays small.
class FileStdout {
 public:
  FileStdout() : file_(std::tmpfile()) {
    std::fflush(stdout);
    saved_ = dup(STDOUT_FILENO);
    dup2(fileno(file_), STDOUT_FILENO);
  }
  ~FileStdout() {
    std::fflush(stdout);
    dup2(saved_, STDOUT_FILENO);
    close(saved_);
    std::fclose(file_);
  }
  FileStdout(const FileStdout&) = delete;
  FileStdout& operator=(const FileStdout&) = delete;
  void Tick() {
    if (++count_ % kRewindEvery == 0) lseek(STDOUT_FILENO, 0, SEEK_SET);
  }

 private:
  static constexpr int64_t kRewindEvery = 64;
  FILE* file_;
  int saved_;
  int64_t count_ = 0;
};

// What a drawing writes on standard output.
template <typename Draw>
std::string OutputOf(Draw drawIt) {
  auto s = vexilo::surface::Surface(kW, kH);
  benchsupport::CapturedStdout captured;
  drawIt(s.get());
  return captured.Text();
}

// The peer's diagnostic bytes, made on its own from the rule: each row above the lowest writes
// "ints :  k" for k = 0, 1, ... over the edges that are not horizontal and hold the row in
// their half-open span [upper end, lower end).
std::string CrossingLines(const std::vector<Sint16>& vx, const std::vector<Sint16>& vy) {
  const int n = static_cast<int>(vx.size());
  const int miny = *std::min_element(vy.begin(), vy.end());
  const int maxy = *std::max_element(vy.begin(), vy.end());
  std::string out;
  for (int y = miny; y < maxy; ++y) {
    int k = 0;
    for (int i = 0; i < n; ++i) {
      const int a = vy[static_cast<size_t>((i + n - 1) % n)], b = vy[static_cast<size_t>(i)];
      if (a != b && y >= std::min(a, b) && y < std::max(a, b)) {
        out += "ints :  " + std::to_string(k++) + "\n";
      }
    }
  }
  return out;
}

// One write of all the bytes, as a careful C program would send a block of lines it made.
void WriteAll(const std::string& bytes) {
  const char* p = bytes.data();
  size_t left = bytes.size();
  while (left > 0) {
    const ssize_t n = write(STDOUT_FILENO, p, left);
    if (n <= 0) return;
    p += n;
    left -= static_cast<size_t>(n);
  }
}

bool SamePixels(SDL_Surface* a, SDL_Surface* b) {
  return std::memcmp(a->pixels, b->pixels, static_cast<size_t>(a->pitch) * a->h) == 0;
}

int64_t DifferingPixels(SDL_Surface* a, SDL_Surface* b) {
  const auto* pa = static_cast<const uint32_t*>(a->pixels);
  const auto* pb = static_cast<const uint32_t*>(b->pixels);
  int64_t n = 0;
  for (int i = 0; i < a->w * a->h; ++i) n += pa[i] != pb[i];
  return n;
}

// ---- Thick lines, width 3.

struct LineInput {
  const char* name;
  int64_t x1, y1, x2, y2;
};

// End points are inclusive: x from 10 to 309 is 300 pixels. The clipped line starts and ends
// outside the surface but crosses it.
const LineInput kLines[] = {
    {"horizontal300", 10, 100, 309, 100}, {"vertical200", 160, 20, 160, 219},
    {"diagonal", 10, 10, 209, 209},       {"steep", 100, 10, 160, 229},
    {"clipped", -100, -50, 420, 290},
};
constexpr int64_t kLineWidth = 3;

void LineOurs(benchmark::State& state, LineInput in) {
  auto s = vexilo::surface::Surface(kW, kH);
  for (auto _ : state) {
    benchmark::DoNotOptimize(draw::Line(s.get(), kColor, in.x1, in.y1, in.x2, in.y2, kLineWidth));
    benchmark::ClobberMemory();
  }
}

void LineGfx(benchmark::State& state, LineInput in) {
  GfxTarget t;
  for (auto _ : state) {
    // SDL2_gfx takes 16-bit coordinates; the inputs, from -100 to 420, fit without loss.
    thickLineRGBA(t.renderer, static_cast<Sint16>(in.x1), static_cast<Sint16>(in.y1),
                  static_cast<Sint16>(in.x2), static_cast<Sint16>(in.y2), kLineWidth, 200, 120, 40,
                  255);
    benchmark::ClobberMemory();
  }
}

void LineMemcpy(benchmark::State& state, LineInput in) {
  // The counting draw is done once while the argument is evaluated, before the timed loop starts.
  MemcpyLimit(state, PixelsWritten([&](SDL_Surface* s) {
                draw::Line(s, kColor, in.x1, in.y1, in.x2, in.y2, kLineWidth);
              }));
}

// The one-pixel kernels alone: the fixed-depth ones beside the byte-at-a-time reference.
void KernelFast(benchmark::State& state, LineInput in) {
  auto s = vexilo::surface::Surface(kW, kH);
  draw::Segment seg{in.x1, in.y1, in.x2, in.y2};
  // Clipping happens once, outside the loop, so only the kernel is timed. The bounds are
  // inclusive, hence kW - 1 and kH - 1.
  draw::clipline(seg, 0, 0, kW - 1, kH - 1);
  for (auto _ : state) {
    // Equal y values pick the horizontal kernel, equal x values the vertical one, and the other
    // inputs the general one. The choice is made inside the loop here and in KernelPlain, so both
    // carry its cost.
    if (seg[1] == seg[3]) {
      draw::drawhorzline(s.get(), kColor, seg[0], seg[1], seg[2]);
    } else if (seg[0] == seg[2]) {
      draw::drawvertline(s.get(), kColor, seg[0], seg[1], seg[3]);
    } else {
      draw::drawline(s.get(), kColor, seg[0], seg[1], seg[2], seg[3]);
    }
    benchmark::ClobberMemory();
  }
}

// Keeps the same clipping and the same choice of kernel as KernelFast, so that the two times
// differ by the kernels alone.
void KernelPlain(benchmark::State& state, LineInput in) {
  auto s = vexilo::surface::Surface(kW, kH);
  draw::Segment seg{in.x1, in.y1, in.x2, in.y2};
  draw::clipline(seg, 0, 0, kW - 1, kH - 1);
  for (auto _ : state) {
    if (seg[1] == seg[3]) {
      draw::detail::drawhorzlinePlain(s.get(), kColor, seg[0], seg[1], seg[2]);
    } else if (seg[0] == seg[2]) {
      draw::detail::drawvertlinePlain(s.get(), kColor, seg[0], seg[1], seg[3]);
    } else {
      draw::detail::drawlinePlain(s.get(), kColor, seg[0], seg[1], seg[2], seg[3]);
    }
    benchmark::ClobberMemory();
  }
}

// ---- Filled polygons.

struct PolygonInput {
  std::string name;
  draw::Points points;
};

// Places n corners around a centre, starting at the top because the angle is turned back by a
// quarter circle and y grows downwards. With a positive inner radius the odd corners use it, so a
// star needs an even n. The star input begins at (160, 10) and goes on to (186, 84); the hexagon,
// with inner 0, begins at (160, 20) and (247, 70).
draw::Points Regular(int n, double cx, double cy, double outer, double inner) {
  draw::Points p;
  for (int i = 0; i < n; ++i) {
    const double r = (i % 2 == 1 && inner > 0) ? inner : outer;
    const double a = 2 * std::numbers::pi * i / n - std::numbers::pi / 2;
    p.push_back({std::lround(cx + r * std::cos(a)), std::lround(cy + r * std::sin(a))});
  }
  return p;
}

std::vector<PolygonInput> PolygonInputs() {
  return {
      {"triangle", {{20, 20}, {300, 60}, {100, 220}}},
      {"hexagon", Regular(6, 160, 120, 100, 0)},
      {"star", Regular(10, 160, 120, 110, 45)},
      {"clipped", {{-100, -80}, {450, 40}, {60, 330}}},
      {"full", {{0, 0}, {kW - 1, 0}, {kW - 1, kH - 1}, {0, kH - 1}}},
  };
}

std::vector<Sint16> Coordinates(const draw::Points& points, size_t which) {
  std::vector<Sint16> v;
  for (const auto& p : points) v.push_back(static_cast<Sint16>(p[which]));
  return v;
}

void PolygonOurs(benchmark::State& state, draw::Points points) {
  auto s = vexilo::surface::Surface(kW, kH);
  FileStdout out;
  for (auto _ : state) {
    benchmark::DoNotOptimize(draw::Polygon(s.get(), kColor, points, 0));
    benchmark::ClobberMemory();
    out.Tick();
  }
}

// SDL2_gfx's fill on a software renderer, then one write of the same diagnostic bytes. Before
// timing: the bytes are checked equal to ours; SDL2_gfx rounds its edges its own way, so the
// pixels it fills differently from ours are counted (pixels_differing).
void PolygonGfx(benchmark::State& state, draw::Points points) {
  const std::vector<Sint16> vx = Coordinates(points, 0), vy = Coordinates(points, 1);
  const std::string lines = CrossingLines(vx, vy);
  if (lines != OutputOf([&](SDL_Surface* s) { draw::Polygon(s, kColor, points, 0); })) {
    state.SkipWithError("the peer's lines differ from ours");
    return;
  }
  {
    GfxTarget t;
    auto ours = vexilo::surface::Surface(kW, kH);
    {
      benchsupport::QuietStdout quiet;
      draw::Polygon(ours.get(), kColor, points, 0);
    }
    filledPolygonRGBA(t.renderer, vx.data(), vy.data(), static_cast<int>(vx.size()), 200, 120, 40,
                      255);
    state.counters["pixels_differing"] =
        static_cast<double>(DifferingPixels(ours.get(), t.surface.get()));
  }
  GfxTarget t;
  FileStdout out;
  for (auto _ : state) {
    filledPolygonRGBA(t.renderer, vx.data(), vy.data(), static_cast<int>(vx.size()), 200, 120, 40,
                      255);
    WriteAll(lines);
    benchmark::ClobberMemory();
    out.Tick();
  }
}

void PolygonMemcpy(benchmark::State& state, draw::Points points) {
  MemcpyLimit(state, PixelsWritten([&](SDL_Surface* s) { draw::Polygon(s, kColor, points, 0); }));
}

// ---- Filled rectangles.

struct RectInput {
  const char* name;
  SDL_Rect rect;
};

// The rectangles must lie wholly inside the surface, because RectMemcpy takes width times height
// without clipping. The full one gives 76800 pixels, exactly the surface.
const RectInput kRects[] = {
    {"msgbox40x20", {140, 110, 40, 20}},
    {"large300x200", {10, 20, 300, 200}},
    {"full320x240", {0, 0, kW, kH}},
};

void RectOurs(benchmark::State& state, SDL_Rect r) {
  auto s = vexilo::surface::Surface(kW, kH);
  FileStdout out;
  for (auto _ : state) {
    draw::Rect(s.get(), kColor, r, 0);
    benchmark::ClobberMemory();
    out.Tick();
  }
}

// SDL_FillRect, then one write of the same lines; pixels and lines are checked equal to ours
// before timing.
void RectSdl(benchmark::State& state, SDL_Rect r) {
  std::string lines;
  for (int y = 0; y + 1 < r.h; ++y) lines += "ints :  0\nints :  1\n";
  if (lines != OutputOf([&](SDL_Surface* s) { draw::Rect(s, kColor, r, 0); })) {
    state.SkipWithError("the peer's lines differ from ours");
    return;
  }
  auto s = vexilo::surface::Surface(kW, kH);
  const Uint32 pixel = SDL_MapRGBA(s->format, 200, 120, 40, 255);
  {
    auto ours = vexilo::surface::Surface(kW, kH);
    benchsupport::QuietStdout quiet;
    draw::Rect(ours.get(), kColor, r, 0);
    SDL_FillRect(s.get(), &r, pixel);
    if (!SamePixels(ours.get(), s.get())) {
      state.SkipWithError("the peer's pixels differ from ours");
      return;
    }
  }
  FileStdout out;
  for (auto _ : state) {
    SDL_FillRect(s.get(), &r, pixel);
    WriteAll(lines);
    benchmark::ClobberMemory();
    out.Tick();
  }
}

void RectMemcpy(benchmark::State& state, SDL_Rect r) {
  MemcpyLimit(state, static_cast<int64_t>(r.w) * r.h);
}

void RegisterAll() {
  for (const auto& in : kLines) {
    const std::string base = std::string("Line/") + in.name + "/";
    benchmark::RegisterBenchmark((base + "ours").c_str(), LineOurs, in);
    benchmark::RegisterBenchmark((base + "gfx").c_str(), LineGfx, in);
    benchmark::RegisterBenchmark((base + "memcpy").c_str(), LineMemcpy, in);
  }
  for (const auto& in : kLines) {
    const std::string base = std::string("Kernel/") + in.name + "/";
    benchmark::RegisterBenchmark((base + "fast").c_str(), KernelFast, in);
    benchmark::RegisterBenchmark((base + "plain").c_str(), KernelPlain, in);
  }
  for (const auto& in : PolygonInputs()) {
    const std::string base = "Polygon/" + in.name + "/";
    benchmark::RegisterBenchmark((base + "ours").c_str(), PolygonOurs, in.points);
    benchmark::RegisterBenchmark((base + "gfx").c_str(), PolygonGfx, in.points);
    benchmark::RegisterBenchmark((base + "memcpy").c_str(), PolygonMemcpy, in.points);
  }
  for (const auto& in : kRects) {
    const std::string base = std::string("Rect/") + in.name + "/";
    benchmark::RegisterBenchmark((base + "ours").c_str(), RectOurs, in.rect)
        ->Apply(benchsupport::CountedIterations);
    benchmark::RegisterBenchmark((base + "sdl").c_str(), RectSdl, in.rect)
        ->Apply(benchsupport::CountedIterations);
    benchmark::RegisterBenchmark((base + "memcpy").c_str(), RectMemcpy, in.rect);
  }
}

}  // namespace

int main(int argc, char** argv) {
  // Standard output is line-buffered, as the programs run it; the filled shapes and their peers
  // write their lines into a regular file. DRAW_BENCH_STDOUT=buffered leaves the buffering as
  // the C library chose.
  const char* mode = std::getenv("DRAW_BENCH_STDOUT");
  // The null test comes first because a std::string cannot be built from a null pointer. Only the
  // exact word buffered skips the call.
  if (mode == nullptr || std::string(mode) != "buffered") vexilo::log::InitOutput();
  RegisterAll();
  benchmark::Initialize(&argc, argv);
  // Initialize has removed the flags it knows from argv, so whatever is left is an unknown
  // argument and ends the program before a benchmark runs.
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
