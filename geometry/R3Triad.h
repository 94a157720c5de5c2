#ifndef R3_TRIAD_H
#define R3_TRIAD_H

#include "R3Vector.h"
#include "R4Matrix.h"

class R3Plane;
class R3Transformation;

// Three axis vectors x, y, z. Nothing is enforced: the constructor from two
// vectors makes an orthonormal right-handed frame, the one from three stores
// them as given.
class R3Triad {
 public:
  // Default construction leaves the axes unset.
  R3Triad() = default;
  constexpr R3Triad(const R3Vector& x, const R3Vector& y, const R3Vector& z) : axis{x, y, z} {}
  // A viewing frame: z points back along towards, y as close to up as it can.
  R3Triad(const R3Vector& towards, const R3Vector& up);

  const R3Vector& Axis(int i) const { return axis[i]; }
  const R3Vector& operator[](int i) const { return axis[i]; }
  // Columns are the axes: frame coordinates to world.
  R4Matrix Matrix() const;
  // Rows are the axes: the inverse of Matrix() for an orthonormal triad.
  R4Matrix InverseMatrix() const;

  void Normalize();
  // About a unit axis, right-handed.
  void Rotate(const R3Vector& rotationAxis, double angle);
  // The rotation that turns from onto to.
  void Rotate(const R3Vector& from, const R3Vector& to);
  // About +x, +y or +z (0, 1, 2); other values warn and change nothing.
  void Rotate(int axisIndex, double angle);
  void Mirror(const R3Plane& plane);
  void Transform(const R3Transformation& t);
  void InverseTransform(const R3Transformation& t);

  void Draw() const;

 private:
  R3Vector axis[3];
};

inline constexpr R3Triad R3xyz_triad(R3posx_vector, R3posy_vector, R3posz_vector);

int R3InitTriad();
void R3StopTriad();

#endif
