// Golub-Kahan-Reinsch: Householder bidiagonalisation, then implicit-shift QR
// sweeps on the bidiagonal. Meant for the small matrices of the alignment
// code, so it works in plain loops on row-major arrays.
#include "RNSvd.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <utility>
#include <vector>

#include "RNError.h"

namespace {

// Sweeps that one singular value may take before it is given up on.
constexpr int kMaxIterations = 100;

// A row-major matrix view: element (i, j) at data[i * stride + j].
struct Matrix {
  double* data;
  int rows, cols, stride;
  double& operator()(int i, int j) const { return data[i * stride + j]; }
};

// (column a, column b) <- (c a + s b, -s a + c b) over all rows.
void RotateCols(const Matrix& m, int a, int b, double c, double s) {
  for (int r = 0; r < m.rows; r++) {
    const double x = m(r, a), y = m(r, b);
    m(r, a) = c * x + s * y;
    m(r, b) = -s * x + c * y;
  }
}

// (row a, row b) <- (c a + s b, -s a + c b) over all columns.
void RotateRows(const Matrix& m, int a, int b, double c, double s) {
  for (int col = 0; col < m.cols; col++) {
    const double x = m(a, col), y = m(b, col);
    m(a, col) = c * x + s * y;
    m(b, col) = -s * x + c * y;
  }
}

// The rotation (c, s) that turns (x, y) onto (r, 0); the identity for (0, 0).
void Givens(double x, double y, double* c, double* s) {
  const double r = std::sqrt(x * x + y * y);
  if (r == 0.0) {
    *c = 1.0;
    *s = 0.0;
  } else {
    *c = x / r;
    *s = y / r;
  }
}

// Householder reflection of b's column k below the diagonal (rows k..m-1),
// applied to the later columns of b and accumulated into the columns of u.
void HouseholderZeroCol(const Matrix& b, const Matrix& u, int k) {
  const int m = b.rows;
  double scale = 0.0;
  for (int i = k; i < m; i++) scale += std::fabs(b(i, k));
  if (scale == 0.0) return;
  std::vector<double> v(m, 0.0);
  double s2 = 0.0;
  for (int i = k; i < m; i++) {
    v[i] = b(i, k) / scale;
    s2 += v[i] * v[i];
  }
  const double s = (v[k] > 0.0) ? -std::sqrt(s2) : std::sqrt(s2);
  const double h = v[k] * s - s2;
  v[k] -= s;
  b(k, k) = s * scale;
  for (int i = k + 1; i < m; i++) b(i, k) = 0.0;
  for (int j = k + 1; j < b.cols; j++) {
    double f = 0.0;
    for (int i = k; i < m; i++) f += b(i, j) * v[i];
    f /= h;
    for (int i = k; i < m; i++) b(i, j) += f * v[i];
  }
  for (int r = 0; r < u.rows; r++) {
    double f = 0.0;
    for (int i = k; i < m; i++) f += u(r, i) * v[i];
    f /= h;
    for (int i = k; i < m; i++) u(r, i) += f * v[i];
  }
}

// The mirror image: b's row k right of the superdiagonal (columns k+1..n-1),
// applied to the later rows of b and accumulated into the rows of vt.
void HouseholderZeroRow(const Matrix& b, const Matrix& vt, int k) {
  const int n = b.cols;
  double scale = 0.0;
  for (int j = k + 1; j < n; j++) scale += std::fabs(b(k, j));
  if (scale == 0.0) return;
  std::vector<double> v(n, 0.0);
  double s2 = 0.0;
  for (int j = k + 1; j < n; j++) {
    v[j] = b(k, j) / scale;
    s2 += v[j] * v[j];
  }
  const double s = (v[k + 1] > 0.0) ? -std::sqrt(s2) : std::sqrt(s2);
  const double h = v[k + 1] * s - s2;
  v[k + 1] -= s;
  b(k, k + 1) = s * scale;
  for (int j = k + 2; j < n; j++) b(k, j) = 0.0;
  for (int i = k + 1; i < b.rows; i++) {
    double f = 0.0;
    for (int j = k + 1; j < n; j++) f += b(i, j) * v[j];
    f /= h;
    for (int j = k + 1; j < n; j++) b(i, j) += f * v[j];
  }
  for (int col = 0; col < vt.cols; col++) {
    double f = 0.0;
    for (int j = k + 1; j < n; j++) f += vt(j, col) * v[j];
    f /= h;
    for (int j = k + 1; j < n; j++) vt(j, col) += f * v[j];
  }
}

void Bidiagonalize(const Matrix& b, const Matrix& u, const Matrix& vt) {
  const int p = std::min(b.rows, b.cols);
  for (int k = 0; k < p; k++) {
    if (k < b.rows) HouseholderZeroCol(b, u, k);
    if (k + 1 < b.cols) HouseholderZeroRow(b, vt, k);
  }
}

// With a zero at diagonal k, the superdiagonal element above it (in column k
// of row k-1) is chased up and out by rotations of columns i and k.
void ClearBottomSuperdiagonal(const Matrix& b, const Matrix& vt, int k, int l) {
  for (int i = k - 1; i >= l; i--) {
    const double x = b(i, k);
    if (x == 0.0) return;
    double c, s;
    Givens(b(i, i), x, &c, &s);
    RotateCols(b, i, k, c, s);
    b(i, k) = 0.0;
    RotateRows(vt, i, k, c, s);
  }
}

// With a zero at diagonal i, its superdiagonal element is chased to the right
// by rotations of rows j and i.
void ClearSuperdiagonalRight(const Matrix& b, const Matrix& u, int i, int k) {
  for (int j = i + 1; j <= k; j++) {
    const double x = b(i, j);
    if (x == 0.0) return;
    double c, s;
    Givens(b(j, j), x, &c, &s);
    RotateRows(b, j, i, c, s);
    b(i, j) = 0.0;
    RotateCols(u, j, i, c, s);
  }
}

// One implicit QR step with the Wilkinson shift on the block l..k.
void GolubKahanStep(const Matrix& b, const Matrix& u, const Matrix& vt, int l, int k) {
  const double dk = b(k, k), dk1 = b(k - 1, k - 1), ek1 = b(k - 1, k);
  const double f = (k > 1) ? b(k - 2, k - 1) : 0.0;
  // The eigenvalue of the trailing 2x2 block of b^T b nearer to its last entry.
  const double t22 = dk * dk + ek1 * ek1;
  const double delta = (dk1 * dk1 + f * f - t22) / 2.0;
  const double r = std::sqrt(delta * delta + (dk1 * ek1) * (dk1 * ek1));
  const double mu = (delta > 0.0) ? t22 + delta - r : t22 + delta + r;

  double c, s;
  Givens(b(l, l) * b(l, l) - mu, b(l, l) * b(l, l + 1), &c, &s);
  RotateCols(b, l, l + 1, c, s);
  RotateRows(vt, l, l + 1, c, s);
  for (int i = l; i < k; i++) {
    Givens(b(i, i), b(i + 1, i), &c, &s);
    RotateRows(b, i, i + 1, c, s);
    b(i + 1, i) = 0.0;
    RotateCols(u, i, i + 1, c, s);
    if (i + 1 < k) {
      Givens(b(i, i + 1), b(i, i + 2), &c, &s);
      RotateCols(b, i + 1, i + 2, c, s);
      b(i, i + 2) = 0.0;
      RotateRows(vt, i + 1, i + 2, c, s);
    }
  }
}

// Diagonalises the upper bidiagonal p x p matrix b, carrying the rotations
// into u (m x p) and vt (p x n). Returns the number of values given up on.
int BidiagonalSvd(const Matrix& b, const Matrix& u, const Matrix& vt) {
  const int p = b.rows;
  double anorm = std::fabs(b(0, 0));
  for (int i = 1; i < p; i++) anorm = std::max(anorm, std::fabs(b(i, i)) + std::fabs(b(i - 1, i)));
  auto negligible = [anorm](double x) { return anorm + x == anorm; };

  int unconverged = 0;
  for (int k = p - 1; k >= 0; k--) {
    for (int iteration = 0;; iteration++) {
      int l = k;
      for (; l > 0; l--) {
        if (negligible(b(l - 1, l))) {
          b(l - 1, l) = 0.0;
          break;
        }
      }
      if (l == k) {
        if (b(k, k) < 0.0) {
          b(k, k) = -b(k, k);
          for (int j = 0; j < vt.cols; j++) vt(k, j) = -vt(k, j);
        }
        break;
      }
      if (iteration >= kMaxIterations) {
        unconverged++;
        break;
      }
      int zero = -1;
      for (int i = k; i >= l; i--) {
        if (negligible(b(i, i))) {
          zero = i;
          break;
        }
      }
      if (zero == k) {
        b(k, k) = 0.0;
        ClearBottomSuperdiagonal(b, vt, k, l);
      } else if (zero >= 0) {
        b(zero, zero) = 0.0;
        ClearSuperdiagonalRight(b, u, zero, k);
      } else {
        GolubKahanStep(b, u, vt, l, k);
      }
    }
  }
  return unconverged;
}

}  // namespace

int RNSvdDecompose(int m, int n, const double* a, double* u, double* w, double* vt) {
  const int p = std::min(m, n);
  if (p <= 0) return 1;

  std::vector<double> work(a, a + static_cast<size_t>(m) * n);
  // The sweeps square entries: bring the largest near 1 by a power of two, so
  // that nothing overflows or underflows and the scaling itself is exact.
  double largest = 0.0;
  for (double x : work) largest = std::max(largest, std::fabs(x));
  int exponent = 0;
  if (largest > 0.0 && std::isfinite(largest)) {
    std::frexp(largest, &exponent);
    for (double& x : work) x = std::ldexp(x, -exponent);
  }
  std::vector<double> fullU(static_cast<size_t>(m) * m, 0.0);
  std::vector<double> fullVt(static_cast<size_t>(n) * n, 0.0);
  for (int i = 0; i < m; i++) fullU[static_cast<size_t>(i) * m + i] = 1.0;
  for (int i = 0; i < n; i++) fullVt[static_cast<size_t>(i) * n + i] = 1.0;
  const Matrix b{work.data(), m, n, n};
  const Matrix bigU{fullU.data(), m, m, m};
  const Matrix bigVt{fullVt.data(), n, n, n};

  Bidiagonalize(b, bigU, bigVt);
  // A wide matrix leaves one superdiagonal element beyond the square part:
  // clear it as if a zero diagonal element stood in column m.
  if (n > m) ClearBottomSuperdiagonal(b, bigVt, m, 0);

  for (int i = 0; i < m; i++)
    for (int j = 0; j < p; j++) u[static_cast<size_t>(i) * p + j] = bigU(i, j);
  for (int i = 0; i < p; i++)
    for (int j = 0; j < n; j++) vt[static_cast<size_t>(i) * n + j] = bigVt(i, j);

  // The bidiagonal part, with exact zeros elsewhere.
  std::vector<double> square(static_cast<size_t>(p) * p, 0.0);
  const Matrix d{square.data(), p, p, p};
  for (int i = 0; i < p; i++) {
    d(i, i) = b(i, i);
    if (i + 1 < p) d(i, i + 1) = b(i, i + 1);
  }
  const Matrix left{u, m, p, p};
  const Matrix right{vt, p, n, n};
  const int unconverged = BidiagonalSvd(d, left, right);

  for (int i = 0; i < p; i++) w[i] = std::ldexp(d(i, i), exponent);
  // Descending, stable: equal values keep their order.
  for (int i = 1; i < p; i++) {
    for (int j = i; j > 0 && w[j] > w[j - 1]; j--) {
      std::swap(w[j], w[j - 1]);
      for (int r = 0; r < m; r++) std::swap(left(r, j), left(r, j - 1));
      for (int c = 0; c < n; c++) std::swap(right(j, c), right(j - 1, c));
    }
  }

  if (unconverged > 0) {
    RNWarning("SVD of a %dx%d matrix: %d singular value(s) did not converge in %d iterations", m, n,
              unconverged, kMaxIterations);
    return 0;
  }
  return 1;
}

void RNSvdBacksubstitute(int m, int n, const double* u, const double* w, const double* vt,
                         const double* b, double* x, double eps) {
  const int p = std::min(m, n);
  for (int j = 0; j < n; j++) x[j] = 0.0;
  double largest = 0.0;
  for (int i = 0; i < p; i++) largest = std::max(largest, w[i]);
  // Values at rounding level of the largest are zeros that came out inexact.
  const double threshold = std::max(eps, std::max(m, n) * DBL_EPSILON) * largest;
  for (int i = 0; i < p; i++) {
    if (!(w[i] > 0.0 && w[i] >= threshold)) continue;
    double projection = 0.0;
    for (int r = 0; r < m; r++) projection += u[static_cast<size_t>(r) * p + i] * b[r];
    projection /= w[i];
    for (int j = 0; j < n; j++) x[j] += vt[static_cast<size_t>(i) * n + j] * projection;
  }
}

int RNSvdSolve(int m, int n, const double* a, const double* b, double* x, double eps) {
  const int p = std::min(m, n);
  std::vector<double> u(static_cast<size_t>(m) * p), w(p), vt(static_cast<size_t>(p) * n);
  const int converged = RNSvdDecompose(m, n, a, u.data(), w.data(), vt.data());
  RNSvdBacksubstitute(m, n, u.data(), w.data(), vt.data(), b, x, eps);
  return converged;
}

int RNInitSvd() { return 1; }
void RNStopSvd() {}
