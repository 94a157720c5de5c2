/*
 * Point operations that need other geometry: bounds, collinearity, rotation, projection, mirroring
 * and transforms. Plane projection and mirroring both move along NormalOverLength2, so planes with
 * non-unit normals still put the point on the plane or across it.
 */
#include "R3Point.h"

#include "R3Box.h"
#include "R3Distance.h"
#include "R3Line.h"
#include "R3Plane.h"
#include "R3Sphere.h"
#include "R3Transformation.h"
#include "RNBasics.h"

bool R3Point::IsFinite() const {
  return std::fabs(x) < RN_INFINITY && std::fabs(y) < RN_INFINITY && std::fabs(z) < RN_INFINITY;
}

bool R3Point::Collinear(const R3Point& p1, const R3Point& p2) const {
  if (*this == p1 || *this == p2 || p1 == p2) return true;
  // The cross product's length is twice the triangle's area. It is compared with RN_EPSILON
  // unscaled, so the test is absolute and depends on how far apart the points are.
  const double area = ((p1 - *this) % (p1 - p2)).Length();
  return area >= -RN_EPSILON && area <= RN_EPSILON;
}

R3Sphere R3Point::BSphere() const { return R3Sphere(*this, 0.0); }

R3Box R3Point::BBox() const { return R3Box(*this, *this); }

void R3Point::Rotate(const R3Vector& axis, double angle) {
  R3Vector v(x, y, z);
  v.Rotate(axis, angle);
  *this = R3Point(v.x, v.y, v.z);
}

void R3Point::Rotate(const R3Line& line, double angle) {
  R3Vector v = *this - line.Point();
  v.Rotate(line.Vector(), angle);
  *this = line.Point() + v;
}

void R3Point::Project(const R3Line& line) {
  const R3Vector& v = line.Vector();
  const double length2 = v.Dot(v);
  // A line without direction is its point alone.
  const double t = (length2 == 0.0) ? 0.0 : (*this - line.Point()).Dot(v) / length2;
  *this = line.Point() + v * t;
}

void R3Point::Project(const R3Plane& plane) {
  *this -= plane.NormalOverLength2() * R3SignedDistance(plane, *this);
}

void R3Point::Mirror(const R3Plane& plane) {
  *this -= plane.NormalOverLength2() * (2.0 * R3SignedDistance(plane, *this));
}

void R3Point::Transform(const R3Transformation& t) { t.Apply(*this); }
void R3Point::InverseTransform(const R3Transformation& t) { t.ApplyInverse(*this); }

int R3InitPoint() { return 1; }
void R3StopPoint() {}
