// 3D relations: what a caller pays per ray cast against shapes and triangle
// arrays, per span-span distance and per point-set alignment.
#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <vector>

#include "R3Align.h"
#include "R3Box.h"
#include "R3Cone.h"
#include "R3Cylinder.h"
#include "R3Distance.h"
#include "R3Isect.h"
#include "R3Span.h"
#include "R3Sphere.h"
#include "R3TriangleArray.h"

namespace {

std::vector<R3Ray> Rays(int n) {
  // A fixed seed makes every run cast the same rays.
  std::mt19937 random(1);
  std::uniform_real_distribution<double> coordinate(-3, 3);
  std::vector<R3Ray> rays;
  for (int i = 0; i < n; i++) {
    // Starts lie at z = 5 above the square [-3, 3] x [-3, 3].
    const R3Point start(coordinate(random), coordinate(random), 5);
    // The second point lies in the plane z = 0, with x and y in [-0.9, 0.9] (a coordinate in [-3,
    // 3] times 0.3).
    rays.push_back(R3Ray(start, R3Point(coordinate(random) * 0.3, coordinate(random) * 0.3, 0)));
  }
  return rays;
}

template <typename Shape>
void RaysAgainst(benchmark::State& state, const Shape& shape) {
  // The rays are built before the timed loop, so only the intersection tests are timed.
  const std::vector<R3Ray> rays = Rays(1024);
  for (auto _ : state) {
    int hits = 0;
    for (const R3Ray& ray : rays) {
      R3Point point;
      R3Vector normal;
      double t;
      // Any nonzero result from R3Intersects counts as one hit.
      hits += R3Intersects(ray, shape, &point, &normal, &t) != 0;
    }
    benchmark::DoNotOptimize(hits);
  }
  // One item per ray cast, 1024 per iteration.
  state.SetItemsProcessed(state.iterations() * rays.size());
}

void BM_RaySphere(benchmark::State& state) { RaysAgainst(state, R3Sphere(R3null_point, 1)); }
BENCHMARK(BM_RaySphere);
void BM_RayBox(benchmark::State& state) { RaysAgainst(state, R3Box(-1, -1, -1, 1, 1, 1)); }
BENCHMARK(BM_RayBox);
void BM_RayCylinder(benchmark::State& state) {
  RaysAgainst(state, R3Cylinder(R3Point(0, 0, -1), R3Point(0, 0, 1), 1));
}
BENCHMARK(BM_RayCylinder);
void BM_RayCone(benchmark::State& state) {
  RaysAgainst(state, R3Cone(R3Point(0, 0, -1), R3Point(0, 0, 1), 1));
}
BENCHMARK(BM_RayCone);

// A grid of n x n squares, two triangles each, in the plane z = 0.
void BM_RayTriangleArray(benchmark::State& state) {
  const int n = state.range(0);
  // The stores own the vertices and triangles, while the RNArrays hold raw pointers into them.
  // They are declared before the array, so they are destroyed after it.
  std::vector<std::unique_ptr<R3TriangleVertex>> vertexStore;
  std::vector<std::unique_ptr<R3Triangle>> triangleStore;
  RNArray<R3TriangleVertex*> vertices;
  RNArray<R3Triangle*> triangles;
  // Row-major index over the (n + 1) x (n + 1) vertices: with n = 4, vertex(1, 2) is entry 1 * 5 +
  // 2 = 7.
  auto vertex = [&](int i, int j) { return vertexStore[i * (n + 1) + j].get(); };
  for (int i = 0; i <= n; i++)
    for (int j = 0; j <= n; j++) {
      vertexStore.push_back(
          std::make_unique<R3TriangleVertex>(R3Point(-3 + 6.0 * i / n, -3 + 6.0 * j / n, 0)));
      vertices.Insert(vertexStore.back().get());
    }
  for (int i = 0; i < n; i++)
    for (int j = 0; j < n; j++) {
      triangleStore.push_back(
          std::make_unique<R3Triangle>(vertex(i, j), vertex(i + 1, j), vertex(i + 1, j + 1)));
      triangles.Insert(triangleStore.back().get());
      triangleStore.push_back(
          std::make_unique<R3Triangle>(vertex(i, j), vertex(i + 1, j + 1), vertex(i, j + 1)));
      triangles.Insert(triangleStore.back().get());
    }
  const R3TriangleArray array(vertices, triangles);
  RaysAgainst(state, array);
  // Reported alongside the timings: n = 64 gives 8192 triangles.
  state.counters["triangles"] = 2 * n * n;
}
BENCHMARK(BM_RayTriangleArray)->Arg(4)->Arg(16)->Arg(64);

void BM_SpanSpanDistance(benchmark::State& state) {
  const std::vector<R3Ray> rays = Rays(1024);
  std::vector<R3Span> spans;
  // Each span runs from the ray's start to its point at parameter 3.
  for (const R3Ray& ray : rays) spans.push_back(R3Span(ray.Start(), ray.Point(3.0)));
  for (auto _ : state) {
    double sum = 0;
    // Consecutive spans are paired, which gives 1023 distances per iteration.
    for (size_t i = 1; i < spans.size(); i++) sum += R3Distance(spans[i - 1], spans[i]);
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * (spans.size() - 1));
}
BENCHMARK(BM_SpanSpanDistance);

void BM_AlignPoints(benchmark::State& state) {
  const int n = state.range(0);
  std::mt19937 random(2);
  std::uniform_real_distribution<double> coordinate(-1, 1);
  R4Matrix turn = R4identity_matrix;
  // The axis (0, 0.6, 0.8) already has unit length.
  turn.Rotate(R3Vector(0, 0.6, 0.8), 0.9);
  std::vector<R3Point> first, second;
  for (int i = 0; i < n; i++) {
    second.push_back(R3Point(coordinate(random), coordinate(random), coordinate(random)));
    // The first set is the second set turned, so one exact rotation relates them.
    first.push_back(turn * second.back());
  }
  for (auto _ : state) {
    benchmark::DoNotOptimize(R3AlignPoints(n, first.data(), second.data(), nullptr, 1, 1, 1));
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_AlignPoints)->Arg(16)->Arg(1024);

}  // namespace
