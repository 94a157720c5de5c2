/*
 * Answers whether the first argument of R3Contains holds the whole of the second. It covers pairs
 * of points, lines, rays, spans, planes, half-spaces, boxes, spheres and triangles, and a cone or
 * cylinder holding a point or lying in a half-space. Most comparisons allow RN_EPSILON of slack,
 * so touching boundaries count. A set of lower dimension holds another only when that one is
 * degenerate, such as a box or sphere that IsPoint. Convex containers are tested on corners or
 * extreme points only. Overloads taking an R3Shape turn into the shape's virtual Inside or
 * Contains, which the shape classes send back here with their concrete type.
 */
#include "R3Contains.h"

#include <algorithm>
#include <cmath>

#include "R3Box.h"
#include "R3Circle.h"
#include "R3Cone.h"
#include "R3Cylinder.h"
#include "R3Distance.h"
#include "R3Halfspace.h"
#include "R3Line.h"
#include "R3Plane.h"
#include "R3Ray.h"
#include "R3Relate.h"
#include "R3Shape.h"
#include "R3Span.h"
#include "R3Sphere.h"
#include "R3Triangle.h"
#include "RNBasics.h"

namespace {

// Treats a radius at or beyond RN_INFINITY, in either sign, as unbounded; only such spheres hold
// lines, rays, planes and half-spaces.
bool IsInfinite(double radius) { return radius <= -RN_INFINITY || radius >= RN_INFINITY; }

// Points match when their difference equals the null vector within RNIsEqual on each coordinate,
// not by Euclidean distance.
bool SamePoint(const R3Point& a, const R3Point& b) { return R3Contains(a - b, R3null_vector); }

bool OnPlane(const R3Plane& plane, const R3Point& point) {
  return RNIsZero(R3SignedDistance(plane, point));
}

// A box is the intersection of the six half-spaces inside its faces; a face at
// RN_INFINITY or beyond bounds nothing. So a box holds a set when every finite
// face's half-space holds it.
template <typename Set>
bool FacesContain(const R3Box& box, const Set& set) {
  // An empty box holds nothing. Each axis yields two half-spaces: the one at Min facing +axis and
  // the one at Max facing -axis. A box whose every face is infinite skips all six tests and holds
  // any set.
  if (box.IsEmpty()) return false;
  for (int axis = 0; axis < 3; axis++) {
    R3Vector inward = R3null_vector;
    inward[axis] = 1.0;
    if (!IsInfinite(box.Min()[axis]) && !R3Contains(R3Halfspace(box.Min(), inward), set))
      return false;
    if (!IsInfinite(box.Max()[axis]) && !R3Contains(R3Halfspace(box.Max(), -inward), set))
      return false;
  }
  return true;
}

const R3Point& Corner(const R3Triangle& triangle, int k) { return triangle.Vertex(k)->Position(); }

// How far the circle reaches from its centre along the unit direction n: its
// radius times the sine of the angle between n and the circle's normal.
double Reach(const R3Circle& circle, const R3Vector& n) {
  // Both n and the circle's normal are taken as unit vectors, and a negative (null) radius reaches
  // 0. With n along the normal the cosine is 1 and the reach is 0; with n in the circle's plane
  // the reach is the full radius.
  const double cosine = n.Dot(circle.Normal());
  return std::max(0.0, circle.Radius()) * std::sqrt(std::max(0.0, 1.0 - cosine * cosine));
}

// Where along the axis span p lies and how far from the axis, when within the
// span's extent.
bool AxisCoordinates(const R3Span& axis, const R3Point& p, double* t, double* radial) {
  *t = axis.T(p);
  // t is measured in the units of axis.Length(). Points up to RN_EPSILON past either end still
  // count, and radial is measured to the foot point at t.
  if (*t < -RN_EPSILON || *t - axis.Length() > RN_EPSILON) return false;
  *radial = R3Distance(p, axis.Point(*t));
  return true;
}

}  // namespace

bool R3Contains(const R3Vector& a, const R3Vector& b) {
  // Works component by component with RNIsEqual tolerance; because it is used for direction tests,
  // a reversed vector does not match.
  return RNIsEqual(a.x, b.x) && RNIsEqual(a.y, b.y) && RNIsEqual(a.z, b.z);
}

bool R3Contains(const R3Point& point, const R3Point& other) { return SamePoint(point, other); }
bool R3Contains(const R3Point&, const R3Line&) { return false; }
bool R3Contains(const R3Point&, const R3Ray&) { return false; }
bool R3Contains(const R3Point& point, const R3Span& span) {
  return SamePoint(point, span.Start()) && SamePoint(point, span.End());
}
bool R3Contains(const R3Point&, const R3Plane&) { return false; }
bool R3Contains(const R3Point&, const R3Halfspace&) { return false; }
bool R3Contains(const R3Point& point, const R3Box& box) {
  return box.IsPoint() && SamePoint(point, box.Min());
}
bool R3Contains(const R3Point& point, const R3Sphere& sphere) {
  return sphere.IsPoint() && SamePoint(point, sphere.Center());
}

bool R3Contains(const R3Line& line, const R3Point& point) {
  return RNIsZero(R3Distance(point, line));
}
bool R3Contains(const R3Line& line, const R3Line& other) {
  // The other line's direction must match this one's component by component, and then one of its
  // points must lie on this line.
  return R3Contains(line.Vector(), other.Vector()) && R3Contains(line, other.Point());
}
bool R3Contains(const R3Line& line, const R3Ray& ray) {
  return R3Parallel(line, ray) && R3Contains(line, ray.Start());
}
bool R3Contains(const R3Line& line, const R3Span& span) {
  return R3Contains(line, span.Start()) && R3Contains(line, span.End());
}
bool R3Contains(const R3Line&, const R3Plane&) { return false; }
bool R3Contains(const R3Line&, const R3Halfspace&) { return false; }
bool R3Contains(const R3Line& line, const R3Box& box) {
  // The box must be degenerate (IsLinear), with both corners on the line.
  return box.IsLinear() && R3Contains(line, box.Min()) && R3Contains(line, box.Max());
}
bool R3Contains(const R3Line& line, const R3Sphere& sphere) {
  return sphere.IsPoint() && R3Contains(line, sphere.Center());
}

bool R3Contains(const R3Ray& ray, const R3Point& point) {
  // A ray with a null direction holds no point, not even its start.
  return ray.Vector() != R3null_vector && RNIsZero(R3Distance(point, ray));
}
bool R3Contains(const R3Ray&, const R3Line&) { return false; }
bool R3Contains(const R3Ray& ray, const R3Ray& other) {
  return ray.Vector() != R3null_vector && R3Contains(ray.Vector(), other.Vector()) &&
         R3Contains(ray, other.Start());
}
bool R3Contains(const R3Ray& ray, const R3Span& span) {
  return R3Contains(ray, span.Start()) && R3Contains(ray, span.End());
}
bool R3Contains(const R3Ray&, const R3Plane&) { return false; }
bool R3Contains(const R3Ray&, const R3Halfspace&) { return false; }
bool R3Contains(const R3Ray& ray, const R3Box& box) {
  if (!box.IsLinear()) return false;
  if (!R3Contains(ray.Line(), box.Min()) || !R3Contains(ray.Line(), box.Max())) return false;
  // First both corners must be on the supporting line. Then only one corner must lie on the ray:
  // the one named by the complement of the direction's octant, kept to three bits (octant 5 gives
  // corner 2).
  return R3Contains(ray, box.Corner(~ray.Vector().Octant() & 7));
}
bool R3Contains(const R3Ray& ray, const R3Sphere& sphere) {
  return sphere.IsPoint() && R3Contains(ray, sphere.Center());
}

bool R3Contains(const R3Span& span, const R3Point& point) {
  // A degenerate span is tested by coincidence with its start rather than by a distance to a
  // zero-length segment.
  if (span.IsPoint()) return SamePoint(point, span.Start());
  return RNIsZero(R3Distance(point, span));
}
bool R3Contains(const R3Span&, const R3Line&) { return false; }
bool R3Contains(const R3Span&, const R3Ray&) { return false; }
bool R3Contains(const R3Span& span, const R3Span& other) {
  return R3Contains(span, other.Start()) && R3Contains(span, other.End());
}
bool R3Contains(const R3Span&, const R3Plane&) { return false; }
bool R3Contains(const R3Span&, const R3Halfspace&) { return false; }
bool R3Contains(const R3Span& span, const R3Box& box) {
  return box.IsLinear() && R3Contains(span.Ray().Line(), box.Min()) &&
         R3Contains(span.Ray().Line(), box.Max()) && R3Contains(span, box.Min()) &&
         R3Contains(span, box.Max());
}
bool R3Contains(const R3Span& span, const R3Sphere& sphere) {
  return sphere.IsPoint() && R3Contains(span, sphere.Center());
}

bool R3Contains(const R3Plane& plane, const R3Point& point) { return OnPlane(plane, point); }
bool R3Contains(const R3Plane& plane, const R3Line& line) {
  return R3Parallel(line, plane) && OnPlane(plane, line.Point());
}
bool R3Contains(const R3Plane& plane, const R3Ray& ray) {
  return R3Parallel(ray, plane) && OnPlane(plane, ray.Start());
}
bool R3Contains(const R3Plane& plane, const R3Span& span) {
  return OnPlane(plane, span.Start()) && OnPlane(plane, span.End());
}
bool R3Contains(const R3Plane& plane, const R3Plane& other) {
  // Compares the four plane coefficients by index, so the same plane with a reversed or scaled
  // normal is not held.
  for (int i = 0; i < 4; i++)
    if (!RNIsEqual(plane[i], other[i])) return false;
  return true;
}
bool R3Contains(const R3Plane&, const R3Halfspace&) { return false; }
bool R3Contains(const R3Plane& plane, const R3Box& box) {
  return box.IsPlanar() && OnPlane(plane, box.Min()) && OnPlane(plane, box.Max());
}
bool R3Contains(const R3Plane& plane, const R3Sphere& sphere) {
  return sphere.IsPoint() && OnPlane(plane, sphere.Center());
}

bool R3Contains(const R3Plane& plane, const R3Triangle& triangle) {
  for (int k = 0; k < 3; k++)
    if (!OnPlane(plane, Corner(triangle, k))) return false;
  return true;
}

bool R3Contains(const R3Halfspace& halfspace, const R3Point& point) {
  // Positive signed distance is the inside; points on the boundary plane, and up to RN_EPSILON
  // outside it, count as inside.
  return R3SignedDistance(halfspace.Plane(), point) >= -RN_EPSILON;
}
bool R3Contains(const R3Halfspace& halfspace, const R3Line& line) {
  return R3Parallel(line, halfspace.Plane()) && R3Contains(halfspace, line.Point());
}
bool R3Contains(const R3Halfspace& halfspace, const R3Ray& ray) {
  // A ray stays in the half-space when its start does and its direction does not point out across
  // the plane, meaning its dot with the normal is not negative.
  return halfspace.Normal().Dot(ray.Vector()) >= -RN_EPSILON && R3Contains(halfspace, ray.Start());
}
bool R3Contains(const R3Halfspace& halfspace, const R3Span& span) {
  return R3Contains(halfspace, span.Start()) && R3Contains(halfspace, span.End());
}
bool R3Contains(const R3Halfspace& halfspace, const R3Plane& plane) {
  return R3Parallel(halfspace.Plane(), plane) && R3Contains(halfspace, plane.Point());
}
bool R3Contains(const R3Halfspace& halfspace, const R3Halfspace& other) {
  // The normals must be equal (dot near 1, taking them as unit). The two boundaries then differ
  // only by D, and this half-space needs a D no smaller than the other's, less the tolerance.
  return RNIsEqual(halfspace.Normal().Dot(other.Normal()), 1.0) &&
         halfspace.D() - other.D() >= -RN_EPSILON;
}
bool R3Contains(const R3Halfspace& halfspace, const R3Box& box) {
  // One corner decides: the complement of the normal's octant, masked to three bits; for example,
  // normal octant 3 gives corner 4.
  return R3Contains(halfspace, box.Corner(~halfspace.Normal().Octant() & 7));
}
bool R3Contains(const R3Halfspace& halfspace, const R3Sphere& sphere) {
  // The centre must sit at least one radius inside the boundary.
  return R3SignedDistance(halfspace.Plane(), sphere.Center()) - sphere.Radius() >= -RN_EPSILON;
}

bool R3Contains(const R3Halfspace& halfspace, const R3Triangle& triangle) {
  for (int k = 0; k < 3; k++)
    if (!R3Contains(halfspace, Corner(triangle, k))) return false;
  return true;
}
bool R3Contains(const R3Halfspace& halfspace, const R3Circle& circle) {
  const double d = R3SignedDistance(halfspace.Plane(), circle.Center());
  // Example: radius 2, normals perpendicular, centre 3 inside. The reach is 2, and 3 - 2 = 1
  // passes.
  return d - Reach(circle, halfspace.Normal()) >= -RN_EPSILON;
}
bool R3Contains(const R3Halfspace& halfspace, const R3Cone& cone) {
  // The cone is the hull of its apex and base disc, and a half-space is convex, so those two tests
  // suffice.
  return R3Contains(halfspace, cone.Apex()) && R3Contains(halfspace, cone.Base());
}
bool R3Contains(const R3Halfspace& halfspace, const R3Cylinder& cylinder) {
  // Likewise, the two end discs bound the cylinder's hull.
  return R3Contains(halfspace, cylinder.Top()) && R3Contains(halfspace, cylinder.Base());
}

bool R3Contains(const R3Box& box, const R3Point& point) {
  // An empty box holds no point; otherwise each coordinate may stray RN_EPSILON beyond the faces.
  if (box.IsEmpty()) return false;
  for (int axis = 0; axis < 3; axis++) {
    if (point[axis] < box.Min()[axis] - RN_EPSILON) return false;
    if (point[axis] > box.Max()[axis] + RN_EPSILON) return false;
  }
  return true;
}
bool R3Contains(const R3Box& box, const R3Line& line) { return FacesContain(box, line); }
bool R3Contains(const R3Box& box, const R3Ray& ray) { return FacesContain(box, ray); }
bool R3Contains(const R3Box& box, const R3Span& span) {
  return R3Contains(box, span.Start()) && R3Contains(box, span.End());
}
bool R3Contains(const R3Box& box, const R3Plane& plane) { return FacesContain(box, plane); }
bool R3Contains(const R3Box& box, const R3Halfspace& halfspace) {
  return FacesContain(box, halfspace);
}
bool R3Contains(const R3Box& box, const R3Box& other) {
  // An empty box holds nothing, even another empty box, while an empty other is held by any
  // non-empty box. Otherwise, since boxes are convex, two opposite corners decide.
  if (box.IsEmpty()) return false;
  if (other.IsEmpty()) return true;
  return R3Contains(box, other.Min()) && R3Contains(box, other.Max());
}
bool R3Contains(const R3Box& box, const R3Sphere& sphere) {
  if (box.IsEmpty()) return false;
  // A negative radius is the null sphere and is held. Otherwise the sphere touches each face of
  // its cube, so the cube's two corners decide exactly.
  if (sphere.Radius() < 0.0) return true;
  const R3Vector reach(sphere.Radius(), sphere.Radius(), sphere.Radius());
  return R3Contains(box, sphere.Center() - reach) && R3Contains(box, sphere.Center() + reach);
}

// A box is convex: it holds the triangle when it holds the three corners.
bool R3Contains(const R3Box& box, const R3Triangle& triangle) {
  for (int k = 0; k < 3; k++)
    if (!R3Contains(box, Corner(triangle, k))) return false;
  return true;
}

bool R3Contains(const R3Sphere& sphere, const R3Point& point) {
  // The slack is on squared lengths: for radius r it allows about RN_EPSILON / (2r) of distance.
  return R3SquaredDistance(point, sphere.Center()) - sphere.Radius() * sphere.Radius() <=
         RN_EPSILON;
}
bool R3Contains(const R3Sphere& sphere, const R3Line&) { return IsInfinite(sphere.Radius()); }
bool R3Contains(const R3Sphere& sphere, const R3Ray&) { return IsInfinite(sphere.Radius()); }
bool R3Contains(const R3Sphere& sphere, const R3Span& span) {
  return R3Contains(sphere, span.Start()) && R3Contains(sphere, span.End());
}
bool R3Contains(const R3Sphere& sphere, const R3Plane&) { return IsInfinite(sphere.Radius()); }
bool R3Contains(const R3Sphere& sphere, const R3Halfspace&) { return IsInfinite(sphere.Radius()); }
bool R3Contains(const R3Sphere& sphere, const R3Box& box) {
  // The corner farthest from the centre decides.
  return R3Contains(sphere, box.Corner((box.Centroid() - sphere.Center()).Octant()));
}
bool R3Contains(const R3Sphere& sphere, const R3Sphere& other) {
  // Example: centres 1 apart with radii 3 and 1 give 1 + 1 - 3 = -1, so the smaller sphere is
  // held.
  return R3Distance(sphere.Center(), other.Center()) + other.Radius() - sphere.Radius() <
         -RN_EPSILON;
}

bool R3Contains(const R3Triangle& triangle, const R3Point& point) {
  // The box test is a cheap early rejection before the plane and edge tests.
  if (!R3Contains(triangle.Box(), point)) return false;
  if (!OnPlane(triangle.Plane(), point)) return false;
  for (int k = 0; k < 3; k++) {
    const R3Point& from = Corner(triangle, k);
    const R3Point& to = Corner(triangle, (k + 1) % 3);
    // The plane through the edge, facing into the triangle.
    const R3Plane edge(to, triangle.Normal(), to - from);
    // A point up to RN_EPSILON outside an edge still counts.
    if (R3SignedDistance(edge, point) < -RN_EPSILON) return false;
  }
  return true;
}
bool R3Contains(const R3Triangle&, const R3Line&) { return false; }
bool R3Contains(const R3Triangle&, const R3Ray&) { return false; }
bool R3Contains(const R3Triangle& triangle, const R3Span& span) {
  return R3Contains(triangle, span.Start()) && R3Contains(triangle, span.End());
}
bool R3Contains(const R3Triangle&, const R3Plane&) { return false; }
bool R3Contains(const R3Triangle&, const R3Halfspace&) { return false; }
// A flat box inside the triangle: all its corners, not only two opposite ones,
// must be in it.
bool R3Contains(const R3Triangle& triangle, const R3Box& box) {
  if (!box.IsPlanar() || box.IsEmpty()) return false;
  for (int octant = 0; octant < 8; octant++)
    if (!R3Contains(triangle, box.Corner(octant))) return false;
  return true;
}
bool R3Contains(const R3Triangle& triangle, const R3Sphere& sphere) {
  return sphere.IsPoint() && R3Contains(triangle, sphere.Center());
}
// Convex: the corners decide, whichever way the other triangle winds.
bool R3Contains(const R3Triangle& triangle, const R3Triangle& other) {
  // Rejects early when any of the other triangle's corners leaves this triangle's box.
  if (!R3Contains(triangle.Box(), other)) return false;
  for (int k = 0; k < 3; k++)
    if (!R3Contains(triangle, Corner(other, k))) return false;
  return true;
}
// Any shape not matched by the overloads above ends the process.
bool R3Contains(const R3Triangle&, const R3Shape&) { RNAbort("Not implemented"); }

bool R3Contains(const R3Cone& cone, const R3Point& point) {
  double t, radial;
  if (!AxisCoordinates(cone.Axis(), point, &t, &radial)) return false;
  const double length = cone.Axis().Length();
  // The radius shrinks linearly from the base radius at t = 0 to zero at the apex; with length 4
  // and radius 2, t = 1 gives 1.5. A zero-length axis keeps the full radius.
  const double radius = (length > 0.0) ? (1.0 - t / length) * cone.Radius() : cone.Radius();
  return radius - radial >= -RN_EPSILON;
}

bool R3Contains(const R3Cylinder& cylinder, const R3Point& point) {
  double t, radial;
  if (!AxisCoordinates(cylinder.Axis(), point, &t, &radial)) return false;
  // Once t lies within the axis span, only the distance from the axis matters.
  return radial - cylinder.Radius() <= RN_EPSILON;
}

// With the shape second, the roles swap, and the shape's virtual Inside answers for its concrete
// type.
bool R3Contains(const R3Point& point, const R3Shape& shape) { return shape.Inside(point); }
bool R3Contains(const R3Line& line, const R3Shape& shape) { return shape.Inside(line); }
bool R3Contains(const R3Ray& ray, const R3Shape& shape) { return shape.Inside(ray); }
bool R3Contains(const R3Span& span, const R3Shape& shape) { return shape.Inside(span); }
bool R3Contains(const R3Plane& plane, const R3Shape& shape) { return shape.Inside(plane); }
// Example: a cone seen as an R3Shape lands in R3Cone::Inside, which calls back
// R3Contains(halfspace, cone) with the concrete type.
bool R3Contains(const R3Halfspace& halfspace, const R3Shape& shape) {
  return shape.Inside(halfspace);
}
bool R3Contains(const R3Box& box, const R3Shape& shape) { return shape.Inside(box); }
bool R3Contains(const R3Sphere& sphere, const R3Shape& shape) { return shape.Inside(sphere); }
// With the shape first, its virtual Contains decides.
bool R3Contains(const R3Shape& shape, const R3Point& point) { return shape.Contains(point); }
bool R3Contains(const R3Shape& shape, const R3Line& line) { return shape.Contains(line); }
bool R3Contains(const R3Shape& shape, const R3Ray& ray) { return shape.Contains(ray); }
bool R3Contains(const R3Shape& shape, const R3Span& span) { return shape.Contains(span); }
bool R3Contains(const R3Shape& shape, const R3Plane& plane) { return shape.Contains(plane); }
bool R3Contains(const R3Shape& shape, const R3Halfspace& halfspace) {
  return shape.Contains(halfspace);
}
bool R3Contains(const R3Shape& shape, const R3Box& box) { return shape.Contains(box); }
bool R3Contains(const R3Shape& shape, const R3Sphere& sphere) { return shape.Contains(sphere); }
bool R3Contains(const R3Shape& shape, const R3Shape& other) { return shape.Contains(other); }
