#include "R2Point.h"

#include "R2Dist.h"
#include "R2Line.h"
#include "R2Transformation.h"
#include "RNBasics.h"

bool R2Point::IsFinite() const {
  return std::fabs(x) < RN_INFINITY && std::fabs(y) < RN_INFINITY;
}

void R2Point::Mirror(const R2Line& line) {
  // Divided by the normal's squared length, so lines made from coefficients
  // reflect too; a line without a normal leaves the point alone.
  const R2Vector& normal = line.Normal();
  const double nn = normal.Dot(normal);
  if (nn == 0.0) return;
  *this -= normal * (2.0 * R2SignedDistance(line, *this) / nn);
}

void R2Point::Transform(const R2Transformation& transformation) { transformation.Apply(*this); }

void R2Point::InverseTransform(const R2Transformation& transformation) {
  transformation.ApplyInverse(*this);
}

void R2Point::Rotate(const R2Point&, double) { RNAbort("Not Implemented"); }

void R2Point::Project(const R2Line&) { RNAbort("Not Implemented"); }

bool R2Point::Collinear(const R2Point&, const R2Point&) const { RNAbort("Not Implemented"); }

int R2InitPoint() { return 1; }
void R2StopPoint() {}
