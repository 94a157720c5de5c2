#include "LinAlgSmallSolvers.h"

#include "LinAlgLapack.h"
#include "LinAlgMatrixComplex.h"

#include <cblas.h>

#include <algorithm>
#include <cmath>

namespace {

LinAlgComplex* Scratch(size_t size, int slot) {
  return LinAlgMatrixComplex::GetLapackComplexWorkspace(static_cast<int>(size), slot);
}

// Up to this many columns (and entries) the factorisation and the solves are
// done here: for systems this small the calls into LAPACK and BLAS, with
// their argument checks, blocking and thread set-up, cost several times the
// arithmetic.
const int kSmallColumns = 8;
const size_t kSmallEntries = 512;

LinAlgComplex Conj(const LinAlgComplex& c) { return LinAlgComplex(c.re, -c.im); }

// The upper n x n triangle of the m x n column-major factors into r (leading
// dimension n), zeros below the diagonal.
void CopyUpperTriangle(int m, int n, const LinAlgComplex* factors, LinAlgComplex* r) {
  for (int j = 0; j < n; ++j) {
    for (int i = 0; i < n; ++i) {
      r[j * n + i] = i <= j ? factors[static_cast<size_t>(j) * m + i] : LinAlgComplex(0, 0);
    }
  }
}

// Householder QR of the m x n column-major matrix q, m >= n, in place; the
// triangle goes to r. A column with nothing left below the diagonal leaves a
// zero on it, as LAPACK would.
bool SmallTriangle(int m, int n, LinAlgComplex* q, LinAlgComplex* r) {
  for (int k = 0; k < n; ++k) {
    LinAlgComplex* x = q + static_cast<size_t>(k) * m;
    double norm2 = 0;
    for (int i = k; i < m; ++i) norm2 += x[i].re * x[i].re + x[i].im * x[i].im;
    const double norm = std::sqrt(norm2);
    if (!std::isfinite(norm)) return false;
    if (norm == 0) continue;
    // The reflection takes x to alpha e_k with alpha opposite to x_k's
    // phase, so forming v = x - alpha e_k cancels nothing.
    const double head = x[k].Power();
    const LinAlgComplex phase = head > 0 ? x[k] * (1.0 / head) : LinAlgComplex(1, 0);
    const LinAlgComplex alpha = phase * -norm;
    x[k] = phase * (head + norm);
    const double scale = 1.0 / (norm * (norm + head));  // 2 / |v|^2
    for (int j = k + 1; j < n; ++j) {
      LinAlgComplex* y = q + static_cast<size_t>(j) * m;
      LinAlgComplex dot(0, 0);
      for (int i = k; i < m; ++i) dot += Conj(x[i]) * y[i];
      const LinAlgComplex factor = dot * scale;
      for (int i = k; i < m; ++i) y[i] -= x[i] * factor;
    }
    x[k] = alpha;
  }
  CopyUpperTriangle(m, n, q, r);
  return true;
}

// Back substitution with r, or forward substitution with r^H. The diagonal
// is inverted once for all columns (a zero one gives 0, as the complex
// division does).
void SmallTriangularSolve(int n, int count, const LinAlgComplex* r, LinAlgComplex* b,
                          bool conjugateTranspose) {
  LinAlgComplex inverse[kSmallColumns];
  for (int i = 0; i < n; ++i) {
    const LinAlgComplex d = conjugateTranspose ? Conj(r[i * n + i]) : r[i * n + i];
    inverse[i] = LinAlgComplex(1, 0) / d;
  }
  for (int c = 0; c < count; ++c) {
    LinAlgComplex* x = b + static_cast<size_t>(c) * n;
    if (conjugateTranspose) {
      for (int i = 0; i < n; ++i) {
        LinAlgComplex sum = x[i];
        for (int k = 0; k < i; ++k) sum -= Conj(r[i * n + k]) * x[k];
        x[i] = sum * inverse[i];
      }
    } else {
      for (int i = n - 1; i >= 0; --i) {
        LinAlgComplex sum = x[i];
        for (int k = i + 1; k < n; ++k) sum -= r[k * n + i] * x[k];
        x[i] = sum * inverse[i];
      }
    }
  }
}

}  // namespace

bool LinAlgSolveLeastSquares(int m, int n, LinAlgComplex* a, LinAlgComplex* b) {
  if (m <= 0 || n <= 0) return false;
  const int one = 1;
  const int rows = std::max(m, n);
  const size_t sizeA = static_cast<size_t>(m) * n;
  LinAlgComplex* matrix = Scratch(sizeA + rows, 104);
  LinAlgComplex* rhs = Scratch(2 * static_cast<size_t>(rows), 105);
  std::copy(a, a + sizeA, matrix);
  std::copy(b, b + rows, rhs);
  int info = 0;
  LinAlgCallWithWorkArray(LinAlgMatrixComplex::GetLapackComplexWorkspace, 106,
                          [&](LinAlgComplex* work, int* workSize) {
                            zgels_("N", &m, &n, &one, matrix, &m, rhs, &rows, work, workSize, &info, 1);
                          });
  std::copy(matrix, matrix + sizeA, a);
  std::copy(rhs, rhs + rows, b);
  return info == 0;
}

bool LinAlgQRTriangle(int m, int n, const LinAlgComplex* a, LinAlgComplex* r) {
  if (m < n || n <= 0) return false;
  const size_t sizeA = static_cast<size_t>(m) * n;
  if (n <= kSmallColumns && sizeA <= kSmallEntries) {
    LinAlgComplex factors[kSmallEntries];
    std::copy(a, a + sizeA, factors);
    return SmallTriangle(m, n, factors, r);
  }
  LinAlgComplex* factors = Scratch(sizeA + m + n, 107);
  LinAlgComplex* tau = Scratch(n, 108);
  std::copy(a, a + sizeA, factors);
  // A work array of 64 columns is enough for any blocking LAPACK picks, so
  // the size query, which costs as much as the factorisation at this size,
  // is skipped.
  int info = 0, workSize = 64 * n;
  LinAlgComplex* work = Scratch(workSize, 111);
  zgeqrf_(&m, &n, factors, &m, tau, work, &workSize, &info);
  CopyUpperTriangle(m, n, factors, r);
  return info == 0;
}

void LinAlgSolveUpperTriangular(int n, int count, const LinAlgComplex* r, LinAlgComplex* b,
                                bool conjugateTranspose) {
  if (n <= kSmallColumns) {
    SmallTriangularSolve(n, count, r, b, conjugateTranspose);
    return;
  }
  const LinAlgComplex one(1, 0);
  cblas_ztrsm(CblasColMajor, CblasLeft, CblasUpper, conjugateTranspose ? CblasConjTrans : CblasNoTrans,
              CblasNonUnit, n, count, &one, r, n, b, n);
}

bool LinAlgRightSingularVectors(int m, int n, const LinAlgComplex* a, double* s, LinAlgComplex* vt) {
  if (m <= 0 || n <= 0) return false;
  const size_t sizeA = static_cast<size_t>(m) * n, sizeVt = static_cast<size_t>(n) * n;
  LinAlgComplex* matrix = Scratch(sizeA + m + n, 109);
  LinAlgComplex* right = Scratch(sizeVt + n, 110);
  double* realWork = LinAlgMatrixComplex::GetLapackWorkspace(5 * std::min(m, n), 104);
  double* values = LinAlgMatrixComplex::GetLapackWorkspace(std::min(m, n), 105);
  std::copy(a, a + sizeA, matrix);
  int info = 0, one = 1;
  LinAlgComplex unused;
  LinAlgCallWithWorkArray(LinAlgMatrixComplex::GetLapackComplexWorkspace, 106,
                          [&](LinAlgComplex* work, int* workSize) {
                            zgesvd_("N", "A", &m, &n, matrix, &m, values, &unused, &one, right, &n,
                                    work, workSize, realWork, &info, 1, 1);
                          });
  std::copy(values, values + std::min(m, n), s);
  std::copy(right, right + sizeVt, vt);
  return info == 0;
}
