/*
 * Tests how directions, carriers, planes and boxes relate. Each parallel or perpendicular overload
 * reduces its arguments to directions or plane normals and calls one of two helpers: a
 * same-or-opposite test or a dot-product test. The helpers swap roles when a plane is involved,
 * because a plane is represented by its normal. The split tests classify signed distances with a
 * band of RN_EPSILON, so points within it count as on the plane.
 */
#include "R3Relate.h"

#include "R3Box.h"
#include "R3Contains.h"
#include "R3Distance.h"
#include "R3Isect.h"
#include "R3Triangle.h"
#include "RNBasics.h"

namespace {

// Both signs are tried so that reversed directions still count. The tolerance is whatever
// R3Contains applies to two vectors.
bool SameOrOpposite(const R3Vector& a, const R3Vector& b) {
  return R3Contains(a, b) || R3Contains(a, -b);
}

// The dot product is not divided by the lengths. For unit directions the tolerance therefore
// bounds the cosine, and for longer vectors it is in effect stricter.
bool Orthogonal(const R3Vector& a, const R3Vector& b) { return RNIsZero(a.Dot(b)); }

}  // namespace

bool R3Parallel(const R3Vector& a, const R3Vector& b) { return SameOrOpposite(a, b); }
bool R3Parallel(const R3Vector& a, const R3Line& b) { return SameOrOpposite(a, b.Vector()); }
bool R3Parallel(const R3Vector& a, const R3Ray& b) { return SameOrOpposite(a, b.Vector()); }
bool R3Parallel(const R3Vector& a, const R3Span& b) { return SameOrOpposite(a, b.Vector()); }
bool R3Parallel(const R3Line& a, const R3Line& b) { return SameOrOpposite(a.Vector(), b.Vector()); }
bool R3Parallel(const R3Line& a, const R3Ray& b) { return SameOrOpposite(a.Vector(), b.Vector()); }
bool R3Parallel(const R3Line& a, const R3Span& b) { return SameOrOpposite(a.Vector(), b.Vector()); }
bool R3Parallel(const R3Ray& a, const R3Ray& b) { return SameOrOpposite(a.Vector(), b.Vector()); }
bool R3Parallel(const R3Ray& a, const R3Span& b) { return SameOrOpposite(a.Vector(), b.Vector()); }
bool R3Parallel(const R3Span& a, const R3Span& b) { return SameOrOpposite(a.Vector(), b.Vector()); }
bool R3Parallel(const R3Plane& a, const R3Plane& b) {
  return SameOrOpposite(a.Normal(), b.Normal());
}
bool R3Parallel(const R3Vector& a, const R3Plane& b) { return Orthogonal(a, b.Normal()); }
bool R3Parallel(const R3Line& a, const R3Plane& b) { return Orthogonal(a.Vector(), b.Normal()); }
bool R3Parallel(const R3Ray& a, const R3Plane& b) { return Orthogonal(a.Vector(), b.Normal()); }
bool R3Parallel(const R3Span& a, const R3Plane& b) { return Orthogonal(a.Vector(), b.Normal()); }

bool R3Perpendicular(const R3Vector& a, const R3Vector& b) { return Orthogonal(a, b); }
bool R3Perpendicular(const R3Vector& a, const R3Line& b) { return Orthogonal(a, b.Vector()); }
bool R3Perpendicular(const R3Vector& a, const R3Ray& b) { return Orthogonal(a, b.Vector()); }
bool R3Perpendicular(const R3Vector& a, const R3Span& b) { return Orthogonal(a, b.Vector()); }
bool R3Perpendicular(const R3Line& a, const R3Line& b) {
  return Orthogonal(a.Vector(), b.Vector());
}
bool R3Perpendicular(const R3Line& a, const R3Ray& b) { return Orthogonal(a.Vector(), b.Vector()); }
bool R3Perpendicular(const R3Line& a, const R3Span& b) {
  return Orthogonal(a.Vector(), b.Vector());
}
bool R3Perpendicular(const R3Ray& a, const R3Ray& b) { return Orthogonal(a.Vector(), b.Vector()); }
bool R3Perpendicular(const R3Ray& a, const R3Span& b) { return Orthogonal(a.Vector(), b.Vector()); }
bool R3Perpendicular(const R3Span& a, const R3Span& b) {
  return Orthogonal(a.Vector(), b.Vector());
}
bool R3Perpendicular(const R3Plane& a, const R3Plane& b) {
  return Orthogonal(a.Normal(), b.Normal());
}
bool R3Perpendicular(const R3Vector& a, const R3Plane& b) { return SameOrOpposite(a, b.Normal()); }
bool R3Perpendicular(const R3Line& a, const R3Plane& b) {
  return SameOrOpposite(a.Vector(), b.Normal());
}
bool R3Perpendicular(const R3Ray& a, const R3Plane& b) {
  return SameOrOpposite(a.Vector(), b.Normal());
}
bool R3Perpendicular(const R3Span& a, const R3Plane& b) {
  return SameOrOpposite(a.Vector(), b.Normal());
}

double R3InteriorAngle(const R3Vector& a, const R3Vector& b) {
  const double la = a.Length();
  const double lb = b.Length();
  // Near-zero vectors have no direction, so the function returns 0 instead of dividing by a tiny
  // length.
  if (la <= RN_EPSILON || lb <= RN_EPSILON) return 0.0;
  const double c = a.Dot(b) / (la * lb);
  // Rounding can push the cosine just outside [-1, 1], where acos has no value.
  if (c >= 1.0) return 0.0;
  if (c <= -1.0) return RN_PI;
  return std::acos(c);
}

double R3InteriorAngle(const R3Vector& a, const R3Line& b) {
  return R3InteriorAngle(a, b.Vector());
}
double R3InteriorAngle(const R3Vector& a, const R3Ray& b) { return R3InteriorAngle(a, b.Vector()); }
double R3InteriorAngle(const R3Vector& a, const R3Span& b) {
  return R3InteriorAngle(a, b.Vector());
}
// This gives the angle to the plane itself, in [-pi/2, pi/2]. It is negative when the vector
// points against the normal: a vector along -normal gives pi/2 - pi = -pi/2.
double R3InteriorAngle(const R3Vector& a, const R3Plane& b) {
  return RN_PI_OVER_TWO - R3InteriorAngle(a, b.Normal());
}

R3Point R3Interpolate(const R3Point& p1, const R3Point& p2, double a, double b, double t) {
  // The endpoint checks run first, so t equal to a returns p1 even when a and b coincide. Example:
  // a = 0, b = 10 and t = 2.5 give the point a quarter of the way from p1 to p2.
  if (RNIsEqual(t, a)) return p1;
  if (RNIsEqual(t, b)) return p2;
  if (RNIsEqual(a, b)) return p1;
  return p1 + (p2 - p1) * ((t - a) / (b - a));
}

namespace {

// The bits are chosen so that OR-ing the results of several points gives 3 exactly when points lie
// on both sides.
int SideBit(double signedDistance) {
  if (signedDistance < -RN_EPSILON) return 1;
  if (signedDistance > RN_EPSILON) return 2;
  return 0;
}

}  // namespace

int R3Splits(const R3Plane& plane, const R3Span& span) {
  return SideBit(R3SignedDistance(plane, span.Start())) |
         SideBit(R3SignedDistance(plane, span.End()));
}

int R3Splits(const R3Plane& plane, const R3Triangle& triangle) {
  int mask = 0;
  // The loop stops once both bits are set, since later vertices cannot change the mask.
  for (int k = 0; k < 3 && mask != 3; k++)
    mask |= SideBit(R3SignedDistance(plane, triangle.Vertex(k)->Position()));
  return mask;
}

int R3Splits(const R3Plane& plane, const R3Span& span, R3Span* below, R3Span* above) {
  const double s0 = R3SignedDistance(plane, span.Start());
  const double s1 = R3SignedDistance(plane, span.End());
  const R3Point& start = span.Start();
  const R3Point& end = span.End();
  // Only strict crossings are cut, with both ends beyond the tolerance on opposite sides. A span
  // whose end touches the plane falls to the cases below.
  if ((s0 > RN_EPSILON && s1 < -RN_EPSILON) || (s0 < -RN_EPSILON && s1 > RN_EPSILON)) {
    // Interpolating the two signed distances linearly places the cut where they reach zero.
    // Example: s0 = 2 and s1 = -6 give the fraction 2 / 8 = 0.25 from the start.
    const R3Point x = start + (end - start) * (s0 / (s0 - s1));
    const bool startAbove = s0 > 0.0;
    if (below) below->Reset(startAbove ? x : start, startAbove ? end : x);
    if (above) above->Reset(startAbove ? start : x, startAbove ? x : end);
    return 3;
  }
  // The span counts as below when its start is below, or when its start is on the plane and its
  // end is below. Whichever output is not returned is left untouched.
  if (s0 < -RN_EPSILON || (s0 <= RN_EPSILON && s1 < -RN_EPSILON)) {
    if (below) *below = span;
    return 1;
  }
  if (above) *above = span;
  return 2;
}

bool R3Abuts(const R3Box& a, const R3Box& b) {
  // Overlap is checked first, so boxes that are apart do not count even when a pair of their faces
  // share a coordinate.
  if (!R3Intersects(a, b)) return false;
  for (int axis = 0; axis < 3; axis++) {
    // One axis with a matching face pair is enough, judged within RNIsEqual's tolerance.
    if (RNIsEqual(a.Min()[axis], b.Max()[axis])) return true;
    if (RNIsEqual(a.Max()[axis], b.Min()[axis])) return true;
  }
  return false;
}
