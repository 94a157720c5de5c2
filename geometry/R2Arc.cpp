#include "R2Arc.h"

#include <cmath>

#include "R2Box.h"
#include "RNBasics.h"

namespace {

// The angle's remainder in [0, 2 pi), in one step whatever its size; an angle
// that is not finite has no remainder and counts as 0.
double TurnRemainder(double angle) {
  if (!std::isfinite(angle)) {
    RNWarning("Arc angle %g is not finite: taken as 0", angle);
    return 0.0;
  }
  double remainder = std::fmod(angle, RN_TWO_PI);
  if (remainder < 0.0) remainder += RN_TWO_PI;
  // A tiny negative remainder rounds up to a full turn.
  if (remainder >= RN_TWO_PI) remainder = 0.0;
  return remainder;
}

}  // namespace

const R2Arc R2null_arc(R2null_point, -1.0, 0.0, 0.0);
const R2Arc R2zero_arc(R2null_point, 0.0, 0.0, 0.0);

R2Arc::R2Arc(const R2Point& center, double radius, double start, double stop)
    : circle(center, radius), start_angle(0.0), stop_angle(stop) {
  SetStartAngle(start);
}

R2Point R2Arc::Point(double angle) const {
  return Center() + R2Vector(std::cos(angle), std::sin(angle)) * Radius();
}

bool R2Arc::IsPoint() const { return circle.IsPoint() || start_angle == stop_angle; }
bool R2Arc::IsLinear() const { return IsPoint(); }
bool R2Arc::IsConvex() const { return IsPoint(); }
R2Point R2Arc::Centroid() const {
  // The centre of mass of the curve: on the bisecting radius, pulled in by
  // sin(h) / h for a half sweep h; an arc without sweep is its end point.
  const double half = 0.5 * (stop_angle - start_angle);
  const double pull = (half == 0.0) ? 1.0 : std::sin(half) / half;
  return Center() + R2Vector(start_angle + half) * (Radius() * pull);
}
const R2Shape& R2Arc::BShape() const { return circle; }
R2Circle R2Arc::BCircle() const { return circle; }

R2Box R2Arc::BBox() const {
  R2Box box = R2null_box;
  box.Union(Point(start_angle));
  box.Union(Point(stop_angle));
  // The circle's extreme point in every axis direction the arc passes, over
  // the two turns its angles may span.
  const double r = Radius();
  const R2Vector extremes[4] = {R2Vector(r, 0.0), R2Vector(0.0, r), R2Vector(-r, 0.0),
                                R2Vector(0.0, -r)};
  for (int k = 0; k < 8; k++) {
    const double angle = k * RN_PI_OVER_TWO;
    if (angle > start_angle && angle < stop_angle) box.Union(Center() + extremes[k % 4]);
  }
  return box;
}

void R2Arc::Empty() { *this = R2null_arc; }

void R2Arc::SetStartAngle(double angle) {
  start_angle = TurnRemainder(angle);
  SetStopAngle(stop_angle);
}

void R2Arc::SetStopAngle(double angle) {
  // Measured from the start, so the stop lands in [start, start + 2 pi).
  stop_angle = start_angle + TurnRemainder(angle - start_angle);
}

void R2Arc::Translate(const R2Vector& vector) { circle.Translate(vector); }
void R2Arc::Reposition(const R2Point& center) { circle.Reposition(center); }
void R2Arc::Resize(double radius) { circle.Resize(radius); }

void R2Arc::Transform(const R2Transformation& transformation) {
  circle.Transform(transformation);
  RNAbort("Not implemented");
}

int R2InitArc() { return 1; }
void R2StopArc() {}
