/*
 * An affine map held as a 4x4 matrix, with a cached inverse and a mirrored flag kept in one flag
 * set. Every change to the matrix must clear the cache through MatrixChanged so that the next
 * InverseMatrix call recomputes it. Composing maps multiplies matrices and toggles the mirrored
 * flag once per mirrored factor. Other transformation kinds meet this one through Apply and
 * Transform calling each other, so each side picks the overload for the other's type.
 */
#include "R3Affine.h"

#include "R3Plane.h"
#include "R3Point.h"
#include "R3Relate.h"
#include "R3Vector.h"
#include "RNBasics.h"

// Neither constant is mirrored, and both start with no inverse cached.
const R3Affine R3null_affine(R4null_matrix, 0);
const R3Affine R3identity_affine(R4identity_matrix, 0);

// The inverse-valid bit starts clear, so the inverse is first computed when asked for.
R3Affine::R3Affine(const R4Matrix& matrix, int mirrored)
    : matrix(matrix), flags(mirrored ? kMirrored : 0) {}

void R3Affine::Reset(const R4Matrix& matrix, int mirrored) {
  this->matrix = matrix;
  // Replacing all flags drops any cached inverse together with the old mirrored state.
  flags = RNFlags(mirrored ? kMirrored : 0);
}

const R4Matrix& R3Affine::InverseMatrix() const {
  // The cache is mutable so a const map can fill it; the bit stays set until MatrixChanged or a
  // reset clears it.
  if (!flags.Intersects(kInverseValid)) {
    // A singular matrix warns and gives a copy of itself.
    inverse = matrix.Inverse();
    flags.Add(kInverseValid);
  }
  return inverse;
}

bool R3Affine::IsIdentity() const { return matrix.IsIdentity() && !IsMirrored(); }

bool R3Affine::IsMirrored() const { return flags.Intersects(kMirrored); }
bool R3Affine::IsAffine() const { return true; }
bool R3Affine::IsIsotropic() const { return matrix.IsIsotropic(); }

void R3Affine::ToggleMirrored() {
  if (IsMirrored())
    flags.Remove(kMirrored);
  else
    flags.Add(kMirrored);
}

void R3Affine::Apply(R3Vector& vector) const { vector = matrix * vector; }
void R3Affine::Apply(R3Point& point) const { point = matrix * point; }
void R3Affine::Apply(R3Transformation& transformation) const { transformation.Transform(*this); }

void R3Affine::Apply(R3Affine& affine) const {
  // This matrix goes on the right, so it acts on points before affine's own matrix.
  affine.matrix = affine.matrix * matrix;
  // Orientation flips combine like exclusive or: two mirrored maps give an unmirrored one.
  if (IsMirrored()) affine.ToggleMirrored();
  affine.MatrixChanged();
}

void R3Affine::ApplyInverse(R3Vector& vector) const { vector = InverseMatrix() * vector; }
void R3Affine::ApplyInverse(R3Point& point) const { point = InverseMatrix() * point; }

void R3Affine::ApplyInverse(R3Transformation& transformation) const {
  transformation.InverseTransform(*this);
}

// *this is a const R3Affine, so this picks the R3Affine overload of InverseTransform, which
// right-multiplies by this map's inverse.
void R3Affine::ApplyInverse(R3Affine& affine) const { affine.InverseTransform(*this); }

void R3Affine::ApplyInverseTranspose(R3Vector& vector) const {
  const R4Matrix& m = InverseMatrix();
  // Each component sums down one column index of the inverse's upper-left 3x3, i.e. multiplies by
  // its transpose; the fourth row and column take no part. This is the inverse transpose used for
  // surface normals.
  vector = R3Vector(m[0][0] * vector.x + m[1][0] * vector.y + m[2][0] * vector.z,
                    m[0][1] * vector.x + m[1][1] * vector.y + m[2][1] * vector.z,
                    m[0][2] * vector.x + m[1][2] * vector.y + m[2][2] * vector.z);
}

// The same product, taken with the matrix itself rather than its inverse.
void R3Affine::ApplyTranspose(R3Vector& vector) const {
  const R4Matrix& m = matrix;
  vector = R3Vector(m[0][0] * vector.x + m[1][0] * vector.y + m[2][0] * vector.z,
                    m[0][1] * vector.x + m[1][1] * vector.y + m[2][1] * vector.z,
                    m[0][2] * vector.x + m[1][2] * vector.y + m[2][2] * vector.z);
}

void R3Affine::Reset(const R3Transformation& transformation) {
  // Resetting to itself would first wipe the map it is to become.
  if (&transformation == this) return;
  *this = R3identity_affine;
  Transform(transformation);
}

void R3Affine::Transform(const R3Transformation& transformation) {
  transformation.Apply(*this);
}

void R3Affine::InverseTransform(const R3Transformation& transformation) {
  transformation.ApplyInverse(*this);
}

void R3Affine::Transform(const R3Affine& affine) { affine.Apply(*this); }

void R3Affine::InverseTransform(const R3Affine& affine) {
  // Right-multiplying by the inverse makes affine's undoing act first on points; the flag toggles
  // as in Apply.
  matrix = matrix * affine.InverseMatrix();
  if (affine.IsMirrored()) ToggleMirrored();
  MatrixChanged();
}

void R3Affine::XMirror() { Mirror(0); }
void R3Affine::YMirror() { Mirror(1); }
void R3Affine::ZMirror() { Mirror(2); }

void R3Affine::Mirror(int axis) {
  // An undefined axis would leave the matrix as it is while the mirrored bit
  // flipped, so the map would claim an orientation it does not have.
  if (axis < 0 || axis > 2) {
    RNWarning("Affine mirror along undefined axis %d", axis);
    return;
  }
  // Scaling one axis by -1 is a single reflection, so the cache is dropped and the orientation
  // flag flipped.
  matrix.Scale(axis, -1.0);
  MatrixChanged();
  ToggleMirrored();
}

void R3Affine::Mirror(const R3Plane& plane) {
  // Taken as a plane with a unit normal, whatever length its normal has.
  const double length = plane.Normal().Length();
  // A normal of near-zero length defines no plane, so the map is left unchanged without a warning.
  if (length <= RN_EPSILON) return;
  const R3Vector normal = plane.Normal() / length;
  const R3Vector p0 = normal * (plane.D() / length);
  // The coordinate axis least aligned with the normal, so that their cross product, the rotation
  // axis below, has a usable length.
  const int k = normal.MinDimension();
  R3Vector e = R3null_vector;
  e[k] = 1.0;
  R3Vector axis = normal % e;
  const double axisLength = axis.Length();
  if (axisLength <= RN_EPSILON) return;
  axis /= axisLength;
  const double theta = R3InteriorAngle(normal, e);
  // Move the plane to the origin, turn its normal onto axis k, reflect that
  // coordinate, and undo the turn and the move.
  matrix.Translate(-p0);
  matrix.Rotate(axis, -theta);
  matrix.Scale(k, -1.0);
  // Only this one Scale by -1 reverses orientation; the rotations and translations around it do
  // not.
  ToggleMirrored();
  matrix.Rotate(axis, theta);
  matrix.Translate(p0);
  // Clearing the cache once at the end is enough, since nothing reads the inverse between these
  // steps.
  MatrixChanged();
}

double R3Affine::ScaleFactor() const {
  // 3 × 0.57735027² is close to 1, so v starts at about unit length along the diagonal; a map that
  // only scales by 2 gives about 2.
  R3Vector v(0.57735027, 0.57735027, 0.57735027);
  Apply(v);
  return v.Length();
}

int R3InitAffine() { return 1; }
void R3StopAffine() {}
