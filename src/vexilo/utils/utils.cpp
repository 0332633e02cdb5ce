/*
 * Fills a surface with one repeated byte pattern: the pixel size picks a copy loop, which runs
 * between lock and unlock.
 */
#include "vexilo/utils/utils.h"

#include <cstdint>
#include <cstring>

#include "vexilo/log/log.h"

namespace vexilo::utils {

namespace {

// Bpp is a template argument so that each memcpy has a constant size, which compilers can turn
// into plain stores.
template <int Bpp>
void fillPixels(uint8_t* pixels, int64_t pitch, int64_t w, int64_t h, const uint8_t* bytes) {
  for (int64_t y = 0; y < h; ++y) {
    // Rows start pitch bytes apart, which may exceed w * Bpp: with w 3, Bpp 3 and pitch 12, the
    // last 3 bytes stay untouched.
    uint8_t* d = pixels + y * pitch;
    for (int64_t x = 0; x < w; ++x, d += Bpp) std::memcpy(d, bytes, Bpp);
  }
}

}  // namespace

void ColorSurface(SDL_Surface* s, const Color& c) {
  if (s == nullptr) log::Abort("ColorSurface needs a surface");
  const int bpp = s->format->BytesPerPixel;
  if (bpp < 1 || bpp > 4) log::Fatal(log::Sprintf("unsupport surface format %d\n", bpp));
  SDL_LockSurface(s);
  const auto bytes = c.ToBytes();
  auto* pixels = static_cast<uint8_t*>(s->pixels);
  switch (bpp) {
    case 1:
      fillPixels<1>(pixels, s->pitch, s->w, s->h, bytes.data());
      break;
    case 2:
      fillPixels<2>(pixels, s->pitch, s->w, s->h, bytes.data());
      break;
    case 3:
      fillPixels<3>(pixels, s->pitch, s->w, s->h, bytes.data());
      break;
    default:
      fillPixels<4>(pixels, s->pitch, s->w, s->h, bytes.data());
      break;
  }
  SDL_UnlockSurface(s);
}

}  // namespace vexilo::utils
