#include "R2Point.h"

#include "RNBasics.h"

bool R2Point::IsFinite() const {
  return std::fabs(x) < RN_INFINITY && std::fabs(y) < RN_INFINITY;
}

void R2Point::Rotate(const R2Point&, double) { RNAbort("Not Implemented"); }

bool R2Point::Collinear(const R2Point&, const R2Point&) const { RNAbort("Not Implemented"); }

int R2InitPoint() { return 1; }
void R2StopPoint() {}
