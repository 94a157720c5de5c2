#ifndef LINALG_PRODUCTS_H
#define LINALG_PRODUCTS_H

// Products on raw column-major arrays, for callers that keep their own
// storage (the per-vertex tables of the deformation methods) and must not see
// BLAS themselves. Entry (i, j) of an array A with leading dimension lda is
// A[i + j * lda]; lda is at least the row count (and at least 1).

// y = A x, A rows x cols; x and y step by incX and incY elements (positive).
// y must not overlap A or x.
void LinAlgMultiplyVector(int rows, int cols, const double* A, int lda, const double* x, int incX,
                          double* y, int incY);

// C = A B, A rows x inner, B inner x cols, C rows x cols. C must not overlap
// A or B.
void LinAlgMultiplyMatrix(int rows, int cols, int inner, const double* A, int lda, const double* B,
                          int ldb, double* C, int ldc);

#endif
