#include "LinAlgSmallSolvers.h"

#include "LinAlgTestUtil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

namespace {

using linalgtest::RandomComplex;

LinAlgComplex Conj(const LinAlgComplex& c) { return LinAlgComplex(c.re, -c.im); }

double Modulus(const LinAlgComplex& c) { return std::hypot(c.re, c.im); }

// A random column-major m x n matrix.
std::vector<LinAlgComplex> Random(int m, int n, std::mt19937& rng) {
  std::vector<LinAlgComplex> a(static_cast<size_t>(m) * n);
  for (LinAlgComplex& entry : a) entry = RandomComplex(rng);
  return a;
}

// (A^H A)(i, j) of the column-major m x n matrix a.
LinAlgComplex Gram(const std::vector<LinAlgComplex>& a, int m, int i, int j) {
  LinAlgComplex sum(0, 0);
  for (int k = 0; k < m; ++k) sum += Conj(a[i * m + k]) * a[j * m + k];
  return sum;
}

struct Shape {
  int m, n;
};

TEST(LinAlgSmallSolvers, TheTriangleOfQRHasTheGramMatrixOfItsMatrix) {
  // R^H R = A^H A, whatever phases the factorisation gives the rows of R.
  std::mt19937 rng(61);
  for (const Shape& s : {Shape{1, 1}, Shape{6, 6}, Shape{8, 6}, Shape{16, 6}, Shape{3, 2},
                         Shape{12, 9}, Shape{40, 20}}) {
    SCOPED_TRACE(std::to_string(s.m) + " x " + std::to_string(s.n));
    std::vector<LinAlgComplex> a = Random(s.m, s.n, rng);
    // A zero column in one case: nothing to reflect, a zero on the diagonal.
    if (s.m == 16) std::fill(a.begin() + s.m, a.begin() + 2 * s.m, LinAlgComplex(0, 0));
    const std::vector<LinAlgComplex> kept = a;
    std::vector<LinAlgComplex> r(static_cast<size_t>(s.n) * s.n, LinAlgComplex(7, 7));
    ASSERT_TRUE(LinAlgQRTriangle(s.m, s.n, a.data(), r.data()));
    EXPECT_EQ(a, kept);
    for (int j = 0; j < s.n; ++j) {
      for (int i = 0; i < s.n; ++i) {
        if (i > j) {
          EXPECT_EQ(r[j * s.n + i], LinAlgComplex(0, 0));
          continue;
        }
        LinAlgComplex rr(0, 0);
        for (int k = 0; k <= i; ++k) rr += Conj(r[i * s.n + k]) * r[j * s.n + k];
        EXPECT_LT(Modulus(rr - Gram(a, s.m, i, j)), 1e-12 * s.m) << i << ", " << j;
      }
    }
  }
  std::vector<LinAlgComplex> wide(20), r(25);
  EXPECT_FALSE(LinAlgQRTriangle(4, 5, wide.data(), r.data()));
}

TEST(LinAlgSmallSolvers, TriangularSolvesLeaveNoResidual) {
  std::mt19937 rng(62);
  for (int n : {1, 2, 6, 11}) {
    for (bool conjugateTranspose : {false, true}) {
      SCOPED_TRACE(std::to_string(n) + (conjugateTranspose ? " conjugate transpose" : ""));
      std::vector<LinAlgComplex> r = Random(n, n, rng);
      for (int j = 0; j < n; ++j) {
        for (int i = j + 1; i < n; ++i) r[j * n + i] = LinAlgComplex(0, 0);
        r[j * n + j] += LinAlgComplex(2, 0);
      }
      const int count = 2;
      const std::vector<LinAlgComplex> b = Random(n, count, rng);
      std::vector<LinAlgComplex> x = b;
      LinAlgSolveUpperTriangular(n, count, r.data(), x.data(), conjugateTranspose);
      for (int c = 0; c < count; ++c) {
        for (int i = 0; i < n; ++i) {
          LinAlgComplex sum(0, 0);
          for (int k = 0; k < n; ++k) {
            sum += (conjugateTranspose ? Conj(r[i * n + k]) : r[k * n + i]) * x[c * n + k];
          }
          EXPECT_LT(Modulus(sum - b[c * n + i]), 1e-12) << "row " << i << ", column " << c;
        }
      }
    }
  }
}

TEST(LinAlgSmallSolvers, RightSingularVectorsAreOrthonormalAndScaledBySingularValues) {
  std::mt19937 rng(63);
  for (const Shape& s : {Shape{8, 6}, Shape{6, 6}, Shape{4, 6}, Shape{5, 6}, Shape{20, 3}}) {
    SCOPED_TRACE(std::to_string(s.m) + " x " + std::to_string(s.n));
    const std::vector<LinAlgComplex> a = Random(s.m, s.n, rng);
    const std::vector<LinAlgComplex> kept = a;
    std::vector<double> values(std::min(s.m, s.n));
    std::vector<LinAlgComplex> vt(static_cast<size_t>(s.n) * s.n);
    ASSERT_TRUE(LinAlgRightSingularVectors(s.m, s.n, a.data(), values.data(), vt.data()));
    EXPECT_EQ(a, kept);
    for (size_t k = 1; k < values.size(); ++k) EXPECT_GE(values[k - 1], values[k]);
    for (int row = 0; row < s.n; ++row) {
      // v = conj(row of vt): |A v| is its singular value, 0 past the rank.
      const double expected = row < static_cast<int>(values.size()) ? values[row] : 0.0;
      double image = 0;
      for (int i = 0; i < s.m; ++i) {
        LinAlgComplex sum(0, 0);
        for (int j = 0; j < s.n; ++j) sum += a[j * s.m + i] * Conj(vt[j * s.n + row]);
        image += sum.re * sum.re + sum.im * sum.im;
      }
      EXPECT_NEAR(std::sqrt(image), expected, 1e-12) << "row " << row;
      for (int other = 0; other < s.n; ++other) {
        LinAlgComplex dot(0, 0);
        for (int j = 0; j < s.n; ++j) dot += vt[j * s.n + row] * Conj(vt[j * s.n + other]);
        EXPECT_LT(Modulus(dot - LinAlgComplex(row == other ? 1 : 0, 0)), 1e-12);
      }
    }
  }
}

// A random n x n unitary matrix: Gram-Schmidt on random columns.
std::vector<LinAlgComplex> RandomUnitary(int n, std::mt19937& rng) {
  std::vector<LinAlgComplex> q = Random(n, n, rng);
  for (int j = 0; j < n; ++j) {
    for (int pass = 0; pass < 2; ++pass) {
      for (int k = 0; k < j; ++k) {
        LinAlgComplex dot(0, 0);
        for (int i = 0; i < n; ++i) dot += Conj(q[k * n + i]) * q[j * n + i];
        for (int i = 0; i < n; ++i) q[j * n + i] -= q[k * n + i] * dot;
      }
    }
    double norm = 0;
    for (int i = 0; i < n; ++i) norm += q[j * n + i].Power() * q[j * n + i].Power();
    for (int i = 0; i < n; ++i) q[j * n + i] = q[j * n + i] * (1 / std::sqrt(norm));
  }
  return q;
}

TEST(LinAlgSmallSolvers, SmallestSingularSpanIsTheSpanOfTheMatrixItWasMadeOf) {
  // A = U diag(sigma) V^H with known factors and r its QR triangle, which
  // has the same right singular vectors. From the vectors of a nearby matrix
  // the span found must be that of the last two columns of V, to a
  // precision set by the gap above it (rounding of the largest value over
  // the distance to the third smallest): with values spread over many
  // orders, and with a third smallest value just above the second (where
  // two vectors alone would hardly move), also with the three smallest far
  // below the rest.
  std::mt19937 rng(65);
  const std::vector<std::vector<double>> cases = {{1, 0.5, 0.2, 1e-3, 3e-4, 1e-5},
                                                  {2, 1, 0.5, 0.11, 0.1, 0.01},
                                                  {1, 0.5, 0.2, 3e-3, 2e-3, 1e-3},
                                                  {3, 2, 1, 0.9, 0.5, 0.3, 0.1, 0.05},
                                                  {1, 0.2, 0.1}};
  for (const std::vector<double>& sigma : cases) {
    const int n = static_cast<int>(sigma.size());
    SCOPED_TRACE(std::to_string(n) + " values, the smallest " + std::to_string(sigma[n - 1]));
    const std::vector<LinAlgComplex> U = RandomUnitary(n, rng), V = RandomUnitary(n, rng);
    std::vector<LinAlgComplex> a(static_cast<size_t>(n) * n, LinAlgComplex(0, 0));
    for (int j = 0; j < n; ++j)
      for (int i = 0; i < n; ++i)
        for (int k = 0; k < n; ++k) a[j * n + i] += U[k * n + i] * sigma[k] * Conj(V[k * n + j]);
    std::vector<LinAlgComplex> r(static_cast<size_t>(n) * n);
    ASSERT_TRUE(LinAlgQRTriangle(n, n, a.data(), r.data()));
    // The start: the three smallest vectors, ascending, of a matrix 1e-3 away
    // (its columns not quite orthonormal).
    std::vector<LinAlgComplex> x(3 * static_cast<size_t>(n));
    for (int c = 0; c < 3; ++c)
      for (int i = 0; i < n; ++i) x[c * n + i] = V[(n - 1 - c) * n + i] + RandomComplex(rng) * 1e-3;
    const std::vector<LinAlgComplex> kept = r;
    ASSERT_TRUE(LinAlgSmallestSingularSpan(n, 2, r.data(), x.data()));
    EXPECT_EQ(r, kept);
    // The first two columns orthonormal and inside the true span: their
    // part outside it is the distance between the spans, which the
    // iteration brings below 1e-12.
    const double gap = sigma[n - 3] - sigma[n - 2];
    for (int c = 0; c < 2; ++c) {
      for (int d = 0; d < 2; ++d) {
        LinAlgComplex dot(0, 0);
        for (int i = 0; i < n; ++i) dot += Conj(x[d * n + i]) * x[c * n + i];
        EXPECT_LT(Modulus(dot - LinAlgComplex(c == d ? 1 : 0, 0)), 1e-14) << c << ", " << d;
      }
      double outside = 0;
      for (int k = 0; k < n - 2; ++k) {
        LinAlgComplex dot(0, 0);
        for (int i = 0; i < n; ++i) dot += Conj(V[k * n + i]) * x[c * n + i];
        outside += dot.Power() * dot.Power();
      }
      EXPECT_LT(std::sqrt(outside), 1e-14 * sigma[0] / gap + 1e-12) << "vector " << c;
    }
  }
  // A singular triangle has no inverse to iterate with.
  std::vector<LinAlgComplex> r = Random(4, 4, rng), x = Random(4, 3, rng);
  r[2 * 4 + 2] = LinAlgComplex(0, 0);
  EXPECT_FALSE(LinAlgSmallestSingularSpan(4, 2, r.data(), x.data()));
}

TEST(LinAlgSmallSolvers, FromAStartFarFromTheSmallestSpanItFindsItOrFails) {
  // Starts that hold only a trace of the wanted span, in the vectors of
  // larger values: with values far apart the iteration must reach the span;
  // with values close together it may fail (the caller then decomposes),
  // but it never answers with another span.
  struct Case {
    const char* name;
    std::vector<double> sigma;
    int start[3];  // columns of V, largest value first
    double trace;
    bool mustReach;
  } cases[] = {{"close values, the two above", {1, 0.9, 0.8, 0.7, 0.65, 0.6}, {2, 3, 1}, 1e-3, false},
               {"close values, a faint trace", {1, 0.9, 0.8, 0.7, 0.65, 0.6}, {2, 3, 1}, 1e-9, false},
               {"spread values, the largest", {1, 0.5, 0.2, 1e-3, 3e-4, 1e-5}, {0, 1, 2}, 1e-6, true},
               {"a gap above, the two above", {2, 1, 0.5, 0.11, 0.1, 0.01}, {3, 2, 1}, 1e-9, true}};
  std::mt19937 rng(66);
  const int n = 6;
  for (const Case& c : cases) {
    for (int trial = 0; trial < 10; ++trial) {
      SCOPED_TRACE(std::string(c.name) + ", trial " + std::to_string(trial));
      const std::vector<LinAlgComplex> U = RandomUnitary(n, rng), V = RandomUnitary(n, rng);
      std::vector<LinAlgComplex> a(n * n, LinAlgComplex(0, 0));
      for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i)
          for (int k = 0; k < n; ++k) a[j * n + i] += U[k * n + i] * c.sigma[k] * Conj(V[k * n + j]);
      std::vector<LinAlgComplex> r(n * n), x(3 * n);
      ASSERT_TRUE(LinAlgQRTriangle(n, n, a.data(), r.data()));
      for (int col = 0; col < 3; ++col)
        for (int i = 0; i < n; ++i) x[col * n + i] = V[c.start[col] * n + i] + RandomComplex(rng) * c.trace;
      const bool found = LinAlgSmallestSingularSpan(n, 2, r.data(), x.data());
      if (c.mustReach) {
        EXPECT_TRUE(found);
      }
      if (!found) continue;
      double outside = 0;
      for (int col = 0; col < 2; ++col) {
        for (int k = 0; k < n - 2; ++k) {
          LinAlgComplex dot(0, 0);
          for (int i = 0; i < n; ++i) dot += Conj(V[k * n + i]) * x[col * n + i];
          outside += dot.Power() * dot.Power();
        }
      }
      EXPECT_LT(std::sqrt(outside), 1e-11);
    }
  }
}

TEST(LinAlgSmallSolvers, LeastSquaresSolvesFitAndLeastNormSolvesAreMinimal) {
  std::mt19937 rng(64);
  for (const Shape& s : {Shape{8, 3}, Shape{3, 3}, Shape{3, 8}, Shape{1, 4}}) {
    SCOPED_TRACE(std::to_string(s.m) + " x " + std::to_string(s.n));
    const std::vector<LinAlgComplex> a = Random(s.m, s.n, rng);
    std::vector<LinAlgComplex> work = a, x = Random(std::max(s.m, s.n), 1, rng);
    const std::vector<LinAlgComplex> b(x.begin(), x.begin() + s.m);
    ASSERT_TRUE(LinAlgSolveLeastSquares(s.m, s.n, work.data(), x.data()));
    // The residual A x - b.
    std::vector<LinAlgComplex> residual(s.m);
    for (int i = 0; i < s.m; ++i) {
      residual[i] = LinAlgComplex(0, 0) - b[i];
      for (int j = 0; j < s.n; ++j) residual[i] += a[j * s.m + i] * x[j];
    }
    if (s.m <= s.n) {
      for (int i = 0; i < s.m; ++i) EXPECT_LT(Modulus(residual[i]), 1e-12);
    } else {
      // Normal equations: the residual is orthogonal to every column.
      for (int j = 0; j < s.n; ++j) {
        LinAlgComplex dot(0, 0);
        for (int i = 0; i < s.m; ++i) dot += Conj(a[j * s.m + i]) * residual[i];
        EXPECT_LT(Modulus(dot), 1e-12);
      }
    }
    if (s.m < s.n) {
      // The least-norm solution is orthogonal to the null space of A.
      std::vector<double> values(s.m);
      std::vector<LinAlgComplex> vt(static_cast<size_t>(s.n) * s.n);
      ASSERT_TRUE(LinAlgRightSingularVectors(s.m, s.n, a.data(), values.data(), vt.data()));
      for (int row = s.m; row < s.n; ++row) {
        LinAlgComplex dot(0, 0);
        for (int j = 0; j < s.n; ++j) dot += vt[j * s.n + row] * x[j];
        EXPECT_LT(Modulus(dot), 1e-12) << "null vector " << row;
      }
    }
  }
  // A zero column leaves nothing to solve for it.
  std::vector<LinAlgComplex> a = Random(5, 3, rng), x = Random(5, 1, rng);
  for (int i = 0; i < 5; ++i) a[5 + i] = LinAlgComplex(0, 0);
  EXPECT_FALSE(LinAlgSolveLeastSquares(5, 3, a.data(), x.data()));
}

}  // namespace
