#include "LinAlgSmallSolvers.h"

#include "LinAlgLapack.h"
#include "LinAlgMatrixComplex.h"

#include <algorithm>

bool LinAlgSolveLeastSquares(int m, int n, LinAlgComplex* a, LinAlgComplex* b) {
  if (m <= 0 || n <= 0) return false;
  const int one = 1;
  const int rows = std::max(m, n);
  int info = 0;
  int workSize = -1;
  LinAlgComplex optimalSize;
  zgels_("N", &m, &n, &one, a, &m, b, &rows, &optimalSize, &workSize, &info, 1);
  workSize = std::max(1, static_cast<int>(optimalSize.re));
  LinAlgComplex* work = LinAlgMatrixComplex::GetLapackComplexWorkspace(workSize, 3);
  zgels_("N", &m, &n, &one, a, &m, b, &rows, work, &workSize, &info, 1);
  return info == 0;
}
