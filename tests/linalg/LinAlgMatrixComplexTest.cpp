/*
 * Checks LinAlgMatrixComplex, a column-major matrix of LinAlgComplex entries. Its products,
 * inverse, LU and least-squares solves and SVD are compared against plain loops built from helpers
 * in this file: FromRows, NaiveProduct, Adjoint, norms and MaxDifference. Tolerances are relative
 * to the operands' norms and machine epsilon. Printing, the matrix's own workspace cache, and the
 * assertion text of every aborting precondition or singular input are also covered. The death
 * tests run each call in a child process, so a matrix changed by one aborting call is unchanged
 * for the next.
 */
#include "LinAlgMatrixComplex.h"
#include "LinAlgMatrixReal.h"
#include "LinAlgTestUtil.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

using linalgtest::RandomComplex;
using testing::HasSubstr;
using testing::KilledBySignal;

namespace {

// Machine epsilon for doubles; each tolerance is a small multiple of it times the sizes and norms
// involved.
constexpr double kEps = std::numeric_limits<double>::epsilon();
// The imaginary unit, so entries can be written as 4.0 * I.
const LinAlgComplex I(0, 1);

// Takes rows as they are written on paper; the width comes from the first row, and an empty list
// gives a 0 x 0 matrix.
LinAlgMatrixComplex FromRows(const std::vector<std::vector<LinAlgComplex>>& rows) {
  const int m = static_cast<int>(rows.size());
  const int n = m == 0 ? 0 : static_cast<int>(rows[0].size());
  LinAlgMatrixComplex a(m, n);
  for (int i = 0; i < m; i++)
    for (int j = 0; j < n; j++) a(i, j) = rows[i][j];
  return a;
}

// Fills column by column, in storage order, so a given seed always produces the same matrix.
LinAlgMatrixComplex RandomMatrix(int m, int n, std::mt19937& rng) {
  LinAlgMatrixComplex a(m, n);
  for (int j = 0; j < n; j++)
    for (int i = 0; i < m; i++) a(i, j) = RandomComplex(rng);
  return a;
}

// Adds 2n to each diagonal entry so the inverse and solve tests work on matrices well away from
// singular.
LinAlgMatrixComplex WellConditioned(int n, std::mt19937& rng) {
  LinAlgMatrixComplex a = RandomMatrix(n, n, rng);
  for (int k = 0; k < n; k++) a(k, k) += 2.0 * n;
  return a;
}

// One RandomComplex per entry, in index order.
LinAlgVectorComplex RandomVector(int m, std::mt19937& rng) {
  LinAlgVectorComplex v(m);
  for (int i = 0; i < m; i++) v(i) = RandomComplex(rng);
  return v;
}

LinAlgMatrixComplex Identity(int n) {
  LinAlgMatrixComplex a(n, n);
  for (int k = 0; k < n; k++) a(k, k) = 1.0;
  return a;
}

// Conjugate transpose.
LinAlgMatrixComplex Adjoint(const LinAlgMatrixComplex& a) {
  // The adjoint has the transposed shape: n rows by m columns.
  LinAlgMatrixComplex h(a.n, a.m);
  for (int i = 0; i < a.m; i++)
    for (int j = 0; j < a.n; j++) {
      const LinAlgComplex c = a.GetValue(i, j);
      h(j, i) = LinAlgComplex(c.re, -c.im);
    }
  return h;
}

// Reference triple loop, summing over k in order; the library results are compared against it.
LinAlgMatrixComplex NaiveProduct(const LinAlgMatrixComplex& a, const LinAlgMatrixComplex& b) {
  LinAlgMatrixComplex c(a.m, b.n);
  for (int i = 0; i < a.m; i++)
    for (int j = 0; j < b.n; j++) {
      LinAlgComplex sum;
      for (int k = 0; k < a.n; k++) sum += a.GetValue(i, k) * b.GetValue(k, j);
      c(i, j) = sum;
    }
  return c;
}

// Reference matrix-vector product; the result starts at zero and accumulates across each row.
LinAlgVectorComplex NaiveProduct(const LinAlgMatrixComplex& a, const LinAlgVectorComplex& v) {
  LinAlgVectorComplex r(a.m);
  for (int i = 0; i < a.m; i++)
    for (int k = 0; k < a.n; k++) r(i) += a.GetValue(i, k) * v.GetValue(k);
  return r;
}

// Power is the modulus, so its square is |z|^2 and the sum is the Frobenius norm squared.
double FrobeniusNorm(const LinAlgMatrixComplex& a) {
  double sum = 0;
  for (int i = 0; i < a.m; i++)
    for (int j = 0; j < a.n; j++) {
      const double modulus = a.GetValue(i, j).Power();
      sum += modulus * modulus;
    }
  return std::sqrt(sum);
}

// Reads data directly and sums re^2 + im^2 per entry.
double VectorNorm(const LinAlgVectorComplex& v) {
  double sum = 0;
  for (int i = 0; i < v.m; i++) sum += v.data[i].re * v.data[i].re + v.data[i].im * v.data[i].im;
  return std::sqrt(sum);
}

// Largest modulus of the entry-wise difference; the loop bounds come from a, so b needs at least
// the same shape.
double MaxDifference(const LinAlgMatrixComplex& a, const LinAlgMatrixComplex& b) {
  double worst = 0;
  for (int i = 0; i < a.m; i++)
    for (int j = 0; j < a.n; j++) worst = std::max(worst, (a.GetValue(i, j) - b.GetValue(i, j)).Power());
  return worst;
}

// Vector form of the same largest-modulus difference.
double MaxDifference(const LinAlgVectorComplex& a, const LinAlgVectorComplex& b) {
  double worst = 0;
  for (int i = 0; i < a.m; i++) worst = std::max(worst, (a.GetValue(i) - b.GetValue(i)).Power());
  return worst;
}

// Captures everything the callback writes to standard output.
std::string Printed(const std::function<void()>& print) {
  testing::internal::CaptureStdout();
  print();
  return testing::internal::GetCapturedStdout();
}

// Matrix shape for the parameter lists of the least-squares and SVD tests.
struct Shape {
  int m, n;
};

}  // namespace

// A new matrix is all zeros. In a 2 x 3 column-major matrix, entry (1,2) sits at 1+2*2 = 5 and
// (0,1) at 0+1*2 = 2. A copy or assignment owns its own storage.
TEST(LinAlgMatrixComplex, NewMatrixIsZeroAndCopiesAreIndependent) {
  LinAlgMatrixComplex a(2, 3);
  EXPECT_EQ(a.Rows(), 2);
  EXPECT_EQ(a.Cols(), 3);
  for (int i = 0; i < 2; i++)
    for (int j = 0; j < 3; j++) EXPECT_EQ(a.GetValue(i, j), LinAlgComplex(0, 0));
  a.SetValue(1, 2, LinAlgComplex(1, -1));
  a(0, 1) = LinAlgComplex(2, 5);
  EXPECT_EQ(a.data[5], LinAlgComplex(1, -1));  // column-major
  EXPECT_EQ(a.data[2], LinAlgComplex(2, 5));
  LinAlgMatrixComplex copy(a);
  EXPECT_EQ(MaxDifference(copy, a), 0.0);
  copy(0, 0) = 3.0;
  EXPECT_EQ(a(0, 0), LinAlgComplex(0, 0));
  LinAlgMatrixComplex assigned(2, 3);
  assigned = a;
  EXPECT_EQ(MaxDifference(assigned, a), 0.0);
}

// Unlike the real matrix, Norm takes the square root: sqrt(9+16) = 5. An empty matrix gives 0.
TEST(LinAlgMatrixComplex, NormIsFrobeniusWithTheRoot) {
  EXPECT_DOUBLE_EQ(FromRows({{3.0, 0.0}, {0.0, 4.0 * I}}).Norm(), 5.0);
  EXPECT_EQ(LinAlgMatrixComplex(0, 2).Norm(), 0.0);
}

// Both functions compare moduli: |-3i| = 3 is the maximum and the explicit 0 is the minimum.
TEST(LinAlgMatrixComplex, GetMaxAndGetMinAreModuli) {
  const LinAlgMatrixComplex a = FromRows({{1.0, -3.0 * I}, {2.0, 0.0}});
  EXPECT_EQ(a.GetMax(), 3.0);
  EXPECT_EQ(a.GetMin(), 0.0);
}

// Pointwise: (1+2i)*i = -2+i and (5-i)(1+i) = 6+4i. Conj may write into its own matrix. Adding b
// to the conjugate gives (1-2i)+i = 1-i and (5+i)+(1+i) = 6+2i.
TEST(LinAlgMatrixComplex, EntryWiseOperations) {
  LinAlgMatrixComplex a = FromRows({{LinAlgComplex(1, 2), 3.0}, {4.0, LinAlgComplex(5, -1)}});
  const LinAlgMatrixComplex b = FromRows({{I, 2.0}, {-1.0, LinAlgComplex(1, 1)}});
  LinAlgMatrixComplex product(2, 2);
  a.PointwiseMultiply(b, product);
  EXPECT_EQ(MaxDifference(product, FromRows({{LinAlgComplex(-2, 1), 6.0}, {-4.0, LinAlgComplex(6, 4)}})), 0.0);
  LinAlgMatrixComplex conj(2, 2);
  a.Conj(conj);
  EXPECT_EQ(MaxDifference(conj, FromRows({{LinAlgComplex(1, -2), 3.0}, {4.0, LinAlgComplex(5, 1)}})), 0.0);
  a.Conj(a);
  EXPECT_EQ(MaxDifference(a, conj), 0.0);
  a.AddMatrix(b);
  EXPECT_EQ(MaxDifference(a, FromRows({{LinAlgComplex(1, -1), 5.0}, {3.0, LinAlgComplex(6, 2)}})), 0.0);
  a.MultiplyByReal(2.0);
  EXPECT_EQ(MaxDifference(a, FromRows({{LinAlgComplex(2, -2), 10.0}, {6.0, LinAlgComplex(12, 4)}})), 0.0);
  a.MultiplyByReal(0.0);  // allowed here, unlike the real matrix
  EXPECT_EQ(a.GetMax(), 0.0);
}

// Shapes include a 10000 x 16 by 16 x 2 product and uneven ones. The NaN seeded in the result must
// vanish, so Multiply overwrites its target instead of adding to it. Multiply is called on a
// temporary copy, which keeps a intact for the reference product.
TEST(LinAlgMatrixComplex, ProductsMatchNaiveLoops) {
  struct Case {
    int m, k, n;
  } cases[] = {{1, 1, 1}, {2, 2, 2}, {2, 3, 4}, {7, 1, 5}, {1, 9, 1}, {13, 11, 17}, {10000, 16, 2}, {120, 90, 110}};
  std::mt19937 rng(61);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.m << "x" << c.k << " * " << c.k << "x" << c.n);
    const LinAlgMatrixComplex a = RandomMatrix(c.m, c.k, rng), b = RandomMatrix(c.k, c.n, rng);
    LinAlgMatrixComplex result(c.m, c.n);
    result(0, 0) = std::numeric_limits<double>::quiet_NaN();
    LinAlgMatrixComplex(a).Multiply(b, result);
    EXPECT_LE(MaxDifference(result, NaiveProduct(a, b)), 8 * c.k * kEps * FrobeniusNorm(a) * FrobeniusNorm(b));
    const LinAlgVectorComplex v = RandomVector(c.k, rng);
    LinAlgVectorComplex y(c.m);
    LinAlgMatrixComplex(a).Multiply(v, y);
    EXPECT_LE(MaxDifference(y, NaiveProduct(a, v)), 8 * c.k * kEps * FrobeniusNorm(a) * VectorNorm(v));
  }
}

// Each product's target is one of its own operands (right, left, both, and the vector), and each
// must still equal the product of the original values.
TEST(LinAlgMatrixComplex, ProductsIntoAnOperand) {
  std::mt19937 rng(67);
  const LinAlgMatrixComplex a0 = RandomMatrix(5, 3, rng), s0 = RandomMatrix(3, 3, rng), l0 = RandomMatrix(5, 5, rng);
  const double tolerance = 1e-13;
  LinAlgMatrixComplex a = a0, s = s0, l = l0;
  a.Multiply(s, a);
  EXPECT_LE(MaxDifference(a, NaiveProduct(a0, s0)), tolerance);
  a = a0;
  l.Multiply(a, a);
  EXPECT_LE(MaxDifference(a, NaiveProduct(l0, a0)), tolerance);
  s.Multiply(s, s);
  EXPECT_LE(MaxDifference(s, NaiveProduct(s0, s0)), tolerance);
  s = s0;
  LinAlgVectorComplex v = RandomVector(3, rng);
  const LinAlgVectorComplex expected = NaiveProduct(s0, v);
  s.Multiply(v, v);
  EXPECT_LE(MaxDifference(v, expected), tolerance);
}

// With inner dimension 0 the product is the zero matrix, so the stale 5+5i must be cleared. The 0
// x 0 and 0-row cases only need to return without aborting.
TEST(LinAlgMatrixComplex, EmptyOperandsNeedNoLibraryCall) {
  LinAlgMatrixComplex tall(3, 0), wide(0, 2), none(0, 0);
  LinAlgMatrixComplex result(3, 2);
  result(1, 1) = LinAlgComplex(5, 5);
  tall.Multiply(wide, result);  // inner dimension 0: the zero matrix
  EXPECT_EQ(result.GetMax(), 0.0);
  LinAlgMatrixComplex emptyResult(0, 2);
  wide.Multiply(LinAlgMatrixComplex(2, 2), emptyResult);
  none.Inverse();
  none.MultiplyByReal(2.0);
  none.AddMatrix(none);
}

// For [[0,i],[1,0]] the determinant is -i, so the inverse is i*[[0,-i],[-1,0]] = [[0,1],[-i,0]].
TEST(LinAlgMatrixComplex, InverseOfAMoebiusSwap) {
  LinAlgMatrixComplex a = FromRows({{0.0, I}, {1.0, 0.0}});
  a.Inverse();
  EXPECT_LE(MaxDifference(a, FromRows({{0.0, 1.0}, {-1.0 * I, 0.0}})), 1e-15);
}

// The tolerance scales with n and both Frobenius norms; the inverse must work from both sides.
TEST(LinAlgMatrixComplex, InverseTimesMatrixIsIdentity) {
  std::mt19937 rng(71);
  for (int n : {1, 2, 3, 4, 6, 17, 64}) {
    SCOPED_TRACE(n);
    const LinAlgMatrixComplex a = WellConditioned(n, rng);
    LinAlgMatrixComplex inverse = a;
    inverse.Inverse();
    // Rounding in an inverse grows with the condition number, roughly ||A||*||A^-1||, so both
    // norms enter the bound.
    const double tolerance = 16 * n * kEps * FrobeniusNorm(a) * FrobeniusNorm(inverse);
    EXPECT_LE(MaxDifference(NaiveProduct(a, inverse), Identity(n)), tolerance);
    EXPECT_LE(MaxDifference(NaiveProduct(inverse, a), Identity(n)), tolerance);
  }
}

// Records every complex workspace size requested during Inverse. For n = 200 each must lie in
// [200, 20000): at least n, and well below an n*n buffer.
TEST(LinAlgMatrixComplex, InverseWorkArrayIsSizedByLapack) {
  const int n = 200;
  std::mt19937 rng(73);
  LinAlgMatrixComplex a = WellConditioned(n, rng);
  const std::vector<int> sizes =
      linalgtest::WorkspaceSizesAskedFor(LinAlgMatrixComplex::m_LapackComplexWorkspaces, [&] { a.Inverse(); });
  ASSERT_FALSE(sizes.empty());
  for (int size : sizes) {
    EXPECT_GE(size, n);
    EXPECT_LT(size, n * n / 2);
  }
}

// Solve may destroy the factors matrix but must leave b unchanged; the residual bound is the usual
// backward-error form.
TEST(LinAlgMatrixComplex, LUSolveResidualIsSmallAndKeepsB) {
  std::mt19937 rng(79);
  for (int n : {1, 2, 3, 4, 6, 25}) {
    SCOPED_TRACE(n);
    const LinAlgMatrixComplex a = WellConditioned(n, rng);
    const LinAlgVectorComplex b0 = RandomVector(n, rng);
    LinAlgMatrixComplex factors = a;
    LinAlgVectorComplex b = b0, x(n);
    factors.Solve(b, x);
    EXPECT_EQ(MaxDifference(b, b0), 0.0);
    EXPECT_LE(MaxDifference(NaiveProduct(a, x), b0),
              16 * n * kEps * (FrobeniusNorm(a) * VectorNorm(x) + VectorNorm(b0)));
  }
}

// For square and tall shapes, the residual Ax-b of the QR least-squares answer must be orthogonal
// to A's columns, so A^H r is near zero. The square 3 x 3 case is accepted here; the complex QR
// requires only m >= n.
TEST(LinAlgMatrixComplex, LeastSquaresSatisfiesNormalEquations) {
  std::mt19937 rng(83);
  for (Shape s : {Shape{4, 2}, Shape{3, 3}, Shape{9, 3}, Shape{40, 6}}) {
    SCOPED_TRACE(testing::Message() << s.m << "x" << s.n);
    const LinAlgMatrixComplex a = RandomMatrix(s.m, s.n, rng);
    const LinAlgVectorComplex b0 = RandomVector(s.m, rng);
    LinAlgMatrixComplex factors = a;
    LinAlgVectorComplex b = b0, x(s.n);
    factors.LeastSquaresQRDestructive(b, x);
    LinAlgVectorComplex residual = NaiveProduct(a, x);
    for (int i = 0; i < s.m; i++) residual(i) -= b0.GetValue(i);
    const LinAlgVectorComplex normal = NaiveProduct(Adjoint(a), residual);
    const double scale = FrobeniusNorm(a) * (FrobeniusNorm(a) * VectorNorm(x) + VectorNorm(b0));
    EXPECT_LE(VectorNorm(normal), 32 * s.m * kEps * scale);

    // A consistent right-hand side built from a known x must give that x back through Solve.
    const LinAlgVectorComplex exact = RandomVector(s.n, rng);
    LinAlgVectorComplex consistent = NaiveProduct(a, exact);
    factors = a;
    factors.Solve(consistent, x);
    EXPECT_LE(MaxDifference(x, exact), 1e-10);
  }
}

// U^H U and Vt Vt^H must be identities. The singular values come in a complex vector with zero
// imaginary parts, nonnegative and descending. Scaling the first k columns of U by them and
// multiplying by Vt rebuilds a.
TEST(LinAlgMatrixComplex, SVDReconstructsWithUnitaryFactors) {
  const Shape shapes[] = {{1, 1}, {2, 2}, {3, 3}, {4, 4}, {6, 6}, {2, 3}, {3, 2}, {5, 1}, {1, 4}, {12, 7}};
  std::mt19937 rng(89);
  for (Shape s : shapes) {
    SCOPED_TRACE(testing::Message() << s.m << "x" << s.n);
    const LinAlgMatrixComplex a = RandomMatrix(s.m, s.n, rng);
    const int k = std::min(s.m, s.n);
    LinAlgMatrixComplex work = a, u(s.m, s.m), vt(s.n, s.n);
    LinAlgVectorComplex sv(k);
    work.SVDDecomposeDestructive(u, sv, vt);
    const double tolerance = 16 * std::max(s.m, s.n) * kEps;
    EXPECT_LE(MaxDifference(NaiveProduct(Adjoint(u), u), Identity(s.m)), tolerance);
    EXPECT_LE(MaxDifference(NaiveProduct(vt, Adjoint(vt)), Identity(s.n)), tolerance);
    LinAlgMatrixComplex us(s.m, s.n);
    // us stays m x n with its columns past k zero, so us*vt uses only the first k rows of vt.
    for (int j = 0; j < k; j++) {
      EXPECT_EQ(sv(j).im, 0.0);
      EXPECT_GE(sv(j).re, 0.0);
      if (j > 0) {
        EXPECT_GE(sv(j - 1).re, sv(j).re);
      }
      for (int i = 0; i < s.m; i++) us(i, j) = u(i, j) * sv(j);
    }
    EXPECT_LE(MaxDifference(NaiveProduct(us, vt), a), tolerance * FrobeniusNorm(a));
  }
}

// The Moebius normalisation reads a null vector off the last row of Vt.
TEST(LinAlgMatrixComplex, SVDOfSingularMatrixGivesItsNullVector) {
  // The second row is i times the first, i*(1, i, 2) = (i, -1, 2i), so the rank is 1, the second
  // singular value is zero, and the null space is two-dimensional.
  const LinAlgMatrixComplex a = FromRows({{1.0, I, 2.0}, {I, -1.0, 2.0 * I}});
  LinAlgMatrixComplex work = a, u(2, 2), vt(3, 3);
  LinAlgVectorComplex sv(2);
  work.SVDDecomposeDestructive(u, sv, vt);
  EXPECT_NEAR(sv(1).re, 0.0, 1e-14);
  // The last two rows of Vt, conjugated, span the null space.
  for (int row = 1; row < 3; row++) {
    LinAlgVectorComplex null(3);
    // Since A = U S Vt, any row of Vt past the rank, conjugated, is mapped to zero by A.
    for (int j = 0; j < 3; j++) null(j) = vt(row, j).Conjugate();
    EXPECT_LE(VectorNorm(NaiveProduct(a, null)), 1e-14);
  }
}

// PrintMatlab writes an entry with zero imaginary part as a plain real (3, not 3+0i); an empty
// matrix gives "[]". PrintMatrix writes an entry whose modulus is below the threshold (|0.05i| <
// 0.1) as "0*".
TEST(LinAlgMatrixComplex, ConsolePrints) {
  const LinAlgMatrixComplex a = FromRows({{LinAlgComplex(1, 2), 3.0}, {4.0, LinAlgComplex(5, -1)}});
  EXPECT_EQ(Printed([&] { LinAlgMatrixComplex(a).PrintMatlab(); }), "[[1+2i, 3];[4, 5-1i];]");
  EXPECT_EQ(Printed([&] { LinAlgMatrixComplex(0, 2).PrintMatlab(); }), "[]");
  LinAlgMatrixComplex b = FromRows({{0.05 * I, LinAlgComplex(2, -3)}});
  EXPECT_EQ(Printed([&] { b.PrintMatrix(0.1); }), "[\t0*\t2-3i\t]\n\n");
}

// Complex workspaces come zero-filled, keyed on size and slot, and reused when both match. The
// double and int workspaces of this class are kept apart from those of LinAlgMatrixReal.
TEST(LinAlgMatrixComplex, WorkspaceCacheIsItsOwn) {
  LinAlgComplex* first = LinAlgMatrixComplex::GetLapackComplexWorkspace(12, 3);
  for (int k = 0; k < 12; k++) EXPECT_EQ(first[k], LinAlgComplex(0, 0));
  EXPECT_EQ(LinAlgMatrixComplex::GetLapackComplexWorkspace(12, 3), first);
  EXPECT_NE(LinAlgMatrixComplex::GetLapackComplexWorkspace(13, 3), first);
  EXPECT_NE(LinAlgMatrixComplex::GetLapackComplexWorkspace(12, 4), first);
  double* doubles = LinAlgMatrixComplex::GetLapackWorkspace(10, 0);
  EXPECT_EQ(LinAlgMatrixComplex::GetLapackWorkspace(10, 0), doubles);
  EXPECT_NE(LinAlgMatrixReal::GetLapackWorkspace(10, 0), doubles);
  int* ints = LinAlgMatrixComplex::GetLapackIntWorkspace(10, 0);
  EXPECT_EQ(LinAlgMatrixComplex::GetLapackIntWorkspace(10, 0), ints);
  EXPECT_NE(LinAlgMatrixReal::GetLapackIntWorkspace(10, 0), ints);
}

using LinAlgMatrixComplexDeathTest = linalgtest::DeathTest;

// Every case must abort with SIGABRT and an assertion message containing its exact check. Note
// that GetMax on an empty matrix and Conj or PointwiseMultiply into a wrongly shaped target fail
// the entry bounds check. Solve on a wide 2 x 3 matrix, and every call to Transpose, Log, Sqrt or
// Exp, fails on "false".
TEST_F(LinAlgMatrixComplexDeathTest, BrokenPreconditionsStopWithTheirCheck) {
  LinAlgMatrixComplex a23(2, 3), a32(3, 2), a22(2, 2), a33(3, 3), a11(1, 1), empty(0, 0);
  LinAlgVectorComplex v1(1), v2(2), v3(3);
  struct Case {
    const char* check;
    std::function<void()> call;
  } cases[] = {
      {"i<m && i>=0 && j<n && j>=0", [&] { a23(2, 0) = 1.0; }},
      {"i<m && i>=0 && j<n && j>=0", [&] { a23.SetValue(0, 3, 1.0); }},
      {"i<m && i>=0 && j<n && j>=0", [&] { a23.GetValue(-1, 0); }},
      {"i<m && i>=0 && j<n && j>=0", [&] { empty.GetMax(); }},
      {"i<m && i>=0 && j<n && j>=0", [&] { empty.GetMin(); }},
      {"i<m && i>=0 && j<n && j>=0", [&] { a23.Conj(a22); }},
      {"i<m && i>=0 && j<n && j>=0", [&] { a23.PointwiseMultiply(a23, a22); }},
      {"Rows()==src.Rows() && Cols()==src.Cols()", [&] { a23 = a32; }},
      {"Rows()==m2.Rows()", [&] { a23.AddMatrix(a32); }},
      {"Cols()==m2.Cols()", [&] { a23.AddMatrix(a22); }},
      {"m2.m==n", [&] { a23.Multiply(a23, a23); }},
      {"m==trg.m && m2.n==trg.n", [&] { a23.Multiply(a32, a33); }},
      {"n==v.m && m==trg.m", [&] { a23.Multiply(v2, v2); }},
      {"m==n", [&] { a23.Inverse(); }},
      {"m==n && b.m==m && xVec.m==m", [&] { a22.SolveLUDestructive(v3, v2); }},
      {"m==b.m && n==x.m", [&] { a32.LeastSquaresQRDestructive(v2, v2); }},
      {"m>=n", [&] { a23.LeastSquaresQRDestructive(v2, v3); }},
      {"false", [&] { a23.Solve(v2, v3); }},
      {"false", [&] { a22.Transpose(); }},
      {"false", [&] { a22.Transpose(a22); }},
      {"false", [&] { a22.Log(a22); }},
      {"false", [&] { a22.Sqrt(a22); }},
      {"false", [&] { a22.Exp(a22); }},
      {"U.m==m && U.n==m", [&] { a23.SVDDecomposeDestructive(a33, v2, a33); }},
      {"S.m==((m)<(n)?(m):(n))", [&] { a23.SVDDecomposeDestructive(a22, v3, a33); }},
      {"Vt.m==n && Vt.n==n", [&] { a23.SVDDecomposeDestructive(a22, v2, a22); }},
  };
  // The check text is wrapped in the backquote and quote that the assertion message puts around
  // it.
  for (const Case& c : cases) {
    EXPECT_EXIT(c.call(), KilledBySignal(SIGABRT), HasSubstr(std::string("`") + c.check + "' failed"))
        << c.check;
  }
}

// [[1,i],[i,-1]] has determinant -1-i^2 = 0. Inverse aborts on info==0. Solve prints the failing
// pivot index, 2, and then aborts. A 1 x 1 zero system fails at pivot 1.
TEST_F(LinAlgMatrixComplexDeathTest, SingularMatricesStop) {
  const LinAlgMatrixComplex singular = FromRows({{1.0, I}, {I, -1.0}});
  LinAlgMatrixComplex work = singular;
  EXPECT_EXIT(work.Inverse(), KilledBySignal(SIGABRT), HasSubstr("`info==0' failed"));
  LinAlgVectorComplex b(2), x(2);
  EXPECT_EXIT(work.Solve(b, x), KilledBySignal(SIGABRT),
              testing::ContainsRegex("\\[ERROR\\] Error solving system of equations: 2\n.*`false' failed"));
  // One control point makes a 1x1 zero system.
  LinAlgMatrixComplex zero(1, 1);
  LinAlgVectorComplex one(1), out(1);
  EXPECT_EXIT(zero.Solve(one, out), KilledBySignal(SIGABRT),
              HasSubstr("[ERROR] Error solving system of equations: 1"));
}

// The 3 x 2 system goes to least squares, and its zero second column is reported as 2 before the
// abort.
TEST_F(LinAlgMatrixComplexDeathTest, RankDeficientLeastSquaresStops) {
  LinAlgMatrixComplex a = FromRows({{1.0, 0.0}, {I, 0.0}, {2.0, 0.0}});
  LinAlgVectorComplex b(3), x(2);
  EXPECT_EXIT(a.Solve(b, x), KilledBySignal(SIGABRT),
              testing::ContainsRegex("\\[ERROR\\] Error solving least squares system: 2\n.*`false' failed"));
}
