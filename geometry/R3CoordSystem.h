#ifndef R3_COORD_SYSTEM_H
#define R3_COORD_SYSTEM_H

#include "R3Point.h"
#include "R3Triad.h"

// A frame: an origin and three axes.
class R3CoordSystem {
 public:
  // Default construction leaves the frame unset.
  R3CoordSystem() = default;
  constexpr R3CoordSystem(const R3Point& origin, const R3Triad& axes)
      : origin(origin), axes(axes) {}

  const R3Point& Origin() const { return origin; }
  const R3Triad& Axes() const { return axes; }
  // T * R: frame coordinates to world.
  R4Matrix Matrix() const;
  // R^T * T(-origin): world to frame coordinates.
  R4Matrix InverseMatrix() const;

  void SetOrigin(const R3Point& p) { origin = p; }
  void SetAxes(const R3Triad& triad) { axes = triad; }
  void Translate(const R3Vector& v) { origin += v; }
  // Rotations turn the axes (then normalise them) and keep the origin.
  void Rotate(const R3Vector& axis, double angle);
  void Rotate(const R3Vector& from, const R3Vector& to);
  void Rotate(int axis, double angle);
  void Mirror(const R3Plane& plane);
  // The axes are normalised afterwards.
  void Transform(const R3Transformation& t);
  void InverseTransform(const R3Transformation& t);

  void Draw() const;

 private:
  R3Point origin;
  R3Triad axes;
};

inline constexpr R3CoordSystem R3xyz_coordinate_system(R3null_point, R3xyz_triad);

int R3InitCoordinateSystem();
void R3StopCoordinateSystem();

#endif
