// The dense operations the deformers run on every drag: small solves and
// SVDs of per-vertex sizes, and products over all mesh vertices.
#include "LinAlgMatrixComplex.h"
#include "LinAlgMatrixReal.h"
#include "LinAlgVectorReal.h"

#include <benchmark/benchmark.h>

#include <random>

namespace {

// Draws every entry from a generator seeded with seed, so each run and each benchmark with the
// same seed sees the same matrix. For 3×3, each diagonal entry gains 3 and so is at least 2, while
// the other two entries of its row add up to at most 2 in size.
LinAlgMatrixReal RandomMatrix(int m, int n, unsigned seed) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> uniform(-1.0, 1.0);
  LinAlgMatrixReal a(m, n, 0.0);
  // Filling column by column fixes the order of draws, and swapping the loops would give a
  // different matrix for the same seed.
  for (int j = 0; j < n; j++)
    for (int i = 0; i < m; i++) a(i, j) = uniform(rng);
  // Diagonal dominance keeps the square ones invertible.
  for (int k = 0; k < m && k < n; k++) a(k, k) += n;
  return a;
}

// Solve overwrites the matrix, so each iteration restores it first, as a
// caller that keeps its system does.
void BM_RealSolveLU(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const LinAlgMatrixReal system = RandomMatrix(n, n, 1);
  LinAlgMatrixReal work(n, n, 0.0);
  LinAlgVectorReal b(n, 1.0), x(n, 0.0);
  for (auto _ : state) {
    work = system;
    work.Solve(b, x);
    // DoNotOptimize on the result buffer keeps the compiler from dropping the solve as unused.
    benchmark::DoNotOptimize(x.data);
  }
}
// Each Arg becomes n through state.range(0), giving square systems from 2×2 to 6×6.
BENCHMARK(BM_RealSolveLU)->Arg(2)->Arg(3)->Arg(4)->Arg(6);

void BM_RealInverse(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const LinAlgMatrixReal system = RandomMatrix(n, n, 2);
  LinAlgMatrixReal work(n, n, 0.0);
  for (auto _ : state) {
    work = system;
    // Inverse works in place, so work holds the inverse afterwards and must be refilled from
    // system before the next call.
    work.Inverse();
    benchmark::DoNotOptimize(work.data);
  }
}
BENCHMARK(BM_RealInverse)->Arg(2)->Arg(3)->Arg(4)->Arg(6);

void BM_RealLeastSquares(benchmark::State& state) {
  // Two arguments, m rows and n columns, with m above n in every registered case: {8, 4} gives an
  // 8×4 system, b of 8 and x of 4.
  const int m = static_cast<int>(state.range(0)), n = static_cast<int>(state.range(1));
  // The diagonal boost reaches only the first n rows, so for 4×2 the entries (0,0) and (1,1) each
  // gain 2.
  const LinAlgMatrixReal system = RandomMatrix(m, n, 3);
  LinAlgMatrixReal work(m, n, 0.0);
  LinAlgVectorReal b(m, 1.0), x(n, 0.0);
  for (auto _ : state) {
    work = system;
    // b is refilled each iteration along with the matrix, so every timed solve starts from the
    // same right-hand side.
    b.SetAll(1.0);
    work.Solve(b, x);
    benchmark::DoNotOptimize(x.data);
  }
}
BENCHMARK(BM_RealLeastSquares)->Args({4, 2})->Args({8, 4})->Args({12, 6});

void BM_RealSVD(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const LinAlgMatrixReal source = RandomMatrix(n, n, 4);
  LinAlgMatrixReal work(n, n, 0.0), u(n, n, 0.0), vt(n, n, 0.0);
  LinAlgVectorReal s(n, 0.0);
  for (auto _ : state) {
    // The destructive decomposition consumes work, hence the copy from source each time.
    work = source;
    work.SVDDecomposeDestructive(u, s, vt);
    benchmark::DoNotOptimize(s.data);
  }
}
BENCHMARK(BM_RealSVD)->Arg(2)->Arg(3)->Arg(4)->Arg(6);

void BM_RealEigenSymmetric(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  LinAlgMatrixReal a = RandomMatrix(n, n, 5);
  // Mirrors the strict upper triangle into the lower one so the matrix is symmetric, and the
  // diagonal keeps its boost.
  for (int i = 0; i < n; i++)
    for (int j = 0; j < i; j++) a(i, j) = a(j, i);
  LinAlgMatrixReal vectors(n, n, 0.0);
  LinAlgVectorReal values(n, 0.0);
  for (auto _ : state) {
    a.EigendecompositionSymmetric(values, vectors);
    benchmark::DoNotOptimize(values.data);
  }
}
BENCHMARK(BM_RealEigenSymmetric)->Arg(2)->Arg(3)->Arg(4)->Arg(6);

// Rows are mesh vertices, columns control points or basis functions.
void BM_RealMatrixProduct(benchmark::State& state) {
  const int rows = static_cast<int>(state.range(0)), inner = static_cast<int>(state.range(1)),
            cols = static_cast<int>(state.range(2));
  const LinAlgMatrixReal a = RandomMatrix(rows, inner, 6), b = RandomMatrix(inner, cols, 7);
  LinAlgMatrixReal c(rows, cols, 0.0);
  for (auto _ : state) {
    a.Multiply(b, c);
    benchmark::DoNotOptimize(c.data);
  }
  // Counts rows rather than iterations, so the reported rate reads as rows of the product per
  // second.
  state.SetItemsProcessed(state.iterations() * rows);
}
BENCHMARK(BM_RealMatrixProduct)->Args({10000, 16, 2})->Args({2000, 16, 2})->Args({10000, 64, 2});

void BM_RealMatrixVectorProduct(benchmark::State& state) {
  const int rows = static_cast<int>(state.range(0)), cols = static_cast<int>(state.range(1));
  const LinAlgMatrixReal a = RandomMatrix(rows, cols, 8);
  LinAlgVectorReal v(cols, 0.5), y(rows, 0.0);
  for (auto _ : state) {
    a.Multiply(v, y);
    benchmark::DoNotOptimize(y.data);
  }
  state.SetItemsProcessed(state.iterations() * rows);
}
BENCHMARK(BM_RealMatrixVectorProduct)->Args({10000, 16});

// Same scheme as RandomMatrix, but each entry's real and imaginary parts are both uniform in [-1,
// 1).
LinAlgMatrixComplex RandomComplexMatrix(int m, int n, unsigned seed) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> uniform(-1.0, 1.0);
  LinAlgMatrixComplex a(m, n);
  for (int j = 0; j < n; j++)
    for (int i = 0; i < m; i++) {
      // The real part is drawn into a variable first because C++ leaves the evaluation order of
      // constructor arguments unspecified, so the entries could otherwise depend on the compiler.
      const double re = uniform(rng);
      a(i, j) = LinAlgComplex(re, uniform(rng));
    }
  // The boost is 2n since an off-diagonal entry can reach √2 in modulus: for n = 3, a diagonal
  // entry has real part at least 5, against at most about 2.83 for the rest of its row.
  for (int k = 0; k < m && k < n; k++) a(k, k) += 2.0 * n;
  return a;
}

void BM_ComplexSolveLU(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const LinAlgMatrixComplex system = RandomComplexMatrix(n, n, 11);
  LinAlgMatrixComplex work(n, n);
  LinAlgVectorComplex b(n), x(n);
  for (int i = 0; i < n; i++) b(i) = 1.0;
  for (auto _ : state) {
    work = system;
    work.Solve(b, x);
    benchmark::DoNotOptimize(x.data);
  }
}
BENCHMARK(BM_ComplexSolveLU)->Arg(2)->Arg(3)->Arg(4)->Arg(6);

void BM_ComplexInverse(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const LinAlgMatrixComplex system = RandomComplexMatrix(n, n, 12);
  LinAlgMatrixComplex work(n, n);
  for (auto _ : state) {
    work = system;
    work.Inverse();
    benchmark::DoNotOptimize(work.data);
  }
}
BENCHMARK(BM_ComplexInverse)->Arg(2);

void BM_ComplexLeastSquares(benchmark::State& state) {
  const int m = static_cast<int>(state.range(0)), n = static_cast<int>(state.range(1));
  const LinAlgMatrixComplex system = RandomComplexMatrix(m, n, 13);
  LinAlgMatrixComplex work(m, n);
  LinAlgVectorComplex b(m), x(n);
  for (auto _ : state) {
    work = system;
    for (int i = 0; i < m; i++) b(i) = 1.0;
    work.Solve(b, x);
    benchmark::DoNotOptimize(x.data);
  }
}
BENCHMARK(BM_ComplexLeastSquares)->Args({4, 2})->Args({8, 3});

void BM_ComplexSVD(benchmark::State& state) {
  const int m = static_cast<int>(state.range(0)), n = static_cast<int>(state.range(1));
  const LinAlgMatrixComplex source = RandomComplexMatrix(m, n, 14);
  // u is m×m and vt n×n, so Args {8, 3} gives u 8×8, vt 3×3 and s of 3 entries, the smaller
  // dimension.
  LinAlgMatrixComplex work(m, n), u(m, m), vt(n, n);
  LinAlgVectorComplex s(m < n ? m : n);
  for (auto _ : state) {
    work = source;
    work.SVDDecomposeDestructive(u, s, vt);
    benchmark::DoNotOptimize(s.data);
  }
}
BENCHMARK(BM_ComplexSVD)->Args({2, 2})->Args({3, 3})->Args({4, 4})->Args({6, 6})->Args({8, 3});

void BM_ComplexMatrixProduct(benchmark::State& state) {
  const int rows = static_cast<int>(state.range(0)), inner = static_cast<int>(state.range(1)),
            cols = static_cast<int>(state.range(2));
  LinAlgMatrixComplex a = RandomComplexMatrix(rows, inner, 15);
  const LinAlgMatrixComplex b = RandomComplexMatrix(inner, cols, 16);
  LinAlgMatrixComplex c(rows, cols);
  for (auto _ : state) {
    a.Multiply(b, c);
    benchmark::DoNotOptimize(c.data);
  }
  state.SetItemsProcessed(state.iterations() * rows);
}
BENCHMARK(BM_ComplexMatrixProduct)->Args({10000, 16, 2});

}  // namespace
