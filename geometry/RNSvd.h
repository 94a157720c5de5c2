#ifndef RN_SVD_H
#define RN_SVD_H

// Singular value decomposition of small dense matrices (3x3, 4x4), on plain
// row-major arrays: element (i, j) of a matrix with c columns is at i*c + j.
// With p = min(m, n): a is m x n, u is m x p (left singular vectors as
// columns), w has p singular values in descending order, vt is p x n (right
// singular vectors as rows), so that a = u * diag(w) * vt. The caller supplies
// the arrays; temporaries are freed before returning.

// Fills u, w and vt; a is not modified. Returns 1, or 0 after a warning when
// some singular value did not converge (it is then only approximate).
int RNSvdDecompose(int m, int n, const double* a, double* u, double* w, double* vt);

// x (n) = vt^T * diag(1/w) * u^T * b (b has m entries). Singular values below
// eps * w[0], and those at rounding level of w[0], are treated as zero: their
// directions take no part, so the result is the minimum-norm least-squares one.
void RNSvdBacksubstitute(int m, int n, const double* u, const double* w, const double* vt,
                         const double* b, double* x, double eps);

// Least-squares, minimum-norm solution x (n) of a * x = b (b has m entries),
// through the decomposition and back-substitution above. Returns what the
// decomposition returns.
int RNSvdSolve(int m, int n, const double* a, const double* b, double* x, double eps);

int RNInitSvd();
void RNStopSvd();

#endif
