/*
 * Out-of-line vector operations, those needing trigonometry or other geometry types. Transform and
 * InverseTransform hand the vector to the transformation, which picks its own overload for
 * vectors. A zero-length vector is left as it is by Normalize and gives angle 0.
 */
#include "R2Vector.h"

#include "R2Line.h"
#include "R2Point.h"
#include "R2Transformation.h"
#include "RNBasics.h"

bool R2Vector::IsFinite() const {
  return std::fabs(x) < RN_INFINITY && std::fabs(y) < RN_INFINITY;
}

R2Point R2Vector::Point() const { return R2Point(x, y); }

double R2Vector::Angle() const {
  const double length = Length();
  if (length == 0.0) return 0.0;
  const double cx = x / length;
  const double cy = y / length;
  // Straight down gives -pi/2 like atan2 does.
  if (cx == 0.0 && cy > 0.0) return RN_PI_OVER_TWO;
  return std::atan2(cy, cx);
}

void R2Vector::Normalize() {
  const double length = Length();
  if (length == 0.0) return;
  x /= length;
  y /= length;
}

void R2Vector::Rotate(double angle) {
  const double c = std::cos(angle);
  const double s = std::sin(angle);
  // Both results use the old x and y, so both are computed before either is stored; a positive
  // angle turns counterclockwise, e.g. (1,0) by pi/2 becomes (0,1) up to rounding.
  const double nx = x * c - y * s;
  const double ny = y * c + x * s;
  x = nx;
  y = ny;
}

void R2Vector::Project(const R2Vector& v) {
  const double length = v.Length();
  const double d = Dot(v);
  // Gives the component of this along v, (d / |v|²) v: this (3,4) onto v (2,0) has d 6 and length
  // 2, so the result is (2,0) × 1.5 = (3,0).
  if (length > RN_EPSILON && length != 1.0) {
    *this = v * (d / (length * length));
  } else {
    // A unit direction needs no division; a degenerate one gets none.
    *this = v * d;
  }
}

void R2Vector::Mirror(const R2Line& line) {
  const R2Vector& normal = line.Normal();
  const double nn = normal.Dot(normal);
  if (nn == 0.0) return;
  *this -= normal * (2.0 * Dot(normal) / nn);
}

void R2Vector::Transform(const R2Transformation& transformation) { transformation.Apply(*this); }

void R2Vector::InverseTransform(const R2Transformation& transformation) {
  transformation.ApplyInverse(*this);
}

int R2InitVector() { return 1; }
void R2StopVector() {}
