#ifndef R3_DRAW_H
#define R3_DRAW_H

#include "RNFlags.h"

// What a shape's Draw puts on the screen.
inline constexpr RNFlags R3_DRAW_EDGES(0x001);
inline constexpr RNFlags R3_DRAW_SURFACES(0x002);
inline constexpr RNFlags R3_DRAW_FACE_NORMALS(0x010);
inline constexpr RNFlags R3_DRAW_FACE_TEXTURE_COORDS(0x020);
// Wins over face normals for quadrics.
inline constexpr RNFlags R3_DRAW_VERTEX_NORMALS(0x100);
inline constexpr RNFlags R3_DRAW_TEXTURE_COORDS(0x200);

// 1 after an odd number of mirrored affine maps were loaded, multiplied or
// pushed (and not popped): the front faces are then the clockwise ones.
extern int R3draw_mirrored;

#endif
