#ifndef LINALG_TEST_UTIL_H
#define LINALG_TEST_UTIL_H

#include "LinAlgComplex.h"
#include "LinAlgMatrixReal.h"
#include "LinAlgVectorReal.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace linalgtest {

inline LinAlgMatrixReal RandomMatrix(int m, int n, std::mt19937& rng) {
  std::uniform_real_distribution<double> uniform(-1.0, 1.0);
  LinAlgMatrixReal a(m, n, 0.0);
  for (int j = 0; j < n; j++)
    for (int i = 0; i < m; i++) a(i, j) = uniform(rng);
  return a;
}

inline LinAlgVectorReal RandomVector(int m, std::mt19937& rng) {
  std::uniform_real_distribution<double> uniform(-1.0, 1.0);
  LinAlgVectorReal v(m, 0.0);
  for (int i = 0; i < m; i++) v(i) = uniform(rng);
  return v;
}

inline LinAlgComplex RandomComplex(std::mt19937& rng) {
  std::uniform_real_distribution<double> uniform(-1.0, 1.0);
  const double re = uniform(rng);
  return LinAlgComplex(re, uniform(rng));
}

// Frobenius norm, computed here rather than with the class under test.
inline double FrobeniusNorm(const LinAlgMatrixReal& a) {
  double sum = 0;
  for (int j = 0; j < a.n; j++)
    for (int i = 0; i < a.m; i++) sum += a(i, j) * a(i, j);
  return std::sqrt(sum);
}

inline double EuclideanNorm(const LinAlgVectorReal& v) {
  double sum = 0;
  for (int i = 0; i < v.m; i++) sum += v.data[i] * v.data[i];
  return std::sqrt(sum);
}

// The textbook triple loop the BLAS products are checked against.
inline LinAlgMatrixReal NaiveProduct(const LinAlgMatrixReal& a, const LinAlgMatrixReal& b) {
  LinAlgMatrixReal c(a.m, b.n, 0.0);
  for (int i = 0; i < a.m; i++)
    for (int j = 0; j < b.n; j++) {
      double sum = 0;
      for (int k = 0; k < a.n; k++) sum += a(i, k) * b(k, j);
      c(i, j) = sum;
    }
  return c;
}

inline double MaxAbsDifference(const LinAlgMatrixReal& a, const LinAlgMatrixReal& b) {
  double worst = 0;
  for (int j = 0; j < a.n; j++)
    for (int i = 0; i < a.m; i++) worst = std::max(worst, std::fabs(a(i, j) - b(i, j)));
  return worst;
}

// The sizes of the work arrays `operation` asks for, seen in an empty cache
// (so also when an earlier test of this process cached them). No caller holds
// a work array between calls, so dropping the cached ones is safe.
template <class Workspaces, class Operation>
std::vector<int> WorkspaceSizesAskedFor(Workspaces& workspaces, Operation operation) {
  workspaces.clear();
  operation();
  std::vector<int> sizes;
  for (const auto& slot : workspaces) {
    for (const auto& entry : slot.second) sizes.push_back(entry.first);
  }
  return sizes;
}

// Death tests fork; OpenBLAS may run threads of its own, so re-execute instead.
class DeathTest : public testing::Test {
 protected:
  void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

}  // namespace linalgtest

#endif
