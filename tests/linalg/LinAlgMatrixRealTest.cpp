/*
 * Checks LinAlgMatrixReal, a column-major matrix of doubles with a fill value in its constructor.
 * Tests cover entry-wise arithmetic, Norm as a plain power sum, transposes, products checked
 * against the linalgtest triple loop, inverse, LU, kept LU factors, least squares, SVD and
 * symmetric eigendecomposition. They also cover GetMax and GetMin ties, row normalisation, console
 * and file output and input, and the workspace cache. Random inputs come from fixed seeds and
 * tolerances scale with epsilon, sizes and norms. The death tests check that each broken
 * precondition and each singular or rank-deficient system aborts with its own message.
 */
#include "LinAlgMatrixReal.h"
#include "LinAlgTestUtil.h"
#include "VzTestFiles.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstring>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

using linalgtest::EuclideanNorm;
using linalgtest::FrobeniusNorm;
using linalgtest::MaxAbsDifference;
using linalgtest::NaiveProduct;
using linalgtest::RandomMatrix;
using linalgtest::RandomVector;
using testing::HasSubstr;
using testing::KilledBySignal;

namespace {

// Machine epsilon; each tolerance is a small multiple of it.
constexpr double kEps = std::numeric_limits<double>::epsilon();

// Builds a matrix from rows as they are written on paper.
LinAlgMatrixReal FromRows(const std::vector<std::vector<double>>& rows) {
  // The width comes from the first row, and an empty list gives 0 x 0.
  const int m = static_cast<int>(rows.size());
  const int n = m == 0 ? 0 : static_cast<int>(rows[0].size());
  LinAlgMatrixReal a(m, n, 0.0);
  for (int i = 0; i < m; i++)
    for (int j = 0; j < n; j++) a(i, j) = rows[i][j];
  return a;
}

// n x n identity for the orthogonality and inverse checks.
LinAlgMatrixReal Identity(int n) {
  LinAlgMatrixReal a(n, n, 0.0);
  for (int k = 0; k < n; k++) a(k, k) = 1;
  return a;
}

// Reference transpose, written entry by entry; Transpose itself is under test.
LinAlgMatrixReal Transposed(const LinAlgMatrixReal& a) {
  LinAlgMatrixReal t(a.n, a.m, 0.0);
  for (int i = 0; i < a.m; i++)
    for (int j = 0; j < a.n; j++) t(j, i) = a(i, j);
  return t;
}

// Random and safely invertible: diagonal dominance bounds the condition number.
LinAlgMatrixReal WellConditioned(int n, std::mt19937& rng) {
  // Adding n to each diagonal entry keeps the random test matrices well away from singular.
  LinAlgMatrixReal a = RandomMatrix(n, n, rng);
  for (int k = 0; k < n; k++) a(k, k) += n;
  return a;
}

// Reference matrix-vector loop; the matrix-matrix version comes from linalgtest.
LinAlgVectorReal NaiveProduct(const LinAlgMatrixReal& a, const LinAlgVectorReal& v) {
  LinAlgVectorReal r(a.m, 0.0);
  for (int i = 0; i < a.m; i++)
    for (int k = 0; k < a.n; k++) r.data[i] += a(i, k) * v.data[k];
  return r;
}

// ||Q^T Q - I||, for orthogonality of square factors.
double OrthogonalityError(const LinAlgMatrixReal& q) {
  // Largest entry of Q^T Q - I; it is zero for an exactly orthogonal square Q.
  return MaxAbsDifference(NaiveProduct(Transposed(q), q), Identity(q.n));
}

// Captures standard output written by the callback.
std::string Printed(const std::function<void()>& print) {
  testing::internal::CaptureStdout();
  print();
  return testing::internal::GetCapturedStdout();
}

// Shape list for the transpose, least-squares and SVD loops.
struct Shape {
  int m, n;
};

}  // namespace

// AddVal adds to the entry: 2.5 twice gives 5. Norm(1.0) over a 2 x 2 filled with -1.5 sums the
// entries as they are, giving -6, with no absolute value.
TEST(LinAlgMatrixReal, NewMatrixHoldsItsValueAndAddValAccumulates) {
  LinAlgMatrixReal a(3, 2, 0.0);
  EXPECT_EQ(a.Rows(), 3);
  EXPECT_EQ(a.Cols(), 2);
  EXPECT_TRUE(a.ownsData);
  a.AddVal(1, 0, 2.5);
  a.AddVal(1, 0, 2.5);
  for (int i = 0; i < 3; i++)
    for (int j = 0; j < 2; j++) EXPECT_EQ(a(i, j), (i == 1 && j == 0) ? 5.0 : 0.0);
  LinAlgMatrixReal b(2, 2, -1.5);
  EXPECT_EQ(b.Norm(1.0), -6.0);
}

// Rows {1,2,3},{4,5,6} are stored column by column: 1,4,2,5,3,6.
TEST(LinAlgMatrixReal, StorageIsColumnMajor) {
  LinAlgMatrixReal a = FromRows({{1, 2, 3}, {4, 5, 6}});
  const double expected[] = {1, 4, 2, 5, 3, 6};
  for (int k = 0; k < 6; k++) EXPECT_EQ(a.data[k], expected[k]);
}

// A copy owns its storage, and self-assignment keeps the values.
TEST(LinAlgMatrixReal, CopiesAreIndependent) {
  LinAlgMatrixReal a = FromRows({{1, 2}, {3, 4}});
  LinAlgMatrixReal copy(a);
  copy(0, 0) = 9;
  EXPECT_EQ(a(0, 0), 1);
  LinAlgMatrixReal assigned(2, 2, 0.0);
  assigned = a;
  EXPECT_EQ(MaxAbsDifference(assigned, a), 0.0);
  assigned = assigned;
  EXPECT_EQ(MaxAbsDifference(assigned, a), 0.0);
}

// PointwiseMultiply(a, a) may write into a and squares each entry: 3.5 becomes 12.25. SetValues
// fills every entry.
TEST(LinAlgMatrixReal, EntryWiseArithmetic) {
  LinAlgMatrixReal a = FromRows({{1, 2, 3}, {4, 5, 6}});
  LinAlgMatrixReal b = FromRows({{1, 0, -1}, {2, 2, 2}});
  LinAlgMatrixReal product(2, 3, 0.0);
  a.PointwiseMultiply(b, product);
  EXPECT_EQ(MaxAbsDifference(product, FromRows({{1, 0, -3}, {8, 10, 12}})), 0.0);
  a.Add(b);
  EXPECT_EQ(MaxAbsDifference(a, FromRows({{2, 2, 2}, {6, 7, 8}})), 0.0);
  a.MultiplyBy(0.5);
  EXPECT_EQ(MaxAbsDifference(a, FromRows({{1, 1, 1}, {3, 3.5, 4}})), 0.0);
  a.PointwiseMultiply(a, a);
  EXPECT_EQ(MaxAbsDifference(a, FromRows({{1, 1, 1}, {9, 12.25, 16}})), 0.0);
  a.SetValues(7);
  EXPECT_EQ(MaxAbsDifference(a, FromRows({{7, 7, 7}, {7, 7, 7}})), 0.0);
}

// Norm(p) is the sum of x^p with no root: 3^2+4^2 = 25. With p=1, 1+(-2) = -1. An empty matrix
// gives 0.
TEST(LinAlgMatrixReal, NormIsASumOfPowersWithoutRoot) {
  EXPECT_DOUBLE_EQ(FromRows({{3}, {4}}).Norm(2.0), 25.0);
  EXPECT_DOUBLE_EQ(FromRows({{1, -2}}).Norm(1.0), -1.0);
  EXPECT_EQ(LinAlgMatrixReal(0, 3, 0.0).Norm(2.0), 0.0);
}

// Row and column vectors need the same transpose as other shapes, and a square matrix may
// transpose into itself.
TEST(LinAlgMatrixReal, TransposeOfOddShapesAndInPlace) {
  std::mt19937 rng(5);
  for (Shape s : {Shape{1, 1}, Shape{1, 5}, Shape{4, 1}, Shape{3, 7}, Shape{6, 6}}) {
    LinAlgMatrixReal a = RandomMatrix(s.m, s.n, rng);
    LinAlgMatrixReal t(s.n, s.m, 0.0);
    a.Transpose(t);
    for (int i = 0; i < s.m; i++)
      for (int j = 0; j < s.n; j++) EXPECT_EQ(t(j, i), a(i, j));
  }
  LinAlgMatrixReal square = RandomMatrix(5, 5, rng);
  const LinAlgMatrixReal expected = Transposed(square);
  square.Transpose(square);
  EXPECT_EQ(MaxAbsDifference(square, expected), 0.0);
}

// Products against the textbook triple loop on odd shapes, tolerance relative
// to the operands' norms.
TEST(LinAlgMatrixReal, ProductsMatchNaiveLoops) {
  // Cases include a 10000 x 16 product and sizes around 64. The result is filled with NaN, so any
  // entry left unwritten or added to fails; operator* must give the same answer.
  struct Case {
    int m, k, n;
  } cases[] = {{1, 1, 1}, {2, 3, 4}, {7, 1, 5}, {1, 9, 1}, {5, 5, 5},
               {13, 11, 17}, {10000, 16, 2}, {64, 65, 63}, {300, 200, 250}};
  std::mt19937 rng(17);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.m << "x" << c.k << " * " << c.k << "x" << c.n);
    const LinAlgMatrixReal a = RandomMatrix(c.m, c.k, rng);
    const LinAlgMatrixReal b = RandomMatrix(c.k, c.n, rng);
    const double tolerance = 4 * c.k * kEps * FrobeniusNorm(a) * FrobeniusNorm(b);
    LinAlgMatrixReal result(c.m, c.n, std::numeric_limits<double>::quiet_NaN());
    a.Multiply(b, result);
    const LinAlgMatrixReal expected = NaiveProduct(a, b);
    EXPECT_LE(MaxAbsDifference(result, expected), tolerance);
    EXPECT_LE(MaxAbsDifference(a * b, expected), tolerance);

    const LinAlgVectorReal v = RandomVector(c.k, rng);
    LinAlgVectorReal y(c.m, std::numeric_limits<double>::quiet_NaN());
    a.Multiply(v, y);
    const LinAlgVectorReal expectedY = NaiveProduct(a, v);
    const double vectorTolerance = 4 * c.k * kEps * FrobeniusNorm(a) * EuclideanNorm(v);
    for (int i = 0; i < c.m; i++) EXPECT_NEAR(y(i), expectedY(i), vectorTolerance);
  }
}

// Each product writes into one of its own operands and must still use the original values.
TEST(LinAlgMatrixReal, ProductsIntoAnOperand) {
  std::mt19937 rng(23);
  const LinAlgMatrixReal a0 = RandomMatrix(6, 4, rng);
  const LinAlgMatrixReal s0 = RandomMatrix(4, 4, rng);
  const LinAlgMatrixReal l0 = RandomMatrix(6, 6, rng);
  const double tolerance = 1e-13;

  LinAlgMatrixReal a = a0, s = s0;
  a.Multiply(s, a);  // a = a * s
  EXPECT_LE(MaxAbsDifference(a, NaiveProduct(a0, s0)), tolerance);

  LinAlgMatrixReal l = l0;
  a = a0;
  l.Multiply(a, a);  // a = l * a
  EXPECT_LE(MaxAbsDifference(a, NaiveProduct(l0, a0)), tolerance);

  s = s0;
  s.Multiply(s, s);  // s = s * s
  EXPECT_LE(MaxAbsDifference(s, NaiveProduct(s0, s0)), tolerance);

  s = s0;
  LinAlgVectorReal v = RandomVector(4, rng);
  const LinAlgVectorReal expected = NaiveProduct(s0, v);
  s.Multiply(v, v);
  for (int i = 0; i < 4; i++) EXPECT_NEAR(v(i), expected(i), tolerance);
}

// With inner dimension 0 the product is zero, so the 5s in result and y must be cleared. Empty
// inverse, solve and eigendecomposition must simply return. SVD of a 0 x 2 matrix sets vt to the 2
// x 2 identity, overwriting the 9s.
TEST(LinAlgMatrixReal, EmptyOperandsNeedNoLibraryCall) {
  LinAlgMatrixReal tall(3, 0, 0.0), wide(0, 2, 0.0), none(0, 0, 0.0);
  LinAlgMatrixReal result(3, 2, 5.0);
  tall.Multiply(wide, result);  // inner dimension 0: the zero matrix
  EXPECT_EQ(MaxAbsDifference(result, LinAlgMatrixReal(3, 2, 0.0)), 0.0);
  LinAlgMatrixReal emptyResult(0, 2, 0.0);
  wide.Multiply(LinAlgMatrixReal(2, 2, 1.0), emptyResult);
  LinAlgVectorReal y(3, 5.0), noEntries(0, 0.0);
  tall.Multiply(noEntries, y);
  EXPECT_EQ(y.ToVector(), (std::vector<double>{0, 0, 0}));
  none.Inverse();
  none.Solve(noEntries, noEntries);
  LinAlgVectorReal values(0, 0.0);
  LinAlgMatrixReal vectors(0, 0, 0.0);
  none.EigendecompositionSymmetric(values, vectors);
  LinAlgMatrixReal u(0, 0, 0.0), vt(2, 2, 9.0);
  LinAlgVectorReal s(0, 0.0);
  wide.SVDDecomposeDestructive(u, s, vt);
  EXPECT_EQ(MaxAbsDifference(vt, Identity(2)), 0.0);
}

// A diagonal inverse is exact: 1/2 and 1/4 are representable.
TEST(LinAlgMatrixReal, InverseOfDiagonal) {
  LinAlgMatrixReal a = FromRows({{2, 0}, {0, 4}});
  a.Inverse();
  EXPECT_EQ(MaxAbsDifference(a, FromRows({{0.5, 0}, {0, 0.25}})), 0.0);
}

// Bound from the product of both Frobenius norms, since rounding grows with the condition number.
TEST(LinAlgMatrixReal, InverseTimesMatrixIsIdentity) {
  std::mt19937 rng(29);
  for (int n : {1, 2, 3, 4, 6, 9, 16, 33, 100}) {
    SCOPED_TRACE(n);
    const LinAlgMatrixReal a = WellConditioned(n, rng);
    LinAlgMatrixReal inverse = a;
    inverse.Inverse();
    const double tolerance = 8 * n * kEps * FrobeniusNorm(a) * FrobeniusNorm(inverse);
    EXPECT_LE(MaxAbsDifference(NaiveProduct(a, inverse), Identity(n)), tolerance);
    EXPECT_LE(MaxAbsDifference(NaiveProduct(inverse, a), Identity(n)), tolerance);
  }
}

// The inverse's work array is sized by LAPACK, far below a multiple of m*n,
// so inverting many sizes does not pile up large buffers.
TEST(LinAlgMatrixReal, InverseWorkArrayIsSizedByLapack) {
  // Every workspace size asked for while inverting n = 300 must lie in [300, 45000).
  const int n = 300;
  std::mt19937 rng(31);
  LinAlgMatrixReal a = WellConditioned(n, rng);
  const std::vector<int> sizes =
      linalgtest::WorkspaceSizesAskedFor(LinAlgMatrixReal::m_LapackWorkspaces, [&] { a.Inverse(); });
  ASSERT_FALSE(sizes.empty());
  for (int size : sizes) {
    EXPECT_GE(size, n);
    EXPECT_LT(size, n * n / 2);
  }
}

// b must come back unchanged; the residual b - Ax is built by negating Ax and adding b0.
TEST(LinAlgMatrixReal, LUSolveResidualIsSmallAndKeepsB) {
  std::mt19937 rng(37);
  for (int n : {1, 2, 3, 4, 6, 10, 50}) {
    SCOPED_TRACE(n);
    const LinAlgMatrixReal a = WellConditioned(n, rng);
    const LinAlgVectorReal b0 = RandomVector(n, rng);
    LinAlgMatrixReal factors = a;
    LinAlgVectorReal b = b0, x(n, 0.0);
    factors.Solve(b, x);
    EXPECT_EQ(b.ToVector(), b0.ToVector());
    LinAlgVectorReal residual = NaiveProduct(a, x);
    residual.Multiply(-1);
    residual.Add(b0);
    EXPECT_LE(EuclideanNorm(residual),
              8 * n * kEps * (FrobeniusNorm(a) * EuclideanNorm(x) + EuclideanNorm(b0)));
  }
}

// Factors kept for several right-hand sides give the residuals of a solve;
// a singular or nearly singular matrix is reported, not stopped on.
TEST(LinAlgMatrixReal, KeptLUFactorsSolveManyRightHandSides) {
  // FactorLUDestructive returns false instead of aborting when a pivot fails its tolerance. The
  // kept factors and pivots then solve the three columns of x in place.
  std::mt19937 rng(41);
  for (int n : {1, 3, 10, 43}) {
    SCOPED_TRACE(n);
    const LinAlgMatrixReal a = WellConditioned(n, rng);
    LinAlgMatrixReal factors = a;
    std::vector<int> pivots;
    ASSERT_TRUE(factors.FactorLUDestructive(pivots, 1e-14));
    const LinAlgMatrixReal b = RandomMatrix(n, 3, rng);
    LinAlgMatrixReal x = b;
    factors.SolveFactoredLU(pivots, x);
    const LinAlgMatrixReal ax = NaiveProduct(a, x);
    EXPECT_LE(MaxAbsDifference(ax, b), 8 * n * kEps * (FrobeniusNorm(a) * FrobeniusNorm(x) + FrobeniusNorm(b)));
  }
  // Each entry list is column-major, so {1,1,0,2,2,1,3,3,5} is rows (1,2,3), (1,2,3), (0,1,5),
  // with two equal rows. A zero column and a NaN entry are refused too.
  struct Case {
    const char* name;
    std::vector<double> entries;  // column-major 3 x 3
  } refused[] = {
      {"equal rows", {1, 1, 0, 2, 2, 1, 3, 3, 5}},
      {"zero column", {0, 0, 0, 1, 2, 3, 4, 5, 7}},
      {"nearly equal rows", {1, 1 + 1e-17, 0, 2, 2, 1, 3, 3 + 1e-16, 5}},
      {"not a number", {1, 0, 0, 0, 1, 0, 0, 0, std::nan("")}},
  };
  for (const Case& c : refused) {
    LinAlgMatrixReal m(3, 3, 0.0);
    std::copy(c.entries.begin(), c.entries.end(), m.data);
    std::vector<int> pivots;
    EXPECT_FALSE(m.FactorLUDestructive(pivots, 1e-14)) << c.name;
  }
}

// Least squares: the residual is orthogonal to the columns (normal
// equations), and a consistent system gives back its exact solution.
TEST(LinAlgMatrixReal, LeastSquaresSatisfiesNormalEquations) {
  // Solve on a tall matrix takes the least-squares path, and its residual must be orthogonal to
  // A's columns. The direct QR call must recover an exact x from a consistent right-hand side.
  std::mt19937 rng(41);
  for (Shape s : {Shape{2, 1}, Shape{4, 3}, Shape{10, 2}, Shape{50, 7}, Shape{1000, 16}}) {
    SCOPED_TRACE(testing::Message() << s.m << "x" << s.n);
    const LinAlgMatrixReal a = RandomMatrix(s.m, s.n, rng);
    const LinAlgVectorReal b0 = RandomVector(s.m, rng);
    LinAlgMatrixReal factors = a;
    LinAlgVectorReal b = b0, x(s.n, 0.0);
    factors.Solve(b, x);
    LinAlgVectorReal residual = NaiveProduct(a, x);
    residual.Multiply(-1);
    residual.Add(b0);
    const LinAlgVectorReal normal = NaiveProduct(Transposed(a), residual);
    const double scale = FrobeniusNorm(a) * (FrobeniusNorm(a) * EuclideanNorm(x) + EuclideanNorm(b0));
    EXPECT_LE(EuclideanNorm(normal), 16 * s.m * kEps * scale);

    const LinAlgVectorReal exact = RandomVector(s.n, rng);
    LinAlgVectorReal consistent = NaiveProduct(a, exact);
    // factors was destroyed by Solve, so it is reset before the QR call.
    factors = a;
    factors.LeastSquaresQRDestructive(consistent, x);
    for (int i = 0; i < s.n; i++) EXPECT_NEAR(x(i), exact(i), 1e-10);
  }
}

// U and Vt are full square orthogonal factors; the singular values are nonnegative and descending,
// and only the first k columns of us are set for the reconstruction.
TEST(LinAlgMatrixReal, SVDReconstructsWithOrthogonalFactors) {
  const Shape shapes[] = {{1, 1}, {2, 2}, {3, 3}, {4, 4}, {6, 6}, {5, 3}, {3, 5},
                          {7, 2}, {1, 4}, {4, 1}, {20, 13}};
  std::mt19937 rng(43);
  for (Shape s : shapes) {
    SCOPED_TRACE(testing::Message() << s.m << "x" << s.n);
    const LinAlgMatrixReal a = RandomMatrix(s.m, s.n, rng);
    const int k = std::min(s.m, s.n);
    LinAlgMatrixReal work = a, u(s.m, s.m, 0.0), vt(s.n, s.n, 0.0);
    LinAlgVectorReal sv(k, 0.0);
    work.SVDDecomposeDestructive(u, sv, vt);
    const double tolerance = 16 * std::max(s.m, s.n) * kEps;
    EXPECT_LE(OrthogonalityError(u), tolerance);
    EXPECT_LE(OrthogonalityError(vt), tolerance);
    for (int i = 0; i < k; i++) {
      EXPECT_GE(sv(i), 0.0);
      if (i > 0) {
        EXPECT_GE(sv(i - 1), sv(i));
      }
    }
    LinAlgMatrixReal us(s.m, s.n, 0.0);
    for (int i = 0; i < s.m; i++)
      for (int j = 0; j < k; j++) us(i, j) = u(i, j) * sv(j);
    EXPECT_LE(MaxAbsDifference(NaiveProduct(us, vt), a), tolerance * FrobeniusNorm(a));
  }
}

// The column of row multipliers (1,2,-1,0) has length sqrt(6) and (1,2,2) has length 3, so the
// only nonzero singular value is 3*sqrt(6), and the first right singular vector is ±(1,2,2)/3.
TEST(LinAlgMatrixReal, SVDOfRankDeficientMatrixHasZeroSingularValues) {
  // Rank 1: every row a multiple of (1, 2, 2), whose length is 3.
  LinAlgMatrixReal a = FromRows({{1, 2, 2}, {2, 4, 4}, {-1, -2, -2}, {0, 0, 0}});
  LinAlgMatrixReal u(4, 4, 0.0), vt(3, 3, 0.0);
  LinAlgVectorReal s(3, 0.0);
  a.SVDDecomposeDestructive(u, s, vt);
  EXPECT_NEAR(s(0), 3 * std::sqrt(6.0), 1e-14);
  EXPECT_NEAR(s(1), 0.0, 1e-14);
  EXPECT_NEAR(s(2), 0.0, 1e-14);
  EXPECT_NEAR(std::fabs(vt(0, 0)), 1.0 / 3, 1e-14);
}

// Eigenvalues are ordered by decreasing magnitude, -3, 2, 1, with unit eigenvectors on axes 1, 2
// and 0; their signs are free, so only absolute values are compared.
TEST(LinAlgMatrixReal, EigenvaluesOfDiagonalComeByMagnitude) {
  const LinAlgMatrixReal a = FromRows({{1, 0, 0}, {0, -3, 0}, {0, 0, 2}});
  LinAlgVectorReal values(3, 0.0);
  LinAlgMatrixReal vectors(3, 3, 0.0);
  a.EigendecompositionSymmetric(values, vectors);
  EXPECT_EQ(values.ToVector(), (std::vector<double>{-3, 2, 1}));
  const int axis[] = {1, 2, 0};
  for (int k = 0; k < 3; k++)
    for (int i = 0; i < 3; i++) EXPECT_EQ(std::fabs(vectors(i, k)), i == axis[k] ? 1.0 : 0.0);
}

// Copying the upper triangle into the lower makes a symmetric. The input must be left unchanged,
// and each A v = lambda v must hold in decreasing-magnitude order.
TEST(LinAlgMatrixReal, EigenpairsOfRandomSymmetricMatrices) {
  std::mt19937 rng(47);
  for (int n : {1, 2, 3, 4, 5, 8, 12, 40}) {
    SCOPED_TRACE(n);
    LinAlgMatrixReal a = RandomMatrix(n, n, rng);
    for (int i = 0; i < n; i++)
      for (int j = 0; j < i; j++) a(i, j) = a(j, i);
    const LinAlgMatrixReal original = a;
    LinAlgVectorReal values(n, 0.0);
    LinAlgMatrixReal vectors(n, n, 0.0);
    a.EigendecompositionSymmetric(values, vectors);
    EXPECT_EQ(MaxAbsDifference(a, original), 0.0);
    const double tolerance = 16 * n * kEps * FrobeniusNorm(a);
    EXPECT_LE(OrthogonalityError(vectors), 16 * n * kEps);
    const LinAlgMatrixReal av = NaiveProduct(a, vectors);
    for (int k = 0; k < n; k++) {
      if (k > 0) {
        EXPECT_GE(std::fabs(values(k - 1)), std::fabs(values(k)));
      }
      for (int i = 0; i < n; i++) EXPECT_NEAR(av(i, k), values(k) * vectors(i, k), tolerance);
    }
  }
}

// The finite diagonal values (i*7)%n - n/2 + 0.5 are never zero; for n=8, i=0 gives -3.5. Every
// fifth entry, from index 2, is NaN. The NaN entries must land at the end, and the rest must be
// ordered as a sort by magnitude orders them.
TEST(LinAlgMatrixReal, NanEigenvaluesComeLastAndTheFiniteOnesStaySorted) {
  // Diagonal, so LAPACK's eigenvalues are the diagonal entries, NaN among them.
  for (int n : {8, 20, 40}) {
    SCOPED_TRACE(n);
    LinAlgMatrixReal a(n, n, 0.0);
    std::vector<double> finite;
    for (int i = 0; i < n; i++) {
      a(i, i) = (i % 5 == 2) ? std::numeric_limits<double>::quiet_NaN() : (i * 7) % n - n / 2 + 0.5;
      if (i % 5 != 2) finite.push_back(a(i, i));
    }
    std::sort(finite.begin(), finite.end(),
              [](double x, double y) { return std::fabs(x) > std::fabs(y); });
    LinAlgVectorReal values(n, 0.0);
    LinAlgMatrixReal vectors(n, n, 0.0);
    a.EigendecompositionSymmetric(values, vectors);
    const int count = static_cast<int>(finite.size());
    for (int k = 0; k < n; k++) {
      if (k >= count) {
        EXPECT_TRUE(std::isnan(values(k))) << k;
        continue;
      }
      // Magnitudes are distinct except for a value and its negation.
      ASSERT_EQ(std::fabs(values(k)), std::fabs(finite[k])) << k;
      // Each value keeps its own eigenvector: the axis of its diagonal entry.
      for (int i = 0; i < n; i++)
        EXPECT_EQ(std::fabs(vectors(i, k)), a(i, i) == values(k) ? 1.0 : 0.0) << i << "," << k;
    }
  }
}

// A tie goes to the last match in row-by-row order. In {{1,3},{3,2}} the 3 at (1,0) wins over
// (0,1). A null pointer means that index is not reported, and GetMin(&i, nullptr) sets only i.
TEST(LinAlgMatrixReal, GetMaxAndGetMinReportTheLastTie) {
  const LinAlgMatrixReal a = FromRows({{1, 3}, {3, 2}});
  int i = -1, j = -1;
  EXPECT_EQ(a.GetMax(&i, &j), 3);
  EXPECT_EQ(i, 1);
  EXPECT_EQ(j, 0);
  EXPECT_EQ(a.GetMax(nullptr, nullptr), 3);
  EXPECT_EQ(a.GetMin(&i, nullptr), 1);
  EXPECT_EQ(i, 0);
  const LinAlgMatrixReal b = FromRows({{-1, 5}, {0, -1}});
  EXPECT_EQ(b.GetMin(&i, &j), -1);
  EXPECT_EQ(i, 1);
  EXPECT_EQ(j, 1);
}

// Each row is divided by its sum, so (1,3) becomes (0.25,0.75); the row (1,-1) sums to zero and is
// left as it is.
TEST(LinAlgMatrixReal, RowNormalizeLeavesZeroSumRows) {
  LinAlgMatrixReal a = FromRows({{1, 1}, {1, -1}, {1, 3}});
  a.RowNormalize();
  EXPECT_EQ(MaxAbsDifference(a, FromRows({{0.5, 0.5}, {1, -1}, {0.25, 0.75}})), 0.0);
}

// PrintMatlab puts a space after each entry and a semicolon after each row. PrintMatrix prints
// 0.1, below the 0.5 threshold, as "0*", while 0.25, equal to its threshold, is printed as a
// value.
TEST(LinAlgMatrixReal, ConsolePrints) {
  const LinAlgMatrixReal a = FromRows({{1, 2}, {3, 4}});
  EXPECT_EQ(Printed([&] { a.PrintMatlab(); }), "[1 2 ;3 4 ]");
  EXPECT_EQ(Printed([&] { LinAlgMatrixReal(0, 2, 0.0).PrintMatlab(); }), "[");
  const LinAlgMatrixReal b = FromRows({{0.1, 2}});
  EXPECT_EQ(Printed([&] { b.PrintMatrix(0.5); }), "[\t0*\t2\t]\n\n");
  EXPECT_EQ(Printed([&] { FromRows({{0.25, 1.0 / 3}}).PrintMatrix(0.25); }), "[\t0.25\t0.333333\t]\n\n");
  EXPECT_EQ(Printed([&] { LinAlgMatrixReal(0, 0, 0.0).PrintMatrix(0.5); }), "\n");
}

// The text file has one line per row with space-separated values. The binary file is the raw
// column-major doubles with no header.
TEST(LinAlgMatrixReal, FileFormats) {
  const LinAlgMatrixReal a = FromRows({{1, 2}, {3, 4}});
  vztest::TempDir dir;
  const std::string text = dir / "file.txt", bin = dir / "file.bin";
  ASSERT_TRUE(a.WriteMatrixASCII(text.c_str()));
  EXPECT_EQ(vztest::ReadFile(text), "1 2\n3 4\n");
  ASSERT_TRUE(a.WriteMatrixBin(bin.c_str()));
  const double columnMajor[] = {1, 3, 2, 4};
  EXPECT_EQ(vztest::ReadFile(bin), std::string(reinterpret_cast<const char*>(columnMajor), sizeof columnMajor));
}

// The binary round trip must be bit-exact, including -0.0 and the subnormal 1e-310. The text round
// trip only keeps about six significant digits, hence the 5e-6 relative tolerance.
TEST(LinAlgMatrixReal, FileRoundTrips) {
  std::mt19937 rng(53);
  LinAlgMatrixReal a = RandomMatrix(5, 3, rng);
  a(0, 0) = -0.0;
  a(1, 0) = 1e-310;
  vztest::TempDir dir;
  const std::string bin = dir / "file.bin", text = dir / "file.txt";
  ASSERT_TRUE(a.WriteMatrixBin(bin.c_str()));
  LinAlgMatrixReal back(5, 3, 0.0);
  ASSERT_TRUE(back.ReadMatrixBin(bin.c_str()));
  EXPECT_EQ(std::memcmp(back.data, a.data, 15 * sizeof(double)), 0);

  ASSERT_TRUE(a.WriteMatrixASCII(text.c_str()));
  LinAlgMatrixReal fromText(5, 3, 0.0);
  ASSERT_TRUE(fromText.ReadMatrixASCII(text.c_str()));
  for (int i = 0; i < 5; i++)
    for (int j = 0; j < 3; j++) EXPECT_NEAR(fromText(i, j), a(i, j), 5e-6 * std::fabs(a(i, j)));
}

// A missing file, a binary file with 3 of 4 doubles, a short text row, a non-numeric token and an
// empty file must each return false and leave the matrix as it was.
TEST(LinAlgMatrixReal, ReadersRefuseMissingShortAndNonNumericFiles) {
  vztest::TempDir dir;
  const std::string path = dir / "file.data";
  LinAlgMatrixReal a = FromRows({{1, 2}, {3, 4}});
  const LinAlgMatrixReal before = a;
  EXPECT_FALSE(a.ReadMatrixBin(path.c_str()));
  EXPECT_FALSE(a.ReadMatrixASCII(path.c_str()));
  const double three[3] = {9, 9, 9};
  ASSERT_TRUE(vztest::WriteFile(path, std::string(reinterpret_cast<const char*>(three), sizeof three)));
  EXPECT_FALSE(a.ReadMatrixBin(path.c_str()));
  EXPECT_EQ(MaxAbsDifference(a, before), 0.0);
  for (const char* text : {"9 9\n9\n", "9 9\n9 x\n", ""}) {
    ASSERT_TRUE(vztest::WriteFile(path, text));
    EXPECT_FALSE(a.ReadMatrixASCII(path.c_str())) << text;
    EXPECT_EQ(MaxAbsDifference(a, before), 0.0) << text;
  }
}

// Writing to a device that is always full must be reported as false, unlike an unopenable path,
// which aborts.
TEST(LinAlgMatrixReal, WritersReportFailedWrites) {
  const LinAlgMatrixReal a = FromRows({{1, 2}, {3, 4}});
  EXPECT_FALSE(a.WriteMatrixBin("/dev/full"));
  EXPECT_FALSE(a.WriteMatrixASCII("/dev/full"));
}

// Double workspaces are keyed on both size and slot; int workspaces are separate buffers.
TEST(LinAlgMatrixReal, WorkspaceCacheKeysOnSlotAndSize) {
  double* first = LinAlgMatrixReal::GetLapackWorkspace(10, 0);
  EXPECT_EQ(LinAlgMatrixReal::GetLapackWorkspace(10, 0), first);
  EXPECT_NE(LinAlgMatrixReal::GetLapackWorkspace(10, 1), first);
  EXPECT_NE(LinAlgMatrixReal::GetLapackWorkspace(11, 0), first);
  EXPECT_NE(LinAlgMatrixReal::GetLapackWorkspace(10, 1), LinAlgMatrixReal::GetLapackWorkspace(11, 0));
  int* ints = LinAlgMatrixReal::GetLapackIntWorkspace(10, 0);
  EXPECT_EQ(LinAlgMatrixReal::GetLapackIntWorkspace(10, 0), ints);
  EXPECT_NE(static_cast<void*>(ints), static_cast<void*>(first));
}

using LinAlgMatrixRealDeathTest = linalgtest::DeathTest;

// Every stop with the check it names.
TEST_F(LinAlgMatrixRealDeathTest, BrokenPreconditionsStopWithTheirCheck) {
  // Each case must abort with its own check text. Unlike the complex matrix, MultiplyBy(0.0)
  // aborts here, as do Cholesky on a 2 x 2 and unopenable output paths.
  LinAlgMatrixReal a23(2, 3, 1.0), a32(3, 2, 1.0), a22(2, 2, 1.0), a33(3, 3, 1.0), empty(0, 0, 0.0);
  LinAlgVectorReal v2(2, 1.0), v3(3, 1.0);
  struct Case {
    const char* check;
    std::function<void()> call;
  } cases[] = {
      {"i<m && i>=0 && j<n && j>=0", [&] { a23(2, 0) = 1; }},
      {"i<m && i>=0 && j<n && j>=0", [&] { a23(0, -1) = 1; }},
      {"i<m && i>=0 && j<n && j>=0", [&] { a23.AddVal(0, 3, 1.0); }},
      {"i<m && i>=0 && j<n && j>=0", [&] { empty.GetMax(nullptr, nullptr); }},
      {"i<m && i>=0 && j<n && j>=0", [&] { empty.GetMin(nullptr, nullptr); }},
      {"m==src.m && n==src.n", [&] { a23 = a32; }},
      {"value!=0", [&] { a23.MultiplyBy(0.0); }},
      {"m==otherMatrix.m && n==otherMatrix.n", [&] { a23.Add(a32); }},
      {"m==trg.n && n==trg.m", [&] { a23.Transpose(a23); }},
      {"m==m2.m && n==m2.n && trg.m==m2.m && trg.n==m2.n", [&] { a23.PointwiseMultiply(a23, a32); }},
      {"trg.m==m && trg.n==m2.n && n==m2.m", [&] { a23.Multiply(a23, a22); }},
      {"trg.m==m && trg.n==m2.n && n==m2.m", [&] { a23.Multiply(a32, a33); }},
      {"v.m==n && vTrg.m==m", [&] { a23.Multiply(v2, v2); }},
      {"m==n", [&] { a23.Inverse(); }},
      {"m==n && b.m==m && xVec.m==m", [&] { a22.SolveLUDestructive(v3, v2); }},
      {"m>n", [&] { a22.LeastSquaresQRDestructive(v2, v2); }},
      {"m==b.m && n==x.m", [&] { a32.LeastSquaresQRDestructive(v2, v2); }},
      {"false", [&] { a23.Solve(v2, v3); }},
      {"false", [&] { a22.DecomposeCholesky(); }},
      {"false", [&] { a22.SolveDecomposedCholesky(v2, v2); }},
      {"U.Rows()==m", [&] { a23.SVDDecomposeDestructive(a33, v2, a33); }},
      {"U.Cols()==m", [&] { a23.SVDDecomposeDestructive(a23, v2, a33); }},
      {"Vt.Rows()==n", [&] { a23.SVDDecomposeDestructive(a22, v2, a23); }},
      {"Vt.Cols()==n", [&] { a23.SVDDecomposeDestructive(a22, v2, a32); }},
      {"S.Rows()==((m)<(n)?(m):(n))", [&] { a23.SVDDecomposeDestructive(a22, v3, a33); }},
      {"m==n && eigenValues.m==m && eigenVectors.m==m && eigenVectors.n==n",
       [&] { a22.EigendecompositionSymmetric(v3, a22); }},
      {"m==n && eigenValues.m==m && eigenVectors.m==m && eigenVectors.n==n",
       [&] { a23.EigendecompositionSymmetric(v2, a23); }},
      {"file!=__null", [&] { a22.WriteMatrixBin("/nonexistent-dir/a.bin"); }},
      {"textStream.is_open()", [&] { a22.WriteMatrixASCII("/nonexistent-dir/a.txt"); }},
  };
  // The check text is wrapped in the backquote and quote that the assertion message puts around
  // it.
  for (const Case& c : cases) {
    EXPECT_EXIT(c.call(), KilledBySignal(SIGABRT), HasSubstr(std::string("`") + c.check + "' failed"))
        << c.check;
  }
}

// [[1,2],[2,4]] has determinant 0; EXPECT_EXIT runs in a child process, so Solve still sees the
// unfactored matrix.
TEST_F(LinAlgMatrixRealDeathTest, SingularMatricesStop) {
  LinAlgMatrixReal singular = FromRows({{1, 2}, {2, 4}});
  LinAlgVectorReal b(2, 1.0), x(2, 0.0);
  EXPECT_EXIT(singular.Inverse(), KilledBySignal(SIGABRT), HasSubstr("info==0"));
  // The LU factor's second pivot is exactly zero.
  EXPECT_EXIT(singular.Solve(b, x), KilledBySignal(SIGABRT),
              testing::ContainsRegex("\\[ERROR\\] Error solving system of equations: 2\n.*`false' failed"));
}

// A least-squares problem whose columns are dependent has no unique answer:
// it stops like the square solve instead of returning garbage.
TEST_F(LinAlgMatrixRealDeathTest, RankDeficientLeastSquaresStops) {
  // Both 3 or 4 x 2 matrices have dependent columns, a zero second column or (2,0,0) = 2*(1,0,0),
  // so the QR step reports 2.
  const LinAlgMatrixReal cases[] = {
      FromRows({{1, 0}, {2, 0}, {3, 0}, {4, 0}}),
      FromRows({{1, 2}, {0, 0}, {0, 0}}),
  };
  for (const LinAlgMatrixReal& a : cases) {
    // Solve destroys its matrix, so each case works on a copy.
    LinAlgMatrixReal factors = a;
    LinAlgVectorReal b(a.m, 1.0), x(2, 0.0);
    EXPECT_EXIT(factors.Solve(b, x), KilledBySignal(SIGABRT),
                testing::ContainsRegex("\\[ERROR\\] Error solving least squares system: 2\n.*`false' failed"));
  }
}
