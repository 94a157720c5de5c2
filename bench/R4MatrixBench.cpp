#include "R3Point.h"
#include "R3Vector.h"
#include "R4Matrix.h"

#include <benchmark/benchmark.h>

namespace {

R4Matrix SomeAffine() {
  R4Matrix a = R4identity_matrix;
  a.Translate(R3Vector(0.5, -1.0, 2.0));
  a.Rotate(R3Vector(0.2, 0.3, 0.4));
  a.Scale(R3Vector(1.5, 2.0, 0.5));
  return a;
}

// The operands stay fixed: a product fed back into its operand grows past
// the range of doubles within two thousand rounds, and the rest would time
// arithmetic on NaN.
void BM_R4MatrixProduct(benchmark::State& state) {
  R4Matrix a = SomeAffine();
  R4Matrix b = a.Transpose();
  for (auto _ : state) {
    benchmark::DoNotOptimize(a);
    benchmark::DoNotOptimize(b);
    R4Matrix product = a * b;
    benchmark::DoNotOptimize(product);
  }
}
BENCHMARK(BM_R4MatrixProduct);

void BM_R4MatrixInverse(benchmark::State& state) {
  const R4Matrix a = SomeAffine();
  for (auto _ : state) {
    R4Matrix inverse = a;
    benchmark::DoNotOptimize(inverse.Invert());
    benchmark::DoNotOptimize(inverse);
  }
}
BENCHMARK(BM_R4MatrixInverse);

void BM_R4MatrixTimesPoint(benchmark::State& state) {
  R4Matrix a = SomeAffine();
  R3Point p(0.1, 0.2, 0.3);
  for (auto _ : state) {
    benchmark::DoNotOptimize(a);
    benchmark::DoNotOptimize(p);
    R3Point image = a * p;
    benchmark::DoNotOptimize(image);
  }
}
BENCHMARK(BM_R4MatrixTimesPoint);

// What each control-point sphere builds before it draws.
void BM_R4MatrixTranslationOfACentre(benchmark::State& state) {
  const R3Point center(0.5, 0.25, 0.0);
  for (auto _ : state) {
    R4Matrix a = R4identity_matrix;
    a.Translate(center - R3null_point);
    const R4Matrix columnMajor = a.Transpose();
    benchmark::DoNotOptimize(columnMajor);
  }
}
BENCHMARK(BM_R4MatrixTranslationOfACentre);

void BM_R4MatrixRotateFromTo(benchmark::State& state) {
  const R3Vector from(0.3, -0.2, 0.9), to(-0.5, 0.7, 0.1);
  for (auto _ : state) {
    R4Matrix a = R4identity_matrix;
    a.Rotate(from, to);
    benchmark::DoNotOptimize(a);
  }
}
BENCHMARK(BM_R4MatrixRotateFromTo);

}  // namespace
