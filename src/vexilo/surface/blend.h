#pragma once
// Alpha blits of the toolkit's surfaces (bytes R, G, B, A) that give exactly SDL's bytes while
// copying runs of opaque pixels and skipping runs of clear ones instead of blending each
// pixel. Only blits SDL itself would do with a plain per-pixel blend are taken; every other
// blit is left to SDL.
#include <SDL2/SDL.h>

#include <cstdint>

namespace vexilo::surface::blend {

// How the destination stores its channels.
enum class Layout {
  Same,     // bytes R, G, B, A, like the source
  Swapped,  // a 32-bit word A/X<<24 | R<<16 | G<<8 | B (SDL's RGB888 and ARGB8888)
  // Bytes R, G, B, A like Same, blended with the packed arithmetic of the Swapped blend: what
  // SDL's portable blitter and its ARM blitters do where its x86 ones do Same's.
  Packed,
};

// Blends count source pixels onto count destination pixels as SDL's blitter does, opaque runs
// copied and clear runs skipped (the same bytes as Row_ref of reference.h).
void Row(const uint32_t* src, uint32_t* dst, int count, Layout layout);

// Whether SDL's own blitter gives Row_ref's bytes into this destination format with this
// layout, checked on every alpha and a spread of colours: an SDL built another way (or a
// processor that takes another of its kernels) keeps its own blend.
bool SdlAgrees(Uint32 dstFormat, Layout layout);
// The layout Blit blends into this format with, once SDL's blitter was found to agree (Blit
// asks once per format: an ABGR8888 destination takes Same, or else Packed); false when SDL
// agrees with neither, or the format is none of this module's.
bool AgreedLayout(Uint32 dstFormat, Layout* layout);

// Blits like SDL_BlitSurface(src, area, dst, target) when the blit is one of those above and
// SDL's blitter on this machine was found to give the same bytes; target gets the rectangle
// covered, as SDL writes it. False, touching nothing, when SDL has to do the blit.
bool Blit(SDL_Surface* src, const SDL_Rect* area, SDL_Surface* dst, SDL_Rect* target);

}  // namespace vexilo::surface::blend
