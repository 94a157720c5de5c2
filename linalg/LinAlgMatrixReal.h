#ifndef LINALG_MATRIX_REAL_H
#define LINALG_MATRIX_REAL_H

#include "LinAlgVectorReal.h"
#include "LinAlgWorkspace.h"

#include <vector>

// Owning dense real matrix, column-major (entry (i, j) at data[j*m + i]) so
// that CBLAS and LAPACK work on `data` in place. Sizes are fixed at
// construction; indices are 0-based. Operations named "Destructive", Solve and
// Inverse overwrite the matrix with LAPACK's results: keep a copy if the
// entries are needed again.
class LinAlgMatrixReal {
 public:
  int m;
  int n;
  double* data;
  bool ownsData;

  LinAlgMatrixReal(int m, int n, double value);
  LinAlgMatrixReal(const LinAlgMatrixReal& src);
  virtual ~LinAlgMatrixReal();

  double& operator()(int i, int j);
  double operator()(int i, int j) const;
  void AddVal(int i, int j, double v);
  // Copies every entry; the sizes must agree.
  LinAlgMatrixReal& operator=(const LinAlgMatrixReal& src);
  // A new matrix holding this * m2.
  LinAlgMatrixReal operator*(const LinAlgMatrixReal& m2) const;

  // Work arrays cached per (slot, size) for the whole run; size first.
  static double* GetLapackWorkspace(int size, int slot);
  static int* GetLapackIntWorkspace(int size, int slot);

  virtual void SetValues(double value);
  // Scaling by 0 is refused: callers use it to rescale, never to clear.
  virtual void MultiplyBy(double value);
  virtual void Add(const LinAlgMatrixReal& otherMatrix);
  // trg = this^T; trg may be this matrix when it is square.
  virtual void Transpose(LinAlgMatrixReal& trg) const;
  virtual void PointwiseMultiply(const LinAlgMatrixReal& m2, LinAlgMatrixReal& trg) const;
  // trg = this * m2; trg may be one of the operands.
  virtual void Multiply(const LinAlgMatrixReal& m2, LinAlgMatrixReal& trg) const;
  // vTrg = this * v; vTrg may be v.
  virtual void Multiply(const LinAlgVectorReal& v, LinAlgVectorReal& vTrg) const;
  // In-place inverse by LU; a singular matrix stops the program.
  virtual void Inverse();
  // Square: LU solve (b unchanged). Taller than wide: least squares (b
  // overwritten). Wider than tall: stops.
  virtual void Solve(LinAlgVectorReal& b, LinAlgVectorReal& x);
  virtual void SolveLUDestructive(const LinAlgVectorReal& b, LinAlgVectorReal& xVec);
  // LU factors of this square matrix in place, with its row swaps in pivots,
  // to solve many right-hand sides later. Returns false instead of stopping
  // when the matrix is singular or its estimated reciprocal condition number
  // (1-norm) is below minRcond; the factors are then of no use.
  virtual bool FactorLUDestructive(std::vector<int>& pivots, double minRcond);
  // Overwrites every column of rhs with the solution for it, using factors
  // and pivots from FactorLUDestructive.
  virtual void SolveFactoredLU(const std::vector<int>& pivots, LinAlgMatrixReal& rhs) const;
  // Least squares by QR for m > n; a rank-deficient matrix stops the program.
  virtual void LeastSquaresQRDestructive(LinAlgVectorReal& b, LinAlgVectorReal& x);
  // Not provided: both stop.
  virtual void DecomposeCholesky();
  virtual void SolveDecomposedCholesky(LinAlgVectorReal& b, LinAlgVectorReal& x);
  // Eigenpairs of this symmetric matrix (upper triangle read), ordered by
  // non-increasing absolute eigenvalue; column k of eigenVectors belongs to
  // eigenValues(k). This matrix is unchanged.
  virtual void EigendecompositionSymmetric(LinAlgVectorReal& eigenValues,
                                           LinAlgMatrixReal& eigenVectors) const;
  // Divides every row by its plain sum; rows summing to exactly 0 stay.
  virtual void RowNormalize();
  // Full SVD, this = U diag(S) Vt with S descending; this is overwritten.
  virtual void SVDDecomposeDestructive(LinAlgMatrixReal& U, LinAlgVectorReal& S, LinAlgMatrixReal& Vt);
  // Largest / smallest entry; ties go to the last one in row-major order.
  // The position is written through i and j when they are not null.
  virtual double GetMax(int* i, int* j) const;
  virtual double GetMin(int* i, int* j) const;
  // Sum of pow(entry, p): no root and no absolute value.
  virtual double Norm(double p) const;
  virtual int Rows() const;
  virtual int Cols() const;
  virtual void PrintMatrix(double eps) const;
  virtual void PrintMatlab() const;
  // Raw binary file: the m*n doubles column-major, no header; text file: one
  // line per row. The matrix must already have the file's size. A reader that
  // meets a missing, short or unreadable file returns false and changes nothing.
  virtual bool WriteMatrixBin(const char* path) const;
  virtual bool ReadMatrixBin(const char* path);
  virtual bool WriteMatrixASCII(const char* path) const;
  virtual bool ReadMatrixASCII(const char* path);

  static LinAlgWorkspaceMap<double> m_LapackWorkspaces;
  static LinAlgWorkspaceMap<int> m_LapackIntWorkspaces;
};

#endif
