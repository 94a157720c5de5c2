/*
 * Builds the matrices between frame and world coordinates from the origin and axes, and moves the
 * frame by rotating, mirroring or transforming both parts. Rotations and transformations
 * renormalise the axes afterwards; mirroring does not.
 */
#include "R3CoordSystem.h"

#include "R3Transformation.h"

R4Matrix R3CoordSystem::Matrix() const {
  R4Matrix matrix = R4identity_matrix;
  matrix.Translate(origin - R3null_point);
  return matrix * axes.Matrix();
}

// The inverse undoes Matrix in reverse order: a point first has the origin subtracted, then is
// turned by the inverse axes.
R4Matrix R3CoordSystem::InverseMatrix() const {
  R4Matrix matrix = axes.InverseMatrix();
  matrix.Translate(R3null_point - origin);
  return matrix;
}

void R3CoordSystem::Rotate(const R3Vector& axis, double angle) {
  axes.Rotate(axis, angle);
  axes.Normalize();
}

void R3CoordSystem::Rotate(const R3Vector& from, const R3Vector& to) {
  axes.Rotate(from, to);
  axes.Normalize();
}

void R3CoordSystem::Rotate(int axis, double angle) {
  axes.Rotate(axis, angle);
  axes.Normalize();
}

void R3CoordSystem::Mirror(const R3Plane& plane) {
  origin.Mirror(plane);
  axes.Mirror(plane);
}

void R3CoordSystem::Transform(const R3Transformation& t) {
  t.Apply(origin);
  axes.Transform(t);
  axes.Normalize();
}

void R3CoordSystem::InverseTransform(const R3Transformation& t) {
  t.ApplyInverse(origin);
  axes.InverseTransform(t);
  axes.Normalize();
}

int R3InitCoordinateSystem() { return 1; }
void R3StopCoordinateSystem() {}
