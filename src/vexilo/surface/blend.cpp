#include "vexilo/surface/blend.h"

#include "vexilo/surface/blend_pixel.h"

#include <array>
#include <atomic>
#include <cstring>
#include <vector>

namespace vexilo::surface::blend {

namespace {

using namespace pixel;

bool eligibleSource(SDL_Surface* src) {
  if (src->format->format != SDL_PIXELFORMAT_ABGR8888 || SDL_MUSTLOCK(src) || src->locked) {
    return false;
  }
  SDL_BlendMode mode;
  Uint8 r, g, b, alpha;
  SDL_GetSurfaceBlendMode(src, &mode);
  SDL_GetSurfaceColorMod(src, &r, &g, &b);
  SDL_GetSurfaceAlphaMod(src, &alpha);
  return mode == SDL_BLENDMODE_BLEND && r == 255 && g == 255 && b == 255 && alpha == 255 &&
         !SDL_HasColorKey(src);
}

// A destination format this module blends into: its slot in the table of checks and the
// layouts it may blend with, in the order they are tried.
int layoutSlot(Uint32 format, std::vector<Layout>* layouts) {
  switch (format) {
    case SDL_PIXELFORMAT_ABGR8888:
      *layouts = {Layout::Same, Layout::Packed};
      return 0;
    case SDL_PIXELFORMAT_RGB888:
      *layouts = {Layout::Swapped};
      return 1;
    case SDL_PIXELFORMAT_ARGB8888:
      *layouts = {Layout::Swapped};
      return 2;
    default:
      return -1;
  }
}

}  // namespace

bool SdlAgrees(Uint32 dstFormat, Layout layout) {
  constexpr int kW = 256, kH = 24;
  SDL_Surface* src = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_ABGR8888);
  SDL_Surface* dst = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, dstFormat);
  bool same = false;
  if (src != nullptr && dst != nullptr) {
    SDL_SetSurfaceBlendMode(src, SDL_BLENDMODE_BLEND);
    uint32_t seed = 0x2545F491u;
    auto next = [&] {
      seed ^= seed << 13;
      seed ^= seed >> 17;
      seed ^= seed << 5;
      return seed;
    };
    std::vector<uint32_t> before(kW * kH), want(kW * kH);
    for (int y = 0; y < kH; ++y) {
      auto* s = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(src->pixels) + y * src->pitch);
      auto* d = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(dst->pixels) + y * dst->pitch);
      for (int x = 0; x < kW; ++x) {
        // Every alpha in each row; the extremes of every channel in the first rows.
        const uint32_t c = y < 2 ? (y == 0 ? 0x00FFFFFFu : 0) : next() & 0x00FFFFFFu;
        s[x] = c | static_cast<uint32_t>(x) << 24;
        d[x] = y < 2 ? (y == 0 ? 0 : 0xFFFFFFFFu) : next();
        before[y * kW + x] = d[x];
      }
    }
    SDL_Rect all{0, 0, kW, kH};
    if (SDL_BlitSurface(src, nullptr, dst, &all) == 0) {
      same = true;
      for (int y = 0; y < kH && same; ++y) {
        const auto* s =
            reinterpret_cast<const uint32_t*>(static_cast<uint8_t*>(src->pixels) + y * src->pitch);
        const auto* d =
            reinterpret_cast<const uint32_t*>(static_cast<uint8_t*>(dst->pixels) + y * dst->pitch);
        for (int x = 0; x < kW && same; ++x) {
          same = d[x] == blendOne(s[x], before[y * kW + x], layout);
        }
      }
    }
  }
  SDL_FreeSurface(src);
  SDL_FreeSurface(dst);
  return same;
}

namespace {

// Per destination slot: 0 not checked yet, 1 + k SDL agrees with the slot's k-th layout, -1
// SDL blends otherwise. A race only checks twice with the same answer.
std::array<std::atomic<int>, 3> agreement{};

}  // namespace

bool AgreedLayout(Uint32 dstFormat, Layout* layout) {
  std::vector<Layout> layouts;
  const int slot = layoutSlot(dstFormat, &layouts);
  if (slot < 0) return false;
  int state = agreement[slot].load(std::memory_order_relaxed);
  if (state == 0) {
    state = -1;
    for (size_t k = 0; k < layouts.size() && state < 0; ++k) {
      if (SdlAgrees(dstFormat, layouts[k])) state = static_cast<int>(k) + 1;
    }
    agreement[slot].store(state, std::memory_order_relaxed);
  }
  if (state < 0) return false;
  *layout = layouts[static_cast<size_t>(state - 1)];
  return true;
}

namespace {

// One axis of SDL_BlitSurface's clipping: the source span [*areaStart, +areaSize) (the whole
// source when areaStart is null) cut to the source's size, then the target span at *at cut to
// the clip span; the source start follows every cut.
void clipAxis(const int* areaStart, int areaSize, int srcSize, int clipStart, int clipSize,
              int* srcStart, int* size, int* at) {
  if (areaStart != nullptr) {
    *srcStart = *areaStart;
    *size = areaSize;
    if (*srcStart < 0) {
      *size += *srcStart;
      *at -= *srcStart;
      *srcStart = 0;
    }
    if (srcSize - *srcStart < *size) *size = srcSize - *srcStart;
  }
  int d = clipStart - *at;
  if (d > 0) {
    *size -= d;
    *at += d;
    *srcStart += d;
  }
  d = *at + *size - clipStart - clipSize;
  if (d > 0) *size -= d;
}

}  // namespace

bool Blit(SDL_Surface* src, const SDL_Rect* area, SDL_Surface* dst, SDL_Rect* target) {
  Layout layout;
  if (SDL_MUSTLOCK(dst) || dst->locked || src == dst || !eligibleSource(src) ||
      !AgreedLayout(dst->format->format, &layout)) {
    return false;
  }
  // SDL_BlitSurface's clipping, one axis at a time: the area to the source, then the target
  // to the clip rectangle.
  int srcX = 0, srcY = 0, w = src->w, h = src->h;
  const SDL_Rect& clip = dst->clip_rect;
  clipAxis(area != nullptr ? &area->x : nullptr, area != nullptr ? area->w : 0, src->w, clip.x,
           clip.w, &srcX, &w, &target->x);
  clipAxis(area != nullptr ? &area->y : nullptr, area != nullptr ? area->h : 0, src->h, clip.y,
           clip.h, &srcY, &h, &target->y);
  if (w <= 0 || h <= 0) {
    target->w = target->h = 0;
    return true;
  }
  target->w = w;
  target->h = h;
  const auto* from = static_cast<const uint8_t*>(src->pixels) + srcY * src->pitch + srcX * 4;
  auto* to = static_cast<uint8_t*>(dst->pixels) + target->y * dst->pitch + target->x * 4;
  for (int y = 0; y < h; ++y) {
    Row(reinterpret_cast<const uint32_t*>(from + y * src->pitch),
        reinterpret_cast<uint32_t*>(to + y * dst->pitch), w, layout);
  }
  return true;
}

}  // namespace vexilo::surface::blend
