#include "R3Relate.h"

#include "RNBasics.h"

double R3InteriorAngle(const R3Vector& a, const R3Vector& b) {
  const double la = a.Length();
  const double lb = b.Length();
  if (la <= RN_EPSILON || lb <= RN_EPSILON) return 0.0;
  const double c = a.Dot(b) / (la * lb);
  // Rounding can push the cosine just outside [-1, 1], where acos has no value.
  if (c >= 1.0) return 0.0;
  if (c <= -1.0) return RN_PI;
  return std::acos(c);
}
