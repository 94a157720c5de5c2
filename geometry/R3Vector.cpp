#include "R3Vector.h"

#include "R3Plane.h"
#include "R3Point.h"
#include "R3Transformation.h"
#include "RNBasics.h"

int R3Vector::MinDimension() const {
  const double ax = std::fabs(x), ay = std::fabs(y), az = std::fabs(z);
  if (ax <= ay) return (ax <= az) ? 0 : 2;
  return (ay <= az) ? 1 : 2;
}

int R3Vector::MaxDimension() const {
  const double ax = std::fabs(x), ay = std::fabs(y), az = std::fabs(z);
  if (ax >= ay) return (ax >= az) ? 0 : 2;
  return (ay >= az) ? 1 : 2;
}

int R3Vector::Octant() const { return 4 * (x >= 0.0) + 2 * (y >= 0.0) + (z >= 0.0); }

int R3Vector::Sextant() const {
  const double ax = std::fabs(x), ay = std::fabs(y), az = std::fabs(z);
  if (ax >= ay && ax >= az) return (x >= 0.0) ? 1 : 0;
  if (ay > ax && ay >= az) return (y >= 0.0) ? 3 : 2;
  return (z >= 0.0) ? 5 : 4;
}

bool R3Vector::IsFinite() const {
  return std::fabs(x) < RN_INFINITY && std::fabs(y) < RN_INFINITY && std::fabs(z) < RN_INFINITY;
}

R3Point R3Vector::Point() const { return R3Point(x, y, z); }

void R3Vector::Cross(const R3Vector& v) { *this = *this % v; }

void R3Vector::Normalize() {
  const double length = Length();
  if (length == 0.0) return;
  *this /= length;
}

void R3Vector::Rotate(const R3Vector& axis, double angle) {
  // Rodrigues' formula, right-handed about the (unit) axis.
  const double c = std::cos(angle);
  const double s = std::sin(angle);
  const R3Vector input = *this;
  *this = input * c + axis * (axis.Dot(input) * (1.0 - c)) - (input % axis) * s;
}

void R3Vector::Project(const R3Vector& u) {
  const double length = u.Length();
  const double d = Dot(u);
  if (length > RN_EPSILON && length != 1.0) {
    *this = u * (d / (length * length));
  } else {
    // A unit direction needs no division; a degenerate one gets none.
    *this = u * d;
  }
}

// Through the normal over its squared length, so that a plane whose normal is
// not unit still removes exactly its normal component.
void R3Vector::Project(const R3Plane& plane) { *this -= plane.NormalOverLength2() * Dot(plane.Normal()); }

void R3Vector::Mirror(const R3Plane& plane) {
  *this -= plane.NormalOverLength2() * (2.0 * Dot(plane.Normal()));
}

void R3Vector::Transform(const R3Transformation& t) { t.Apply(*this); }
void R3Vector::InverseTransform(const R3Transformation& t) { t.ApplyInverse(*this); }

int R3InitVector() { return 1; }
void R3StopVector() {}
