/*
 * Defines a closed region: an R2Shape whose IsSolid always answers true, with Draw left abstract.
 */
#ifndef R2_SOLID_H
#define R2_SOLID_H

#include "R2Shape.h"

// A closed region.
class R2Solid : public R2Shape {
 public:
  bool IsSolid() const { return true; }
};

int R2InitSolid();
void R2StopSolid();

#endif
