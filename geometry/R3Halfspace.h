#ifndef R3_HALFSPACE_H
#define R3_HALFSPACE_H

#include "R3Plane.h"

class R3Transformation;

// The closed side of a plane that its normal faces: the points whose signed
// distance from the plane is at least -RN_EPSILON.
class R3Halfspace {
 public:
  // Default construction leaves the plane unset.
  R3Halfspace() = default;
  explicit constexpr R3Halfspace(const R3Plane& plane) : plane(plane) {}
  constexpr R3Halfspace(double a, double b, double c, double d) : plane(a, b, c, d) {}
  // Bounded by the plane through p with the given normal, on the normal's side.
  R3Halfspace(const R3Point& p, const R3Vector& normal) : plane(p, normal) {}

  const R3Plane& Plane() const { return plane; }
  const R3Vector& Normal() const { return plane.Normal(); }
  double D() const { return plane.D(); }

  // The other side, boundary included.
  void Flip() { plane.Flip(); }
  void Transform(const R3Transformation& t) { plane.Transform(t); }
  void InverseTransform(const R3Transformation& t) { plane.InverseTransform(t); }

 private:
  R3Plane plane;
};

int R3InitHalfspace();
void R3StopHalfspace();

#endif
