// 2D distances and arc angle normalisation: the costs a caller measuring many
// points against shapes pays per call.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "R2Arc.h"
#include "R2Box.h"
#include "R2Dist.h"
#include "R2Span.h"

namespace {

// Seed 1 gives the same n points on every call, spread uniformly over the square from -3 to 3 on
// each axis.
std::vector<R2Point> Points(int n) {
  std::mt19937 random(1);
  std::uniform_real_distribution<double> coordinate(-3, 3);
  std::vector<R2Point> points;
  for (int i = 0; i < n; i++) {
    // x is drawn before the constructor call because argument evaluation order is unspecified, so
    // the order of draws stays fixed.
    const double x = coordinate(random);
    points.push_back(R2Point(x, coordinate(random)));
  }
  return points;
}

template <typename Shape>
void DistanceTo(benchmark::State& state, const Shape& shape) {
  const std::vector<R2Point> points = Points(1024);
  for (auto _ : state) {
    double sum = 0;
    for (const R2Point& p : points) sum += R2Distance(p, shape);
    benchmark::DoNotOptimize(sum);
  }
  // Each iteration measures every point once, so items per second reads as distances per second.
  state.SetItemsProcessed(state.iterations() * points.size());
}

void BM_PointToSpan(benchmark::State& state) {
  DistanceTo(state, R2Span(R2Point(-1, 0.5), R2Point(2, -1)));
}
BENCHMARK(BM_PointToSpan);

void BM_PointToBox(benchmark::State& state) { DistanceTo(state, R2Box(-1, -0.5, 1, 2)); }
BENCHMARK(BM_PointToBox);

void BM_PointToArc(benchmark::State& state) {
  DistanceTo(state, R2Arc(R2Point(0.2, 0.1), 1.5, 0.3, 4.0));
}
BENCHMARK(BM_PointToArc);

// Normalising an angle takes one remainder, whatever the angle's size.
void BM_ArcAngles(benchmark::State& state) {
  const double angle = static_cast<double>(state.range(0));
  for (auto _ : state) {
    R2Arc arc(R2null_point, 1.0, angle, -angle);
    benchmark::DoNotOptimize(arc);
  }
}
// Arg takes integers, so the largest angle is written out in full as ten to the eighteenth
// radians, which the cast to double keeps.
BENCHMARK(BM_ArcAngles)->Arg(1)->Arg(1000000)->Arg(1000000000000000000);

}  // namespace
