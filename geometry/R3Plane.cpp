/*
 * Builds and moves oriented planes stored as a normal and an offset d, with n·p + d = 0 for each
 * point p on the plane. The constructors derive the normal first and then compute d from one known
 * point, so normal must stay declared before d. Moves and transforms follow one pattern: take
 * Point(), move it, reset the normal, then recompute d from the moved point.
 */
#include "R3Plane.h"

#include "R3Align.h"
#include "R3Distance.h"
#include "R3Line.h"
#include "R3Transformation.h"
#include "RNBasics.h"

namespace {

R3Vector UnitVector(R3Vector v) {
  v.Normalize();
  return v;
}

}  // namespace

R3Plane::R3Plane(const R3Point& p1, const R3Point& p2, const R3Point& p3)
    : normal(UnitVector((p2 - p1) % (p3 - p1))), d(-normal.Dot(p1 - R3null_point)) {}

R3Plane::R3Plane(const R3Point& p, const R3Vector& u, const R3Vector& w)
    : normal(UnitVector(u % w)), d(-normal.Dot(p - R3null_point)) {}

R3Plane::R3Plane(const R3Point& p, const R3Vector& normal)
    : normal(normal), d(-normal.Dot(p - R3null_point)) {}

R3Plane::R3Plane(const R3Point& p, const R3Line& line)
    : normal(UnitVector((p - line.Point()) % line.Vector())), d(-normal.Dot(p - R3null_point)) {}

R3Plane::R3Plane(const RNArray<R3Point*>& points, int polygon) : normal(R3null_vector), d(0.0) {
  const R3Point centroid = R3Centroid(points);
  const int n = points.NEntries();
  if (polygon) {
    // Newell's method: robust for non-convex and slightly non-planar polygons.
    if (n > 0) {
      const R3Point* previous = points.Kth(n - 1);
      for (int i = 0; i < n; i++) {
        const R3Point* current = points.Kth(i);
        normal.x += (previous->y - current->y) * (previous->z + current->z);
        normal.y += (previous->z - current->z) * (previous->x + current->x);
        normal.z += (previous->x - current->x) * (previous->y + current->y);
        previous = current;
      }
    }
    normal.Normalize();
  } else {
    // This is the third principal axis of the points about their centroid. In both branches the
    // plane passes through the centroid.
    normal = R3PrincipleAxes(centroid, points).Axis(2);
  }
  d = -normal.Dot(centroid - R3null_point);
}

// Planes keep a normal of any length as given; scaling by its squared length
// keeps Point(), projections and mirrors on the plane for all of them.
R3Vector R3Plane::NormalOverLength2() const {
  const double length2 = normal.Dot(normal);
  if (length2 == 0.0) return R3null_vector;
  if (length2 == 1.0) return normal;
  return normal / length2;
}

// Example: normal (0, 0, 2) and d = -4 describe the plane z = 2. NormalOverLength2 is (0, 0, 0.5),
// and multiplying it by 4 gives the point (0, 0, 2).
R3Point R3Plane::Point() const { return (NormalOverLength2() * -d).Point(); }

void R3Plane::Reset(const R3Point& p, const R3Vector& normal) {
  this->normal = normal;
  d = -normal.Dot(p - R3null_point);
}

void R3Plane::Reposition(const R3Point& p) { d = -normal.Dot(p - R3null_point); }

// Only d changes, by -n·v. A move along the plane has n·v = 0 and so leaves the plane as it was.
void R3Plane::Translate(const R3Vector& v) { d = -normal.Dot((Point() + v) - R3null_point); }

void R3Plane::Flip() {
  normal.Flip();
  d = -d;
}

void R3Plane::Mirror(const R3Plane& plane) {
  R3Point p = Point();
  p.Mirror(plane);
  normal.Mirror(plane);
  d = -normal.Dot(p - R3null_point);
}

void R3Plane::Transform(const R3Transformation& t) {
  R3Point p = Point();
  t.Apply(p);
  // Normals map by the inverse transpose so they stay perpendicular to the mapped plane under
  // non-uniform scales. Unlike Reset, this path makes the normal unit.
  t.ApplyInverseTranspose(normal);
  normal.Normalize();
  d = -normal.Dot(p - R3null_point);
}

void R3Plane::InverseTransform(const R3Transformation& t) {
  R3Point p = Point();
  t.ApplyInverse(p);
  t.ApplyTranspose(normal);
  normal.Normalize();
  d = -normal.Dot(p - R3null_point);
}

int R3InitPlane() { return 1; }
void R3StopPlane() {}
