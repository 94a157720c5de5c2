#include "R4Matrix.h"

#include <cstring>

#include "R3Relate.h"
#include "RNBasics.h"

namespace {

// Below this determinant a matrix counts as singular (an absolute bound,
// independent of the library tolerance).
constexpr double kSingularDeterminant = 1e-8;

double ColumnSquaredLength(const R4Matrix& a, int column) {
  return a.m[0][column] * a.m[0][column] + a.m[1][column] * a.m[1][column] +
         a.m[2][column] * a.m[2][column];
}

R3Vector Column(const R4Matrix& a, int column) {
  return R3Vector(a.m[0][column], a.m[1][column], a.m[2][column]);
}

// Determinant of the 3x3 minor of a that leaves out one row and one column.
double Minor(const R4Matrix& a, int row, int column) {
  int r[3], c[3];
  for (int i = 0, k = 0; i < 4; i++)
    if (i != row) r[k++] = i;
  for (int j = 0, k = 0; j < 4; j++)
    if (j != column) c[k++] = j;
  return R4MatrixDet3(a.m[r[0]][c[0]], a.m[r[0]][c[1]], a.m[r[0]][c[2]],  //
                      a.m[r[1]][c[0]], a.m[r[1]][c[1]], a.m[r[1]][c[2]],  //
                      a.m[r[2]][c[0]], a.m[r[2]][c[1]], a.m[r[2]][c[2]]);
}

// A unit vector perpendicular to v (v non-zero): crossed with the axis along
// which v is smallest, so the cross product is never degenerate.
R3Vector Perpendicular(const R3Vector& v) {
  R3Vector axis = R3null_vector;
  axis[v.MinDimension()] = 1.0;
  R3Vector normal = v % axis;
  normal.Normalize();
  return normal;
}

}  // namespace

R4Matrix::R4Matrix(const double* array) {
  for (int i = 0; i < 4; i++)
    for (int j = 0; j < 4; j++) m[i][j] = array[4 * i + j];
}

bool R4Matrix::IsZero() const { return std::memcmp(m, R4null_matrix.m, sizeof(m)) == 0; }

bool R4Matrix::IsIdentity() const {
  return std::memcmp(m, R4identity_matrix.m, sizeof(m)) == 0;
}

bool R4Matrix::HasTranslation() const {
  return !RNIsZero(m[0][3]) || !RNIsZero(m[1][3]) || !RNIsZero(m[2][3]);
}

bool R4Matrix::HasRotation() const {
  return !RNIsZero(m[0][1]) || !RNIsZero(m[0][2]) || !RNIsZero(m[1][0]) ||
         !RNIsZero(m[1][2]) || !RNIsZero(m[2][0]) || !RNIsZero(m[2][1]);
}

bool R4Matrix::HasScale() const {
  for (int j = 0; j < 3; j++)
    if (!RNIsZero(ColumnSquaredLength(*this, j) - 1.0)) return true;
  return false;
}

bool R4Matrix::IsIsotropic() const {
  const double l0 = ColumnSquaredLength(*this, 0);
  return RNIsZero(l0 - ColumnSquaredLength(*this, 1)) &&
         RNIsZero(l0 - ColumnSquaredLength(*this, 2));
}

bool R4Matrix::HasMirror() const {
  return (Column(*this, 0) % Column(*this, 1)).Dot(Column(*this, 2)) < -RN_EPSILON;
}

double R4Matrix::Determinant() const {
  return m[0][0] * Minor(*this, 0, 0) - m[0][1] * Minor(*this, 0, 1) +
         m[0][2] * Minor(*this, 0, 2) - m[0][3] * Minor(*this, 0, 3);
}

R4Matrix R4Matrix::Transpose() const {
  R4Matrix result;
  for (int i = 0; i < 4; i++)
    for (int j = 0; j < 4; j++) result.m[i][j] = m[j][i];
  return result;
}

R4Matrix R4Matrix::Inverse(bool* inverted) const {
  R4Matrix result = *this;
  const bool ok = result.Invert();
  if (inverted) *inverted = ok;
  return result;
}

void R4Matrix::Flip() { *this = Transpose(); }

bool R4Matrix::Invert() {
  const double(&a)[4][4] = m;
  // 2x2 minors of rows 0-1 (s) and of rows 2-3 (c), shared by all cofactors.
  const double s0 = a[0][0] * a[1][1] - a[1][0] * a[0][1];
  const double s1 = a[0][0] * a[1][2] - a[1][0] * a[0][2];
  const double s2 = a[0][0] * a[1][3] - a[1][0] * a[0][3];
  const double s3 = a[0][1] * a[1][2] - a[1][1] * a[0][2];
  const double s4 = a[0][1] * a[1][3] - a[1][1] * a[0][3];
  const double s5 = a[0][2] * a[1][3] - a[1][2] * a[0][3];
  const double c0 = a[2][0] * a[3][1] - a[3][0] * a[2][1];
  const double c1 = a[2][0] * a[3][2] - a[3][0] * a[2][2];
  const double c2 = a[2][0] * a[3][3] - a[3][0] * a[2][3];
  const double c3 = a[2][1] * a[3][2] - a[3][1] * a[2][2];
  const double c4 = a[2][1] * a[3][3] - a[3][1] * a[2][3];
  const double c5 = a[2][2] * a[3][3] - a[3][2] * a[2][3];

  // The adjugate (transposed cofactors); its first column holds the cofactors
  // of row 0, which give the determinant.
  const double adjugate[4][4] = {
      {a[1][1] * c5 - a[1][2] * c4 + a[1][3] * c3, -a[0][1] * c5 + a[0][2] * c4 - a[0][3] * c3,
       a[3][1] * s5 - a[3][2] * s4 + a[3][3] * s3, -a[2][1] * s5 + a[2][2] * s4 - a[2][3] * s3},
      {-a[1][0] * c5 + a[1][2] * c2 - a[1][3] * c1, a[0][0] * c5 - a[0][2] * c2 + a[0][3] * c1,
       -a[3][0] * s5 + a[3][2] * s2 - a[3][3] * s1, a[2][0] * s5 - a[2][2] * s2 + a[2][3] * s1},
      {a[1][0] * c4 - a[1][1] * c2 + a[1][3] * c0, -a[0][0] * c4 + a[0][1] * c2 - a[0][3] * c0,
       a[3][0] * s4 - a[3][1] * s2 + a[3][3] * s0, -a[2][0] * s4 + a[2][1] * s2 - a[2][3] * s0},
      {-a[1][0] * c3 + a[1][1] * c1 - a[1][2] * c0, a[0][0] * c3 - a[0][1] * c1 + a[0][2] * c0,
       -a[3][0] * s3 + a[3][1] * s1 - a[3][2] * s0, a[2][0] * s3 - a[2][1] * s1 + a[2][2] * s0},
  };
  const double det = a[0][0] * adjugate[0][0] + a[0][1] * adjugate[1][0] +
                     a[0][2] * adjugate[2][0] + a[0][3] * adjugate[3][0];
  if (det >= -kSingularDeterminant && det <= kSingularDeterminant) {
    RNWarning("Unable to invert matrix with zero determinant");
    return false;
  }
  for (int i = 0; i < 4; i++)
    for (int j = 0; j < 4; j++) m[i][j] = adjugate[i][j] / det;
  return true;
}

void R4Matrix::Add(const R4Matrix& a) {
  for (int i = 0; i < 4; i++)
    for (int j = 0; j < 4; j++) m[i][j] += a.m[i][j];
}

void R4Matrix::Subtract(const R4Matrix& a) {
  for (int i = 0; i < 4; i++)
    for (int j = 0; j < 4; j++) m[i][j] -= a.m[i][j];
}

R4Matrix& R4Matrix::operator*=(double s) {
  for (int i = 0; i < 4; i++)
    for (int j = 0; j < 4; j++) m[i][j] *= s;
  return *this;
}

R4Matrix& R4Matrix::operator/=(double s) {
  for (int i = 0; i < 4; i++)
    for (int j = 0; j < 4; j++) m[i][j] /= s;
  return *this;
}

void R4Matrix::XTranslate(double t) {
  for (int i = 0; i < 3; i++) m[i][3] += t * m[i][0];
}

void R4Matrix::YTranslate(double t) {
  for (int i = 0; i < 3; i++) m[i][3] += t * m[i][1];
}

void R4Matrix::ZTranslate(double t) {
  for (int i = 0; i < 3; i++) m[i][3] += t * m[i][2];
}

void R4Matrix::Translate(int axis, double t) {
  switch (axis) {
    case 0: XTranslate(t); break;
    case 1: YTranslate(t); break;
    case 2: ZTranslate(t); break;
    default: RNWarning("Matrix translate along undefined axis"); break;
  }
}

void R4Matrix::Translate(double t) { Translate(R3Vector(t, t, t)); }

void R4Matrix::Translate(const R3Vector& v) {
  for (int i = 0; i < 3; i++) m[i][3] += v.x * m[i][0] + v.y * m[i][1] + v.z * m[i][2];
}

void R4Matrix::XScale(double s) {
  for (int i = 0; i < 3; i++) m[i][0] *= s;
}

void R4Matrix::YScale(double s) {
  for (int i = 0; i < 3; i++) m[i][1] *= s;
}

void R4Matrix::ZScale(double s) {
  for (int i = 0; i < 3; i++) m[i][2] *= s;
}

void R4Matrix::Scale(int axis, double s) {
  switch (axis) {
    case 0: XScale(s); break;
    case 1: YScale(s); break;
    case 2: ZScale(s); break;
    default: RNWarning("Matrix scale along undefined axis"); break;
  }
}

void R4Matrix::Scale(double s) {
  for (int i = 0; i < 3; i++)
    for (int j = 0; j < 3; j++) m[i][j] *= s;
}

void R4Matrix::Scale(const R3Vector& s) {
  for (int i = 0; i < 3; i++) {
    m[i][0] *= s.x;
    m[i][1] *= s.y;
    m[i][2] *= s.z;
  }
}

void R4Matrix::XRotate(double angle) {
  const double c = std::cos(angle), s = std::sin(angle);
  *this = *this * R4Matrix(1.0, 0.0, 0.0, 0.0,  //
                           0.0, c, -s, 0.0,     //
                           0.0, s, c, 0.0,      //
                           0.0, 0.0, 0.0, 1.0);
}

void R4Matrix::YRotate(double angle) {
  const double c = std::cos(angle), s = std::sin(angle);
  *this = *this * R4Matrix(c, 0.0, s, 0.0,    //
                           0.0, 1.0, 0.0, 0.0,  //
                           -s, 0.0, c, 0.0,     //
                           0.0, 0.0, 0.0, 1.0);
}

void R4Matrix::ZRotate(double angle) {
  const double c = std::cos(angle), s = std::sin(angle);
  *this = *this * R4Matrix(c, -s, 0.0, 0.0,   //
                           s, c, 0.0, 0.0,    //
                           0.0, 0.0, 1.0, 0.0,  //
                           0.0, 0.0, 0.0, 1.0);
}

void R4Matrix::Rotate(int axis, double angle) {
  switch (axis) {
    case 0: XRotate(angle); break;
    case 1: YRotate(angle); break;
    case 2: ZRotate(angle); break;
    default: RNWarning("Matrix rotation around undefined axis"); break;
  }
}

void R4Matrix::Rotate(const R3Vector& angles) {
  XRotate(angles.x);
  YRotate(angles.y);
  ZRotate(angles.z);
}

void R4Matrix::Rotate(const R3Vector& axis, double angle) {
  const double c = std::cos(angle), s = std::sin(angle), t = 1.0 - c;
  const double x = axis.x, y = axis.y, z = axis.z;
  *this = *this * R4Matrix(t * x * x + c, t * x * y - s * z, t * x * z + s * y, 0.0,  //
                           t * x * y + s * z, t * y * y + c, t * y * z - s * x, 0.0,  //
                           t * x * z - s * y, t * y * z + s * x, t * z * z + c, 0.0,  //
                           0.0, 0.0, 0.0, 1.0);
}

void R4Matrix::Rotate(const R3Vector& from, const R3Vector& to) {
  R3Vector axis = from % to;
  // For (nearly) parallel directions the cross product is too small to give
  // an axis: equal directions need no rotation, and opposite ones a half turn
  // about any axis perpendicular to them (rotating by pi about a zero axis
  // would be the point reflection -I, not a rotation). The bound balances the
  // rounding noise of the cross product against the angle it neglects.
  const double scale = from.Length() * to.Length();
  if (axis.Length() <= 1e-8 * scale) {
    if (scale > 0.0 && from.Dot(to) < 0.0) Rotate(Perpendicular(from), RN_PI);
    return;
  }
  axis.Normalize();
  Rotate(axis, R3InteriorAngle(from, to));
}

R4Matrix operator+(const R4Matrix& a, const R4Matrix& b) {
  R4Matrix result = a;
  result.Add(b);
  return result;
}

R4Matrix operator-(const R4Matrix& a, const R4Matrix& b) {
  R4Matrix result = a;
  result.Subtract(b);
  return result;
}

R4Matrix operator-(const R4Matrix& a) {
  R4Matrix result = a;
  return result *= -1.0;
}

R4Matrix operator*(const R4Matrix& a, double s) {
  R4Matrix result = a;
  return result *= s;
}

R4Matrix operator*(const R4Matrix& a, const R4Matrix& b) {
  R4Matrix result;
  for (int i = 0; i < 4; i++)
    for (int j = 0; j < 4; j++)
      result.m[i][j] = a.m[i][0] * b.m[0][j] + a.m[i][1] * b.m[1][j] + a.m[i][2] * b.m[2][j] +
                       a.m[i][3] * b.m[3][j];
  return result;
}

R3Vector operator*(const R4Matrix& a, const R3Vector& v) {
  return R3Vector(a.m[0][0] * v.x + a.m[0][1] * v.y + a.m[0][2] * v.z,
                  a.m[1][0] * v.x + a.m[1][1] * v.y + a.m[1][2] * v.z,
                  a.m[2][0] * v.x + a.m[2][1] * v.y + a.m[2][2] * v.z);
}

R3Point operator*(const R4Matrix& a, const R3Point& p) {
  return R3Point(a.m[0][0] * p.x + a.m[0][1] * p.y + a.m[0][2] * p.z + a.m[0][3],
                 a.m[1][0] * p.x + a.m[1][1] * p.y + a.m[1][2] * p.z + a.m[1][3],
                 a.m[2][0] * p.x + a.m[2][1] * p.y + a.m[2][2] * p.z + a.m[2][3]);
}

double R4MatrixDet2(double a, double b, double c, double d) { return a * d - b * c; }

double R4MatrixDet3(double a, double b, double c, double d, double e, double f, double g,
                    double h, double i) {
  return a * (e * i - f * h) - b * (d * i - f * g) + c * (d * h - e * g);
}

double R4MatrixDet4(double a, double b, double c, double d, double e, double f, double g,
                    double h, double i, double j, double k, double l, double m, double n,
                    double o, double p) {
  return R4Matrix(a, b, c, d, e, f, g, h, i, j, k, l, m, n, o, p).Determinant();
}

int R3InitMatrix() { return 1; }
void R3StopMatrix() {}
