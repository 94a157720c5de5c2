#include "R3Distance.h"

double R3Distance(const R3Point& p, const R3Point& q) { return (p - q).Length(); }

double R3SquaredDistance(const R3Point& p, const R3Point& q) {
  const R3Vector v = p - q;
  return v.Dot(v);
}

double R3SignedDistance(const R3Plane& plane, const R3Point& point) {
  return plane.A() * point.x + plane.B() * point.y + plane.C() * point.z + plane.D();
}

int R3InitDistance() { return 1; }
void R3StopDistance() {}
