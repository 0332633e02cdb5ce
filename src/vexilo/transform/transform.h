#pragma once
// Resized copies of surfaces: nearest neighbour (Scale, Stretch) and a two-pass separable
// 16.16 fixed-point filter (SmoothScale) that averages areas when shrinking and interpolates
// linearly when enlarging. Every byte of a pixel, alpha included, is filtered alike.
#include <SDL2/SDL.h>

#include <cstdint>

#include "vexilo/surface/surface.h"

namespace vexilo::transform {

// Nearest-neighbour copy of src at w x h, in src's own format (src must be 4 bytes per pixel).
// A null source gives null; the caller owns the result.
SurfacePtr Scale(SDL_Surface* src, int64_t w, int64_t h);
// Filtered copy of src at w x h (src must be 4 bytes per pixel); the caller owns the result.
SurfacePtr SmoothScale(SDL_Surface* src, int64_t w, int64_t h);
// Nearest-neighbour copy of all of src over all of dst. The caller locks both. Copies nothing
// when either is missing or empty, or their bytes per pixel differ or lie outside 1-4.
void Stretch(SDL_Surface* src, SDL_Surface* dst);

// The routines below are the building blocks of SmoothScale, open for tests and benchmarks.
namespace detail {

// A new 32-bit w x h surface with src's four masks, colour key and alpha modulation.
SurfacePtr newsurf_fromsurf(SDL_Surface* src, int64_t w, int64_t h);
// Whether Stretch copies anything from src to dst.
bool Stretchable(SDL_Surface* src, SDL_Surface* dst);
// Runs the X pass, the Y pass or both from src into dst (both 4 bytes per pixel, both
// locked, at least one of width and height different). When both change, each row leaves the
// X pass just before the Y pass takes it, so no block of the whole picture is needed.
void scalesmooth(SDL_Surface* src, SDL_Surface* dst);

// The filters work on 4-byte pixels. Each takes the source block and its pitch, the
// destination block and its pitch, the extent of the direction it does not scale, and the
// source and destination sizes in the direction it scales (all sizes above 0). Each has a
// plain scalar reference in reference.h that it must match byte for byte.

// Area average along rows; needs srcWidth > dstWidth.
void filter_shrink_X_ONLYC(const uint8_t* src, int64_t srcPitch, uint8_t* dst, int64_t dstPitch,
                           int64_t height, int64_t srcWidth, int64_t dstWidth);
// Area average down columns; needs srcHeight > dstHeight.
void filter_shrink_Y_ONLYC(const uint8_t* src, int64_t srcPitch, uint8_t* dst, int64_t dstPitch,
                           int64_t width, int64_t srcHeight, int64_t dstHeight);
// Linear interpolation along rows; needs srcWidth < dstWidth.
void filter_expand_X_ONLYC(const uint8_t* src, int64_t srcPitch, uint8_t* dst, int64_t dstPitch,
                           int64_t height, int64_t srcWidth, int64_t dstWidth);
// Linear interpolation down columns; needs srcHeight < dstHeight.
void filter_expand_Y_ONLYC(const uint8_t* src, int64_t srcPitch, uint8_t* dst, int64_t dstPitch,
                           int64_t width, int64_t srcHeight, int64_t dstHeight);

}  // namespace detail
}  // namespace vexilo::transform
