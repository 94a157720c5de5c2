// Cost of one step of each deformation method, as the window runs it for a
// motion event and the redraw that follows (MapMeshVertices):
//   BM_*AllPoints and the quasi-conformal and small MLS ones: every control
//     point moves (an animation frame); the targets alternate between two
//     sets so that every step recomputes;
//   BM_*OnePoint: one selected point is dragged (the mouse), along a small
//     circle so that every step moves it.
#include "DeformAsRigidAsPossible.h"
#include "DeformMLS.h"
#include "DeformMeanValueCoords.h"
#include "DeformQuasiConf.h"
#include "LinAlgThreads.h"
#include "R2Image.h"
#include "RNRgb.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <iostream>
#include <memory>
#include <random>
#include <sstream>
#include <vector>

namespace {

// One BLAS thread, as the program runs its deformations.
const bool kSingleThreaded = [] {
  LinAlgSetThreadCount(1);
  return true;
}();

enum Method {
  MEAN_VALUE,
  MLS_SIMILARITY,
  MLS_RIGID,
  QC_AFFINE,
  QC_MEAN_VALUE,
  QC_MOEBIUS,
  QC_PER_VERTEX,
  ARAP,
  ARAP_RESCALE,
  ARAP_QUASI_CONF
};

std::unique_ptr<VezEvadezator> MakeDeformer(Method method, R2Image& image) {
  switch (method) {
    case MEAN_VALUE: return std::make_unique<DeformMeanValueCoords>(image, "MVC");
    case MLS_SIMILARITY:
      return std::make_unique<DeformMLS>(image, "MLS", DeformMLS::MLS_FIT_SIMILARITY);
    case MLS_RIGID: return std::make_unique<DeformMLS>(image, "MLS", DeformMLS::MLS_RIGID);
    case QC_AFFINE:
      return std::make_unique<DeformQuasiConf>(image, "QC", DeformQuasiConf::INTER_OP_AFFINE_QUAD);
    case QC_MEAN_VALUE:
      return std::make_unique<DeformQuasiConf>(image, "QC", DeformQuasiConf::INTER_OP_MEAN_VAL_COORDS);
    case QC_MOEBIUS:
      return std::make_unique<DeformQuasiConf>(image, "QC",
                                               DeformQuasiConf::INTER_OP_THIN_PLATE_SPLINES);
    case QC_PER_VERTEX:
      return std::make_unique<DeformQuasiConf>(image, "QC",
                                               DeformQuasiConf::INTER_OP_MOVING_LEAST_SQUARES);
    case ARAP: return std::make_unique<DeformAsRigidAsPossible>(false, false, image, "ARAP");
    case ARAP_RESCALE: return std::make_unique<DeformAsRigidAsPossible>(false, true, image, "ARAP");
    case ARAP_QUASI_CONF:
      return std::make_unique<DeformAsRigidAsPossible>(true, true, image, "ARAP");
  }
  return nullptr;
}

// Swallows what the deformers print while it lives (the quasi-conformal one
// prints its Moebius maps on every step).
class QuietConsole {
 public:
  QuietConsole() : m_Console(std::cout.rdbuf(m_Quiet.rdbuf())) {}
  ~QuietConsole() { std::cout.rdbuf(m_Console); }
  void Clear() { m_Quiet.str(""); }

 private:
  std::ostringstream m_Quiet;
  std::streambuf* m_Console;
};

struct Scene {
  std::unique_ptr<VezEvadezator> deformer;
  std::vector<double> rest, targets[2];
};

// Control points on a circle (a simple polygon, which mean value coordinates
// need), and two sets of targets around them.
// The points alone, on the mesh of the given resolution.
void MakePoints(int resolution, int points, Scene& scene) {
  std::mt19937 rng(points);
  std::uniform_real_distribution<double> offset(-0.05, 0.05);
  for (int k = 0; k < points; ++k) {
    const double angle = 2 * M_PI * k / points;
    scene.rest.push_back(std::round((0.5 + 0.35 * std::cos(angle)) * resolution) / resolution);
    scene.rest.push_back(std::round((0.5 + 0.35 * std::sin(angle)) * resolution) / resolution);
  }
  for (std::vector<double>& set : scene.targets) {
    for (double v : scene.rest) set.push_back(v + offset(rng));
  }
}

using PointMaker = void (*)(int resolution, int points, Scene& scene);

// A deformer on a square mesh of the state's resolution, given the rest
// points and both sets of targets that `make` places.
Scene MakeSceneWith(benchmark::State& state, Method method, PointMaker make) {
  const int resolution = static_cast<int>(state.range(0));
  const int points = static_cast<int>(state.range(1));
  static R2Image image(8, 8, 3);
  QuietConsole quiet;
  Scene scene;
  scene.deformer = MakeDeformer(method, image);
  scene.deformer->SwitchMeshBasedDeformation(resolution, resolution, true, false, RNRgb(0, 0, 0),
                                             -1.0, 0.0, 1.0, 0.0, 1.0);
  make(resolution, points, scene);
  scene.deformer->InitializeCtrlPntState(scene.rest, scene.targets[0]);
  benchmark::DoNotOptimize(kSingleThreaded);
  return scene;
}

Scene MakeScene(benchmark::State& state, Method method) {
  return MakeSceneWith(state, method, MakePoints);
}

void Report(benchmark::State& state, const VezEvadezator& deformer) {
  // A step that leaves every vertex at rest has skipped the work it times.
  bool moved = false;
  for (const VezEvadezator::ImgVertex& v : deformer.m_Vertices)
    moved = moved || v.m_fX != v.m_fRestX || v.m_fY != v.m_fRestY;
  if (!moved) state.SkipWithError("the mesh stayed at rest");
  state.SetItemsProcessed(state.iterations());
  state.counters["vertices"] = static_cast<double>(deformer.m_Vertices.size());
}

// The redraw that follows a motion: it sets m_NeedsDeform and maps the mesh.
void Redraw(VezEvadezator& deformer, QuietConsole& quiet) {
  deformer.m_NeedsDeform = true;
  deformer.MapMeshVertices();
  benchmark::DoNotOptimize(deformer.m_Vertices.data());
  benchmark::ClobberMemory();
  quiet.Clear();
}

void AllPointsStep(benchmark::State& state, Method method) {
  Scene scene = MakeScene(state, method);
  VezEvadezator& deformer = *scene.deformer;
  QuietConsole quiet;
  int step = 0;
  for (auto _ : state) {
    deformer.MoveAllControlPoints(scene.targets[++step % 2]);
    Redraw(deformer, quiet);
  }
  Report(state, deformer);
}

using SceneMaker = Scene (*)(benchmark::State&, Method);

void OnePointStep(benchmark::State& state, Method method, SceneMaker make = MakeScene) {
  Scene scene = make(state, method);
  VezEvadezator& deformer = *scene.deformer;
  const double x = scene.targets[0][0], y = scene.targets[0][1];
  deformer.SelectControlPoint(x, y);
  if (deformer.m_SelectedCtrlPnt != 0) state.SkipWithError("the dragged point was not selected");
  std::vector<double> path;
  for (int k = 0; k < 64; ++k) {
    path.push_back(x + 0.02 * std::cos(2 * M_PI * k / 64));
    path.push_back(y + 0.02 * std::sin(2 * M_PI * k / 64));
  }
  QuietConsole quiet;
  size_t step = 0;
  for (auto _ : state) {
    deformer.MoveSelectedControlPoint(path[step], path[step + 1]);
    step = (step + 2) % path.size();
    Redraw(deformer, quiet);
  }
  Report(state, deformer);
}

void MeshSizes(benchmark::internal::Benchmark* b) {
  for (int resolution : {100, 200}) {
    for (int points : {8, 16, 64}) b->Args({resolution, points});
  }
  b->ArgNames({"mesh", "points"})->Unit(benchmark::kMicrosecond);
}

void BM_MeanValueCoordsAllPoints(benchmark::State& state) { AllPointsStep(state, MEAN_VALUE); }
void BM_MLSSimilarityAllPoints(benchmark::State& state) { AllPointsStep(state, MLS_SIMILARITY); }
void BM_MLSRigidAllPoints(benchmark::State& state) { AllPointsStep(state, MLS_RIGID); }
void BM_MeanValueCoordsOnePoint(benchmark::State& state) { OnePointStep(state, MEAN_VALUE); }
void BM_MLSSimilarityOnePoint(benchmark::State& state) { OnePointStep(state, MLS_SIMILARITY); }
void BM_MLSRigidOnePoint(benchmark::State& state) { OnePointStep(state, MLS_RIGID); }

// The quasi-conformal deformer on the meshes and point counts of its targets.
void QuasiConfSizes(benchmark::internal::Benchmark* b) {
  for (int resolution : {49, 99}) {
    for (int points : {4, 8, 16}) b->Args({resolution, points});
  }
  b->ArgNames({"mesh", "points"})->Unit(benchmark::kMicrosecond);
}

void BM_QuasiConfAffine(benchmark::State& state) { AllPointsStep(state, QC_AFFINE); }
void BM_QuasiConfMeanValue(benchmark::State& state) { AllPointsStep(state, QC_MEAN_VALUE); }
void BM_QuasiConfMoebius(benchmark::State& state) { AllPointsStep(state, QC_MOEBIUS); }
void BM_QuasiConfPerVertexMLS(benchmark::State& state) { AllPointsStep(state, QC_PER_VERTEX); }
void BM_QuasiConfPerVertexMLSOnePoint(benchmark::State& state) {
  OnePointStep(state, QC_PER_VERTEX);
}
// The per-vertex operator from a small mesh to the largest one the viewer is
// given: a step's cost per vertex must not grow with the mesh.
void PerVertexMLSLargeSizes(benchmark::internal::Benchmark* b) {
  for (int resolution : {50, 200, 1000}) {
    for (int points : {6, 60}) b->Args({resolution, points});
  }
  b->ArgNames({"mesh", "points"})->Unit(benchmark::kMillisecond);
}

void BM_QuasiConfPerVertexMLSLarge(benchmark::State& state) { AllPointsStep(state, QC_PER_VERTEX); }

// From a deformer with its mesh to the first drawn frame: the points are
// added, the rest side prepared and the first targets deformed.
void BM_QuasiConfPerVertexMLSFirstFrame(benchmark::State& state) {
  const int resolution = static_cast<int>(state.range(0));
  static R2Image image(8, 8, 3);
  Scene scene;
  MakePoints(resolution, static_cast<int>(state.range(1)), scene);
  QuietConsole quiet;
  benchmark::DoNotOptimize(kSingleThreaded);
  for (auto _ : state) {
    state.PauseTiming();
    std::unique_ptr<VezEvadezator> deformer = MakeDeformer(QC_PER_VERTEX, image);
    deformer->SwitchMeshBasedDeformation(resolution, resolution, true, false, RNRgb(0, 0, 0), -1.0,
                                         0.0, 1.0, 0.0, 1.0);
    state.ResumeTiming();
    deformer->InitializeCtrlPntState(scene.rest, scene.targets[0]);
    Redraw(*deformer, quiet);
    state.PauseTiming();
    deformer.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations());
}

// The per-vertex operator as published, called on the rest positions of a
// mesh: every call normalises both point sets again at every point.
void BM_QuasiConfPublishedPerVertexMLS(benchmark::State& state) {
  Scene scene = MakeScene(state, QC_PER_VERTEX);
  DeformQuasiConf& deformer = static_cast<DeformQuasiConf&>(*scene.deformer);
  const int N = static_cast<int>(scene.rest.size() / 2);
  const int V = static_cast<int>(deformer.m_Vertices.size());
  LinAlgVectorComplex Z(N), W(N), P(V), tP(V);
  for (int j = 0; j < N; ++j) {
    Z(j) = LinAlgComplex(scene.rest[2 * j], scene.rest[2 * j + 1]);
    W(j) = LinAlgComplex(scene.targets[1][2 * j], scene.targets[1][2 * j + 1]);
  }
  for (int i = 0; i < V; ++i) P(i) = LinAlgComplex(deformer.m_Vertices[i].m_fRestX, deformer.m_Vertices[i].m_fRestY);
  for (auto _ : state) {
    deformer.QCONF_FPI_MLS(Z, W, P, tP);
    benchmark::DoNotOptimize(tP.data);
  }
  Report(state, deformer);
}

void BM_MLSSimilaritySmall(benchmark::State& state) { AllPointsStep(state, MLS_SIMILARITY); }
void BM_MLSRigidSmall(benchmark::State& state) { AllPointsStep(state, MLS_RIGID); }

// The line constraints of the quasi-conformal deformer (mode 5 with Moebius
// frames, mode 6 without): four points on mesh vertices of a rectangle, lines
// on the bottom and top sides, two sets of targets that bend the rectangle.
struct LinesBench {
  LinesBench(int mode, int resolution) : console(std::cout.rdbuf(quiet.rdbuf())) {
    static R2Image image(8, 8, 3);
    deformer = std::make_unique<DeformQuasiConf>(image, "Lines",
                                                 static_cast<DeformQuasiConf::IntermediateOperator>(mode));
    deformer->SwitchMeshBasedDeformation(resolution, resolution, true, false, RNRgb(0, 0, 0), -1.0,
                                         0.0, 1.0, 0.0, 1.0);
    std::vector<double> rest = {0.3, 0.3, 0.7, 0.3, 0.7, 0.7, 0.3, 0.7};
    for (double& v : rest) v = std::round(v * resolution) / resolution;
    targets[0] = {0.28, 0.31, 0.74, 0.27, 0.69, 0.72, 0.33, 0.68};
    targets[1] = {0.31, 0.28, 0.69, 0.33, 0.72, 0.69, 0.27, 0.71};
    deformer->InitializeCtrlPntState(rest, rest);
  }
  // The deformer prints its timing every hundred steps.
  ~LinesBench() { std::cout.rdbuf(console); }

  std::ostringstream quiet;
  std::streambuf* console;
  std::unique_ptr<DeformQuasiConf> deformer;
  std::vector<double> targets[2];
};

void LinesDragStep(benchmark::State& state, int mode) {
  LinesBench bench(mode, static_cast<int>(state.range(0)));
  DeformQuasiConf& deformer = *bench.deformer;
  int step = 0;
  benchmark::DoNotOptimize(kSingleThreaded);
  for (auto _ : state) {
    deformer.MoveAllControlPoints(bench.targets[++step % 2]);
    deformer.m_NeedsDeform = true;  // as a redraw sets it
    deformer.MapMeshVertices();
    benchmark::DoNotOptimize(deformer.m_Vertices.data());
    benchmark::ClobberMemory();
    bench.quiet.str("");
  }
  state.SetItemsProcessed(state.iterations());
  state.counters["vertices"] = static_cast<double>(deformer.m_Vertices.size());
}

// One preparation (as a key or a new point runs it) and the first drag step
// after it, which factors the spline and keeps the vertices' kernel values.
void LinesPreparation(benchmark::State& state, int mode) {
  LinesBench bench(mode, static_cast<int>(state.range(0)));
  DeformQuasiConf& deformer = *bench.deformer;
  for (auto _ : state) {
    deformer.PrepareDeformator();
    deformer.MoveAllControlPoints(bench.targets[0]);
    deformer.m_NeedsDeform = true;
    deformer.Deform();
    benchmark::ClobberMemory();
    bench.quiet.str("");
  }
  state.SetItemsProcessed(state.iterations());
}

void LinesMeshSizes(benchmark::internal::Benchmark* b) {
  b->Arg(49)->Arg(99)->ArgName("mesh")->Unit(benchmark::kMicrosecond);
}

void BM_LinesTPS(benchmark::State& state) { LinesDragStep(state, 5); }
void BM_LinesTPSNoMoebius(benchmark::State& state) { LinesDragStep(state, 6); }
void BM_LinesTPSPreparation(benchmark::State& state) { LinesPreparation(state, 5); }
void BM_LinesTPSNoMoebiusPreparation(benchmark::State& state) { LinesPreparation(state, 6); }

BENCHMARK(BM_LinesTPS)->Apply(LinesMeshSizes);
BENCHMARK(BM_LinesTPSNoMoebius)->Apply(LinesMeshSizes);
BENCHMARK(BM_LinesTPSPreparation)->Arg(99)->ArgName("mesh")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LinesTPSNoMoebiusPreparation)->Arg(99)->ArgName("mesh")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QuasiConfAffine)->Apply(QuasiConfSizes);
BENCHMARK(BM_QuasiConfMeanValue)->Apply(QuasiConfSizes);
BENCHMARK(BM_QuasiConfMoebius)->Apply(QuasiConfSizes);
BENCHMARK(BM_QuasiConfPerVertexMLS)->Apply(QuasiConfSizes);
BENCHMARK(BM_QuasiConfPerVertexMLSOnePoint)->Apply(QuasiConfSizes);
BENCHMARK(BM_QuasiConfPerVertexMLSLarge)->Apply(PerVertexMLSLargeSizes);
BENCHMARK(BM_QuasiConfPerVertexMLSFirstFrame)->Apply(PerVertexMLSLargeSizes);
BENCHMARK(BM_QuasiConfPublishedPerVertexMLS)
    ->Args({50, 6})
    ->Args({50, 60})
    ->Args({200, 6})
    ->Args({200, 60})
    ->ArgNames({"mesh", "points"})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MLSSimilaritySmall)->Apply(QuasiConfSizes);
BENCHMARK(BM_MLSRigidSmall)->Apply(QuasiConfSizes);
BENCHMARK(BM_MeanValueCoordsAllPoints)->Apply(MeshSizes);
BENCHMARK(BM_MLSSimilarityAllPoints)->Apply(MeshSizes);
BENCHMARK(BM_MLSRigidAllPoints)->Apply(MeshSizes);
BENCHMARK(BM_MeanValueCoordsOnePoint)->Apply(MeshSizes);
BENCHMARK(BM_MLSSimilarityOnePoint)->Apply(MeshSizes);
BENCHMARK(BM_MLSRigidOnePoint)->Apply(MeshSizes);

// As-rigid-as-possible: one drag step (a selected point moves), and the
// preparation that every added control point runs (both systems assembled and
// factored, the fitted triangles set up).
void ARAPMeshSizes(benchmark::internal::Benchmark* b) {
  for (int resolution : {30, 50, 100}) b->Args({resolution, 8});
  b->ArgNames({"mesh", "points"})->Unit(benchmark::kMicrosecond);
}

void ARAPAddedPoint(benchmark::State& state, Method method, SceneMaker make = MakeScene) {
  Scene scene = make(state, method);
  for (auto _ : state) {
    scene.deformer->PrepareDeformator();
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_ARAPOnePoint(benchmark::State& state) { OnePointStep(state, ARAP); }
void BM_ARAPRescaleOnePoint(benchmark::State& state) { OnePointStep(state, ARAP_RESCALE); }
void BM_ARAPQuasiConfRescaleOnePoint(benchmark::State& state) {
  OnePointStep(state, ARAP_QUASI_CONF);
}
void BM_ARAPAddedPoint(benchmark::State& state) { ARAPAddedPoint(state, ARAP_RESCALE); }

BENCHMARK(BM_ARAPOnePoint)->Apply(ARAPMeshSizes);
BENCHMARK(BM_ARAPRescaleOnePoint)->Apply(ARAPMeshSizes);
BENCHMARK(BM_ARAPQuasiConfRescaleOnePoint)->Apply(ARAPMeshSizes);
BENCHMARK(BM_ARAPAddedPoint)->Apply(ARAPMeshSizes)->Unit(benchmark::kMillisecond);

// As-rigid-as-possible with few and with many points, up to the largest mesh
// it prepares: the points on distinct vertices of a lattice over the middle of
// the mesh, each target a fifth of the lattice step from its rest position.
void MakeLatticePoints(int resolution, int points, Scene& scene) {
  const int side = static_cast<int>(std::ceil(std::sqrt(points)));
  const double step = 0.7 / side;
  for (int k = 0; k < points; ++k) {
    const double x = 0.15 + (k % side + 0.5) * step, y = 0.15 + (k / side + 0.5) * step;
    scene.rest.push_back(std::round(x * resolution) / resolution);
    scene.rest.push_back(std::round(y * resolution) / resolution);
  }
  std::mt19937 rng(points);
  std::uniform_real_distribution<double> offset(-0.2 * step, 0.2 * step);
  for (std::vector<double>& set : scene.targets) {
    for (double v : scene.rest) set.push_back(v + offset(rng));
  }
}

Scene MakeLatticeScene(benchmark::State& state, Method method) {
  return MakeSceneWith(state, method, MakeLatticePoints);
}

void ARAPLatticeSizes(benchmark::internal::Benchmark* b) {
  for (int resolution : {100, 300}) {
    for (int points : {8, 1000}) b->Args({resolution, points});
  }
  b->ArgNames({"mesh", "points"})->Unit(benchmark::kMillisecond);
}

void BM_ARAPLatticeOnePoint(benchmark::State& state) {
  OnePointStep(state, ARAP, MakeLatticeScene);
}
void BM_ARAPRescaleLatticeOnePoint(benchmark::State& state) {
  OnePointStep(state, ARAP_RESCALE, MakeLatticeScene);
}
void BM_ARAPLatticeAddedPoint(benchmark::State& state) {
  ARAPAddedPoint(state, ARAP_RESCALE, MakeLatticeScene);
}

BENCHMARK(BM_ARAPLatticeOnePoint)->Apply(ARAPLatticeSizes);
BENCHMARK(BM_ARAPRescaleLatticeOnePoint)->Apply(ARAPLatticeSizes);
BENCHMARK(BM_ARAPLatticeAddedPoint)->Apply(ARAPLatticeSizes);

}  // namespace
