#ifndef LINALG_SMALL_SOLVERS_H
#define LINALG_SMALL_SOLVERS_H

#include "LinAlgComplex.h"

// LAPACK and BLAS on raw column-major arrays, for small systems solved many
// times in a loop where building matrix objects would cost more than the
// solve. The QR triangle and the triangular solves of at most 8 columns are
// computed here directly, where the library calls cost more than the
// arithmetic. LAPACK works on copies with room to spare (OpenBLAS's complex
// matrix-vector kernel inside the Householder steps can read one entry past
// the matrix it reflects). Work arrays come from the complex matrix's cache,
// slots 104 to 111.

// Solves a x = b for the m x n matrix a (leading dimension m, overwritten) in
// the least-squares sense for m >= n and with the least norm for m < n; b
// holds max(m, n) entries, the right-hand side on entry and x in its first n
// entries on return. False when a is rank deficient.
bool LinAlgSolveLeastSquares(int m, int n, LinAlgComplex* a, LinAlgComplex* b);

// The n x n upper triangular factor r (leading dimension n, zeros below the
// diagonal) of the QR factorisation of the m x n matrix a, m >= n; a is kept.
bool LinAlgQRTriangle(int m, int n, const LinAlgComplex* a, LinAlgComplex* r);

// b = r^-1 b, or r^-H b with conjugateTranspose, for the n x n upper
// triangular r and the n x count matrix b (leading dimensions n).
void LinAlgSolveUpperTriangular(int n, int count, const LinAlgComplex* r, LinAlgComplex* b,
                                bool conjugateTranspose);

// The singular values s (descending, min(m, n) of them) and the conjugate
// transpose vt (n x n) of the right singular vectors of the m x n matrix a,
// which is kept. False when LAPACK fails.
bool LinAlgRightSingularVectors(int m, int n, const LinAlgComplex* a, double* s, LinAlgComplex* vt);

// The span of the right singular vectors of the `count` smallest singular
// values of the n x n upper triangular r (n at most 8, count < n), from a
// start near it, by subspace iteration with (r^H r)^-1. x (n x (count + 1))
// holds on entry the start (the result for a nearby matrix; made
// orthonormal first) and on return the span in its first count columns,
// orthonormal. The last column is an extra vector for where the span alone
// converges slowly, a singular value lying just above it: then it joins the
// iteration with Rayleigh-Ritz, and a step shrinks the error by the square
// of the largest value in the span over the second value above it rather
// than the first; it is kept for the next call. False when r is singular or
// not finite, or when the span has not settled after 16 steps.
bool LinAlgSmallestSingularSpan(int n, int count, const LinAlgComplex* r, LinAlgComplex* x);

#endif
