#ifndef R3_SURFACE_H
#define R3_SURFACE_H

#include "R3Shape.h"

// A shape with no volume.
class R3Surface : public R3Shape {
 public:
  constexpr R3Surface() = default;
  bool IsSurface() const override;
};

int R3InitSurface();
void R3StopSurface();

#endif
