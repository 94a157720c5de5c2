#include "LinAlgSmallSolvers.h"

#include "LinAlgLapack.h"
#include "LinAlgMatrixComplex.h"

#include <algorithm>

bool LinAlgSolveLeastSquares(int m, int n, LinAlgComplex* a, LinAlgComplex* b) {
  if (m <= 0 || n <= 0) return false;
  const int one = 1;
  const int rows = std::max(m, n);
  // LAPACK works on copies with room to spare: OpenBLAS's complex
  // matrix-vector kernel can read one entry past the matrix it reflects.
  const size_t sizeA = static_cast<size_t>(m) * n;
  LinAlgComplex* matrix = LinAlgMatrixComplex::GetLapackComplexWorkspace(static_cast<int>(sizeA) + rows, 104);
  LinAlgComplex* rhs = LinAlgMatrixComplex::GetLapackComplexWorkspace(2 * rows, 105);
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
