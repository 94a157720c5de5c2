#ifndef LINALG_MATRIX_COMPLEX_H
#define LINALG_MATRIX_COMPLEX_H

#include "LinAlgComplex.h"
#include "LinAlgVectorComplex.h"
#include "LinAlgWorkspace.h"

// Owning dense complex matrix, column-major (entry (i, j) at data[j*m + i]);
// `data` is a double-complex array that CBLAS and LAPACK work on in place.
// Sizes are fixed at construction; indices are 0-based. Inverse, Solve and
// the operations named "Destructive" overwrite the matrix with LAPACK's
// results. A 2x2 matrix [[a, b], [c, d]] also stands for the Moebius map
// (a z + b) / (c z + d).
class LinAlgMatrixComplex {
 public:
  LinAlgComplex* data;
  int m;
  int n;

  LinAlgMatrixComplex(int m, int n);
  LinAlgMatrixComplex(const LinAlgMatrixComplex& src);
  virtual ~LinAlgMatrixComplex();

  LinAlgComplex& operator()(int i, int j);
  void SetValue(int i, int j, const LinAlgComplex& c);
  LinAlgComplex GetValue(int i, int j) const;
  // Copies every entry; the sizes must agree.
  LinAlgMatrixComplex& operator=(const LinAlgMatrixComplex& src);

  // Work arrays cached per (slot, size) for the whole run, separate from the
  // real matrix's; size first. New complex buffers hold 0+0i.
  static double* GetLapackWorkspace(int size, int slot);
  static int* GetLapackIntWorkspace(int size, int slot);
  static LinAlgComplex* GetLapackComplexWorkspace(int size, int slot);

  virtual void PrintMatrix(double eps);
  virtual void PrintMatlab();
  // Not provided: stops.
  virtual void Transpose();
  virtual void MultiplyByReal(double d);
  virtual void AddMatrix(const LinAlgMatrixComplex& m2);
  // Frobenius norm (with the root, unlike the real matrix's Norm).
  virtual double Norm();
  // trg(i, j) = m2(i, j) * this(i, j).
  virtual void PointwiseMultiply(const LinAlgMatrixComplex& m2, LinAlgMatrixComplex& trg);
  // trg = this * m2; trg may be one of the operands.
  virtual void Multiply(const LinAlgMatrixComplex& m2, LinAlgMatrixComplex& trg);
  // trg = this * v; trg may be v.
  virtual void Multiply(const LinAlgVectorComplex& v, LinAlgVectorComplex& trg);
  // trg = the entry-wise conjugate; trg may be this matrix.
  virtual void Conj(LinAlgMatrixComplex& trg);
  // Not provided: each stops.
  virtual void Transpose(LinAlgMatrixComplex& trg);
  virtual void Log(LinAlgMatrixComplex& trg);
  virtual void Sqrt(LinAlgMatrixComplex& trg);
  virtual void Exp(LinAlgMatrixComplex& trg);
  // In-place inverse by LU; a singular matrix stops the program.
  virtual void Inverse();
  // Square: LU solve (b unchanged). Taller than wide: least squares (b
  // overwritten). Wider than tall: stops.
  virtual void Solve(LinAlgVectorComplex& b, LinAlgVectorComplex& x);
  virtual void SolveLUDestructive(const LinAlgVectorComplex& b, LinAlgVectorComplex& xVec);
  // Least squares by QR for m >= n; a rank-deficient matrix stops the program.
  virtual void LeastSquaresQRDestructive(LinAlgVectorComplex& b, LinAlgVectorComplex& x);
  // Full SVD, this = U diag(S) Vt with S real, descending; Vt is the conjugate
  // transpose of the right singular vectors. This is overwritten.
  virtual void SVDDecomposeDestructive(LinAlgMatrixComplex& U, LinAlgVectorComplex& S,
                                       LinAlgMatrixComplex& Vt);
  // Largest / smallest modulus over all entries.
  virtual double GetMax() const;
  virtual double GetMin() const;
  virtual int Rows() const;
  virtual int Cols() const;

  static LinAlgWorkspaceMap<double> m_LapackWorkspaces;
  static LinAlgWorkspaceMap<int> m_LapackIntWorkspaces;
  static LinAlgWorkspaceMap<LinAlgComplex> m_LapackComplexWorkspaces;
  static constexpr double s_fEpsilonForLogExp = 1e-06;
  static constexpr double s_fQForLogExp = 1000.0;
};

#endif
