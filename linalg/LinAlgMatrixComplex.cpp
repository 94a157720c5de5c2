/*
 * Implements the column-major complex matrix on top of CBLAS and LAPACK: entry access, printing,
 * entry-wise arithmetic, products, inversion, linear and least-squares solves and the SVD. The
 * matrix storage is handed to the library routines as it is, with leading dimensions raised to at
 * least 1. LAPACK's work, pivot and result buffers come from three static caches shared by every
 * matrix and held per slot and size, so calls within one operation use different slots to keep
 * their buffers apart. Failed solves print a message to standard error and then stop through
 * ZU_ASSERT.
 */
#include "LinAlgMatrixComplex.h"

#include "LinAlgLapack.h"
#include "ZuAssert.h"

#include <cblas.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <vector>

// The three caches: real (SVD real work and singular values), integer (pivots) and complex (LAPACK
// work arrays and the SVD's padded copies).
LinAlgWorkspaceMap<double> LinAlgMatrixComplex::m_LapackWorkspaces;
LinAlgWorkspaceMap<int> LinAlgMatrixComplex::m_LapackIntWorkspaces;
LinAlgWorkspaceMap<LinAlgComplex> LinAlgMatrixComplex::m_LapackComplexWorkspaces;

namespace {


// Alpha and beta for the BLAS products, passed by address as the complex interface requires; with
// beta zero BLAS ignores the target's old contents, and kZero also fills empty products.
const LinAlgComplex kOne(1, 0);
const LinAlgComplex kZero(0, 0);

}  // namespace

// Entries start as 0+0i through LinAlgComplex's default constructor; the count is formed in
// size_t, so m*n is not limited by int.
LinAlgMatrixComplex::LinAlgMatrixComplex(int m, int n)
    : data(new LinAlgComplex[static_cast<size_t>(m) * n]), m(m), n(n) {}

LinAlgMatrixComplex::LinAlgMatrixComplex(const LinAlgMatrixComplex& src)
    : data(new LinAlgComplex[static_cast<size_t>(src.Rows()) * src.Cols()]),
      m(src.Rows()),
      n(src.Cols()) {
  std::copy(src.data, src.data + static_cast<size_t>(m) * n, data);
}

LinAlgMatrixComplex::~LinAlgMatrixComplex() { delete[] data; }

// Column-major: with m = 3 rows, entry (1, 2) is data[2*3 + 1] = data[7]. An index out of range
// fails ZU_ASSERT.
LinAlgComplex& LinAlgMatrixComplex::operator()(int i, int j) {
  ZU_ASSERT(i<m && i>=0 && j<n && j>=0);
  return data[j * m + i];
}

void LinAlgMatrixComplex::SetValue(int i, int j, const LinAlgComplex& c) {
  ZU_ASSERT(i<m && i>=0 && j<n && j>=0);
  data[j * m + i] = c;
}

LinAlgComplex LinAlgMatrixComplex::GetValue(int i, int j) const {
  ZU_ASSERT(i<m && i>=0 && j<n && j>=0);
  return data[j * m + i];
}

// Unlike the copy constructor this never reallocates, so both matrices must already have the same
// shape; copying onto itself is skipped.
LinAlgMatrixComplex& LinAlgMatrixComplex::operator=(const LinAlgMatrixComplex& src) {
  ZU_ASSERT(Rows()==src.Rows() && Cols()==src.Cols());
  if (&src != this) std::copy(src.data, src.data + static_cast<size_t>(m) * n, data);
  return *this;
}

double* LinAlgMatrixComplex::GetLapackWorkspace(int size, int slot) {
  return LinAlgFindWorkspace(m_LapackWorkspaces, size, slot, false);
}

int* LinAlgMatrixComplex::GetLapackIntWorkspace(int size, int slot) {
  return LinAlgFindWorkspace(m_LapackIntWorkspaces, size, slot, false);
}

LinAlgComplex* LinAlgMatrixComplex::GetLapackComplexWorkspace(int size, int slot) {
  return LinAlgFindWorkspace(m_LapackComplexWorkspaces, size, slot, true);
}

// Walks rows across the column-major storage, one bracketed, tab-separated line per row; an entry
// of modulus below eps prints as 0*, so rounding noise is told apart from real values.
void LinAlgMatrixComplex::PrintMatrix(double eps) {
  for (int i = 0; i < Rows(); i++) {
    std::cout << "[\t";
    for (int j = 0; j < Cols(); j++) {
      const LinAlgComplex& entry = data[j * m + i];
      if (entry.Power() < eps)
        std::cout << "0*\t";
      else
        LinAlgWriteEntry(std::cout, entry) << "\t";
    }
    std::cout << "]\n";
  }
  std::cout << std::endl;
}

// Writes every row on one line, as in [[1, 2+1i];[3, 4];]: each row, the last included, ends with
// ];, and no newline follows.
void LinAlgMatrixComplex::PrintMatlab() {
  std::cout << "[";
  for (int i = 0; i < Rows(); i++) {
    std::cout << "[";
    for (int j = 0; j < Cols(); j++) {
      if (j > 0) std::cout << ", ";
      LinAlgWriteEntry(std::cout, data[j * m + i]);
    }
    std::cout << "];";
  }
  std::cout << "]" << std::flush;
}

void LinAlgMatrixComplex::Transpose() { ZU_ASSERT(false); }

void LinAlgMatrixComplex::MultiplyByReal(double d) {
  for (size_t k = 0; k < static_cast<size_t>(m) * n; k++) data[k] *= d;
}

// Equal shapes give equal layouts, so entries at the same flat index correspond.
void LinAlgMatrixComplex::AddMatrix(const LinAlgMatrixComplex& m2) {
  ZU_ASSERT(Rows()==m2.Rows());
  ZU_ASSERT(Cols()==m2.Cols());
  for (size_t k = 0; k < static_cast<size_t>(m) * n; k++) data[k] += m2.data[k];
}

// Sum of squared moduli over every entry, then one square root: [[3i, 4]] gives 5.
double LinAlgMatrixComplex::Norm() {
  double sum = 0;
  for (size_t k = 0; k < static_cast<size_t>(m) * n; k++)
    sum += data[k].re * data[k].re + data[k].im * data[k].im;
  return std::sqrt(sum);
}

// Each target entry depends only on the same entry of both operands, so trg may be this or m2;
// trg's indexing asserts that its shape covers this one's.
void LinAlgMatrixComplex::PointwiseMultiply(const LinAlgMatrixComplex& m2, LinAlgMatrixComplex& trg) {
  for (int i = 0; i < Rows(); i++)
    for (int j = 0; j < Cols(); j++) trg(i, j) = m2.GetValue(i, j) * data[j * m + i];
}

// Example: 2x3 times 3x4 gives a 2x4 trg, count 8. With count 0 there is nothing to write; with an
// empty inner dimension each entry is a sum of no terms, so zeros are filled in without calling
// BLAS.
void LinAlgMatrixComplex::Multiply(const LinAlgMatrixComplex& m2, LinAlgMatrixComplex& trg) {
  ZU_ASSERT(m2.m==n);
  ZU_ASSERT(m==trg.m && m2.n==trg.n);
  const size_t count = static_cast<size_t>(m) * m2.n;
  if (count == 0) return;
  if (n == 0) {
    std::fill(trg.data, trg.data + count, kZero);
    return;
  }
  // BLAS must not write into an operand it is still reading.
  const bool aliased = &trg == this || &trg == &m2;
  // When trg is an operand, zgemm writes into a scratch buffer the size of trg, which is copied
  // over afterwards; otherwise scratch stays empty and BLAS writes straight into trg.
  std::vector<LinAlgComplex> scratch(aliased ? count : 0);
  LinAlgComplex* result = aliased ? scratch.data() : trg.data;
  cblas_zgemm(CblasColMajor, CblasNoTrans, CblasNoTrans, m, m2.n, n, &kOne, data,
              LinAlgLeadingDimension(m), m2.data, LinAlgLeadingDimension(m2.m), &kZero, result,
              LinAlgLeadingDimension(trg.m));
  if (aliased) std::copy(scratch.begin(), scratch.end(), trg.data);
}

// Same scheme as the matrix product: no rows returns at once, no columns gives a zero vector, and
// a target that is v goes through scratch.
void LinAlgMatrixComplex::Multiply(const LinAlgVectorComplex& v, LinAlgVectorComplex& trg) {
  ZU_ASSERT(n==v.m && m==trg.m);
  if (m == 0) return;
  if (n == 0) {
    std::fill(trg.data, trg.data + m, kZero);
    return;
  }
  const bool aliased = &v == &trg;
  std::vector<LinAlgComplex> scratch(aliased ? m : 0);
  LinAlgComplex* result = aliased ? scratch.data() : trg.data;
  cblas_zgemv(CblasColMajor, CblasNoTrans, m, n, &kOne, data, LinAlgLeadingDimension(m), v.data, 1,
              &kZero, result, 1);
  if (aliased) std::copy(scratch.begin(), scratch.end(), trg.data);
}

// Reads and writes the same index, so trg may be this matrix.
void LinAlgMatrixComplex::Conj(LinAlgMatrixComplex& trg) {
  for (int i = 0; i < Rows(); i++)
    for (int j = 0; j < Cols(); j++) trg(i, j) = data[j * m + i].Conjugate();
}

void LinAlgMatrixComplex::Transpose(LinAlgMatrixComplex&) { ZU_ASSERT(false); }

void LinAlgMatrixComplex::Log(LinAlgMatrixComplex&) { ZU_ASSERT(false); }

void LinAlgMatrixComplex::Sqrt(LinAlgMatrixComplex&) { ZU_ASSERT(false); }

void LinAlgMatrixComplex::Exp(LinAlgMatrixComplex&) { ZU_ASSERT(false); }

// zgetrf leaves the LU factors in data and the row swaps in the integer slot-0 buffer, and zgetri
// reads both to build the inverse in place; a zero pivot gives a nonzero info and stops at the
// assert before zgetri runs.
void LinAlgMatrixComplex::Inverse() {
  ZU_ASSERT(m==n);
  if (m == 0) return;
  int* pivots = GetLapackIntWorkspace(m, 0);
  int info = 0;
  zgetrf_(&m, &m, data, &m, pivots, &info);
  ZU_ASSERT(info==0);
  // LAPACK's own work size grows with m, not m*n, so inverting many sizes
  // keeps the cache small.
  LinAlgCallWithWorkArray(GetLapackComplexWorkspace, 0, [&](LinAlgComplex* work, int* workSize) {
    zgetri_(&m, data, &m, pivots, work, workSize, &info);
  });
  ZU_ASSERT(info==0);
}

void LinAlgMatrixComplex::Solve(LinAlgVectorComplex& b, LinAlgVectorComplex& x) {
  if (m == n)
    SolveLUDestructive(b, x);
  else if (m > n)
    LeastSquaresQRDestructive(b, x);
  else
    ZU_ASSERT(false);
}

// zgesv replaces this matrix with its LU factors and xVec with the solution, so b and xVec may be
// one vector. A positive info means an exactly zero pivot (a singular matrix), a negative one a
// bad argument; either is printed and stops.
void LinAlgMatrixComplex::SolveLUDestructive(const LinAlgVectorComplex& b, LinAlgVectorComplex& xVec) {
  ZU_ASSERT(m==n && b.m==m && xVec.m==m);
  int* pivots = GetLapackIntWorkspace(m, 0);
  if (&xVec != &b) std::copy(b.data, b.data + m, xVec.data);
  const int rightHandSides = 1;
  int info = 0;
  zgesv_(&n, &rightHandSides, data, &n, pivots, xVec.data, &n, &info);
  if (info != 0) {
    std::fprintf(stderr, "[ERROR] Error solving system of equations: %d\n", info);
    ZU_ASSERT(false);
  }
}

// zgels factors this matrix by QR in place and overwrites b, whose first n entries become the
// solution; only those n entries are copied to x.
void LinAlgMatrixComplex::LeastSquaresQRDestructive(LinAlgVectorComplex& b, LinAlgVectorComplex& x) {
  ZU_ASSERT(m==b.m && n==x.m);
  // With fewer equations than unknowns LAPACK would need b to hold n entries.
  ZU_ASSERT(m>=n);
  const int rightHandSides = 1;
  int info = 0;
  LinAlgCallWithWorkArray(GetLapackComplexWorkspace, 0, [&](LinAlgComplex* work, int* workSize) {
    zgels_("N", &m, &n, &rightHandSides, data, &m, b.data, &m, work, workSize, &info, 1);
  });
  // A zero on R's diagonal means the columns are dependent and b holds no
  // solution: report it rather than hand back garbage.
  if (info != 0) {
    std::fprintf(stderr, "[ERROR] Error solving least squares system: %d\n", info);
    ZU_ASSERT(false);
  }
  if (&x != &b) std::copy(b.data, b.data + n, x.data);
}

// Shapes: U is m x m, S has min(m, n) entries and Vt is n x n; a 3x2 matrix needs a 3x3 U, 2
// entries in S and a 2x2 Vt.
void LinAlgMatrixComplex::SVDDecomposeDestructive(LinAlgMatrixComplex& U, LinAlgVectorComplex& S,
                                                  LinAlgMatrixComplex& Vt) {
  ZU_ASSERT(U.m==m && U.n==m);
  ZU_ASSERT(S.m==LINALG_MIN(m, n));
  ZU_ASSERT(Vt.m==n && Vt.n==n);
  if (m == 0 || n == 0) {
    // Nothing to decompose: any unitary factors do, take the identities.
    std::fill(U.data, U.data + static_cast<size_t>(m) * m, kZero);
    for (int k = 0; k < m; k++) U.data[k * m + k] = kOne;
    std::fill(Vt.data, Vt.data + static_cast<size_t>(n) * n, kZero);
    for (int k = 0; k < n; k++) Vt.data[k * n + k] = kOne;
    return;
  }
  const int count = std::min(m, n);
  // zgesvd takes a real work array of 5*min(m, n) entries; the singular values get their own slot
  // 1, sized m, which is at least min(m, n).
  double* realWork = GetLapackWorkspace(5 * count, 0);
  double* singularValues = GetLapackWorkspace(m, 1);
  // OpenBLAS's vector kernels read an entry past the last row of the arrays
  // they reflect (the matrix and the factors it builds): LAPACK works on
  // copies with slack, and the results are copied back.
  const int slack = 8;
  const size_t entries = static_cast<size_t>(m) * n;
  // Slots 4, 5 and 6 keep the three copies apart from one another and from the slot-0 work array:
  // for m = n = 3 each asks for 9 + 8 = 17 entries, so a shared slot would return the same buffer
  // three times.
  LinAlgComplex* matrix = GetLapackComplexWorkspace(static_cast<int>(entries) + slack, 4);
  LinAlgComplex* uFactor = GetLapackComplexWorkspace(m * m + slack, 5);
  LinAlgComplex* vtFactor = GetLapackComplexWorkspace(n * n + slack, 6);
  std::copy(data, data + entries, matrix);
  int info = 0;
  LinAlgCallWithWorkArray(GetLapackComplexWorkspace, 0, [&](LinAlgComplex* work, int* workSize) {
    zgesvd_("A", "A", &m, &n, matrix, &m, singularValues, uFactor, &m, vtFactor, &n, work, workSize,
            realWork, &info, 1, 1);
  });
  ZU_ASSERT(info==0);
  // zgesvd destroys its input copy; copying it back leaves this matrix overwritten rather than
  // intact.
  std::copy(matrix, matrix + entries, data);
  std::copy(uFactor, uFactor + static_cast<size_t>(m) * m, U.data);
  std::copy(vtFactor, vtFactor + static_cast<size_t>(n) * n, Vt.data);
  // Singular values are real: each becomes an entry with a zero imaginary part, kept in zgesvd's
  // descending order.
  for (int k = 0; k < count; k++) S.data[k] = LinAlgComplex(singularValues[k], 0);
}

// Starts from entry (0, 0), so an empty matrix fails GetValue's assert; the result is a modulus
// and never negative.
double LinAlgMatrixComplex::GetMax() const {
  double best = GetValue(0, 0).Power();
  for (int i = 0; i < Rows(); i++)
    for (int j = 0; j < Cols(); j++) best = std::max(best, data[j * m + i].Power());
  return best;
}

// As GetMax with the minimum: [[3i, 1]] gives 1.
double LinAlgMatrixComplex::GetMin() const {
  double best = GetValue(0, 0).Power();
  for (int i = 0; i < Rows(); i++)
    for (int j = 0; j < Cols(); j++) best = std::min(best, data[j * m + i].Power());
  return best;
}

int LinAlgMatrixComplex::Rows() const { return m; }

int LinAlgMatrixComplex::Cols() const { return n; }
