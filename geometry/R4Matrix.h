#ifndef R4_MATRIX_H
#define R4_MATRIX_H

#include "R3Point.h"
#include "R3Vector.h"

// A 4x4 homogeneous matrix of doubles, row-major: m[row][column]. Points and
// vectors are columns (x, y, z, 1) and (x, y, z, 0) multiplied from the right,
// so the translation is the fourth column. Modifiers post-multiply (M = M*X):
// the first modifier applied to the identity acts last on a point.
class R4Matrix {
 public:
  // Default construction leaves the elements unset.
  R4Matrix() = default;
  constexpr R4Matrix(double m00, double m01, double m02, double m03, double m10, double m11,
                     double m12, double m13, double m20, double m21, double m22, double m23,
                     double m30, double m31, double m32, double m33)
      : m{{m00, m01, m02, m03}, {m10, m11, m12, m13}, {m20, m21, m22, m23},
          {m30, m31, m32, m33}} {}
  explicit R4Matrix(const double* array);

  const double* operator[](int row) const { return m[row]; }
  double* operator[](int row) { return m[row]; }

  // Exact comparisons, bit for bit (so -0.0 is not zero).
  bool IsZero() const;
  bool IsIdentity() const;
  bool HasTranslation() const;
  bool HasRotation() const;
  bool HasScale() const;
  bool IsIsotropic() const;
  bool HasMirror() const;

  double Determinant() const;
  R4Matrix Transpose() const;
  // A copy with Invert() applied; *inverted, when given, tells whether it was.
  R4Matrix Inverse(bool* inverted = nullptr) const;

  void Flip();
  // Leaves a matrix whose determinant is within 1e-8 of zero unchanged, warns,
  // and returns false; returns true when the matrix was inverted.
  bool Invert();
  void Add(const R4Matrix& a);
  void Subtract(const R4Matrix& a);
  R4Matrix& operator*=(double s);
  R4Matrix& operator/=(double s);

  void XTranslate(double t);
  void YTranslate(double t);
  void ZTranslate(double t);
  void Translate(int axis, double t);
  void Translate(double t);
  void Translate(const R3Vector& v);
  void XScale(double s);
  void YScale(double s);
  void ZScale(double s);
  void Scale(int axis, double s);
  void Scale(double s);
  void Scale(const R3Vector& s);
  void XRotate(double angle);
  void YRotate(double angle);
  void ZRotate(double angle);
  void Rotate(int axis, double angle);
  // Rotations about x, then y, then z by the three components.
  void Rotate(const R3Vector& angles);
  // Right-handed rotation about a unit axis through the origin.
  void Rotate(const R3Vector& axis, double angle);
  // The rotation that turns direction from onto direction to.
  void Rotate(const R3Vector& from, const R3Vector& to);

  // OpenGL gets the transpose, its matrices being column-major.
  void Load() const;
  void Draw() const;
  void Push() const;
  void Pop() const;

  double m[4][4];
};

R4Matrix operator+(const R4Matrix& a, const R4Matrix& b);
R4Matrix operator-(const R4Matrix& a, const R4Matrix& b);
R4Matrix operator-(const R4Matrix& a);
R4Matrix operator*(const R4Matrix& a, double s);
R4Matrix operator*(const R4Matrix& a, const R4Matrix& b);
// The upper-left 3x3 block times v: no translation for a direction.
R3Vector operator*(const R4Matrix& a, const R3Vector& v);
// The first three rows applied to (p, 1); no perspective division.
R3Point operator*(const R4Matrix& a, const R3Point& p);

double R4MatrixDet2(double a, double b, double c, double d);
double R4MatrixDet3(double a, double b, double c, double d, double e, double f, double g,
                    double h, double i);
double R4MatrixDet4(double a, double b, double c, double d, double e, double f, double g,
                    double h, double i, double j, double k, double l, double m, double n,
                    double o, double p);

inline constexpr R4Matrix R4null_matrix(0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0,
                                        0.0, 0.0, 0.0, 0.0, 0.0);
inline constexpr R4Matrix R4identity_matrix(1.0, 0.0, 0.0, 0.0, 0.0, 1.0, 0.0, 0.0, 0.0, 0.0,
                                            1.0, 0.0, 0.0, 0.0, 0.0, 1.0);

int R3InitMatrix();
void R3StopMatrix();

#endif
