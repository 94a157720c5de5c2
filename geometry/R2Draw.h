#ifndef R2_DRAW_H
#define R2_DRAW_H

#include "RNFlags.h"

// What a 2D shape's Draw puts on the screen.
inline constexpr RNFlags R2_EDGES_DRAW_FLAG(0x001);
inline constexpr RNFlags R2_SURFACES_DRAW_FLAG(0x002);
inline constexpr RNFlags R2_NULL_DRAW_FLAGS(0x000);
inline constexpr RNFlags R2_EVERYTHING_DRAW_FLAGS(0xFFF);
inline constexpr RNFlags R2_DEFAULT_DRAW_FLAGS(0xFFF);

int R2InitDraw();
void R2StopDraw();

#endif
