/*
 * Applies and inverts a 2D affine map held in an R3Matrix. The determinant of the linear block
 * m[0], m[1], m[3], m[4] drives the mirror test and guards both inverses. The inverses warn and
 * change nothing when the determinant is exactly zero. Points drop the translation m[6], m[7]
 * before the linear solve.
 */
#include "R2Affine.h"

#include <algorithm>
#include <cmath>

#include "R2Point.h"
#include "R2Vector.h"
#include "RNBasics.h"

double R2Affine::Determinant() const { return matrix.m[0] * matrix.m[4] - matrix.m[1] * matrix.m[3]; }

bool R2Affine::IsMirrored() const { return Determinant() < 0.0; }

bool R2Affine::IsIsotropic() const {
  // The images of the two axes are the matrix rows: equally long and at right
  // angles, up to a tolerance that grows with the scale.
  const R2Vector row0(matrix.m[0], matrix.m[1]);
  const R2Vector row1(matrix.m[3], matrix.m[4]);
  // l0 and l1 are squared row lengths: rows (2, 0) and (0, 2) give 4 and 4 with dot 0, so the map
  // is isotropic.
  const double l0 = row0.Dot(row0), l1 = row1.Dot(row1);
  const double tolerance = RN_EPSILON * std::max(1.0, std::max(l0, l1));
  return std::fabs(l0 - l1) <= tolerance && std::fabs(row0.Dot(row1)) <= tolerance;
}

void R2Affine::Apply(R2Point& point) const { point *= matrix; }

void R2Affine::Apply(R2Vector& vector) const { vector *= matrix; }

bool R2Affine::Invertible() const {
  if (Determinant() != 0.0) return true;
  RNWarning("Unable to invert affine map with zero determinant");
  return false;
}

R2Vector R2Affine::InverseLinear(const R2Vector& v) const {
  const double det = Determinant();
  // Cramer's rule for the row vector p with p * A = v: m0 = 2, m4 = 3 and the others 0 give det 6,
  // and v (4, 9) returns (2, 3).
  return R2Vector((v.x * matrix.m[4] - v.y * matrix.m[3]) / det,
                  (v.y * matrix.m[0] - v.x * matrix.m[1]) / det);
}

void R2Affine::ApplyInverse(R2Point& point) const {
  if (!Invertible()) return;
  const R2Vector p = InverseLinear(R2Vector(point.x - matrix.m[6], point.y - matrix.m[7]));
  point = R2Point(p.x, p.y);
}

void R2Affine::ApplyInverse(R2Vector& vector) const {
  if (Invertible()) vector = InverseLinear(vector);
}

int R2InitAffine() { return 1; }
void R2StopAffine() {}
