/*
 * Dense column-major real matrix operations built on CBLAS and LAPACK: element access, arithmetic,
 * products, LU and least-squares solves, eigen and singular value decompositions, extrema and file
 * input and output. Entry (i, j) sits at data[j*m + i], the layout both libraries take, so the
 * array is handed to them directly. LAPACK scratch comes from two static caches shared by all
 * matrices and keyed by slot and size, so routines that need two arrays at once use distinct
 * slots. Routines that pass the matrix itself to LAPACK overwrite it with factors, and
 * FactorLUDestructive must run before SolveFactoredLU with the same pivots.
 */
#include "LinAlgMatrixReal.h"

#include "LinAlgLapack.h"
#include "ZuAssert.h"

#include <cblas.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <utility>
#include <vector>

// Caches behind GetLapackWorkspace and GetLapackIntWorkspace, shared by every matrix; arrays are
// kept per slot and size, so two arrays needed at the same time take different slots, as
// FactorLUDestructive does with slots 5 and 6.
LinAlgWorkspaceMap<double> LinAlgMatrixReal::m_LapackWorkspaces;
LinAlgWorkspaceMap<int> LinAlgMatrixReal::m_LapackIntWorkspaces;

namespace {


// One eigenpair's sort record: key is the absolute eigenvalue, index the
// pair's position as LAPACK returned it.
struct Sortable {
  double key;
  void* aux;
  int index;
  // A matrix holding NaN can give NaN eigenvalues among finite ones. Taken as
  // the smallest keys they keep the order strict (std::sort is undefined
  // otherwise and left finite pairs unsorted), and they end up last.
  bool operator<(const Sortable& other) const {
    if (std::isnan(other.key)) return false;
    if (std::isnan(key)) return true;
    return key < other.key;
  }
};

// Scans row by row (row 0 first, within a row column 0 first) from entry (0, 0);
// an entry that is at least as good replaces the current one, so ties go to
// the last in row-major order.
template <typename AtLeastAsGood>
double ScanRowMajor(const LinAlgMatrixReal& matrix, int* i, int* j, AtLeastAsGood atLeastAsGood) {
  // Needs at least one entry, since (0, 0) seeds the search and element access asserts on an empty
  // matrix. Example: for rows [2, 5] and [5, 1], GetMax takes 5 at (0, 1) and then replaces it
  // with the tie at (1, 0), returning 5 at row 1, column 0.
  double best = matrix(0, 0);
  int bestRow = 0, bestCol = 0;
  for (int r = 0; r < matrix.Rows(); r++)
    for (int c = 0; c < matrix.Cols(); c++)
      if (atLeastAsGood(matrix(r, c), best)) {
        best = matrix(r, c);
        bestRow = r;
        bestCol = c;
      }
  if (i != nullptr) *i = bestRow;
  if (j != nullptr) *j = bestCol;
  return best;
}

}  // namespace

// The size is converted to size_t before multiplying, so m * n is not computed in int; the matrix
// owns the new array and frees it when destroyed.
LinAlgMatrixReal::LinAlgMatrixReal(int m, int n, double value)
    : m(m), n(n), data(new double[static_cast<size_t>(m) * n]), ownsData(true) {
  SetValues(value);
}

// Always a deep copy into a fresh array owned by this matrix, whatever src's ownership is.
LinAlgMatrixReal::LinAlgMatrixReal(const LinAlgMatrixReal& src)
    : m(src.m), n(src.n), data(new double[static_cast<size_t>(src.m) * src.n]), ownsData(true) {
  std::copy(src.data, src.data + static_cast<size_t>(m) * n, data);
}

LinAlgMatrixReal::~LinAlgMatrixReal() {
  // An array whose ownsData flag is false is left to whoever set the flag.
  if (ownsData) delete[] data;
}

double& LinAlgMatrixReal::operator()(int i, int j) {
  ZU_ASSERT(i<m && i>=0 && j<n && j>=0);
  return data[j * m + i];
}

double LinAlgMatrixReal::operator()(int i, int j) const {
  ZU_ASSERT(i<m && i>=0 && j<n && j>=0);
  return data[j * m + i];
}

void LinAlgMatrixReal::AddVal(int i, int j, double v) {
  ZU_ASSERT(i<m && i>=0 && j<n && j>=0);
  data[j * m + i] += v;
}

LinAlgMatrixReal& LinAlgMatrixReal::operator=(const LinAlgMatrixReal& src) {
  // No reallocation takes place: the target keeps its own array, which is why the shapes must
  // already match. Self-assignment skips the copy.
  ZU_ASSERT(m==src.m && n==src.n);
  if (&src != this) std::copy(src.data, src.data + static_cast<size_t>(m) * n, data);
  return *this;
}

LinAlgMatrixReal LinAlgMatrixReal::operator*(const LinAlgMatrixReal& m2) const {
  // The result is zero-filled and m x m2.n, then written by Multiply, where a mismatch of the
  // inner sizes is caught.
  LinAlgMatrixReal result(m, m2.n, 0.0);
  Multiply(m2, result);
  return result;
}

double* LinAlgMatrixReal::GetLapackWorkspace(int size, int slot) {
  return LinAlgFindWorkspace(m_LapackWorkspaces, size, slot, false);
}

int* LinAlgMatrixReal::GetLapackIntWorkspace(int size, int slot) {
  return LinAlgFindWorkspace(m_LapackIntWorkspaces, size, slot, false);
}

void LinAlgMatrixReal::SetValues(double value) {
  std::fill(data, data + static_cast<size_t>(m) * n, value);
}

void LinAlgMatrixReal::MultiplyBy(double value) {
  ZU_ASSERT(value!=0);
  for (size_t k = 0; k < static_cast<size_t>(m) * n; k++) data[k] *= value;
}

void LinAlgMatrixReal::Add(const LinAlgMatrixReal& otherMatrix) {
  ZU_ASSERT(m==otherMatrix.m && n==otherMatrix.n);
  for (size_t k = 0; k < static_cast<size_t>(m) * n; k++) data[k] += otherMatrix.data[k];
}

void LinAlgMatrixReal::Transpose(LinAlgMatrixReal& trg) const {
  ZU_ASSERT(m==trg.n && n==trg.m);
  // In place only for a square matrix, since the size check then forces m == n. Swapping just the
  // pairs with i < j touches each off-diagonal pair once, because a second swap would undo the
  // first.
  if (&trg == this) {
    for (int j = 0; j < n; j++)
      for (int i = 0; i < j; i++) std::swap(trg.data[j * m + i], trg.data[i * m + j]);
    return;
  }
  // trg has n rows, so this matrix's entry (i, j) goes to trg's (j, i) at i * n + j.
  for (int j = 0; j < n; j++)
    for (int i = 0; i < m; i++) trg.data[i * n + j] = data[j * m + i];
}

void LinAlgMatrixReal::PointwiseMultiply(const LinAlgMatrixReal& m2, LinAlgMatrixReal& trg) const {
  ZU_ASSERT(m==m2.m && n==m2.n && trg.m==m2.m && trg.n==m2.n);
  for (size_t k = 0; k < static_cast<size_t>(m) * n; k++) trg.data[k] = data[k] * m2.data[k];
}

void LinAlgMatrixReal::Multiply(const LinAlgMatrixReal& m2, LinAlgMatrixReal& trg) const {
  ZU_ASSERT(trg.m==m && trg.n==m2.n && n==m2.m);
  const size_t count = static_cast<size_t>(m) * m2.n;
  // An empty result needs no work; with an inner dimension of 0 the product is all zeros and is
  // written without a BLAS call.
  if (count == 0) return;
  if (n == 0) {
    trg.SetValues(0.0);
    return;
  }
  // BLAS must not write into an operand it is still reading.
  const bool aliased = &trg == this || &trg == &m2;
  // Scratch is allocated only when trg is an operand, e.g. A.Multiply(B, A); otherwise the vector
  // stays empty and dgemm writes straight into trg.
  std::vector<double> scratch(aliased ? count : 0);
  double* result = aliased ? scratch.data() : trg.data;
  cblas_dgemm(CblasColMajor, CblasNoTrans, CblasNoTrans, m, m2.n, n, 1.0, data,
              LinAlgLeadingDimension(m), m2.data, LinAlgLeadingDimension(n), 0.0, result,
              LinAlgLeadingDimension(m));
  if (aliased) std::copy(scratch.begin(), scratch.end(), trg.data);
}

void LinAlgMatrixReal::Multiply(const LinAlgVectorReal& v, LinAlgVectorReal& vTrg) const {
  ZU_ASSERT(v.m==n && vTrg.m==m);
  if (m == 0) return;
  if (n == 0) {
    vTrg.SetAll(0.0);
    return;
  }
  // As for the matrix product, a separate result buffer is used only when vTrg is v itself.
  const bool aliased = &v == &vTrg;
  std::vector<double> scratch(aliased ? m : 0);
  double* result = aliased ? scratch.data() : vTrg.data;
  cblas_dgemv(CblasColMajor, CblasNoTrans, m, n, 1.0, data, LinAlgLeadingDimension(m), v.data, 1,
              0.0, result, 1);
  if (aliased) std::copy(scratch.begin(), scratch.end(), vTrg.data);
}

void LinAlgMatrixReal::Inverse() {
  ZU_ASSERT(m==n);
  if (m == 0) return;
  // The pivots from dgetrf are passed unchanged to dgetri, which needs them to undo the row swaps;
  // a singular matrix gives info > 0 and stops.
  int* pivots = GetLapackIntWorkspace(m, 0);
  int info = 0;
  dgetrf_(&m, &m, data, &m, pivots, &info);
  ZU_ASSERT(info==0);
  // LAPACK's own work size grows with m, not m*n, so inverting many sizes
  // keeps the cache small.
  LinAlgCallWithWorkArray(GetLapackWorkspace, 0, [&](double* work, int* workSize) {
    dgetri_(&m, data, &m, pivots, work, workSize, &info);
  });
  ZU_ASSERT(info==0);
}

void LinAlgMatrixReal::Solve(LinAlgVectorReal& b, LinAlgVectorReal& x) {
  if (m == n)
    SolveLUDestructive(b, x);
  else if (m > n)
    LeastSquaresQRDestructive(b, x);
  else
    ZU_ASSERT(false);
}

void LinAlgMatrixReal::SolveLUDestructive(const LinAlgVectorReal& b, LinAlgVectorReal& xVec) {
  ZU_ASSERT(m==n && b.m==m && xVec.m==m);
  if (m == 0) return;
  int* pivots = GetLapackIntWorkspace(m, 0);
  // Copying b into xVec first lets dgesv overwrite xVec with the solution and leave b intact; the
  // matrix itself is replaced by its LU factors.
  xVec = b;
  const int rightHandSides = 1;
  int info = 0;
  dgesv_(&n, &rightHandSides, data, &n, pivots, xVec.data, &n, &info);
  if (info != 0) {
    std::fprintf(stderr, "[ERROR] Error solving system of equations: %d\n", info);
    ZU_ASSERT(false);
  }
}

bool LinAlgMatrixReal::FactorLUDestructive(std::vector<int>& pivots, double minRcond) {
  ZU_ASSERT(m==n);
  // pivots is sized m even for an empty matrix, so the size check in SolveFactoredLU holds.
  pivots.assign(m, 0);
  if (m == 0) return true;
  // Non-finite entries are refused before any LAPACK call, so the matrix is still unchanged when
  // this returns false.
  for (size_t k = 0; k < static_cast<size_t>(m) * n; k++)
    if (!std::isfinite(data[k])) return false;
  double* normWork = GetLapackWorkspace(m, 5);
  // dgecon needs the 1-norm of the original matrix, so it is taken before dgetrf overwrites the
  // entries with factors.
  const double norm = dlange_("1", &m, &m, data, &m, normWork, 1);
  int info = 0;
  dgetrf_(&m, &m, data, &m, pivots.data(), &info);
  // info > 0 marks an exactly zero pivot, meaning the matrix is singular.
  if (info != 0) return false;
  double rcond = 0;
  double* work = GetLapackWorkspace(4 * m, 6);
  int* iwork = GetLapackIntWorkspace(m, 2);
  dgecon_("1", &m, data, &m, &norm, &rcond, work, iwork, &info, 1);
  // A NaN estimate fails the comparison and so counts as ill-conditioned. Example: with minRcond
  // 1e-12, an estimate of 1e-15 returns false even though the factors exist.
  return info == 0 && rcond >= minRcond;
}

void LinAlgMatrixReal::SolveFactoredLU(const std::vector<int>& pivots, LinAlgMatrixReal& rhs) const {
  ZU_ASSERT(m==n && rhs.m==m && (int)pivots.size()==m);
  // rhs is solved in place; its columns are read with leading dimension m, which is why rhs must
  // have m rows.
  if (m == 0 || rhs.n == 0) return;
  int info = 0;
  dgetrs_("N", &m, &rhs.n, data, &m, pivots.data(), rhs.data, &m, &info, 1);
  ZU_ASSERT(info==0);
}

void LinAlgMatrixReal::LeastSquaresQRDestructive(LinAlgVectorReal& b, LinAlgVectorReal& x) {
  ZU_ASSERT(m>n);
  ZU_ASSERT(m==b.m && n==x.m);
  if (n == 0) return;
  const int rightHandSides = 1;
  int info = 0;
  LinAlgCallWithWorkArray(GetLapackWorkspace, 0, [&](double* work, int* workSize) {
    // ldb is m, which suffices because m > n; dgels overwrites both this matrix and b.
    dgels_("N", &m, &n, &rightHandSides, data, &m, b.data, &m, work, workSize, &info, 1);
  });
  // A zero on R's diagonal means the columns are dependent and b holds no
  // solution: report it rather than hand back garbage.
  if (info != 0) {
    std::fprintf(stderr, "[ERROR] Error solving least squares system: %d\n", info);
    ZU_ASSERT(false);
  }
  // After dgels the first n entries of b hold the solution; the remaining m - n entries are not
  // part of x.
  std::copy(b.data, b.data + n, x.data);
}

void LinAlgMatrixReal::DecomposeCholesky() { ZU_ASSERT(false); }

void LinAlgMatrixReal::SolveDecomposedCholesky(LinAlgVectorReal&, LinAlgVectorReal&) {
  ZU_ASSERT(false);
}

void LinAlgMatrixReal::EigendecompositionSymmetric(LinAlgVectorReal& eigenValues,
                                                   LinAlgMatrixReal& eigenVectors) const {
  ZU_ASSERT(m==n && eigenValues.m==m && eigenVectors.m==m && eigenVectors.n==n);
  // dsyev works in place, so the input is copied into eigenVectors and this matrix stays as it
  // was.
  eigenVectors = *this;
  if (m == 0) return;
  int info = 0;
  LinAlgCallWithWorkArray(GetLapackWorkspace, 0, [&](double* work, int* workSize) {
    // "V" asks for eigenvectors as well as values, and "U" makes LAPACK read the upper triangle.
    dsyev_("V", "U", &m, eigenVectors.data, &m, eigenValues.data, work, workSize, &info, 1, 1);
  });
  if (info != 0) {
    std::cout << "[ERROR] LAPACK: dsyevd, info=" << info << std::endl;
    ZU_ASSERT(info==0);
  }

  // LAPACK returns ascending eigenvalues; callers want the largest magnitude first.
  std::vector<Sortable> order(m);
  for (int k = 0; k < m; k++) order[k] = Sortable{std::fabs(eigenValues.data[k]), nullptr, k};
  // std::sort is not stable, so eigenvalues of equal magnitude, such as 2 and -2, come out in no
  // set order between themselves.
  std::sort(order.begin(), order.end());

  // Swap pairs into place: positionOf[p] is where LAPACK's pair p stands now,
  // pairAt[k] which of LAPACK's pairs stands at position k.
  int* positionOf = GetLapackIntWorkspace(m, 0);
  int* pairAt = GetLapackIntWorkspace(m, 1);
  for (int k = 0; k < m; k++) positionOf[k] = pairAt[k] = k;
  for (int k = 0; k < m; k++) {
    // order is ascending, so order[m - 1 - k] is the pair with the k-th largest magnitude.
    // Example: LAPACK values [-5, 1, 3] give order indices [1, 2, 0]; k = 0 wants pair 0, already
    // at 0; k = 1 wants pair 2 from position 2 and swaps it with position 1, giving [-5, 3, 1]; k
    // = 2 then finds pair 1 already at 2.
    const int wanted = order[m - 1 - k].index;
    const int from = positionOf[wanted];
    if (from == k) continue;
    std::swap(eigenValues.data[k], eigenValues.data[from]);
    // In column-major storage each eigenvector is a contiguous run of m entries, so whole vectors
    // swap as ranges.
    std::swap_ranges(eigenVectors.data + static_cast<size_t>(k) * m,
                     eigenVectors.data + static_cast<size_t>(k + 1) * m,
                     eigenVectors.data + static_cast<size_t>(from) * m);
    // Both maps are updated so that positionOf stays right for pairs wanted later; each step fixes
    // position k for good, so there are at most m - 1 swaps.
    const int displaced = pairAt[k];
    pairAt[k] = wanted;
    pairAt[from] = displaced;
    positionOf[wanted] = k;
    positionOf[displaced] = from;
  }
}

void LinAlgMatrixReal::RowNormalize() {
  for (int i = 0; i < m; i++) {
    double sum = 0;
    for (int j = 0; j < n; j++) sum += data[j * m + i];
    // The sum is signed: row [1, 3] becomes [0.25, 0.75], while row [1, -1] sums to 0 and is left
    // as it is.
    if (sum == 0) continue;
    for (int j = 0; j < n; j++) data[j * m + i] /= sum;
  }
}

void LinAlgMatrixReal::SVDDecomposeDestructive(LinAlgMatrixReal& U, LinAlgVectorReal& S,
                                               LinAlgMatrixReal& Vt) {
  ZU_ASSERT(U.Rows()==m);
  ZU_ASSERT(U.Cols()==m);
  ZU_ASSERT(Vt.Rows()==n);
  ZU_ASSERT(Vt.Cols()==n);
  ZU_ASSERT(S.Rows()==LINALG_MIN(m, n));
  if (m == 0 || n == 0) {
    // Nothing to decompose: any orthogonal factors do, take the identities.
    U.SetValues(0.0);
    // U is m x m, so its diagonal entry k sits at k * m + k.
    for (int k = 0; k < m; k++) U.data[k * m + k] = 1.0;
    Vt.SetValues(0.0);
    for (int k = 0; k < n; k++) Vt.data[k * n + k] = 1.0;
    return;
  }
  int info = 0;
  LinAlgCallWithWorkArray(GetLapackWorkspace, 4, [&](double* work, int* workSize) {
    // "A" and "A" ask for all m columns of U and all n rows of Vt, which matches the square shapes
    // asserted above.
    dgesvd_("A", "A", &m, &n, data, &m, S.data, U.data, &m, Vt.data, &n, work, workSize, &info, 1,
            1);
  });
  ZU_ASSERT(info==0);
}

double LinAlgMatrixReal::GetMax(int* i, int* j) const {
  // Using >= lets a tie replace the current best, which is how the last tied entry in row-major
  // order wins.
  return ScanRowMajor(*this, i, j, [](double value, double best) { return value >= best; });
}

double LinAlgMatrixReal::GetMin(int* i, int* j) const {
  return ScanRowMajor(*this, i, j, [](double value, double best) { return value <= best; });
}

double LinAlgMatrixReal::Norm(double p) const {
  double sum = 0;
  for (size_t k = 0; k < static_cast<size_t>(m) * n; k++) sum += std::pow(data[k], p);
  return sum;
}

int LinAlgMatrixReal::Rows() const { return m; }

int LinAlgMatrixReal::Cols() const { return n; }

void LinAlgMatrixReal::PrintMatrix(double eps) const {
  for (int i = 0; i < m; i++) {
    std::cout << "[\t";
    for (int j = 0; j < n; j++) {
      const double value = data[j * m + i];
      // Entries below eps in magnitude print as 0*; the star marks a value that is zero only
      // within eps.
      if (std::fabs(value) < eps)
        std::cout << "0*\t";
      else
        std::cout << value << "\t";
    }
    std::cout << "]\n";
  }
  std::cout << std::endl;
}

void LinAlgMatrixReal::PrintMatlab() const {
  std::cout << "[" << std::flush;
  for (int i = 0; i < m; i++) {
    for (int j = 0; j < n; j++) std::cout << data[j * m + i] << " " << std::flush;
    // Each row ends with ';' except the last, which closes the bracket.
    std::cout << (i + 1 < m ? ";" : "]");
  }
  std::cout << std::flush;
}

bool LinAlgMatrixReal::WriteMatrixBin(const char* path) const {
  FILE* file = std::fopen(path, "wb");
  // A path that cannot be opened stops the program, while a short write or a failed close returns
  // false.
  ZU_ASSERT(file!=NULL);
  const size_t count = static_cast<size_t>(m) * n;
  const bool written = std::fwrite(data, sizeof(double), count, file) == count;
  const bool closed = std::fclose(file) == 0;
  return written && closed;
}

bool LinAlgMatrixReal::ReadMatrixBin(const char* path) {
  FILE* file = std::fopen(path, "rb");
  if (file == NULL) return false;
  // Read into a scratch copy so that a short file leaves the matrix as it was.
  const size_t count = static_cast<size_t>(m) * n;
  std::vector<double> values(count);
  // A short file yields fewer than count items and leaves data untouched.
  const bool complete = std::fread(values.data(), sizeof(double), count, file) == count;
  std::fclose(file);
  if (!complete) return false;
  std::copy(values.begin(), values.end(), data);
  return true;
}

bool LinAlgMatrixReal::WriteMatrixASCII(const char* path) const {
  std::ofstream textStream(path);
  ZU_ASSERT(textStream.is_open());
  for (int i = 0; i < m; i++)
    for (int j = 0; j < n; j++) textStream << data[j * m + i] << (j + 1 < n ? " " : "\n");
  textStream.close();
  // close flushes buffered output first, so a failed flush shows up in fail().
  return !textStream.fail();
}

bool LinAlgMatrixReal::ReadMatrixASCII(const char* path) {
  std::ifstream textStream(path);
  if (!textStream.is_open()) return false;
  std::vector<double> values(static_cast<size_t>(m) * n);
  // Values are read with >> in row order into column-major positions, so any whitespace separates
  // them and line breaks are not checked; values beyond m * n are ignored.
  for (int i = 0; i < m; i++)
    for (int j = 0; j < n; j++)
      if (!(textStream >> values[j * m + i])) return false;
  std::copy(values.begin(), values.end(), data);
  return true;
}
