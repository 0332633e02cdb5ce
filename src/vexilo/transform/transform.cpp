#include "vexilo/transform/transform.h"

#include <cstring>

#include "vexilo/log/log.h"

namespace vexilo::transform {

namespace {

// Stops unless newsurf_fromsurf gave exactly what was asked for in the source's pixel size.
void checkNewSurface(const SDL_Surface* dst, const SDL_Surface* src, int64_t w, int64_t h) {
  if (dst->w != w || dst->h != h) log::Abort("Destination surface not the given width or height.");
  if (dst->format->BytesPerPixel != src->format->BytesPerPixel) {
    log::Abort("Source and destination surfaces need the same format.");
  }
}

}  // namespace

namespace detail {

SurfacePtr newsurf_fromsurf(SDL_Surface* src, int64_t w, int64_t h) {
  const SDL_PixelFormat* f = src->format;
  if (f->BytesPerPixel < 1 || f->BytesPerPixel > 4) {
    log::Fatal("unsupport Surface bit depth for transform");
  }
  // A size beyond 32 bits is cut here on purpose; the callers then see the wrong size and stop.
  SDL_Surface* s = SDL_CreateRGBSurface(0, static_cast<int>(w), static_cast<int>(h), 32, f->Rmask,
                                        f->Gmask, f->Bmask, f->Amask);
  if (s == nullptr) log::Abort(log::Sprintf("newsurf_fromsurf failed %s", SDL_GetError()));
  Uint32 key = 0;
  // SDL_HasColorKey first: SDL_GetColorKey of a surface without a key formats an error text.
  if (SDL_HasColorKey(src) && SDL_GetColorKey(src, &key) == 0) SDL_SetColorKey(s, SDL_TRUE, key);
  Uint8 alpha = SDL_ALPHA_OPAQUE;
  SDL_GetSurfaceAlphaMod(src, &alpha);
  SDL_SetSurfaceAlphaMod(s, alpha);
  return SurfacePtr(s);
}

}  // namespace detail

SurfacePtr Scale(SDL_Surface* src, int64_t w, int64_t h) {
  if (src == nullptr) return nullptr;
  if (w < 0 || h < 0) log::Abort("Cannot scale to negative size");
  SurfacePtr dst = detail::newsurf_fromsurf(src, w, h);
  checkNewSurface(dst.get(), src, w, h);
  if (w == 0 || h == 0) return dst;
  SDL_LockSurface(dst.get());
  SDL_LockSurface(src);
  Stretch(src, dst.get());
  SDL_UnlockSurface(src);
  SDL_UnlockSurface(dst.get());
  return dst;
}

SurfacePtr SmoothScale(SDL_Surface* src, int64_t w, int64_t h) {
  if (src == nullptr) log::Abort("SmoothScale needs a source surface");
  if (w < 0 || h < 0) log::Abort("Cannot scale to negative size");
  const int bpp = src->format->BytesPerPixel;
  if (bpp != 3 && bpp != 4) log::Abort("Only 24-bit or 32-bit surfaces can be smoothly scaled");
  SurfacePtr dst = detail::newsurf_fromsurf(src, w, h);
  checkNewSurface(dst.get(), src, w, h);
  if (w == 0 || h == 0) return dst;
  SDL_LockSurface(dst.get());
  SDL_LockSurface(src);
  if (w == src->w && h == src->h) {
    const auto* s = static_cast<const uint8_t*>(src->pixels);
    auto* d = static_cast<uint8_t*>(dst->pixels);
    const auto rowBytes = static_cast<size_t>(w * bpp);
    for (int64_t y = 0; y < h; ++y) {
      std::memcpy(d + y * dst->pitch, s + y * src->pitch, rowBytes);
    }
  } else if (src->w > 0 && src->h > 0) {
    // An empty source has nothing to sample: its copy stays transparent black.
    detail::scalesmooth(src, dst.get());
  }
  SDL_UnlockSurface(src);
  SDL_UnlockSurface(dst.get());
  return dst;
}

}  // namespace vexilo::transform
