#ifndef R3_AFFINE_H
#define R3_AFFINE_H

#include "R3Transformation.h"
#include "R4Matrix.h"
#include "RNFlags.h"

class R3Plane;

// An affine map held as a matrix applied to column vectors, with a lazily
// computed inverse and a flag that records whether the map mirrors.
// Compositions and mirrors post-multiply: the map given as argument acts
// first on points.
class R3Affine : public R3Transformation {
 public:
  // Default construction leaves the matrix unset.
  R3Affine() : flags(0) {}
  R3Affine(const R4Matrix& matrix, int mirrored = 0);
  R3Affine(const R3Affine& affine) = default;
  R3Affine& operator=(const R3Affine& affine) = default;

  const R4Matrix& Matrix() const { return matrix; }
  // Computed on first use after every change, then kept.
  const R4Matrix& InverseMatrix() const;
  // The identity matrix bit for bit and not mirrored.
  bool IsIdentity() const;

  void Reset(const R4Matrix& matrix, int mirrored = 0);

  bool IsMirrored() const override;
  bool IsAffine() const override;
  bool IsIsotropic() const override;

  void Apply(R3Vector& vector) const override;
  void Apply(R3Point& point) const override;
  void Apply(R3Transformation& transformation) const override;
  // affine.matrix = affine.matrix * this matrix.
  void Apply(R3Affine& affine) const override;
  void ApplyInverse(R3Vector& vector) const override;
  void ApplyInverse(R3Point& point) const override;
  void ApplyInverse(R3Transformation& transformation) const override;
  void ApplyInverse(R3Affine& affine) const override;
  void ApplyInverseTranspose(R3Vector& vector) const override;
  void ApplyTranspose(R3Vector& vector) const override;
  void Reset(const R3Transformation& transformation) override;
  // matrix = matrix * t: t acts first on points.
  void Transform(const R3Transformation& transformation) override;
  void InverseTransform(const R3Transformation& transformation) override;
  void Transform(const R3Affine& affine);
  void InverseTransform(const R3Affine& affine);

  void XMirror();
  void YMirror();
  void ZMirror();
  // Axis 0, 1 or 2; any other value warns and changes nothing.
  void Mirror(int axis);
  // Reflection across the plane (its normal taken as unit).
  void Mirror(const R3Plane& plane);

  // OpenGL: the matrix operations, and the front-face winding swapped for a
  // mirrored map.
  void Load() const override;
  void Draw() const override;
  void Push() const override;
  void Pop() const override;

  double ScaleFactor() const override;

 private:
  static constexpr uint64_t kMirrored = 0x1;
  static constexpr uint64_t kInverseValid = 0x2;

  void MatrixChanged() { flags.Remove(kInverseValid); }
  void ToggleMirrored();

  R4Matrix matrix;
  mutable R4Matrix inverse;
  mutable RNFlags flags;
};

extern const R3Affine R3null_affine;
extern const R3Affine R3identity_affine;

int R3InitAffine();
void R3StopAffine();

#endif
