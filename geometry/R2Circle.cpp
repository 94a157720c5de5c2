/*
 * Holds the shared 32-point unit-circle table and the disc's queries and edits. A namespace-scope
 * pointer calls R2CirclePoints during static initialization, and its function-local static runs
 * R2InitCircle once, so drawing before main finds the table filled. A later explicit R2InitCircle
 * rewrites the same values. Transform maps the centre as a point and rescales the radius from the
 * map's image of a diagonal vector.
 */
#include "R2Circle.h"

#include <cmath>

#include "R2Box.h"
#include "R2Transformation.h"
#include "RNBasics.h"

double R2circle_angles[R2circle_npoints];
R2Point R2circle_points[R2circle_npoints];

namespace {

// The tables are filled at start-up, so drawing never meets them empty.
const R2Point* const circle_points_at_startup = R2CirclePoints();

}  // namespace

const R2Point* R2CirclePoints() {
  // This static is set once, on the first call, so later calls return the table without refilling
  // it.
  static const int filled = R2InitCircle();
  (void)filled;
  return R2circle_points;
}

int R2InitCircle() {
  for (int i = 0; i < R2circle_npoints; i++) {
    // 0.03125 is 1/32 of a turn: entry 8 has angle pi/2 and point (0, 1).
    R2circle_angles[i] = i * RN_TWO_PI * 0.03125;
    R2circle_points[i] = R2Point(std::cos(R2circle_angles[i]), std::sin(R2circle_angles[i]));
  }
  return 1;
}

void R2StopCircle() {}

// Infinity as the library starts with it, whatever it is later set to.
const R2Circle R2null_circle(R2null_point, -1.0);
const R2Circle R2zero_circle(R2null_point, 0.0);
const R2Circle R2unit_circle(R2null_point, 1.0);
const R2Circle R2infinite_circle(R2null_point, 1e6);

bool R2Circle::IsPoint() const { return RNIsZero(radius); }
bool R2Circle::IsLinear() const { return IsPoint(); }
bool R2Circle::IsConvex() const { return true; }
double R2Circle::Area() const { return radius * (radius * RN_PI); }
R2Point R2Circle::Centroid() const { return center; }
const R2Shape& R2Circle::BShape() const { return *this; }

R2Box R2Circle::BBox() const {
  return R2Box(center.x - radius, center.y - radius, center.x + radius, center.y + radius);
}

R2Circle R2Circle::BCircle() const { return *this; }
void R2Circle::Empty() { *this = R2null_circle; }
void R2Circle::Translate(const R2Vector& vector) { center += vector; }
void R2Circle::Reposition(const R2Point& point) { center = point; }
void R2Circle::Resize(double r) { radius = r; }

void R2Circle::Transform(const R2Transformation& transformation) {
  center.Transform(transformation);
  if (!transformation.IsIsotropic()) RNWarning("Circle transformed by anisotropic transformation");
  R2Vector diagonal(1.0, 1.0);
  transformation.Apply(diagonal);
  // The diagonal (1, 1) has length sqrt 2. A uniform scale of 3 maps it to length 3 sqrt 2, so the
  // radius triples.
  radius = diagonal.Length() / RN_SQRT_TWO * radius;
}
