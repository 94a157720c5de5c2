#ifndef R2_AFFINE_H
#define R2_AFFINE_H

#include "R2Transformation.h"
#include "R2Vector.h"
#include "R3Matrix.h"

// A 2D affine map held as an R3Matrix: points and vectors are multiplied by
// the matrix as rows, so m[6] and m[7] are the translation.
class R2Affine : public R2Transformation {
 public:
  explicit R2Affine(const R3Matrix& matrix) : matrix(matrix) {}

  const R3Matrix& Matrix() const { return matrix; }
  // The determinant of the linear part.
  double Determinant() const;

  bool IsMirrored() const override;
  bool IsIsotropic() const override;
  void Apply(R2Point& point) const override;
  void Apply(R2Vector& vector) const override;
  // A singular map has no inverse: it warns and leaves the operand alone.
  void ApplyInverse(R2Point& point) const override;
  void ApplyInverse(R2Vector& vector) const override;

  // OpenGL, as the matrix's own operations.
  void Load() const;
  void Pop() const;
  // Not available in this library: each ends the process.
  void Push() const;
  void Draw() const;

 private:
  bool Invertible() const;
  R2Vector InverseLinear(const R2Vector& vector) const;

  R3Matrix matrix;
};

int R2InitAffine();
void R2StopAffine();

#endif
