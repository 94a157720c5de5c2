#include "R2Line.h"

#include "R2Transformation.h"

namespace {

// Moves the line by carrying its point nearest the origin and its direction
// through the map; the direction comes out of unit length.
template <typename Map>
void Carry(R2Line& line, Map map) {
  R2Point point = line.Point();
  R2Vector direction = line.Direction();
  map(direction);
  map(point);
  line.Align(direction, 0);
  line.Reposition(point);
}

}  // namespace

R2Line::R2Line(const R2Point& point, const R2Vector& vector, int normalized) {
  SetDirection(vector, normalized);
  Reposition(point);
}

R2Line::R2Line(const R2Point& p1, const R2Point& p2) : R2Line(p1, p2 - p1, 0) {}

R2Line::R2Line(double x1, double y1, double x2, double y2)
    : R2Line(R2Point(x1, y1), R2Point(x2, y2)) {}

void R2Line::SetDirection(const R2Vector& vector, int normalized) {
  direction = vector;
  if (!normalized) direction.Normalize();
  normal = R2Vector(direction.y, -direction.x);
}

R2Point R2Line::Point() const {
  // -c * normal lies on the line only for a unit normal; dividing by its
  // squared length keeps lines made from coefficients right too.
  const double nn = normal.Dot(normal);
  if (nn == 0.0) return R2null_point;
  return R2null_point + normal * (-c / nn);
}

void R2Line::Align(const R2Vector& vector, int normalized) { SetDirection(vector, normalized); }

void R2Line::Reposition(const R2Point& point) { c = -normal.Dot(point - R2null_point); }

void R2Line::Mirror(const R2Line& mirror) {
  R2Point point = Point();
  point.Mirror(mirror);
  R2Vector mirrored = direction;
  mirrored.Mirror(mirror);
  SetDirection(mirrored, 1);
  Reposition(point);
}

void R2Line::Project(const R2Line& line) {
  const bool opposite = direction.Dot(line.direction) < 0.0;
  *this = line;
  if (opposite) {
    direction.Flip();
    normal.Flip();
    c = -c;
  }
}

void R2Line::Transform(const R2Transformation& transformation) {
  Carry(*this, [&](auto& value) { transformation.Apply(value); });
}

void R2Line::InverseTransform(const R2Transformation& transformation) {
  Carry(*this, [&](auto& value) { transformation.ApplyInverse(value); });
}

int R2InitLine() { return 1; }
void R2StopLine() {}
