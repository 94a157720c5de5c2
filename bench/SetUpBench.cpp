// Cost of setting up many control points at once, as the initial points and
// an animation's first lines do: one batch that prepares and deforms once
// after its last point, against adding and moving the points one at a time
// (a preparation and a deformation per point, as every set-up cost before
// batches).
#include "DeformMLS.h"
#include "DeformQuasiConf.h"
#include "LinAlgThreads.h"
#include "R2Image.h"
#include "RNRgb.h"

#include <benchmark/benchmark.h>

#include <iostream>
#include <memory>
#include <sstream>
#include <vector>

namespace {

// One BLAS thread, as the program runs its deformations.
const bool kSingleThreaded = [] {
  LinAlgSetThreadCount(1);
  return true;
}();

// count points on distinct vertices of a 100 x 100 mesh, targets nudged.
void MakePoints(int count, std::vector<double>& rest, std::vector<double>& targets) {
  for (int k = 0; k < count; ++k) {
    const double x = (1 + k % 99) / 100.0, y = (1 + (k / 99) % 99) / 100.0;
    rest.insert(rest.end(), {x, y});
    targets.insert(targets.end(), {x + 0.002, y - 0.001});
  }
}

std::unique_ptr<VezEvadezator> MakeDeformer(R2Image& image, bool quasiConformal) {
  if (quasiConformal) {
    return std::make_unique<DeformQuasiConf>(image, "QC", DeformQuasiConf::INTER_OP_MEAN_VAL_COORDS);
  }
  return std::make_unique<DeformMLS>(image, "MLS", DeformMLS::MLS_FIT_SIMILARITY);
}

void SetUp(benchmark::State& state, bool batch, bool quasiConformal = false) {
  const int count = static_cast<int>(state.range(0));
  static R2Image image(8, 8, 3);
  std::vector<double> rest, targets;
  MakePoints(count, rest, targets);
  std::ostringstream quiet;
  std::streambuf* console = std::cout.rdbuf(quiet.rdbuf());
  for (auto _ : state) {
    state.PauseTiming();
    std::unique_ptr<VezEvadezator> made = MakeDeformer(image, quasiConformal);
    VezEvadezator& deformer = *made;
    deformer.SwitchMeshBasedDeformation(20, 20, true, false, RNRgb(0, 0, 0), -1.0, 0, 1, 0, 1);
    quiet.str("");
    state.ResumeTiming();
    if (batch) {
      deformer.InitializeCtrlPntState(rest, targets);
    } else {
      double x, y;
      for (size_t k = 0; k < rest.size(); k += 2) deformer.AddControlPoint(rest[k], rest[k + 1], &x, &y);
      for (size_t k = 0; k < targets.size(); k += 2) {
        deformer.m_SelectedCtrlPnt = static_cast<int>(k / 2);
        deformer.MoveSelectedControlPoint(targets[k], targets[k + 1]);
      }
    }
    benchmark::DoNotOptimize(deformer.m_Vertices.data());
  }
  std::cout.rdbuf(console);
}

void BM_BatchSetUp(benchmark::State& state) { SetUp(state, true); }
void BM_OneByOneSetUp(benchmark::State& state) { SetUp(state, false); }
void BM_BatchSetUpQuasiConformal(benchmark::State& state) { SetUp(state, true, true); }
void BM_OneByOneSetUpQuasiConformal(benchmark::State& state) { SetUp(state, false, true); }

}  // namespace

BENCHMARK(BM_BatchSetUp)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OneByOneSetUp)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BatchSetUpQuasiConformal)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OneByOneSetUpQuasiConformal)->Arg(100)->Arg(300)->Unit(benchmark::kMillisecond);
