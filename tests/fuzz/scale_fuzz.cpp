// The scalers against their plain references, through their public functions: Stretch and
// Stretch_ref at every pixel size, SmoothScale and the two plain passes of scalesmooth_ref, on
// sizes and pixels of the input's choosing. Both must give the same bytes.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "vexilo/transform/reference.h"
#include "vexilo/transform/transform.h"

namespace {

using vexilo::SurfacePtr;
namespace transform = vexilo::transform;

std::vector<uint8_t> rowsOf(SDL_Surface* s) {
  const int bpp = s->format->BytesPerPixel;
  std::vector<uint8_t> bytes;
  for (int y = 0; y < s->h; ++y) {
    const auto* row = static_cast<const uint8_t*>(s->pixels) + static_cast<size_t>(y) * s->pitch;
    bytes.insert(bytes.end(), row, row + static_cast<size_t>(s->w) * bpp);
  }
  return bytes;
}

void fill(SDL_Surface* s, FuzzedDataProvider& in) {
  auto* p = static_cast<uint8_t*>(s->pixels);
  const size_t n = static_cast<size_t>(s->pitch) * s->h;
  std::vector<uint8_t> bytes = in.ConsumeBytes<uint8_t>(n);
  bytes.resize(n, 0x5A);
  std::memcpy(p, bytes.data(), n);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider in(data, size);
  static constexpr uint32_t kFormats[] = {SDL_PIXELFORMAT_INDEX8, SDL_PIXELFORMAT_RGB565,
                                          SDL_PIXELFORMAT_RGB24, SDL_PIXELFORMAT_ARGB8888};
  const uint32_t format = kFormats[in.ConsumeIntegralInRange<int>(0, 3)];
  // Long sides now and then: the shrinks' accumulators and the walks' error terms.
  const bool wide = in.ConsumeBool();
  const int sw = in.ConsumeIntegralInRange<int>(1, wide ? 700 : 48);
  const int sh = in.ConsumeIntegralInRange<int>(1, wide ? 8 : 48);
  const int dw = in.ConsumeIntegralInRange<int>(1, wide ? 8 : 96);
  const int dh = in.ConsumeIntegralInRange<int>(1, wide ? 700 : 96);

  SurfacePtr src(SDL_CreateRGBSurfaceWithFormat(0, sw, sh, 32, format));
  FUZZ_CHECK(src != nullptr);
  fill(src.get(), in);
  SurfacePtr fast(SDL_CreateRGBSurfaceWithFormat(0, dw, dh, 32, format));
  SurfacePtr ref(SDL_CreateRGBSurfaceWithFormat(0, dw, dh, 32, format));
  transform::Stretch(src.get(), fast.get());
  transform::detail::Stretch_ref(src.get(), ref.get());
  FUZZ_CHECK(rowsOf(fast.get()) == rowsOf(ref.get()));

  if (format == SDL_PIXELFORMAT_ARGB8888 && (sw != dw || sh != dh)) {
    SurfacePtr smooth = transform::SmoothScale(src.get(), dw, dh);
    SurfacePtr plain = transform::detail::newsurf_fromsurf(src.get(), dw, dh);
    transform::detail::scalesmooth_ref(src.get(), plain.get());
    FUZZ_CHECK(rowsOf(smooth.get()) == rowsOf(plain.get()));
  }
  return 0;
}
