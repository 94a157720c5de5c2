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

// The inverted diagonal of the n x n r (a zero entry gives 0, as the complex
// division does).
void InvertDiagonal(int n, const LinAlgComplex* r, LinAlgComplex* inverse) {
  for (int i = 0; i < n; ++i) inverse[i] = LinAlgComplex(1, 0) / r[i * n + i];
}

// Back substitution with r, or forward substitution with r^H, given r's
// inverted diagonal; Size > 0 fixes n at compile time, so that the loops
// unroll (the solves are the inner loop of the subspace iteration).
template <int Size>
void TriangularSolve(int n, int count, const LinAlgComplex* r, const LinAlgComplex* inverse,
                     LinAlgComplex* b, bool conjugateTranspose) {
  if (Size > 0) n = Size;
  for (int c = 0; c < count; ++c) {
    LinAlgComplex* x = b + static_cast<size_t>(c) * n;
    if (conjugateTranspose) {
      for (int i = 0; i < n; ++i) {
        LinAlgComplex sum = x[i];
        for (int k = 0; k < i; ++k) sum -= Conj(r[i * n + k]) * x[k];
        x[i] = sum * Conj(inverse[i]);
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

void SmallTriangularSolve(int n, int count, const LinAlgComplex* r, const LinAlgComplex* inverse,
                          LinAlgComplex* b, bool conjugateTranspose) {
  if (n == 6) {
    TriangularSolve<6>(n, count, r, inverse, b, conjugateTranspose);
  } else {
    TriangularSolve<0>(n, count, r, inverse, b, conjugateTranspose);
  }
}

// Gram-Schmidt, twice, on the columns of the rows x columns matrix v
// (leading dimension rows); false when they are (nearly) dependent.
bool OrthonormaliseColumns(int rows, int columns, LinAlgComplex* v) {
  for (int j = 0; j < columns; ++j) {
    LinAlgComplex* column = v + j * rows;
    double before = 0;
    for (int i = 0; i < rows; ++i) before += column[i].re * column[i].re + column[i].im * column[i].im;
    for (int pass = 0; pass < 2; ++pass) {
      for (int k = 0; k < j; ++k) {
        const LinAlgComplex* other = v + k * rows;
        LinAlgComplex dot(0, 0);
        for (int i = 0; i < rows; ++i) dot += Conj(other[i]) * column[i];
        for (int i = 0; i < rows; ++i) column[i] -= other[i] * dot;
      }
    }
    double norm2 = 0;
    for (int i = 0; i < rows; ++i) norm2 += column[i].re * column[i].re + column[i].im * column[i].im;
    if (!(norm2 > 1e-16 * before) || !std::isfinite(norm2)) return false;
    const double scale = 1.0 / std::sqrt(norm2);
    for (int i = 0; i < rows; ++i) column[i] = column[i] * scale;
  }
  return true;
}

double SquaredNorm(int n, const LinAlgComplex* x) {
  double sum = 0;
  for (int i = 0; i < n; ++i) sum += x[i].re * x[i].re + x[i].im * x[i].im;
  return sum;
}

// One-sided Jacobi: rotates pairs of columns of the rows x columns matrix w
// until they are orthogonal, and the columns of v (same shape) with them.
// False when the entries are not finite or the sweeps run out.
bool OrthogonaliseByRotations(int rows, int columns, LinAlgComplex* w, LinAlgComplex* v) {
  // Columns orthogonal to this relative size count as orthogonal: rounding
  // leaves no less.
  const double tolerance = 4 * rows * 2.3e-16;
  for (int sweep = 0; sweep < 30; ++sweep) {
    bool rotated = false;
    for (int p = 0; p + 1 < columns; ++p) {
      for (int q = p + 1; q < columns; ++q) {
        LinAlgComplex* wp = w + p * rows;
        LinAlgComplex* wq = w + q * rows;
        const double alpha = SquaredNorm(rows, wp), beta = SquaredNorm(rows, wq);
        LinAlgComplex gamma(0, 0);
        for (int i = 0; i < rows; ++i) gamma += Conj(wp[i]) * wq[i];
        const double size = gamma.Power();
        if (!std::isfinite(size) || !std::isfinite(alpha) || !std::isfinite(beta)) return false;
        if (!(size > tolerance * std::sqrt(alpha * beta))) continue;
        rotated = true;
        // The phase of gamma moved onto column q, then the real rotation
        // that diagonalises [[alpha, |gamma|], [|gamma|, beta]].
        const LinAlgComplex phase = Conj(gamma) * (1.0 / size);
        const double tau = (beta - alpha) / (2 * size);
        const double t = std::fabs(tau) > 1e150 ? 0.5 / tau
                                                : (tau >= 0 ? 1.0 : -1.0) /
                                                      (std::fabs(tau) + std::sqrt(1 + tau * tau));
        const double c = 1 / std::sqrt(1 + t * t), sine = c * t;
        for (LinAlgComplex* m : {w, v}) {
          LinAlgComplex* x = m + p * rows;
          LinAlgComplex* y = m + q * rows;
          for (int i = 0; i < rows; ++i) {
            const LinAlgComplex xi = x[i], yi = y[i] * phase;
            x[i] = xi * c - yi * sine;
            y[i] = xi * sine + yi * c;
          }
        }
      }
    }
    if (!rotated) return true;
  }
  return false;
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
    LinAlgComplex inverse[kSmallColumns];
    InvertDiagonal(n, r, inverse);
    SmallTriangularSolve(n, count, r, inverse, b, conjugateTranspose);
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

bool LinAlgSmallestSingularSpan(int n, int count, const LinAlgComplex* r, LinAlgComplex* x) {
  if (count < 1 || count + 1 > n || n > kSmallColumns) return false;
  for (int k = 0; k < n; ++k) {
    if (!(r[k * n + k].Power() > 0) || !r[k * n + k].IsFinite()) return false;
  }
  if (!OrthonormaliseColumns(n, count, x)) return false;
  LinAlgComplex inverse[kSmallColumns];
  InvertDiagonal(n, r, inverse);
  // First the span alone, whose steps are cheap; where it converges slowly
  // (a value just above it), the extra vector and Rayleigh-Ritz join in.
  bool ritz = false;
  int block = count;
  LinAlgComplex next[kSmallColumns * kSmallColumns], image[kSmallColumns * kSmallColumns];
  double previousChange = 0;
  int sinceSwitch = 0;
  for (int step = 0; step < 16; ++step, ++sinceSwitch) {
    const size_t size = static_cast<size_t>(n) * block;
    std::copy(x, x + size, next);
    SmallTriangularSolve(n, block, r, inverse, next, true);
    SmallTriangularSolve(n, block, r, inverse, next, false);
    if (!OrthonormaliseColumns(n, block, next)) return false;
    if (ritz) {
      // Rayleigh-Ritz: the rotations that make the columns of r next
      // orthogonal make next the Ritz vectors, their norms the Ritz values.
      for (int j = 0; j < block; ++j) {
        for (int i = 0; i < n; ++i) {
          LinAlgComplex sum(0, 0);
          for (int k = i; k < n; ++k) sum += r[k * n + i] * next[j * n + k];
          image[j * n + i] = sum;
        }
      }
      if (!OrthogonaliseByRotations(n, block, image, next)) return false;
      double values[kSmallColumns];
      for (int j = 0; j < block; ++j) values[j] = SquaredNorm(n, image + j * n);
      for (int j = 0; j < block; ++j) {
        int smallest = j;
        for (int k = j + 1; k < block; ++k) {
          if (values[k] < values[smallest]) smallest = k;
        }
        if (smallest == j) continue;
        std::swap(values[j], values[smallest]);
        std::swap_ranges(next + j * n, next + (j + 1) * n, next + smallest * n);
      }
    }
    // How far the span moved: the part of the new one outside the old.
    double change = 0;
    for (int c = 0; c < count; ++c) {
      LinAlgComplex outside[kSmallColumns];
      std::copy(next + c * n, next + (c + 1) * n, outside);
      for (int b = 0; b < count; ++b) {
        LinAlgComplex projection(0, 0);
        for (int i = 0; i < n; ++i) projection += Conj(x[b * n + i]) * next[c * n + i];
        for (int i = 0; i < n; ++i) outside[i] -= x[b * n + i] * projection;
      }
      change += SquaredNorm(n, outside);
    }
    change = std::sqrt(change);
    std::copy(next, next + size, x);
    if (!std::isfinite(change)) return false;
    // The remaining distance to the limit is about change * rate / (1 - rate).
    if (change < 1e-14) return true;
    if (sinceSwitch > 0) {
      const double rate = change / previousChange;
      if (rate < 0.5 && change * rate / (1 - rate) < 1e-13) return true;
      // Slower than the extra vector's steps would be, for their cost. The
      // first step with it also turns the span within the larger one, so
      // the rate is measured from the second on.
      if (!ritz && rate > 0.1) {
        if (!OrthonormaliseColumns(n, count + 1, x)) return false;
        ritz = true;
        block = count + 1;
        sinceSwitch = -2;
      }
    }
    previousChange = change;
  }
  return false;
}
