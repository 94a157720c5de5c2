/*
 * Checks the dense column-major matrix-matrix and matrix-vector products against naive sums over a
 * table of shapes. The table includes zero-sized dimensions and padded leading dimensions. Entries
 * the products must not touch, such as padding rows and gaps between strided entries, are
 * prefilled with 7.0 and must stay 7.0. A death test confirms that bad sizes, leading dimensions
 * or steps abort with the checked condition.
 */
#include "LinAlgProducts.h"
#include "VzDeathCases.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

namespace {

struct Shape {
  int rows, cols, inner;
  int padding;  // extra rows in every leading dimension
};

// For {3, 2, 0, 0} the expected sum is 0, so C's first rows must be overwritten from 7.0 to 0; the
// product replaces C and does not accumulate into it.
const Shape kShapes[] = {{1, 1, 1, 0}, {5, 3, 4, 0}, {7, 4, 9, 2}, {64, 4, 16, 1},
                         {3, 2, 0, 0}, {0, 3, 2, 0}, {4, 0, 3, 1}};

std::vector<double> Random(size_t count, std::mt19937& rng) {
  std::uniform_real_distribution<double> uniform(-1.0, 1.0);
  std::vector<double> values(count);
  for (double& v : values) v = uniform(rng);
  return values;
}

TEST(LinAlgProducts, MatrixProductIsTheSumOfProducts) {
  std::mt19937 rng(2103);
  for (const Shape& s : kShapes) {
    SCOPED_TRACE(testing::Message() << s.rows << "x" << s.inner << " times " << s.inner << "x" << s.cols);
    // Leading dimensions are at least 1 even for empty dimensions, matching the checked condition.
    // For example, {7, 4, 9, 2} gives lda 9, ldb 11 and ldc 9.
    const int lda = std::max(s.rows, 1) + s.padding, ldb = std::max(s.inner, 1) + s.padding,
              ldc = std::max(s.rows, 1) + s.padding;
    const std::vector<double> A = Random(static_cast<size_t>(lda) * std::max(s.inner, 1), rng);
    const std::vector<double> B = Random(static_cast<size_t>(ldb) * std::max(s.cols, 1), rng);
    std::vector<double> C(static_cast<size_t>(ldc) * std::max(s.cols, 1), 7.0);
    LinAlgMultiplyMatrix(s.rows, s.cols, s.inner, A.data(), lda, B.data(), ldb, C.data(), ldc);
    for (int j = 0; j < s.cols; ++j) {
      for (int i = 0; i < ldc; ++i) {
        if (i >= s.rows) {
          EXPECT_EQ(C[i + j * ldc], 7.0) << "padding written at " << i << "," << j;
          continue;
        }
        double sum = 0;
        for (int k = 0; k < s.inner; ++k) sum += A[i + k * lda] * B[k + j * ldb];
        // The tolerance scales with the number of summed terms.
        EXPECT_NEAR(C[i + j * ldc], sum, 1e-14 * (1 + s.inner)) << i << "," << j;
      }
    }
  }
}

TEST(LinAlgProducts, VectorProductOverStridedVectors) {
  std::mt19937 rng(2104);
  for (const Shape& s : kShapes) {
    for (int step : {1, 2, 3}) {
      SCOPED_TRACE(testing::Message() << s.rows << "x" << s.cols << " step " << step);
      const int lda = std::max(s.rows, 1) + s.padding;
      const std::vector<double> A = Random(static_cast<size_t>(lda) * std::max(s.cols, 1), rng);
      const std::vector<double> x = Random(static_cast<size_t>(step) * std::max(s.cols, 1), rng);
      // y holds step slots per row, so for step > 1 there are gaps that must stay 7.0.
      std::vector<double> y(static_cast<size_t>(step) * std::max(s.rows, 1), 7.0);
      LinAlgMultiplyVector(s.rows, s.cols, A.data(), lda, x.data(), step, y.data(), step);
      for (int i = 0; i < s.rows; ++i) {
        double sum = 0;
        for (int k = 0; k < s.cols; ++k) sum += A[i + k * lda] * x[k * step];
        EXPECT_NEAR(y[i * step], sum, 1e-14 * (1 + s.cols)) << i;
        // Between the strided entries nothing is written.
        for (int gap = 1; gap < step; ++gap) EXPECT_EQ(y[i * step + gap], 7.0);
      }
    }
  }
}

TEST(LinAlgProductsDeathTest, LeadingDimensionsAndStepsAreChecked) {
  std::vector<double> A(16, 1.0), x(4, 1.0), y(4, 0.0);
  // These strings are matched as substrings of the abort message, so they must equal the assertion
  // text.
  const char* vectorCheck = "rows>=0 && cols>=0 && lda>=std::max(rows, 1) && incX>0 && incY>0";
  const char* matrixCheck = "lda>=std::max(rows, 1) && ldb>=std::max(inner, 1) && ldc>=std::max(rows, 1)";
  // Each case must stop on its own: lda 3 is below 4 rows, a step of 0, −1 rows, ldb 2 is below
  // inner size 3, and ldc 2 is below 3 rows.
  vztest::ExpectEachStops({
      {"lda below the rows",
       [&] { LinAlgMultiplyVector(4, 2, A.data(), 3, x.data(), 1, y.data(), 1); }, vectorCheck},
      {"zero step", [&] { LinAlgMultiplyVector(2, 2, A.data(), 2, x.data(), 0, y.data(), 1); },
       vectorCheck},
      {"negative rows", [&] { LinAlgMultiplyVector(-1, 2, A.data(), 1, x.data(), 1, y.data(), 1); },
       vectorCheck},
      {"ldb below the inner size",
       [&] { LinAlgMultiplyMatrix(2, 2, 3, A.data(), 2, x.data(), 2, y.data(), 2); }, matrixCheck},
      {"ldc below the rows",
       [&] { LinAlgMultiplyMatrix(3, 1, 1, A.data(), 3, x.data(), 1, y.data(), 2); }, matrixCheck},
  });
}

}  // namespace
