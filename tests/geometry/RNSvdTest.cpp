/*
 * Checks RNSvdDecompose, RNSvdSolve and RNSvdBacksubstitute against LAPACK's dgesvd through
 * LinAlgMatrixReal. Matrices are row-major vectors. Decompose fills thin factors: u (m x p), w (p)
 * and vt (p x n), with p = min(m, n). ExpectValidDecomposition checks that the factors rebuild the
 * matrix, are orthonormal, come sorted, and match the reference. Vectors are compared only where
 * their values are well separated.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "GeometryTestUtil.h"
#include "LinAlgMatrixReal.h"
#include "LinAlgVectorReal.h"
#include "RNSvd.h"

namespace {

using Values = std::vector<double>;

struct Decomposition {
  int m, n, p;
  Values u, w, vt;
  int status;
};

Decomposition Decompose(int m, int n, const Values& a) {
  const int p = std::min(m, n);
  // Every factor starts as NaN, so any slot RNSvdDecompose leaves unwritten fails the checks.
  Decomposition d{m, n, p, Values(m * p, NAN), Values(p, NAN), Values(p * n, NAN), 0};
  // Status is expected to be 1 on success and 0 when the iteration does not converge.
  d.status = RNSvdDecompose(m, n, a.data(), d.u.data(), d.w.data(), d.vt.data());
  return d;
}

double MaxAbs(const Values& a) {
  double largest = 0.0;
  for (double x : a) largest = std::max(largest, std::fabs(x));
  return largest;
}

// Entries uniform in [-1, 1].
Values RandomMatrix(std::mt19937& random, int m, int n) {
  std::uniform_real_distribution<double> entry(-1.0, 1.0);
  Values a(m * n);
  for (double& x : a) x = entry(random);
  return a;
}

// A product of an m x rank and a rank x n factor: rank at most `rank`.
Values LowRankMatrix(std::mt19937& random, int m, int n, int rank) {
  // Entries are sums of rank products of factors in [-1, 1], so the rank is at most rank and
  // almost surely equal to it.
  const Values left = RandomMatrix(random, m, rank), right = RandomMatrix(random, rank, n);
  Values a(m * n, 0.0);
  for (int i = 0; i < m; i++)
    for (int j = 0; j < n; j++)
      for (int k = 0; k < rank; k++) a[i * n + j] += left[i * rank + k] * right[k * n + j];
  return a;
}

// The singular values and vectors as LAPACK's dgesvd finds them.
struct Reference {
  LinAlgMatrixReal u, vt;
  LinAlgVectorReal s;
  // Full factors, u as m x m and vt as n x n; only their first p columns or rows are compared. The
  // row-major values are copied into a LinAlgMatrixReal and decomposed there.
  Reference(int m, int n, const Values& a) : u(m, m, 0.0), vt(n, n, 0.0), s(std::min(m, n), 0.0) {
    LinAlgMatrixReal copy(m, n, 0.0);
    for (int i = 0; i < m; i++)
      for (int j = 0; j < n; j++) copy(i, j) = a[i * n + j];
    copy.SVDDecomposeDestructive(u, s, vt);
  }
};

// u diag(w) vt = a; u's columns and vt's rows orthonormal; w non-negative and
// descending; the values those of dgesvd, and for well separated values the
// vectors too (up to sign).
void ExpectValidDecomposition(int m, int n, const Values& a) {
  SCOPED_TRACE(testing::Message() << m << "x" << n);
  const Decomposition d = Decompose(m, n, a);
  const int p = d.p;
  EXPECT_EQ(d.status, 1);
  const double scale = std::max(1.0, MaxAbs(a));
  // The tolerance scales with the largest entry (at least 1) and the larger dimension. A 7x5
  // matrix with entries of at most 1 gets 7e-12.
  const double tolerance = 1e-12 * scale * std::max(m, n);

  for (int i = 0; i < m; i++) {
    for (int j = 0; j < n; j++) {
      double product = 0.0;
      // Entry (i, j) of u diag(w) vt is the sum over k of u(i, k) w(k) vt(k, j).
      for (int k = 0; k < p; k++) product += d.u[i * p + k] * d.w[k] * d.vt[k * n + j];
      EXPECT_NEAR(product, a[i * n + j], tolerance) << "entry " << i << "," << j;
    }
  }
  for (int k = 0; k < p; k++) {
    for (int l = 0; l < p; l++) {
      double uu = 0.0, vv = 0.0;
      // The Gram matrices of u's columns and vt's rows must be the identity.
      for (int i = 0; i < m; i++) uu += d.u[i * p + k] * d.u[i * p + l];
      for (int j = 0; j < n; j++) vv += d.vt[k * n + j] * d.vt[l * n + j];
      EXPECT_NEAR(uu, k == l ? 1.0 : 0.0, 1e-12 * m) << "u columns " << k << "," << l;
      EXPECT_NEAR(vv, k == l ? 1.0 : 0.0, 1e-12 * n) << "vt rows " << k << "," << l;
    }
  }
  const Reference reference(m, n, a);
  for (int k = 0; k < p; k++) {
    EXPECT_GE(d.w[k], 0.0);
    if (k > 0) {
      EXPECT_LE(d.w[k], d.w[k - 1]);
    }
    EXPECT_NEAR(d.w[k], reference.s(k), tolerance);
  }
  for (int k = 0; k < p; k++) {
    const double gapBefore = (k > 0) ? d.w[k - 1] - d.w[k] : INFINITY;
    const double gapAfter = (k + 1 < p) ? d.w[k] - d.w[k + 1] : INFINITY;
    // When values are close or tiny, any rotation within their subspace is a valid basis, so
    // single vectors are not unique and are skipped.
    if (std::min(gapBefore, gapAfter) < 1e-3 * scale || d.w[k] < 1e-6 * scale) continue;
    double uu = 0.0, vv = 0.0;
    for (int i = 0; i < m; i++) uu += d.u[i * p + k] * reference.u(i, k);
    for (int j = 0; j < n; j++) vv += d.vt[k * n + j] * reference.vt(k, j);
    // Each vector may differ from the reference by sign, so only the absolute dot product must be
    // 1.
    EXPECT_NEAR(std::fabs(uu), 1.0, 1e-8) << "left vector " << k;
    EXPECT_NEAR(std::fabs(vv), 1.0, 1e-8) << "right vector " << k;
    // Flipping u_k requires flipping vt_k too, so both dot products must share a sign.
    EXPECT_GT(uu * vv, 0.0) << "the signs of a pair agree";
  }
}

struct Shape {
  int m, n;
};
// The shapes include scalars, row and column vectors, square matrices, and tall and wide ones.
const Shape kShapes[] = {{1, 1}, {1, 4}, {4, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 3},
                         {3, 5}, {6, 6}, {8, 2}, {2, 8}, {7, 5}, {5, 7}};

}  // namespace

TEST(RNSvd, RandomMatricesMatchLapack) {
  std::mt19937 random(17);
  for (const Shape& shape : kShapes)
    for (int trial = 0; trial < 20; trial++)
      ExpectValidDecomposition(shape.m, shape.n, RandomMatrix(random, shape.m, shape.n));
}

TEST(RNSvd, RankDeficientMatricesHaveZeroTrailingValues) {
  std::mt19937 random(5);
  for (const Shape& shape : kShapes) {
    const int p = std::min(shape.m, shape.n);
    for (int rank = 1; rank < p; rank++) {
      const Values a = LowRankMatrix(random, shape.m, shape.n, rank);
      ExpectValidDecomposition(shape.m, shape.n, a);
      const Decomposition d = Decompose(shape.m, shape.n, a);
      // The values past the rank must fall below 1e-13 of the largest value.
      for (int k = rank; k < p; k++) EXPECT_LT(d.w[k], 1e-13 * d.w[0]);
    }
  }
}

TEST(RNSvd, SpecialMatrices) {
  struct Case {
    const char* name;
    int m, n;
    Values a;
  };
  const double c = std::cos(0.3), s = std::sin(0.3);
  // The cases cover zero and repeated values, negative and ascending diagonals, entries graded
  // over fifteen orders of magnitude, and bidiagonal forms with zeros on the diagonal.
  const Case cases[] = {
      {"zero", 3, 4, Values(12, 0.0)},
      {"negative diagonal", 3, 3, {-1, 0, 0, 0, 2, 0, 0, 0, -3}},
      {"already diagonal, ascending", 3, 3, {1, 0, 0, 0, 2, 0, 0, 0, 3}},
      {"rotation times two (equal values)", 3, 3, {2 * c, -2 * s, 0, 2 * s, 2 * c, 0, 0, 0, 2}},
      {"identity", 4, 4, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}},
      {"one zero column", 3, 3, {1, 0, 2, 3, 0, 4, 5, 0, 6}},
      {"one zero row", 3, 3, {1, 2, 3, 0, 0, 0, 4, 5, 6}},
      {"graded", 3, 3, {1e6, 1, 0, 1, 1e-3, 1e-6, 0, 1e-6, 1e-9}},
      {"bidiagonal with a zero in the middle",
       4,
       4,
       {3, 1, 0, 0, 0, 0, 1, 0, 0, 0, 2, 1, 0, 0, 0, 1}},
      {"bidiagonal with a zero at the end", 3, 3, {1, 2, 0, 0, 3, 4, 0, 0, 0}},
      {"row vector", 1, 3, {3, 0, 4}},
      {"column vector", 3, 1, {0, -3, 4}},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    ExpectValidDecomposition(test.m, test.n, test.a);
  }
}

TEST(RNSvd, ZeroMatrixGivesLeadingIdentities) {
  const Decomposition d = Decompose(3, 4, Values(12, 0.0));
  for (double w : d.w) EXPECT_EQ(w, 0.0);
  for (int i = 0; i < 3; i++)
    for (int k = 0; k < 3; k++) EXPECT_EQ(d.u[i * 3 + k], i == k ? 1.0 : 0.0);
  for (int k = 0; k < 3; k++)
    for (int j = 0; j < 4; j++) EXPECT_EQ(d.vt[k * 4 + j], k == j ? 1.0 : 0.0);
}

TEST(RNSvd, VectorsHaveTheirNormAsOnlyValue) {
  const Decomposition row = Decompose(1, 3, {3, 0, 4});
  // A vector's only singular value is its norm: sqrt(9 + 16) = 5. The matching 1x1 factor is ±1.
  EXPECT_NEAR(row.w[0], 5.0, 1e-14);
  EXPECT_NEAR(std::fabs(row.u[0]), 1.0, 1e-14);
  const Decomposition column = Decompose(3, 1, {0, -3, 4});
  EXPECT_NEAR(column.w[0], 5.0, 1e-14);
  EXPECT_NEAR(std::fabs(column.vt[0]), 1.0, 1e-14);
}

TEST(RNSvd, NonFiniteInputReportsNonConvergenceAndEnds) {
  for (double bad : {std::numeric_limits<double>::quiet_NaN(), HUGE_VAL}) {
    ErrorCapture errors;
    // The middle entry is NaN or infinity. Either one must give status 0 and the "did not
    // converge" message, which ErrorCapture collects.
    const Decomposition d = Decompose(3, 3, {1, 2, 3, 4, bad, 6, 7, 8, 10});
    EXPECT_EQ(d.status, 0);
    EXPECT_NE(errors.Text().find("did not converge"), std::string::npos) << errors.Text();
  }
}

// The minimum-norm least-squares solution: the residual is orthogonal to the
// columns of a (normal equations), and x lies in a's row space, so it equals
// the pseudo-inverse solution that LAPACK's factors give.
TEST(RNSvd, SolveGivesMinimumNormLeastSquares) {
  std::mt19937 random(11);
  struct Case {
    int m, n, rank;
  };
  const Case cases[] = {{3, 3, 3}, {3, 3, 2}, {3, 3, 1}, {4, 4, 2}, {6, 3, 3},
                        {6, 3, 2}, {3, 6, 3}, {3, 6, 2}, {5, 5, 4}, {7, 4, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.m << "x" << c.n << " rank " << c.rank);
    const Values a = LowRankMatrix(random, c.m, c.n, c.rank);
    const Values b = RandomMatrix(random, c.m, 1);
    Values x(c.n, NAN);
    // 1e-10 is the cutoff passed to the solver, so that the rank-deficient cases drop their
    // trailing near-zero values.
    EXPECT_EQ(RNSvdSolve(c.m, c.n, a.data(), b.data(), x.data(), 1e-10), 1);
    for (double value : x) ASSERT_TRUE(std::isfinite(value));

    for (int j = 0; j < c.n; j++) {
      double normal = 0.0;
      for (int i = 0; i < c.m; i++) {
        double residual = b[i];
        // The residual b - Ax must be orthogonal to each column: a^T (b - Ax) = 0.
        for (int k = 0; k < c.n; k++) residual -= a[i * c.n + k] * x[k];
        normal += a[i * c.n + j] * residual;
      }
      EXPECT_NEAR(normal, 0.0, 1e-10) << "column " << j;
    }

    const Reference reference(c.m, c.n, a);
    for (int j = 0; j < c.n; j++) {
      double pinv = 0.0;
      for (int k = 0; k < c.rank; k++) {
        double projection = 0.0;
        for (int i = 0; i < c.m; i++) projection += reference.u(i, k) * b[i];
        // The pseudo-inverse solution is the sum over the first rank values of vt_k (u_k · b) /
        // s_k. The later values are zero in exact arithmetic and are left out.
        pinv += reference.vt(k, j) * projection / reference.s(k);
      }
      EXPECT_NEAR(x[j], pinv, 1e-8) << "x " << j;
    }
  }
}

TEST(RNSvd, BacksubstitutionSkipsSmallAndZeroValues) {
  // diag(2, 1e-3, 0): u and vt are identities.
  const Values u = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  const Values w = {2, 1e-3, 0};
  const Values b = {4, 1, 7};
  struct Case {
    double eps;
    Values x;
  };
  const Case cases[] = {
      {0.0, {2, 1000, 0}},   // every non-zero value takes part, never the zero one
      {1e-4, {2, 1000, 0}},  // 1e-3 >= 1e-4 * 2
      {1e-2, {2, 0, 0}},     // 1e-3 < 1e-2 * 2: left out
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.eps);
    Values x(3, NAN);
    // u stands in for both u and vt, since both are the identity. Then x_j = b_j / w_j for each
    // value that takes part: 4/2 = 2 and 1/1e-3 = 1000.
    RNSvdBacksubstitute(3, 3, u.data(), w.data(), u.data(), b.data(), x.data(), c.eps);
    for (int j = 0; j < 3; j++) EXPECT_DOUBLE_EQ(x[j], c.x[j]);
  }
  // All values zero: nothing takes part, x = 0.
  const Values zeros = {0, 0, 0};
  Values x(3, NAN);
  // With all values zero the threshold is 0.5 * 0 = 0, and zero values still never take part.
  RNSvdBacksubstitute(3, 3, u.data(), zeros.data(), u.data(), b.data(), x.data(), 0.5);
  for (double value : x) EXPECT_EQ(value, 0.0);
}

TEST(RNSvd, SolveOfASquareSystemIsExact) {
  const Values a = {4, -2, 1, 3, 6, -4, 2, 1, 8};
  const Values expected = {1, -2, 0.5};
  Values b(3, 0.0);
  for (int i = 0; i < 3; i++)
    for (int j = 0; j < 3; j++) b[i] += a[i * 3 + j] * expected[j];
  Values x(3, NAN);
  EXPECT_EQ(RNSvdSolve(3, 3, a.data(), b.data(), x.data(), 0.0), 1);
  for (int j = 0; j < 3; j++) EXPECT_NEAR(x[j], expected[j], 1e-13);
}

// Entries far from 1 neither overflow nor underflow in the sweeps: the values
// scale with the matrix and the vectors stay those of the unscaled one.
TEST(RNSvd, HugeAndTinyEntries) {
  std::mt19937 random(23);
  const Values a = RandomMatrix(random, 4, 3);
  const Decomposition unit = Decompose(4, 3, a);
  // At these scales squared entries would overflow or underflow. Values must scale linearly, and u
  // and vt are compared entry by entry, so they must keep the same signs as in the unscaled
  // result.
  for (double scale : {1e200, 1e-200, 1e300, 1e-300}) {
    SCOPED_TRACE(scale);
    Values scaled = a;
    for (double& x : scaled) x *= scale;
    const Decomposition d = Decompose(4, 3, scaled);
    EXPECT_EQ(d.status, 1);
    for (int k = 0; k < 3; k++) EXPECT_NEAR(d.w[k] / scale, unit.w[k], 1e-12);
    for (int i = 0; i < 12; i++) EXPECT_NEAR(d.u[i], unit.u[i], 1e-12);
    for (int i = 0; i < 9; i++) EXPECT_NEAR(d.vt[i], unit.vt[i], 1e-12);
  }
}
