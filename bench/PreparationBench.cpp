// Preparations of large meshes and many points, and the large LAPACK calls in
// them, on one BLAS thread (as the program runs them) and on the BLAS's own
// default pool (threads:N). "Time" is wall time, "CPU" the whole process's
// CPU time, so the two show what a pool adds.
#include "DeformAsRigidAsPossible.h"
#include "DeformQuasiConf.h"
#include "LinAlgMatrixReal.h"
#include "LinAlgMatrixSymBand.h"
#include "LinAlgThreads.h"
#include "LinAlgVectorReal.h"
#include "R2Image.h"
#include "RNRgb.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <iostream>
#include <random>
#include <sstream>
#include <vector>

namespace {

// The BLAS's own choice, before anything sets it.
const int kDefaultThreads = LinAlgThreadCount();

// The thread count is each benchmark's second argument.
void UseThreads(benchmark::State& state) { LinAlgSetThreadCount(static_cast<int>(state.range(1))); }

// Swallows what the deformers print while it lives.
class QuietConsole {
 public:
  QuietConsole() : m_Console(std::cout.rdbuf(m_Quiet.rdbuf())) {}
  ~QuietConsole() { std::cout.rdbuf(m_Console); }

 private:
  std::ostringstream m_Quiet;
  std::streambuf* m_Console;
};

// count points on a circle, on mesh vertices, targets nudged.
void CirclePoints(int count, int resolution, std::vector<double>& rest,
                  std::vector<double>& targets) {
  for (int k = 0; k < count; ++k) {
    const double angle = 2 * M_PI * k / count;
    rest.push_back(std::round((0.5 + 0.35 * std::cos(angle)) * resolution) / resolution);
    rest.push_back(std::round((0.5 + 0.35 * std::sin(angle)) * resolution) / resolution);
    targets.push_back(rest[2 * k] + 0.01);
    targets.push_back(rest[2 * k + 1] - 0.01);
  }
}

// As-rigid-as-possible with rescaling: both systems assembled and factored,
// as every added control point runs it.
void BM_ARAPPreparation(benchmark::State& state) {
  UseThreads(state);
  const int resolution = static_cast<int>(state.range(0));
  static R2Image image(8, 8, 3);
  QuietConsole quiet;
  DeformAsRigidAsPossible deformer(false, true, image, "ARAP");
  deformer.SwitchMeshBasedDeformation(resolution, resolution, true, false, RNRgb(0, 0, 0), -1.0,
                                      0.0, 1.0, 0.0, 1.0);
  std::vector<double> rest, targets;
  CirclePoints(8, resolution, rest, targets);
  deformer.InitializeCtrlPntState(rest, targets);
  for (auto _ : state) {
    deformer.PrepareDeformator();
    benchmark::ClobberMemory();
  }
}

// The quasi-conformal deformer set up with many points at once: the
// normalising SVD with a square factor of the point count, and for thin plate
// splines a dense system of that size.
void QuasiConfSetUp(benchmark::State& state, DeformQuasiConf::IntermediateOperator op) {
  UseThreads(state);
  const int count = static_cast<int>(state.range(0));
  static R2Image image(8, 8, 3);
  QuietConsole quiet;
  std::vector<double> rest, targets;
  for (int k = 0; k < count; ++k) {
    rest.push_back((1 + k % 99) / 100.0);
    rest.push_back((1 + (k / 99) % 99) / 100.0);
    targets.push_back(rest[2 * k] + 0.002);
    targets.push_back(rest[2 * k + 1] - 0.001);
  }
  for (auto _ : state) {
    DeformQuasiConf deformer(image, "QC", op);
    deformer.SwitchMeshBasedDeformation(20, 20, true, false, RNRgb(0, 0, 0), -1.0, 0, 1, 0, 1);
    deformer.InitializeCtrlPntState(rest, targets);
    benchmark::DoNotOptimize(deformer.m_Vertices.data());
  }
}

void BM_QuasiConfSetUpMeanValue(benchmark::State& state) {
  QuasiConfSetUp(state, DeformQuasiConf::INTER_OP_MEAN_VAL_COORDS);
}
void BM_QuasiConfSetUpThinPlate(benchmark::State& state) {
  QuasiConfSetUp(state, DeformQuasiConf::INTER_OP_THIN_PLATE_SPLINES);
}

// A dense LU solve (the thin plate spline's system).
void BM_DenseSolve(benchmark::State& state) {
  UseThreads(state);
  const int n = static_cast<int>(state.range(0));
  std::mt19937 rng(1);
  std::uniform_real_distribution<double> uniform(-1.0, 1.0);
  LinAlgMatrixReal system(n, n, 0.0);
  for (int j = 0; j < n; j++)
    for (int i = 0; i < n; i++) system(i, j) = uniform(rng) + (i == j ? n : 0);
  LinAlgMatrixReal work(n, n, 0.0);
  LinAlgVectorReal b(n, 1.0), x(n, 0.0);
  for (auto _ : state) {
    work = system;
    work.Solve(b, x);
    benchmark::DoNotOptimize(x.data);
  }
}

// The banded Cholesky factorisation of the as-rigid-as-possible step 1 on a
// square mesh of `mesh` cells a side: two unknowns a vertex, a band of twice
// a column's height.
void BM_BandedCholesky(benchmark::State& state) {
  UseThreads(state);
  const int mesh = static_cast<int>(state.range(0));
  const int n = 2 * (mesh + 1) * (mesh + 1), kd = 2 * (mesh + 1) + 1;
  for (auto _ : state) {
    state.PauseTiming();
    LinAlgMatrixSymBand band(n, kd);
    for (int i = 0; i < n; i++) {
      band.AddSymmetric(i, i, 4.0 + kd);
      for (int d = 1; d <= kd && i + d < n; d++) band.AddSymmetric(i + d, i, -1.0 / d);
    }
    state.ResumeTiming();
    const int info = band.FactorCholesky();
    if (info != 0) state.SkipWithError("not positive definite");
  }
}

// Every benchmark on one thread first: a pool's threads spin for a moment
// after their last call, which would count against a one-thread run after it.
void Register(const char* name, void (*run)(benchmark::State&), const char* argName,
              std::vector<int> sizes, int threads) {
  for (int size : sizes) {
    benchmark::RegisterBenchmark(name, run)
        ->Args({size, threads})
        ->ArgNames({argName, "threads"})
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->MeasureProcessCPUTime();
  }
}

const bool kRegistered = [] {
  std::vector<int> counts = {1};
  if (kDefaultThreads > 1) counts.push_back(kDefaultThreads);
  for (int threads : counts) {
    Register("BM_ARAPPreparation", BM_ARAPPreparation, "mesh", {100, 200, 300}, threads);
    Register("BM_QuasiConfSetUpMeanValue", BM_QuasiConfSetUpMeanValue, "points", {300, 1000}, threads);
    Register("BM_QuasiConfSetUpThinPlate", BM_QuasiConfSetUpThinPlate, "points", {300, 1000}, threads);
    Register("BM_DenseSolve", BM_DenseSolve, "n", {300, 1000, 2000}, threads);
    Register("BM_BandedCholesky", BM_BandedCholesky, "mesh", {100, 300}, threads);
  }
  return true;
}();

}  // namespace
