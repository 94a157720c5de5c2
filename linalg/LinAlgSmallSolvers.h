#ifndef LINALG_SMALL_SOLVERS_H
#define LINALG_SMALL_SOLVERS_H

#include "LinAlgComplex.h"

// LAPACK on raw column-major arrays, for small systems solved many times in
// a loop where building matrix objects would cost more than the solve.
// Work arrays come from the complex matrix's cache (slot 3).

// Solves a x = b for the m x n matrix a (leading dimension m, overwritten) in
// the least-squares sense for m >= n and with the least norm for m < n; b
// holds max(m, n) entries, the right-hand side on entry and x in its first n
// entries on return. False when a is rank deficient.
bool LinAlgSolveLeastSquares(int m, int n, LinAlgComplex* a, LinAlgComplex* b);

#endif
