#pragma once
// The plain scalar references of the scalers, byte by byte as the methods read: Stretch and
// the smooth filters of transform.h must give exactly their bytes. Only the tests and the
// benchmarks link them (library vexilo_reference); the programs never carry them.
#include <SDL2/SDL.h>

#include <cstdint>

namespace vexilo::transform::detail {

// Stretch as the plain walk of both error terms, pixel by pixel.
void Stretch_ref(SDL_Surface* src, SDL_Surface* dst);
// SmoothScale's passes as the plain two passes through a temporary block, on the filters below.
void scalesmooth_ref(SDL_Surface* src, SDL_Surface* dst);

// The filters of transform.h, with the same arguments and needs.
void filter_shrink_X_ONLYC_ref(const uint8_t* src, int64_t srcPitch, uint8_t* dst, int64_t dstPitch,
                               int64_t height, int64_t srcWidth, int64_t dstWidth);
void filter_shrink_Y_ONLYC_ref(const uint8_t* src, int64_t srcPitch, uint8_t* dst, int64_t dstPitch,
                               int64_t width, int64_t srcHeight, int64_t dstHeight);
void filter_expand_X_ONLYC_ref(const uint8_t* src, int64_t srcPitch, uint8_t* dst, int64_t dstPitch,
                               int64_t height, int64_t srcWidth, int64_t dstWidth);
void filter_expand_Y_ONLYC_ref(const uint8_t* src, int64_t srcPitch, uint8_t* dst, int64_t dstPitch,
                               int64_t width, int64_t srcHeight, int64_t dstHeight);

}  // namespace vexilo::transform::detail
