#ifndef LINALG_MATRIX_HERM_BAND_H
#define LINALG_MATRIX_HERM_BAND_H

#include "LinAlgComplex.h"

#include <cstddef>
#include <vector>

// Hermitian band matrix of size n with kd diagonals below (and, mirrored and
// conjugated, above) the main one: the complex counterpart of
// LinAlgMatrixSymBand, for systems over 2D points held as complex numbers.
// Only the lower band is stored, as LAPACK's band routines take it:
// (kd + 1) x n, column-major, entry (i, j), j <= i <= j + kd, at
// band[(i - j) + j * (kd + 1)]. Storage is O(n kd), never n x n.
//
// Positive definite matrices are factored once by banded Cholesky
// (LAPACK zpbtrf) and then solved any number of times (zpbtrs) without
// copying or allocating.
class LinAlgMatrixHermBand {
 public:
  // An n x n zero matrix of half bandwidth kd.
  LinAlgMatrixHermBand(int n, int kd);

  int Rows() const { return m_n; }
  int Bandwidth() const { return m_kd; }
  bool IsFactored() const { return m_Factored; }
  // Bytes such a matrix holds, for callers that bound what they allocate.
  static size_t Bytes(int n, int kd);

  // Adds v to entry (i, j) and conj(v) to its mirror (j, i); a diagonal entry
  // grows by v once, and v must then be real. |i - j| must be within the band.
  void AddHermitian(int i, int j, const LinAlgComplex& v);
  // Entry (i, j); 0 outside the band. Not available once factored.
  LinAlgComplex operator()(int i, int j) const;
  // y = this * x over raw arrays of n entries; not once factored.
  void Multiply(const LinAlgComplex* x, LinAlgComplex* y) const;

  // Replaces the matrix by its Cholesky factor; returns LAPACK's info: 0 when
  // the matrix is positive definite, k > 0 when the leading minor of order k
  // is not (the matrix is then unusable).
  int FactorCholesky();
  // Solves this * X = B for the nrhs columns of B (column-major, n rows each)
  // with the kept factor; B is overwritten by X. Needs a successful factoring.
  void SolveFactored(LinAlgComplex* b, int nrhs) const;

 private:
  // SolveFactored over blocks of the factor, for many columns at once.
  void SolveBlocked(LinAlgComplex* b, int nrhs) const;

  int m_n;
  int m_kd;
  bool m_Factored;
  std::vector<LinAlgComplex> m_Band;
};

#endif
