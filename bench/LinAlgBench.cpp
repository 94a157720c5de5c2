// The dense operations the deformers run on every drag: small solves and
// SVDs of per-vertex sizes, and products over all mesh vertices.
#include "LinAlgMatrixReal.h"
#include "LinAlgVectorReal.h"

#include <benchmark/benchmark.h>

#include <random>

namespace {

LinAlgMatrixReal RandomMatrix(int m, int n, unsigned seed) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> uniform(-1.0, 1.0);
  LinAlgMatrixReal a(m, n, 0.0);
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
    benchmark::DoNotOptimize(x.data);
  }
}
BENCHMARK(BM_RealSolveLU)->Arg(2)->Arg(3)->Arg(4)->Arg(6);

void BM_RealInverse(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const LinAlgMatrixReal system = RandomMatrix(n, n, 2);
  LinAlgMatrixReal work(n, n, 0.0);
  for (auto _ : state) {
    work = system;
    work.Inverse();
    benchmark::DoNotOptimize(work.data);
  }
}
BENCHMARK(BM_RealInverse)->Arg(2)->Arg(3)->Arg(4)->Arg(6);

void BM_RealLeastSquares(benchmark::State& state) {
  const int m = static_cast<int>(state.range(0)), n = static_cast<int>(state.range(1));
  const LinAlgMatrixReal system = RandomMatrix(m, n, 3);
  LinAlgMatrixReal work(m, n, 0.0);
  LinAlgVectorReal b(m, 1.0), x(n, 0.0);
  for (auto _ : state) {
    work = system;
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
    work = source;
    work.SVDDecomposeDestructive(u, s, vt);
    benchmark::DoNotOptimize(s.data);
  }
}
BENCHMARK(BM_RealSVD)->Arg(2)->Arg(3)->Arg(4)->Arg(6);

void BM_RealEigenSymmetric(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  LinAlgMatrixReal a = RandomMatrix(n, n, 5);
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

}  // namespace
