// Lines, polylines and polygons with coordinates and widths anywhere in 64 bits: nothing is
// written outside the clip rectangle, at any pixel size, and every call returns.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "vexilo/draw/line.h"
#include "vexilo/draw/polygon.h"
#include "vexilo/log/log.h"
#include "vexilo/surface/surface.h"

namespace {

namespace draw = vexilo::draw;

// Mostly near the surface, sometimes at the ends of the range, sometimes anything.
int64_t coordinate(FuzzedDataProvider& in) {
  // Cases 2 and 3 both reach the default, so half of the selector's values give an unrestricted
  // 64-bit number. Once the input is used up the provider returns the low end of a range, which
  // makes the coordinate -40.
  switch (in.ConsumeIntegralInRange<int>(0, 3)) {
    case 0:
      return in.ConsumeIntegralInRange<int64_t>(-40, 80);
    case 1: {
      // An end of the range, or a step beside it (wrapping, as the step is only a nudge).
      const int64_t end = in.PickValueInArray<int64_t>(
          {INT64_MIN, INT64_MAX, INT32_MIN, INT32_MAX, int64_t{1} << 62, -(int64_t{1} << 62)});
      // The sum is done unsigned because signed overflow is undefined: INT64_MAX with a step of 1
      // wraps to INT64_MIN, and a step of -2 becomes 2^64 - 2, which still subtracts 2.
      const auto step = static_cast<uint64_t>(in.ConsumeIntegralInRange<int64_t>(-2, 2));
      return static_cast<int64_t>(static_cast<uint64_t>(end) + step);
    }
    default:
      return in.ConsumeIntegral<int64_t>();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The static initialiser runs the call once per process, at the first input; the comma
  // expression only gives it a value to store.
  static const bool quiet = (vexilo::log::SetDiagnostics(false), true);
  (void)quiet;
  FuzzedDataProvider in(data, size);
  // One format for each pixel size, from 1 to 4 bytes.
  static constexpr uint32_t kFormats[] = {SDL_PIXELFORMAT_INDEX8, SDL_PIXELFORMAT_RGB565,
                                          SDL_PIXELFORMAT_RGB24, SDL_PIXELFORMAT_ARGB8888};
  const int w = 24, h = 20;
  vexilo::SurfacePtr surf(
      SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, kFormats[in.ConsumeIntegralInRange<int>(0, 3)]));
  FUZZ_CHECK(surf != nullptr);
  SDL_Rect clip{in.ConsumeIntegralInRange<int>(-4, w), in.ConsumeIntegralInRange<int>(-4, h),
                in.ConsumeIntegralInRange<int>(0, w + 4), in.ConsumeIntegralInRange<int>(0, h + 4)};
  SDL_SetClipRect(surf.get(), &clip);
  // SDL cuts the requested clip to the surface, so the check must use the rectangle read back: x
  // -4 with width 10 is kept as x 0 with width 6.
  SDL_Rect kept;
  SDL_GetClipRect(surf.get(), &kept);
  const size_t bytes = static_cast<size_t>(surf->pitch) * h;
  std::memset(surf->pixels, 0xA5, bytes);
  std::vector<uint8_t> before(static_cast<uint8_t*>(surf->pixels),
                              static_cast<uint8_t*>(surf->pixels) + bytes);

  const vexilo::Color color{in.ConsumeIntegral<uint8_t>(), in.ConsumeIntegral<uint8_t>(),
                            in.ConsumeIntegral<uint8_t>(), 255};
  const int64_t width =
      in.ConsumeBool() ? in.ConsumeIntegralInRange<int64_t>(-1, 6) : coordinate(in);
  // FUZZ_TRACE=1 writes each call, to read what a saved input does.
  static const bool trace = std::getenv("FUZZ_TRACE") != nullptr;
  if (trace) {
    std::fprintf(stderr, "clip %d %d %d %d, %d bytes/pixel, width %lld\n", kept.x, kept.y, kept.w,
                 kept.h, surf->format->BytesPerPixel, static_cast<long long>(width));
  }
  switch (in.ConsumeIntegralInRange<int>(0, 2)) {
    case 0: {
      // Separate declarators read the input in a fixed order; as call arguments their order would
      // be unspecified and a saved input could replay differently.
      const int64_t x1 = coordinate(in), y1 = coordinate(in), x2 = coordinate(in),
                    y2 = coordinate(in);
      if (trace) {
        std::fprintf(stderr, "Line %lld %lld %lld %lld\n", static_cast<long long>(x1),
                     static_cast<long long>(y1), static_cast<long long>(x2),
                     static_cast<long long>(y2));
      }
      draw::Line(surf.get(), color, x1, y1, x2, y2, width);
      break;
    }
    case 1:
    case 2: {
      // The parity of the bytes left picks the shape without consuming any input.
      const bool polygon = in.remaining_bytes() % 2 == 0;
      draw::Points points;
      const int n = in.ConsumeIntegralInRange<int>(polygon ? 3 : 2, 7);
      for (int i = 0; i < n; ++i) {
        const int64_t x = coordinate(in), y = coordinate(in);
        points.push_back({x, y});
        if (trace)
          std::fprintf(stderr, "point %lld %lld\n", static_cast<long long>(x),
                       static_cast<long long>(y));
      }
      // Written before the call, so a crash or hang still leaves its arguments in the trace.
      if (trace) std::fprintf(stderr, "%s\n", polygon ? "Polygon" : "Lines");
      if (polygon)
        draw::Polygon(surf.get(), color, points, in.ConsumeBool() ? 0 : width);
      else
        draw::Lines(surf.get(), color, in.ConsumeBool(), points, width);
      break;
    }
  }

  const int bpp = surf->format->BytesPerPixel;
  const auto* after = static_cast<const uint8_t*>(surf->pixels);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      // Pixels inside the clip are not judged. An empty clip makes this false everywhere, so the
      // whole surface must be unchanged.
      const bool inside = x >= kept.x && x < kept.x + kept.w && y >= kept.y && y < kept.y + kept.h;
      if (inside) continue;
      // Rows are pitch bytes apart: with 4-byte pixels and a pitch of 96, pixel (3, 2) starts at 2
      // * 96 + 3 * 4 = 204.
      const size_t at = static_cast<size_t>(y) * surf->pitch + static_cast<size_t>(x) * bpp;
      FUZZ_CHECK(std::memcmp(after + at, before.data() + at, static_cast<size_t>(bpp)) == 0);
    }
  }
  return 0;
}
