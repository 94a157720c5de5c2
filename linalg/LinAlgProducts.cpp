/*
 * Thin wrappers over CBLAS dgemv and dgemm on raw column-major arrays computing y = A x and C = A
 * B. Beta is 0, so the targets' old contents never enter the result. Empty shapes are handled
 * before BLAS is reached.
 */
#include "LinAlgProducts.h"

#include "ZuAssert.h"

#include <cblas.h>

#include <algorithm>

void LinAlgMultiplyVector(int rows, int cols, const double* A, int lda, const double* x, int incX,
                          double* y, int incY) {
  ZU_ASSERT(rows>=0 && cols>=0 && lda>=std::max(rows, 1) && incX>0 && incY>0);
  if (rows == 0) return;
  // BLAS leaves y alone for an empty product instead of clearing it.
  if (cols == 0) {
    for (int i = 0; i < rows; ++i) y[static_cast<size_t>(i) * incY] = 0.0;
    return;
  }
  cblas_dgemv(CblasColMajor, CblasNoTrans, rows, cols, 1.0, A, lda, x, incX, 0.0, y, incY);
}

void LinAlgMultiplyMatrix(int rows, int cols, int inner, const double* A, int lda, const double* B,
                          int ldb, double* C, int ldc) {
  ZU_ASSERT(rows>=0 && cols>=0 && inner>=0);
  ZU_ASSERT(lda>=std::max(rows, 1) && ldb>=std::max(inner, 1) && ldc>=std::max(rows, 1));
  if (rows == 0 || cols == 0) return;
  if (inner == 0) {
    // Only the first rows entries of each column are cleared; any padding between rows and ldc is
    // left alone.
    for (int j = 0; j < cols; ++j) std::fill_n(C + static_cast<size_t>(j) * ldc, rows, 0.0);
    return;
  }
  cblas_dgemm(CblasColMajor, CblasNoTrans, CblasNoTrans, rows, cols, inner, 1.0, A, lda, B, ldb,
              0.0, C, ldc);
}
