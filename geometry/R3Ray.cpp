/*
 * Point maps a parameter onto the ray. T maps a point back to its projection's parameter, dividing
 * by v·v so that Point(T(p)) is that projection for any non-zero direction.
 */
#include "R3Ray.h"

R3Point R3Ray::Point(double t) const { return Start() + Vector() * t; }

double R3Ray::T(const R3Point& p) const {
  const R3Vector& v = Vector();
  if (v == R3null_vector) return 0.0;
  return (p - Start()).Dot(v) / v.Dot(v);
}

int R3InitRay() { return 1; }
void R3StopRay() {}
