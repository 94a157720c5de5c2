#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <complex>
#include <csignal>
#include <random>
#include <vector>

#include "LinAlgMatrixHermBand.h"

namespace {

using Dense = std::vector<std::complex<double>>;

std::complex<double> Std(const LinAlgComplex& c) { return {c.re, c.im}; }

struct BandCase {
  int n;
  int kd;
};

// A random Hermitian band matrix made positive definite by a dominant real
// diagonal, built both in band form and as a plain dense array.
void RandomBand(const BandCase& c, std::mt19937& rng, LinAlgMatrixHermBand& band, Dense& dense) {
  std::uniform_real_distribution<double> uniform(-1.0, 1.0);
  dense.assign(static_cast<size_t>(c.n) * c.n, 0.0);
  for (int j = 0; j < c.n; ++j) {
    for (int i = j + 1; i < c.n && i - j <= c.kd; ++i) {
      const std::complex<double> v(uniform(rng), uniform(rng));
      // Half the entries are given above the diagonal.
      if ((i + j) % 2) {
        band.AddHermitian(i, j, LinAlgComplex(v.real(), v.imag()));
      } else {
        band.AddHermitian(j, i, LinAlgComplex(v.real(), -v.imag()));
      }
      dense[i + j * c.n] += v;
      dense[j + i * c.n] += std::conj(v);
    }
  }
  for (int i = 0; i < c.n; ++i) {
    const double v = 3.0 * c.kd + 1.0 + uniform(rng);
    band.AddHermitian(i, i, LinAlgComplex(v, 0));
    dense[i + i * c.n] += v;
  }
}

class HermBandTest : public testing::TestWithParam<BandCase> {};

TEST_P(HermBandTest, EntriesProductAndSolveAgreeWithTheDenseMatrix) {
  const BandCase c = GetParam();
  std::mt19937 rng(c.n * 37 + c.kd);
  LinAlgMatrixHermBand band(c.n, c.kd);
  Dense dense;
  RandomBand(c, rng, band, dense);

  for (int i = 0; i < c.n; ++i)
    for (int j = 0; j < c.n; ++j) EXPECT_EQ(Std(band(i, j)), dense[i + j * c.n]) << i << "," << j;

  std::uniform_real_distribution<double> uniform(-1.0, 1.0);
  std::vector<LinAlgComplex> x(c.n), y(c.n);
  for (LinAlgComplex& v : x) v = LinAlgComplex(uniform(rng), uniform(rng));
  band.Multiply(x.data(), y.data());
  for (int i = 0; i < c.n; ++i) {
    std::complex<double> expected = 0;
    for (int j = 0; j < c.n; ++j) expected += dense[i + j * c.n] * Std(x[j]);
    EXPECT_NEAR(std::abs(Std(y[i]) - expected), 0.0, 1e-12 * (c.kd + 1)) << i;
  }

  // Right-hand sides three and nine at a time (many columns go through
  // blocks of the factor); the residual of each against the dense matrix is
  // at rounding level.
  ASSERT_EQ(band.FactorCholesky(), 0);
  EXPECT_TRUE(band.IsFactored());
  for (int nrhs : {3, 9}) {
    SCOPED_TRACE(nrhs);
    std::vector<LinAlgComplex> b(static_cast<size_t>(c.n) * nrhs);
    for (LinAlgComplex& v : b) v = LinAlgComplex(uniform(rng), uniform(rng));
    std::vector<LinAlgComplex> solution = b;
    band.SolveFactored(solution.data(), nrhs);
    for (int r = 0; r < nrhs; ++r) {
      for (int i = 0; i < c.n; ++i) {
        std::complex<double> product = 0;
        for (int j = 0; j < c.n; ++j) product += dense[i + j * c.n] * Std(solution[j + r * c.n]);
        EXPECT_NEAR(std::abs(product - Std(b[i + r * c.n])), 0.0, 1e-12 * (3.0 * c.kd + 2.0))
            << i << " rhs " << r;
      }
    }
    // The factor is kept: solving again gives the same answer.
    std::vector<LinAlgComplex> again = b;
    band.SolveFactored(again.data(), nrhs);
    EXPECT_EQ(again, solution);
  }
}

INSTANTIATE_TEST_SUITE_P(Sizes, HermBandTest,
                         testing::Values(BandCase{1, 0}, BandCase{5, 0}, BandCase{6, 1},
                                         BandCase{12, 5}, BandCase{40, 7},
                                         // Blocks of the band, the last one short.
                                         BandCase{64, 8}, BandCase{75, 11},
                                         // A band wider than the matrix is the full matrix.
                                         BandCase{4, 9}));

TEST(HermBand, NotPositiveDefiniteIsReportedNotSolved) {
  LinAlgMatrixHermBand band(3, 1);
  band.AddHermitian(0, 0, LinAlgComplex(1, 0));
  band.AddHermitian(1, 0, LinAlgComplex(0, 2));  // leading 2 x 2 minor 1 - 4 < 0
  band.AddHermitian(1, 1, LinAlgComplex(1, 0));
  band.AddHermitian(2, 2, LinAlgComplex(1, 0));
  EXPECT_EQ(band.FactorCholesky(), 2);
  EXPECT_FALSE(band.IsFactored());
}

TEST(HermBandDeathTest, OutOfBandComplexDiagonalOrUnfactoredUseStops) {
  LinAlgMatrixHermBand band(5, 1);
  EXPECT_EXIT(band.AddHermitian(0, 3, LinAlgComplex(1, 0)), testing::KilledBySignal(SIGABRT),
              testing::HasSubstr("i - j <= m_kd"));
  EXPECT_EXIT(band.AddHermitian(2, 2, LinAlgComplex(1, 1)), testing::KilledBySignal(SIGABRT),
              testing::HasSubstr("v.im == 0"));
  LinAlgComplex b[5];
  EXPECT_EXIT(band.SolveFactored(b, 1), testing::KilledBySignal(SIGABRT),
              testing::HasSubstr("m_Factored"));
}

}  // namespace
