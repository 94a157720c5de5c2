/*
 * Line construction, equality and transforms. Each path that sets the direction renormalises it,
 * because equality compares directions exactly.
 */
#include "R3Line.h"

#include "R3Transformation.h"

R3Line::R3Line(double x1, double y1, double z1, double x2, double y2, double z2)
    : R3Line(R3Point(x1, y1, z1), R3Point(x2, y2, z2)) {}

R3Line::R3Line(const R3Point& p1, const R3Point& p2) : point(p1), vector(p2 - p1) {
  vector.Normalize();
}

bool operator==(const R3Line& a, const R3Line& b) {
  // b's point lies on a exactly when its offset from a's point has a zero cross product with a's
  // direction.
  return a.Vector() == b.Vector() && (a.Vector() % (b.Point() - a.Point())) == R3null_vector;
}

void R3Line::Transform(const R3Transformation& t) {
  t.Apply(point);
  t.Apply(vector);
  vector.Normalize();
}

void R3Line::InverseTransform(const R3Transformation& t) {
  t.ApplyInverse(point);
  t.ApplyInverse(vector);
  vector.Normalize();
}

int R3InitLine() { return 1; }
void R3StopLine() {}
