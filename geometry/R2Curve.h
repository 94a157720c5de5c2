#ifndef R2_CURVE_H
#define R2_CURVE_H

#include "R2Shape.h"

// A shape without area.
class R2Curve : public R2Shape {
 public:
  bool IsCurve() const { return true; }
};

int R2InitCurve();
void R2StopCurve();

#endif
