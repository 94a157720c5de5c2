#include "LinAlgSmallSolvers.h"

#include "LinAlgLapack.h"
#include "LinAlgMatrixComplex.h"

#include <cblas.h>

#include <algorithm>

namespace {

LinAlgComplex* Scratch(size_t size, int slot) {
  return LinAlgMatrixComplex::GetLapackComplexWorkspace(static_cast<int>(size), slot);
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
  LinAlgComplex* factors = Scratch(sizeA + m + n, 107);
  LinAlgComplex* tau = Scratch(n, 108);
  std::copy(a, a + sizeA, factors);
  // A work array of 64 columns is enough for any blocking LAPACK picks, so
  // the size query, which costs as much as the factorisation at this size,
  // is skipped.
  int info = 0, workSize = 64 * n;
  LinAlgComplex* work = Scratch(workSize, 111);
  zgeqrf_(&m, &n, factors, &m, tau, work, &workSize, &info);
  for (int j = 0; j < n; ++j) {
    for (int i = 0; i < n; ++i) r[j * n + i] = i <= j ? factors[j * m + i] : LinAlgComplex(0, 0);
  }
  return info == 0;
}

void LinAlgSolveUpperTriangular(int n, int count, const LinAlgComplex* r, LinAlgComplex* b,
                                bool conjugateTranspose) {
  const LinAlgComplex one(1, 0);
  cblas_ztrsm(CblasColMajor, CblasLeft, CblasUpper, conjugateTranspose ? CblasConjTrans : CblasNoTrans,
              CblasNonUnit, n, count, &one, r, n, b, n);}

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
