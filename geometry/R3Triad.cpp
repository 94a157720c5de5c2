#include "R3Triad.h"

#include "R3Plane.h"
#include "R3Transformation.h"
#include "RNBasics.h"

R3Triad::R3Triad(const R3Vector& towards, const R3Vector& up) {
  R3Vector z = -towards;
  z.Normalize();
  if (z == R3null_vector) {
    // No viewing direction: nothing to build a frame around.
    RNWarning("Triad towards a zero vector");
    *this = R3xyz_triad;
    return;
  }
  R3Vector x = up % z;
  if (x.Length() <= RN_EPSILON * up.Length() || up.Length() == 0.0) {
    // An up vector along the viewing direction leaves the roll open: take
    // the axis along which z is smallest, which is never parallel to it.
    R3Vector other = R3null_vector;
    other[z.MinDimension()] = 1.0;
    x = other % z;
  }
  x.Normalize();
  axis[0] = x;
  axis[1] = z % x;
  axis[2] = z;
}

R4Matrix R3Triad::Matrix() const {
  const R3Vector& x = axis[0];
  const R3Vector& y = axis[1];
  const R3Vector& z = axis[2];
  return R4Matrix(x.x, y.x, z.x, 0.0, x.y, y.y, z.y, 0.0, x.z, y.z, z.z, 0.0, 0.0, 0.0, 0.0, 1.0);
}

R4Matrix R3Triad::InverseMatrix() const {
  const R3Vector& x = axis[0];
  const R3Vector& y = axis[1];
  const R3Vector& z = axis[2];
  return R4Matrix(x.x, x.y, x.z, 0.0, y.x, y.y, y.z, 0.0, z.x, z.y, z.z, 0.0, 0.0, 0.0, 0.0, 1.0);
}

void R3Triad::Normalize() {
  for (R3Vector& a : axis) a.Normalize();
}

void R3Triad::Rotate(const R3Vector& rotationAxis, double angle) {
  for (R3Vector& a : axis) a.Rotate(rotationAxis, angle);
}

void R3Triad::Rotate(const R3Vector& from, const R3Vector& to) {
  // The matrix form handles parallel and opposite directions with a proper
  // rotation (a zero axis would turn a half turn into a point reflection).
  R4Matrix rotation = R4identity_matrix;
  rotation.Rotate(from, to);
  for (R3Vector& a : axis) a = rotation * a;
}

void R3Triad::Rotate(int axisIndex, double angle) {
  if (axisIndex < 0 || axisIndex > 2) {
    RNWarning("Triad rotation around undefined axis");
    return;
  }
  R3Vector rotationAxis = R3null_vector;
  rotationAxis[axisIndex] = 1.0;
  Rotate(rotationAxis, angle);
}

void R3Triad::Mirror(const R3Plane& plane) {
  for (R3Vector& a : axis) a.Mirror(plane);
}

void R3Triad::Transform(const R3Transformation& t) {
  for (R3Vector& a : axis) t.Apply(a);
}

void R3Triad::InverseTransform(const R3Transformation& t) {
  for (R3Vector& a : axis) t.ApplyInverse(a);
}

int R3InitTriad() { return 1; }
void R3StopTriad() {}
