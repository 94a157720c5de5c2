/*
 * Narrows R3Shape to solids by overriding only IsSolid, keeping a constexpr default constructor.
 */
#ifndef R3_SOLID_H
#define R3_SOLID_H

#include "R3Shape.h"

// A closed shape.
class R3Solid : public R3Shape {
 public:
  constexpr R3Solid() = default;
  bool IsSolid() const override;
};

int R3InitSolid();
void R3StopSolid();

#endif
