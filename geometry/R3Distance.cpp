/*
 * Computes the gap between pairs of geometric sets, reporting 0 once they touch or overlap, mostly
 * with RN_EPSILON as tolerance. Rays and spans become r3pieces ranges along a direction and share
 * one closest-pair solver; boxes work axis by axis; spheres measure to the centre and subtract the
 * radius. Signed distances to a plane are positive on the normal's side and 0 for sets reaching
 * the plane. Generic shapes answer through their own virtual members.
 */
#include "R3Distance.h"

#include <algorithm>
#include <cmath>

#include "R3Box.h"
#include "R3Cone.h"
#include "R3Halfspace.h"
#include "R3Line.h"
#include "R3Pieces.h"
#include "R3Ray.h"
#include "R3Relate.h"
#include "R3Shape.h"
#include "R3Span.h"
#include "R3Sphere.h"
#include "R3Triangle.h"
#include "RNBasics.h"

namespace {

using r3pieces::Piece;
using r3pieces::RayPiece;
using r3pieces::SpanPiece;

// Snaps values that RNIsZero accepts to exactly 0, so near-touching sets report no gap.
double AbsBeyondEpsilon(double s) { return RNIsZero(s) ? 0.0 : std::fabs(s); }

// With lo > hi the result is hi.
double Clamp(double t, double lo, double hi) { return std::min(std::max(t, lo), hi); }

// The smallest distance between two pieces. Minimises over the first
// parameter, clamps the second to its piece and minimises the first again:
// clamping both parameters of the crossing independently misses the closest
// pair whenever the crossing lies outside one piece.
double PieceDistance(const Piece& a, const Piece& b) {
  // The solve treats both directions as unit length: d is then the cosine between them, 1 - d*d
  // the squared sine, and d*s + f the parameter on b nearest a's point at s.
  const R3Vector r = a.start - b.start;
  const double d = a.direction.Dot(b.direction);
  const double c = a.direction.Dot(r);
  const double f = b.direction.Dot(r);
  // Near-parallel pieces have no single closest pair, so s stays at 0 clamped into a's range.
  const double denominator = 1.0 - d * d;
  double s = Clamp(0.0, a.lo, a.hi);
  if (denominator > RN_EPSILON) s = Clamp((d * f - c) / denominator, a.lo, a.hi);
  double t = d * s + f;
  // Example: a along x over [0, 1] from the origin, b along y over [0, 2] from (3, 1, 0): s = 3
  // clamps to 1, t = -1 clamps to 0, s re-solves to 3 and clamps to 1, giving (1, 0, 0) and (3, 1,
  // 0), √5 apart.
  if (t < b.lo || t > b.hi) {
    t = Clamp(t, b.lo, b.hi);
    s = Clamp(d * t - c, a.lo, a.hi);
  }
  return ((a.start + a.direction * s) - (b.start + b.direction * t)).Length();
}

}  // namespace

double R3Distance(const R3Point& p, const R3Point& q) { return (p - q).Length(); }

double R3SquaredDistance(const R3Point& p, const R3Point& q) {
  const R3Vector v = p - q;
  return v.Dot(v);
}

// The cross product's length is the perpendicular distance scaled by the length of line.Vector(),
// so it equals the distance for a unit vector.
double R3Distance(const R3Point& point, const R3Line& line) {
  return (line.Vector() % (point - line.Point())).Length();
}

// A point not behind the start is measured across to the ray's line; a point behind it is measured
// to the start.
double R3Distance(const R3Point& point, const R3Ray& ray) {
  const R3Vector v = point - ray.Start();
  if (v.Dot(ray.Vector()) >= -RN_EPSILON) return (ray.Vector() % v).Length();
  return v.Length();
}

double R3Distance(const R3Point& point, const R3Span& span) {
  const Piece piece = SpanPiece(span);
  const R3Vector v = point - span.Start();
  // With a piece running 0 to 2 along x from the origin, the point (3, 1, 0) projects to 3, clamps
  // to 2 and lies √2 from (2, 0, 0).
  const double t = Clamp(v.Dot(piece.direction), 0.0, piece.hi);
  return R3Distance(point, span.Start() + piece.direction * t);
}

double R3Distance(const R3Point& point, const R3Plane& plane) {
  return AbsBeyondEpsilon(R3SignedDistance(plane, point));
}

double R3Distance(const R3Point& point, const R3Halfspace& halfspace) {
  const double s = R3SignedDistance(halfspace.Plane(), point);
  return (s < -RN_EPSILON) ? -s : 0.0;
}

double R3Distance(const R3Point& point, const R3Box& box) {
  R3Vector excess = R3null_vector;
  // Each axis contributes how far the point lies beyond the nearer face, 0 inside that slab: box
  // [0,1]^3 and point (2, 3, 0.5) give (1, 2, 0), so √5.
  for (int axis = 0; axis < 3; axis++) {
    const double beyondMax = point[axis] - box.Max()[axis];
    const double beyondMin = box.Min()[axis] - point[axis];
    if (beyondMax > RN_EPSILON)
      excess[axis] = beyondMax;
    else if (beyondMin > RN_EPSILON)
      excess[axis] = beyondMin;
  }
  return excess.Length();
}

double R3Distance(const R3Point& point, const R3Sphere& sphere) {
  return std::max(0.0, R3Distance(point, sphere.Center()) - sphere.Radius());
}

namespace {

// Distance in a plane from (x, y) to the segment from a to b.
double SegmentDistance(double x, double y, double ax, double ay, double bx, double by) {
  const double ex = bx - ax, ey = by - ay;
  const double length2 = ex * ex + ey * ey;
  double t = (length2 > 0.0) ? ((x - ax) * ex + (y - ay) * ey) / length2 : 0.0;
  t = Clamp(t, 0.0, 1.0);
  return std::hypot(x - (ax + t * ex), y - (ay + t * ey));
}

}  // namespace

double R3Distance(const R3Point& point, const R3Cone& cone) {
  // In the half-plane through the axis and the point the solid cone is the
  // triangle (0, 0), (r, 0), (0, h): radial distance across, height along.
  const R3Span& axis = cone.Axis();
  const double h = axis.Length();
  const double r = std::max(0.0, cone.Radius());
  const R3Vector offset = point - axis.Start();
  const double height = (h > 0.0) ? offset.Dot(axis.Vector()) : 0.0;
  const double radial = (h > 0.0) ? (axis.Vector() % offset).Length() : offset.Length();
  // The test is radial <= r * (1 - height / h) without dividing by h. With h = 2 and r = 1, height
  // 1 and radial 0.4 is inside; radial 1 is outside, √0.2 from the side, nearest at (0.6, 0.8).
  if (height >= 0.0 && height <= h && radial * h <= r * (h - height)) return 0.0;
  const double toBase = SegmentDistance(radial, height, 0.0, 0.0, r, 0.0);
  const double toSide = SegmentDistance(radial, height, r, 0.0, 0.0, h);
  // The axis edge is nearest only where one of the other two ends is.
  return std::min(toBase, toSide);
}

// Non-parallel lines are measured along their common normal: x-axis and a y-direction line through
// (0, 0, 1) give distance 1; parallel lines fall back to b's point measured from line a.
double R3Distance(const R3Line& a, const R3Line& b) {
  const R3Vector normal = a.Vector() % b.Vector();
  const double length = normal.Length();
  const R3Vector between = a.Point() - b.Point();
  if (length <= RN_EPSILON) return (a.Vector() % between).Length();
  return std::fabs(normal.Dot(between)) / length;
}

double R3Distance(const R3Line& line, const R3Plane& plane) {
  return R3Parallel(line, plane) ? AbsBeyondEpsilon(R3SignedDistance(plane, line.Point())) : 0.0;
}

double R3Distance(const R3Line& line, const R3Halfspace& halfspace) {
  if (!R3Parallel(line, halfspace.Plane())) return 0.0;
  return R3Distance(line.Point(), halfspace);
}

double R3Distance(const R3Line& line, const R3Sphere& sphere) {
  return std::max(0.0, R3Distance(sphere.Center(), line) - sphere.Radius());
}

double R3Distance(const R3Ray& ray, const R3Plane& plane) {
  return AbsBeyondEpsilon(R3SignedDistance(plane, ray));
}

double R3Distance(const R3Ray& ray, const R3Halfspace& halfspace) {
  const double s = R3SignedDistance(halfspace.Plane(), ray.Start());
  // A start outside gives a gap only if the ray does not head inward; a direction with a normal
  // component above RN_EPSILON reaches the boundary and gives 0.
  if (s < -RN_EPSILON && ray.Vector().Dot(halfspace.Normal()) <= RN_EPSILON) return -s;
  return 0.0;
}

double R3Distance(const R3Ray& ray, const R3Sphere& sphere) {
  return std::max(0.0, R3Distance(sphere.Center(), ray) - sphere.Radius());
}

double R3Distance(const R3Ray& ray, const R3Span& span) {
  return PieceDistance(RayPiece(ray), SpanPiece(span));
}

double R3Distance(const R3Span& span, const R3Plane& plane) {
  return AbsBeyondEpsilon(R3SignedDistance(plane, span));
}

double R3Distance(const R3Span& span, const R3Halfspace& halfspace) {
  const double s0 = R3SignedDistance(halfspace.Plane(), span.Start());
  const double s1 = R3SignedDistance(halfspace.Plane(), span.End());
  // Both ends outside: the nearer end sets the gap, so s0 = -3 and s1 = -1 give 1; an end inside
  // or on the boundary gives 0.
  if (s0 < -RN_EPSILON && s1 < -RN_EPSILON) return -std::max(s0, s1);
  return 0.0;
}

double R3Distance(const R3Span& a, const R3Span& b) {
  return PieceDistance(SpanPiece(a), SpanPiece(b));
}

double R3Distance(const R3Span& span, const R3Sphere& sphere) {
  return std::max(0.0, R3Distance(sphere.Center(), span) - sphere.Radius());
}

double R3Distance(const R3Plane& a, const R3Plane& b) {
  return AbsBeyondEpsilon(R3SignedDistance(a, b));
}

double R3Distance(const R3Plane& plane, const R3Halfspace& halfspace) {
  return AbsBeyondEpsilon(R3SignedDistance(plane, halfspace));
}

double R3Distance(const R3Plane& plane, const R3Sphere& sphere) {
  return AbsBeyondEpsilon(R3SignedDistance(plane, sphere));
}

double R3Distance(const R3Plane& plane, const R3Box& box) {
  return AbsBeyondEpsilon(R3SignedDistance(plane, box));
}

double R3Distance(const R3Halfspace& halfspace, const R3Sphere& sphere) {
  const double s = R3SignedDistance(halfspace.Plane(), sphere.Center());
  if (s < -RN_EPSILON) return std::max(0.0, -s - sphere.Radius());
  return std::max(0.0, -sphere.Radius());
}

double R3Distance(const R3Halfspace& a, const R3Halfspace& b) {
  // Only half-spaces facing away from each other can leave a gap between
  // them: n.x >= -d1 and n.x <= d2 are d1 + d2 apart when that is negative.
  if (!RNIsEqual(a.Normal().Dot(b.Normal()), -1.0)) return 0.0;
  const double gap = a.D() + b.D();
  return (gap < -RN_EPSILON) ? -gap : 0.0;
}

double R3Distance(const R3Box& a, const R3Box& b) {
  R3Vector separation = R3null_vector;
  for (int axis = 0; axis < 3; axis++) {
    const double aBeyondB = a.Min()[axis] - b.Max()[axis];
    const double bBeyondA = b.Min()[axis] - a.Max()[axis];
    if (aBeyondB > RN_EPSILON)
      separation[axis] = aBeyondB;
    else if (bBeyondA > RN_EPSILON)
      separation[axis] = bBeyondA;
  }
  return separation.Length();
}

double R3Distance(const R3Box& box, const R3Sphere& sphere) {
  return std::max(0.0, R3Distance(sphere.Center(), box) - sphere.Radius());
}

double R3Distance(const R3Sphere& a, const R3Sphere& b) {
  // For non-negative radii this equals the clamped centre distance minus both radii: centres 10
  // apart with radii 3 and 2 are 5 apart.
  const double fromSecond = std::max(0.0, R3Distance(a.Center(), b.Center()) - b.Radius());
  return std::max(0.0, fromSecond - a.Radius());
}

double R3Distance(const R3Line&, const R3Ray&) { RNAbort("Not implemented"); }
double R3Distance(const R3Line&, const R3Span&) { RNAbort("Not implemented"); }
double R3Distance(const R3Line&, const R3Box&) { RNAbort("Not implemented"); }
double R3Distance(const R3Ray&, const R3Ray&) { RNAbort("Not implemented"); }
double R3Distance(const R3Ray&, const R3Box&) { RNAbort("Not implemented"); }
double R3Distance(const R3Span&, const R3Box&) { RNAbort("Not implemented"); }
double R3Distance(const R3Halfspace&, const R3Box&) { RNAbort("Not implemented"); }

double R3Distance(const R3Point& point, const R3Shape& shape) { return shape.Distance(point); }
double R3Distance(const R3Line& line, const R3Shape& shape) { return shape.Distance(line); }
double R3Distance(const R3Ray& ray, const R3Shape& shape) { return shape.Distance(ray); }
double R3Distance(const R3Span& span, const R3Shape& shape) { return shape.Distance(span); }
double R3Distance(const R3Plane& plane, const R3Shape& shape) { return shape.Distance(plane); }
double R3Distance(const R3Halfspace& halfspace, const R3Shape& shape) {
  return shape.Distance(halfspace);
}
double R3Distance(const R3Box& box, const R3Shape& shape) { return shape.Distance(box); }
double R3Distance(const R3Shape& a, const R3Shape& b) { return a.Distance(b); }

double R3Distance(const R3Sphere& sphere, const R3Shape& shape) {
  return std::max(0.0, shape.Distance(sphere.Center()) - sphere.Radius());
}

// Plane equation value, positive on the normal's side; a true distance when (A, B, C) has unit
// length.
double R3SignedDistance(const R3Plane& plane, const R3Point& point) {
  return plane.A() * point.x + plane.B() * point.y + plane.C() * point.z + plane.D();
}

double R3SignedDistance(const R3Plane& plane, const R3Line& line) {
  return R3Parallel(line, plane) ? R3SignedDistance(plane, line.Point()) : 0.0;
}

double R3SignedDistance(const R3Plane& plane, const R3Ray& ray) {
  const double s = R3SignedDistance(plane, ray.Start());
  const double heading = ray.Vector().Dot(plane.Normal());
  // A start off the plane counts only if the ray does not head back toward it: s = 2 with heading
  // -0.5 gives 0, with heading 0.3 gives 2.
  if (s > RN_EPSILON) return (heading < -RN_EPSILON) ? 0.0 : s;
  if (s < -RN_EPSILON) return (heading > RN_EPSILON) ? 0.0 : s;
  return 0.0;
}

double R3SignedDistance(const R3Plane& plane, const R3Span& span) {
  const double s0 = R3SignedDistance(plane, span.Start());
  const double s1 = R3SignedDistance(plane, span.End());
  // Ends on one side give the nearer end's value; an end on or across the plane gives 0: s0 = 3,
  // s1 = 1 give 1, while s0 = 3, s1 = -1 give 0.
  if (s0 > RN_EPSILON) return (s1 <= RN_EPSILON) ? 0.0 : std::min(s0, s1);
  if (s0 < -RN_EPSILON) return (s1 >= -RN_EPSILON) ? 0.0 : std::max(s0, s1);
  return 0.0;
}

double R3SignedDistance(const R3Plane& a, const R3Plane& b) {
  const double cosine = a.Normal().Dot(b.Normal());
  // With opposite normals b equals the plane (-n, -d), so the offsets add instead of subtracting.
  if (RNIsEqual(cosine, 1.0)) return a.D() - b.D();
  if (RNIsEqual(cosine, -1.0)) return a.D() + b.D();
  return 0.0;
}

double R3SignedDistance(const R3Plane& plane, const R3Halfspace& halfspace) {
  // The half-space covers the plane's signed distances from d_plane - d_half
  // upwards (same normals) or up to d_plane + d_half (opposite normals); it
  // is as far as the nearest of them, and 0 once it reaches across the plane.
  const double cosine = plane.Normal().Dot(halfspace.Normal());
  if (RNIsEqual(cosine, 1.0)) {
    const double lowest = plane.D() - halfspace.D();
    return (lowest > RN_EPSILON) ? lowest : 0.0;
  }
  if (RNIsEqual(cosine, -1.0)) {
    const double highest = plane.D() + halfspace.D();
    return (highest < -RN_EPSILON) ? highest : 0.0;
  }
  return 0.0;
}

double R3SignedDistance(const R3Plane& plane, const R3Sphere& sphere) {
  const double s = R3SignedDistance(plane, sphere.Center());
  // The test uses exact 0, not RN_EPSILON: a centre at s = -5 with radius 2 gives -3, and any
  // sphere reaching the plane gives 0.
  if (s < 0.0) return std::min(0.0, s + sphere.Radius());
  if (s > 0.0) return std::max(0.0, s - sphere.Radius());
  return 0.0;
}

double R3SignedDistance(const R3Plane& plane, const R3Box& box) {
  // The code takes Corner(octant) as the corner farthest along the normal and Corner(~octant & 7),
  // all three bits flipped, as the nearest; the box is above when the nearest corner is, below
  // when the farthest is.
  const int octant = plane.Normal().Octant();
  const double lowest = R3SignedDistance(plane, box.Corner(~octant & 7));
  if (lowest >= -RN_EPSILON) return lowest;
  const double highest = R3SignedDistance(plane, box.Corner(octant));
  return (highest < -RN_EPSILON) ? highest : 0.0;
}

double R3SignedDistance(const R3Plane& plane, const R3Triangle& triangle) {
  double lowest = 0.0, highest = 0.0;
  // Stops with 0 as soon as vertices lie on both sides; otherwise the vertex nearest the plane
  // gives the value.
  for (int k = 0; k < 3; k++) {
    const double s = R3SignedDistance(plane, triangle.Vertex(k)->Position());
    if (k == 0 || s < lowest) lowest = s;
    if (k == 0 || s > highest) highest = s;
    if (lowest < 0.0 && highest > 0.0) return 0.0;
  }
  if (lowest > 0.0) return lowest;
  if (highest < 0.0) return highest;
  return 0.0;
}

double R3SignedDistance(const R3Plane& plane, const R3Shape& shape) {
  return shape.SignedDistance(plane);
}

int R3InitDistance() { return 1; }
void R3StopDistance() {}
