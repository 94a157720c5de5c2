/*
 * Checks a symmetric band matrix against a dense copy that is built alongside it. Each random case
 * fills both forms, then compares the entries, the matrix-vector product, and a Cholesky
 * factor-then-solve with several right-hand sides against plain dense arithmetic. Further tests
 * cover a matrix that is not positive definite, an empty matrix, and aborts on out-of-band or
 * unfactored use. FactorCholesky must succeed before SolveFactored is called.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <random>
#include <vector>

#include "LinAlgMatrixSymBand.h"

namespace {

// A random symmetric band matrix made positive definite by a dominant
// diagonal, built both in band form and as a plain dense array.
struct BandCase {
  int n;
  int kd;
};

void RandomBand(const BandCase& c, std::mt19937& rng, LinAlgMatrixSymBand& band,
                std::vector<double>& dense) {
  std::uniform_real_distribution<double> uniform(-1.0, 1.0);
  dense.assign(static_cast<size_t>(c.n) * c.n, 0.0);
  for (int j = 0; j < c.n; ++j) {
    // Only pairs below the diagonal with i - j at most kd are drawn, so every added entry lies
    // inside the band; the dense copy receives v at both mirrored places.
    for (int i = j + 1; i < c.n && i - j <= c.kd; ++i) {
      const double v = uniform(rng);
      band.AddSymmetric(i, j, v);
      dense[i + j * c.n] += v;
      dense[j + i * c.n] += v;
    }
  }
  for (int i = 0; i < c.n; ++i) {
    // The diagonal is above 2kd, while a row has at most 2kd off-diagonal entries, each below 1 in
    // magnitude. For kd = 1, the diagonal exceeds 2 and the off-diagonal sum stays under 2, so the
    // matrix is diagonally dominant and positive definite.
    const double v = 2.0 * c.kd + 1.0 + uniform(rng);
    band.AddSymmetric(i, i, v);
    dense[i + i * c.n] += v;
  }
}

class SymBandTest : public testing::TestWithParam<BandCase> {};

TEST_P(SymBandTest, EntriesProductAndSolveAgreeWithTheDenseMatrix) {
  const BandCase c = GetParam();
  // The seed depends on n and kd, so each case is distinct but repeatable; case {6, 1} seeds 187.
  std::mt19937 rng(c.n * 31 + c.kd);
  LinAlgMatrixSymBand band(c.n, c.kd);
  std::vector<double> dense;
  RandomBand(c, rng, band, dense);

  for (int i = 0; i < c.n; ++i)
    for (int j = 0; j < c.n; ++j) EXPECT_EQ(band(i, j), dense[i + j * c.n]) << i << "," << j;

  std::uniform_real_distribution<double> uniform(-1.0, 1.0);
  std::vector<double> x(c.n), y(c.n);
  for (double& v : x) v = uniform(rng);
  band.Multiply(x.data(), y.data());
  for (int i = 0; i < c.n; ++i) {
    double expected = 0;
    for (int j = 0; j < c.n; ++j) expected += dense[i + j * c.n] * x[j];
    // The tolerance grows with the band, since each row sums at most 2kd + 1 nonzero products.
    EXPECT_NEAR(y[i], expected, 1e-12 * (c.kd + 1)) << i;
  }

  // Three right-hand sides at once; the residual of each against the dense
  // matrix is at rounding level.
  const int nrhs = 3;
  std::vector<double> b(static_cast<size_t>(c.n) * nrhs), solution;
  for (double& v : b) v = uniform(rng);
  solution = b;
  // solution starts as a copy of b and is overwritten in place by the solve.
  ASSERT_EQ(band.FactorCholesky(), 0);
  EXPECT_TRUE(band.IsFactored());
  band.SolveFactored(solution.data(), nrhs);
  for (int r = 0; r < nrhs; ++r) {
    for (int i = 0; i < c.n; ++i) {
      double product = 0;
      for (int j = 0; j < c.n; ++j) product += dense[i + j * c.n] * solution[j + r * c.n];
      EXPECT_NEAR(product, b[i + r * c.n], 1e-12 * (2.0 * c.kd + 2.0)) << i << " rhs " << r;
    }
  }
  // The factor is kept: solving again gives the same answer.
  std::vector<double> again = b;
  band.SolveFactored(again.data(), nrhs);
  // Exact equality is expected because the same stored factor and the same arithmetic run on the
  // same input.
  EXPECT_EQ(again, solution);
}

// Cases with kd = 0 are diagonal only.
INSTANTIATE_TEST_SUITE_P(Sizes, SymBandTest,
                         testing::Values(BandCase{1, 0}, BandCase{5, 0}, BandCase{6, 1},
                                         BandCase{12, 5}, BandCase{40, 7},
                                         // A band wider than the matrix is the full matrix.
                                         BandCase{4, 9}));

TEST(SymBand, NotPositiveDefiniteIsReportedNotSolved) {
  LinAlgMatrixSymBand band(3, 1);
  band.AddSymmetric(0, 0, 1.0);
  band.AddSymmetric(1, 0, 2.0);  // leading 2 x 2 minor 1 - 4 < 0
  band.AddSymmetric(1, 1, 1.0);
  band.AddSymmetric(2, 2, 1.0);
  // The leading minor of order 2 is 1·1 − 2·2 = −3, so the factorisation stops at the second pivot
  // and reports 2 instead of 0.
  EXPECT_EQ(band.FactorCholesky(), 2);
  EXPECT_FALSE(band.IsFactored());
}

TEST(SymBand, EmptyMatrixFactorsAndSolvesNothing) {
  LinAlgMatrixSymBand band(0, 3);
  EXPECT_EQ(band.FactorCholesky(), 0);
  // With n = 0 nothing may be read through the null pointer; the test only requires that the call
  // returns.
  band.SolveFactored(nullptr, 2);
}

TEST(SymBandDeathTest, OutOfBandOrUnfactoredUseStops) {
  LinAlgMatrixSymBand band(5, 1);
  // Entry (3, 0) lies 3 below the diagonal, beyond kd = 1, so the band assertion fires.
  EXPECT_EXIT(band.AddSymmetric(3, 0, 1.0), testing::KilledBySignal(SIGABRT),
              testing::HasSubstr("i - j <= m_kd"));
  double b[5] = {0};
  // FactorCholesky was never called, so the solve aborts.
  EXPECT_EXIT(band.SolveFactored(b, 1), testing::KilledBySignal(SIGABRT),
              testing::HasSubstr("m_Factored"));
}

}  // namespace
