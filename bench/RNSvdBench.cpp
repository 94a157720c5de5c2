// The small decomposition the alignment code uses, against LAPACK's dgesvd on
// the same matrices, and the distance from a point to an ellipse (a root find).
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "LinAlgMatrixReal.h"
#include "LinAlgVectorReal.h"
#include "R3Ellipse.h"
#include "RNSvd.h"

namespace {

std::vector<double> SomeMatrix(int n) {
  std::vector<double> a(n * n);
  // The sine terms give varied entries in [-1, 1]. Indices divisible by n + 1 are the diagonal (0,
  // 4 and 8 for n = 3), and each of these gains 2.
  for (int i = 0; i < n * n; i++) a[i] = std::sin(1.0 + 7.3 * i) + ((i % (n + 1)) == 0 ? 2.0 : 0.0);
  return a;
}

void BM_RNSvdDecompose(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const std::vector<double> a = SomeMatrix(n);
  std::vector<double> u(n * n), w(n), vt(n * n);
  for (auto _ : state) {
    // The output buffers are allocated once and reused by every iteration.
    benchmark::DoNotOptimize(RNSvdDecompose(n, n, a.data(), u.data(), w.data(), vt.data()));
    benchmark::DoNotOptimize(w.data());
  }
}
BENCHMARK(BM_RNSvdDecompose)->Arg(3)->Arg(4)->Arg(8);

void BM_LapackSvd(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const std::vector<double> a = SomeMatrix(n);
  LinAlgMatrixReal matrix(n, n, 0.0), u(n, n, 0.0), vt(n, n, 0.0);
  LinAlgVectorReal s(n, 0.0);
  for (auto _ : state) {
    // The copy sits inside the timed loop because SVDDecomposeDestructive overwrites matrix, so
    // every iteration needs fresh input. Its cost counts in this benchmark's time.
    for (int i = 0; i < n; i++)
      for (int j = 0; j < n; j++) matrix(i, j) = a[i * n + j];
    matrix.SVDDecomposeDestructive(u, s, vt);
    benchmark::DoNotOptimize(s.data);
  }
}
BENCHMARK(BM_LapackSvd)->Arg(3)->Arg(4)->Arg(8);

void BM_EllipseDistance(benchmark::State& state) {
  // The same ellipse and point are used every iteration, so only the distance computation is
  // timed.
  const R3Ellipse ellipse(R3xyz_coordinate_system, R2Vector(3.0, 0.5));
  R3Point point(4.0, 1.0, 0.5);
  for (auto _ : state) {
    benchmark::DoNotOptimize(point);
    benchmark::DoNotOptimize(ellipse.Distance(point));
  }
}
BENCHMARK(BM_EllipseDistance);

}  // namespace
