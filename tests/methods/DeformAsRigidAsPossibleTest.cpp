// The as-rigid-as-possible deformer against a plain dense least-squares solve
// of its two energies, written out here from their residuals, and its
// properties: rest, translation, rotation, interpolation, repeatability, and
// the control-point bookkeeping through clear, bake and history replay.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <cmath>
#include <complex>
#include <csignal>
#include <cstdlib>
#include <iostream>
#include <functional>
#include <map>
#include <memory>
#include <new>
#include <ostream>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "DeformAsRigidAsPossible.h"
#include "DeformAsRigidAsPossibleReference.h"
#include "DeformQuasiConf.h"
#include "DeformTestMesh.h"
#include "LinAlgMatrixReal.h"
#include "LinAlgVectorReal.h"
#include "QuasiConfReference.h"
#include "VzMemoryUse.h"

// Every allocation through operator new in this test binary is counted, so a
// test can see that a drag allocates nothing.
namespace {
std::atomic<long> g_Allocations{0};
}  // namespace

// GCC pairs the library's inlined allocations with the free below and warns;
// both sides are the replacements here.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
  ++g_Allocations;
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop

using deformtest::AllFinite;
using deformtest::TestImage;
using testing::HasSubstr;
using testing::KilledBySignal;

namespace {

using arapreference::FrameImage;
using arapreference::LeastSquares;
using arapreference::Positions;
using arapreference::ReferenceDeform;
using arapreference::ReferenceMesh;
using arapreference::Shape;

ReferenceMesh MeshOf(const VezEvadezator& d) {
  ReferenceMesh mesh;
  for (const auto& v : d.m_Vertices) mesh.rest.emplace_back(v.m_fRestX, v.m_fRestY);
  for (const auto& f : d.m_Faces) mesh.faces.push_back({f.m_iV1, f.m_iV2, f.m_iV3});
  return mesh;
}

// ---------------------------------------------------------------------------
// Fixtures

Positions Current(const VezEvadezator& d) {
  Positions P;
  for (const auto& v : d.m_Vertices) P.emplace_back(v.m_fX, v.m_fY);
  return P;
}

int NearestVertex(const VezEvadezator& d, double x, double y) {
  int best = -1;
  double bestDistance = 1e300;
  for (const auto& v : d.m_Vertices) {
    const double distance = std::hypot(v.m_fX - x, v.m_fY - y);
    if (distance < bestDistance) bestDistance = distance, best = v.id;
  }
  return best;
}

std::unique_ptr<DeformAsRigidAsPossible> MakeDeformer(bool rescale, int resX, int resY,
                                                      double xmin = 0, double xmax = 1,
                                                      double ymin = 0, double ymax = 1,
                                                      bool quasiConf = false) {
  auto d = std::make_unique<DeformAsRigidAsPossible>(quasiConf, rescale, TestImage(), "ARAP");
  testing::internal::CaptureStdout();
  d->SwitchMeshBasedDeformation(resX, resY, true, false, RNRgb(0, 0, 0), -1.0, xmin, xmax, ymin,
                                ymax);
  testing::internal::GetCapturedStdout();
  return d;
}

// Adds the points quietly; returns where they landed.
std::vector<double> AddPoints(VezEvadezator& d, const std::vector<double>& points) {
  std::vector<double> placed;
  testing::internal::CaptureStdout();
  for (size_t k = 0; k + 1 < points.size(); k += 2) {
    double x = 0, y = 0;
    d.AddControlPoint(points[k], points[k + 1], &x, &y);
    placed.push_back(x);
    placed.push_back(y);
  }
  testing::internal::GetCapturedStdout();
  return placed;
}

// Runs a step without its console output.
void Quietly(const std::function<void()>& step) {
  testing::internal::CaptureStdout();
  step();
  testing::internal::GetCapturedStdout();
}

void ExpectPositionsNear(const Positions& actual, const Positions& expected, double tolerance) {
  ASSERT_EQ(actual.size(), expected.size());
  for (size_t i = 0; i < actual.size(); ++i) {
    EXPECT_NEAR(actual[i].real(), expected[i].real(), tolerance) << "vertex " << i;
    EXPECT_NEAR(actual[i].imag(), expected[i].imag(), tolerance) << "vertex " << i;
  }
}

// ---------------------------------------------------------------------------
// Against the reference

struct ReferenceCase {
  const char* name;
  int resX, resY;
  double xmin, xmax, ymin, ymax;
  int points;
  bool rescale;
  // A point is added after a drag: the fitted triangles then take the
  // deformed shapes.
  bool addAfterDrag;
};

void PrintTo(const ReferenceCase& c, std::ostream* os) { *os << c.name; }

using Step1Solve = DeformAsRigidAsPossible::Step1Solve;

const char* Step1Name(Step1Solve solve) {
  return solve == DeformAsRigidAsPossible::STEP1_DENSE ? "Dense" : "Factor";
}

// Step 1 through the precomputed matrix and through the kept factor.
const auto kBothStep1Solves =
    testing::Values(DeformAsRigidAsPossible::STEP1_DENSE, DeformAsRigidAsPossible::STEP1_FACTOR);

// The solve asked for is the one prepared.
void ExpectStep1Solve(const DeformAsRigidAsPossible& d, Step1Solve solve) {
  const bool dense = solve == DeformAsRigidAsPossible::STEP1_DENSE;
  EXPECT_EQ(d.m_pStep1Matrix != nullptr, dense);
  EXPECT_EQ(d.m_pStep1Factor != nullptr, !dense);
}

class ARAPReferenceTest : public testing::TestWithParam<std::tuple<ReferenceCase, Step1Solve>> {};

TEST_P(ARAPReferenceTest, DeformEqualsTheDenseLeastSquaresMinimisers) {
  const ReferenceCase c = std::get<0>(GetParam());
  std::mt19937 rng(c.resX * 100 + c.resY + c.points);
  auto d = MakeDeformer(c.rescale, c.resX, c.resY, c.xmin, c.xmax, c.ymin, c.ymax);
  d->m_Step1Solve = std::get<1>(GetParam());
  std::vector<double> wanted = deformtest::RandomGridPoints(rng, c.points + 1, c.resX, c.resY);
  std::vector<double> extra(wanted.end() - 2, wanted.end());
  wanted.resize(2 * c.points);
  // The grid of the unit square is not the mesh's grid when the rectangle is
  // another: the points snap.
  for (size_t k = 0; k < wanted.size(); k += 2) {
    wanted[k] = c.xmin + wanted[k] * (c.xmax - c.xmin);
    wanted[k + 1] = c.ymin + wanted[k + 1] * (c.ymax - c.ymin);
  }
  std::vector<double> placed = AddPoints(*d, wanted);
  std::vector<int> vertices;
  for (size_t k = 0; k < placed.size(); k += 2)
    vertices.push_back(NearestVertex(*d, placed[k], placed[k + 1]));
  Positions fitShape = Current(*d);

  std::vector<double> targets = deformtest::Jitter(rng, placed, 0.1);
  d->MoveAllControlPoints(targets);
  if (c.addAfterDrag) {
    fitShape = Current(*d);
    const double ex = c.xmin + extra[0] * (c.xmax - c.xmin),
                 ey = c.ymin + extra[1] * (c.ymax - c.ymin);
    std::vector<double> more = AddPoints(*d, {ex, ey});
    vertices.push_back(NearestVertex(*d, more[0], more[1]));
    targets.push_back(more[0] + 0.03);
    targets.push_back(more[1] - 0.02);
    d->MoveAllControlPoints(targets);
  }

  std::map<int, std::complex<double>> onVertices;
  for (size_t k = 0; k < vertices.size(); ++k)
    onVertices[vertices[k]] = {targets[2 * k], targets[2 * k + 1]};
  const double size = std::max(c.xmax - c.xmin, c.ymax - c.ymin);
  ExpectPositionsNear(Current(*d), ReferenceDeform(MeshOf(*d), onVertices, fitShape, c.rescale),
                      1e-9 * size);
  ExpectStep1Solve(*d, std::get<1>(GetParam()));
}

const ReferenceCase kReferenceCases[] = {
    {"Square6", 6, 6, 0, 1, 0, 1, 4, false, false},
    {"Square6Rescale", 6, 6, 0, 1, 0, 1, 4, true, false},
    {"Rect9x7", 9, 7, 0.1, 0.9, 0.2, 0.7, 6, false, false},
    {"Rect9x7Rescale", 9, 7, 0.1, 0.9, 0.2, 0.7, 6, true, false},
    {"Square12Rescale", 12, 12, 0, 1, 0, 1, 8, true, false},
    {"AddedAfterDrag", 8, 8, 0, 1, 0, 1, 5, false, true},
    {"AddedAfterDragRescale", 8, 8, 0, 1, 0, 1, 5, true, true},
    // More points than the band is wide.
    {"ManyPoints", 5, 5, 0, 1, 0, 1, 12, false, false},
    {"ManyPointsRescale", 5, 5, 0, 1, 0, 1, 12, true, false}};

INSTANTIATE_TEST_SUITE_P(
    Meshes, ARAPReferenceTest, testing::Combine(testing::ValuesIn(kReferenceCases), kBothStep1Solves),
    [](const testing::TestParamInfo<std::tuple<ReferenceCase, Step1Solve>>& info) {
      return std::string(std::get<0>(info.param).name) + Step1Name(std::get<1>(info.param));
    });

// On a 20 x 20 mesh (a band of 22) five points keep M and the sixth, added
// in the middle of a drag, moves step 1 onto the kept factor: the mesh is the
// minimiser on both sides of the switch.
TEST(ARAPReference, Step1ChangesItsSolveWhenAPointIsAddedMidDrag) {
  for (bool rescale : {false, true}) {
    SCOPED_TRACE(rescale ? "rescale" : "plain");
    std::mt19937 rng(20);
    auto d = MakeDeformer(rescale, 20, 20);
    std::vector<double> placed = AddPoints(*d, deformtest::RandomGridPoints(rng, 5, 20, 20));
    std::vector<int> vertices;
    for (size_t k = 0; k < placed.size(); k += 2)
      vertices.push_back(NearestVertex(*d, placed[k], placed[k + 1]));
    std::vector<double> targets = deformtest::Jitter(rng, placed, 0.08);
    Positions fitShape = MeshOf(*d).rest;
    for (bool dense : {true, false}) {
      if (!dense) {
        fitShape = Current(*d);
        std::vector<double> more = AddPoints(*d, {0.5, 0.5});
        vertices.push_back(NearestVertex(*d, more[0], more[1]));
        targets.push_back(more[0] + 0.02);
        targets.push_back(more[1] - 0.01);
      }
      d->MoveAllControlPoints(targets);
      EXPECT_EQ(d->m_pStep1Matrix != nullptr, dense);
      std::map<int, std::complex<double>> onVertices;
      for (size_t k = 0; k < vertices.size(); ++k)
        onVertices[vertices[k]] = {targets[2 * k], targets[2 * k + 1]};
      ExpectPositionsNear(Current(*d), ReferenceDeform(MeshOf(*d), onVertices, fitShape, rescale),
                          1e-9);
    }
  }
}

// ---------------------------------------------------------------------------
// Properties, with and without rescale

class ARAPPropertyTest : public testing::TestWithParam<std::tuple<bool, Step1Solve>> {
 protected:
  bool Rescale() const { return std::get<0>(GetParam()); }
  std::unique_ptr<DeformAsRigidAsPossible> Make(int resX, int resY, double xmin = 0,
                                                double xmax = 1, double ymin = 0,
                                                double ymax = 1) const {
    auto d = MakeDeformer(Rescale(), resX, resY, xmin, xmax, ymin, ymax);
    d->m_Step1Solve = std::get<1>(GetParam());
    return d;
  }
};

TEST_P(ARAPPropertyTest, TargetsAtRestLeaveTheMeshAtRest) {
  auto d = Make(7, 5, 0.1, 0.9, 0.1, 0.9);
  std::vector<double> placed = AddPoints(*d, {0.2, 0.2, 0.8, 0.25, 0.75, 0.8, 0.3, 0.7, 0.5, 0.5});
  d->MoveAllControlPoints(placed);
  for (const auto& v : d->m_Vertices) {
    EXPECT_NEAR(v.m_fX, v.m_fRestX, 1e-12);
    EXPECT_NEAR(v.m_fY, v.m_fRestY, 1e-12);
  }
}

TEST_P(ARAPPropertyTest, SimilaritiesOfTheTargetsCarryTheMesh) {
  struct Motion {
    const char* name;
    std::complex<double> rotation;  // unit complex number
    std::complex<double> shift;
  };
  const Motion motions[] = {{"translation", {1, 0}, {0.07, -0.04}},
                            {"rotation", std::polar(1.0, 0.3), {0, 0}},
                            {"rotation and translation", std::polar(1.0, -1.1), {-0.05, 0.02}}};
  for (const Motion& m : motions) {
    SCOPED_TRACE(m.name);
    auto d = Make(6, 8);
    std::vector<double> placed =
        AddPoints(*d, {0.2, 0.25, 0.8, 0.25, 0.7, 0.75, 0.35, 0.625, 0.5, 0.5});
    const std::complex<double> centre(0.5, 0.5);
    auto move = [&](std::complex<double> p) {
      return centre + m.rotation * (p - centre) + m.shift;
    };
    std::vector<double> targets;
    for (size_t k = 0; k < placed.size(); k += 2) {
      const std::complex<double> t = move({placed[k], placed[k + 1]});
      targets.push_back(t.real());
      targets.push_back(t.imag());
    }
    d->MoveAllControlPoints(targets);
    Positions expected;
    for (const auto& v : d->m_Vertices) expected.push_back(move({v.m_fRestX, v.m_fRestY}));
    ExpectPositionsNear(Current(*d), expected, 1e-10);
  }
}

TEST_P(ARAPPropertyTest, ControlVerticesLandOnTargetsAndRepeatedDeformsAgree) {
  std::mt19937 rng(7);
  auto d = Make(10, 10);
  std::vector<double> placed = AddPoints(*d, deformtest::RandomGridPoints(rng, 6, 10, 10));
  std::vector<double> targets = deformtest::Jitter(rng, placed, 0.15);
  d->MoveAllControlPoints(targets);
  const Positions first = Current(*d);
  for (size_t k = 0; k < placed.size(); k += 2) {
    const int v = NearestVertex(*d, targets[k], targets[k + 1]);
    EXPECT_EQ(d->m_Vertices[v].m_fX, targets[k]);
    EXPECT_EQ(d->m_Vertices[v].m_fY, targets[k + 1]);
  }
  d->Deform();
  EXPECT_EQ(Current(*d), first);
  // Moving away and back: no call reads what an earlier one wrote.
  d->MoveAllControlPoints(placed);
  d->MoveAllControlPoints(targets);
  EXPECT_EQ(Current(*d), first);
  EXPECT_TRUE(AllFinite(*d));
}

TEST_P(ARAPPropertyTest, ADragAllocatesNothing) {
  std::mt19937 rng(5);
  auto d = Make(12, 9);
  std::vector<double> placed = AddPoints(*d, deformtest::RandomGridPoints(rng, 6, 12, 9));
  std::vector<double> targets = deformtest::Jitter(rng, placed, 0.05);
  d->MoveAllControlPoints(targets);  // first use of the buffers
  const long before = g_Allocations;
  for (int step = 0; step < 3; ++step) {
    d->m_SelectedCtrlPnt = step;
    d->MoveSelectedControlPoint(targets[2 * step] + 0.01, targets[2 * step + 1]);
    d->MoveAllControlPoints(step % 2 ? targets : placed);
  }
  EXPECT_EQ(g_Allocations - before, 0);
}

INSTANTIATE_TEST_SUITE_P(Rescale, ARAPPropertyTest,
                         testing::Combine(testing::Bool(), kBothStep1Solves),
                         [](const testing::TestParamInfo<std::tuple<bool, Step1Solve>>& info) {
                           return std::string(std::get<0>(info.param) ? "Rescale" : "Plain") +
                                  Step1Name(std::get<1>(info.param));
                         });

// ---------------------------------------------------------------------------
// Many points on a large mesh

// The step-1 energy's largest partial derivative at the free vertices, by
// central differences of the energy of the faces around each vertex (exact
// for a quadratic up to rounding): zero at its minimiser.
double LargestStep1Gradient(const DeformAsRigidAsPossible& d) {
  const ReferenceMesh mesh = MeshOf(d);
  Positions P = Current(d);
  std::vector<std::vector<int>> facesOf(P.size());
  for (size_t f = 0; f < mesh.faces.size(); ++f)
    for (int v : mesh.faces[f]) facesOf[v].push_back(static_cast<int>(f));
  const int orders[3][3] = {{0, 1, 2}, {0, 2, 1}, {1, 2, 0}};
  auto energyAround = [&](int v) {
    double energy = 0;
    for (int f : facesOf[v]) {
      for (const auto& o : orders) {
        const int v0 = mesh.faces[f][o[0]], v1 = mesh.faces[f][o[1]], v2 = mesh.faces[f][o[2]];
        double a, b;
        Shape(mesh.rest[v0], mesh.rest[v1], mesh.rest[v2], a, b);
        energy += std::norm(P[v2] - FrameImage(P[v0], P[v1], a, b));
      }
    }
    return energy;
  };
  const double h = 1e-3;
  double largest = 0;
  for (int v : d.m_FreeParamToVertex) {
    for (const std::complex<double> direction : {std::complex<double>(h, 0), {0, h}}) {
      P[v] += direction;
      const double plus = energyAround(v);
      P[v] -= 2.0 * direction;
      const double minus = energyAround(v);
      P[v] += direction;
      largest = std::max(largest, std::fabs(plus - minus) / (2 * h));
    }
  }
  return largest;
}

// A dense step-1 matrix for a thousand points on a 100 x 100 mesh would take
// 150 MB (and 6 s to build); through the kept factor the preparation holds
// what it counts, a few dozen MB, with eight points or a thousand. With M
// (eight points, and 25, the most that still take it on this mesh) the
// factor goes before step 2 is made, and the count follows it.
TEST(ARAPLargeMesh, AThousandPointsPrepareInTheMemoryTheyCount) {
  if (!vztest::ResidentMemoryIsTheProgramsOwn()) GTEST_SKIP() << "memory figures of the sanitizer";
  for (int points : {8, 25, 1000}) {
    SCOPED_TRACE(points);
    EXPECT_EXIT(
        {
          // The BLAS keeps buffers of its own from its first use.
          auto warm = MakeDeformer(false, 12, 12);
          AddPoints(*warm, {0.25, 0.25, 0.75, 0.25, 0.75, 0.75, 0.25, 0.75});

          std::mt19937 rng(points);
          auto d = MakeDeformer(false, 100, 100);
          std::vector<double> rest = deformtest::RandomGridPoints(rng, points, 100, 100);
          std::vector<double> targets = deformtest::Jitter(rng, rest, 0.005);
          const size_t before = vztest::ResidentBytes();
          Quietly([&] { d->InitializeCtrlPntState(rest, targets); });
          const size_t taken = vztest::PeakResidentBytes() - before;
          const double gradient = LargestStep1Gradient(*d);
          bool onTargets = true;
          for (size_t k = 0; k < d->m_ConstrainedParamToVertex.size(); ++k) {
            const auto& v = d->m_Vertices[d->m_ConstrainedParamToVertex[k]];
            onTargets = onTargets && v.m_fX == targets[2 * k] && v.m_fY == targets[2 * k + 1];
          }
          const bool factor = d->m_pStep1Factor != nullptr;
          std::cerr << "took " << (taken >> 20) << " MB of " << (d->m_PreparedBytes >> 20)
                    << " MB counted; gradient " << gradient << (factor ? "; factor" : "; dense")
                    << std::endl;
          const bool ok = taken <= (size_t(64) << 20) &&
                          taken <= d->m_PreparedBytes + (size_t(4) << 20) &&
                          d->m_PreparedBytes <= taken + taken / 4 + (size_t(4) << 20) &&
                          gradient < 1e-10 && onTargets &&
                          factor == (points > 100);
          std::exit(ok ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "took");
  }
}

// ---------------------------------------------------------------------------
// Fitted triangles

TEST(ARAPFittedTriangle, ShapeCoefficientsOfTheRightTriangle) {
  VezEvadezator::ImgVertex v0{0, 0, 0, 0, 0, 0, 0}, v1{1, 0, 0, 0, 1, 0, 1},
      v2{0, 1, 0, 0, 0, 1, 2};
  DeformAsRigidAsPossible::FittedTriangle t(v0, v1, v2, 3);
  EXPECT_EQ(t.m_iFaceID, 3);
  EXPECT_NEAR(t.x01, 0.0, 1e-15);
  EXPECT_NEAR(t.y01, -1.0, 1e-15);
}

TEST(ARAPFittedTriangle, ReproducesATriangleOfItsShapeAtAnySizePlaceAndRotation) {
  VezEvadezator::ImgVertex v0{0.1, 0.2, 0, 0, 0.1, 0.2, 0}, v1{0.5, 0.3, 0, 0, 0.5, 0.3, 1},
      v2{0.2, 0.7, 0, 0, 0.2, 0.7, 2};
  DeformAsRigidAsPossible::FittedTriangle t(v0, v1, v2, 0);
  std::mt19937 rng(11);
  std::uniform_real_distribution<double> uniform(-1, 1);
  for (int trial = 0; trial < 20; ++trial) {
    const std::complex<double> similarity =
        std::polar(std::exp(2 * uniform(rng)), 3 * uniform(rng));
    const std::complex<double> shift(5 * uniform(rng), 5 * uniform(rng));
    std::complex<double> p[3];
    const VezEvadezator::ImgVertex* v[3] = {&v0, &v1, &v2};
    for (int k = 0; k < 3; ++k)
      p[k] = similarity * std::complex<double>(v[k]->m_fX, v[k]->m_fY) + shift;
    t.GetFittedTriangle(p[0].real(), p[0].imag(), p[1].real(), p[1].imag(), p[2].real(),
                        p[2].imag());
    const double tolerance = 1e-12 * (std::abs(similarity) + std::abs(shift));
    EXPECT_NEAR(t.x0f, p[0].real(), tolerance);
    EXPECT_NEAR(t.y0f, p[0].imag(), tolerance);
    EXPECT_NEAR(t.x1f, p[1].real(), tolerance);
    EXPECT_NEAR(t.y1f, p[1].imag(), tolerance);
    EXPECT_NEAR(t.x2f, p[2].real(), tolerance);
    EXPECT_NEAR(t.y2f, p[2].imag(), tolerance);
  }
}

TEST(ARAPFittedTriangle, OtherPositionsGiveASimilarTriangleScaledByTheEdgeRatio) {
  VezEvadezator::ImgVertex v0{0, 0, 0, 0, 0, 0, 0}, v1{1, 0, 0, 0, 1, 0, 1},
      v2{0.3, 0.8, 0, 0, 0.3, 0.8, 2};
  DeformAsRigidAsPossible::FittedTriangle t(v0, v1, v2, 0);
  const std::complex<double> p0(0.2, 0.1), p1(0.9, 0.3), p2(0.1, 0.9);
  t.GetFittedTriangle(p0.real(), p0.imag(), p1.real(), p1.imag(), p2.real(), p2.imag());
  const std::complex<double> F0(t.x0f, t.y0f), F1(t.x1f, t.y1f), F2(t.x2f, t.y2f);
  double a, b;
  Shape(F0, F1, F2, a, b);
  EXPECT_NEAR(a, t.x01, 1e-12);
  EXPECT_NEAR(b, t.y01, 1e-12);
  // Unscaled fit: the edge ratio s gives the scaled edge s |fit01| = |fit01|^2 / |p01|.
  const double scaledEdge = std::abs(F0 - F1);
  const double fitEdge = std::sqrt(scaledEdge * std::abs(p0 - p1));
  EXPECT_NEAR(scaledEdge, fitEdge * fitEdge / std::abs(p0 - p1), 1e-12);
  EXPECT_GT(std::abs(scaledEdge - std::abs(p0 - p1)), 1e-3);  // not simply the given length
}

TEST(ARAPFittedTriangle, ACollapsedEdgeKeepsScaleOneAndStaysFinite) {
  VezEvadezator::ImgVertex v0{0, 0, 0, 0, 0, 0, 0}, v1{1, 0, 0, 0, 1, 0, 1},
      v2{0, 1, 0, 0, 0, 1, 2};
  DeformAsRigidAsPossible::FittedTriangle t(v0, v1, v2, 0);
  struct Case {
    const char* name;
    double p[6];
  };
  const Case cases[] = {{"edge 01 collapsed", {0.4, 0.4, 0.4, 0.4, 0.4, 0.9}},
                        {"all on one point", {0.4, 0.4, 0.4, 0.4, 0.4, 0.4}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    t.GetFittedTriangle(c.p[0], c.p[1], c.p[2], c.p[3], c.p[4], c.p[5]);
    // Scale 1: the plain least-squares fit of the shape (a, b) = (0, -1).
    const std::complex<double> p[3] = {{c.p[0], c.p[1]}, {c.p[2], c.p[3]}, {c.p[4], c.p[5]}};
    std::vector<double> fit =
        LeastSquares(4, 6, [&](const std::vector<double>& y, std::vector<double>& r) {
          const std::complex<double> P0(y[0], y[1]), P1(y[2], y[3]);
          const std::complex<double> d[3] = {P0 - p[0], P1 - p[1],
                                             FrameImage(P0, P1, 0, -1) - p[2]};
          for (int k = 0; k < 3; ++k) r[2 * k] = d[k].real(), r[2 * k + 1] = d[k].imag();
        });
    const std::complex<double> F2 = FrameImage({fit[0], fit[1]}, {fit[2], fit[3]}, 0, -1);
    const double expected[6] = {fit[0], fit[1], fit[2], fit[3], F2.real(), F2.imag()};
    const double actual[6] = {t.x0f, t.y0f, t.x1f, t.y1f, t.x2f, t.y2f};
    for (int k = 0; k < 6; ++k) EXPECT_NEAR(actual[k], expected[k], 1e-12) << k;
  }
  // A triangle collapsed at preparation takes its rest shape.
  VezEvadezator::ImgVertex c0 = v0, c1 = v1, c2 = v2;
  c1.m_fX = c0.m_fX;
  c1.m_fY = c0.m_fY;
  DeformAsRigidAsPossible::FittedTriangle collapsed(c0, c1, c2, 0);
  EXPECT_NEAR(collapsed.x01, 0.0, 1e-15);
  EXPECT_NEAR(collapsed.y01, -1.0, 1e-15);
}

// ---------------------------------------------------------------------------
// Control points and preparation

TEST(ARAPControlPoints, SnapReportAndPrepareFromTheFourthPoint) {
  auto d = MakeDeformer(false, 4, 4);
  struct Step {
    double x, y;
    const char* line;
  };
  // (0.375, 0.5) lies halfway between the vertices at 0.25 and 0.5: the
  // lower index (x = 0.25) wins.
  const Step steps[] = {{0.5, 0.5, "actual=[0.5, 0.5]\n"},
                        {0.375, 0.5, "actual=[0.25, 0.5]\n"},
                        {0.9, 0.1, "actual=[1, 0]\n"},
                        {0.26, 0.76, "actual=[0.25, 0.75]\n"}};
  for (int k = 0; k < 4; ++k) {
    testing::internal::CaptureStdout();
    double x = -7, y = -7;
    d->AddControlPoint(steps[k].x, steps[k].y, &x, &y);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), steps[k].line);
    EXPECT_EQ(d->m_pStep1Matrix != nullptr, k == 3) << "point " << k + 1;
  }
  EXPECT_EQ(d->m_iNumConstrainedParams, 8);
  EXPECT_EQ(d->m_iNumFreeParams, 2 * 25 - 8);
  EXPECT_EQ(d->m_ConstrainedParamToVertex, (std::vector<int>{12, 7, 20, 8}));
  EXPECT_EQ(d->m_FreeParamToVertex.size(), 21u);
  for (size_t p = 0; p < d->m_ParamToVertex.size(); ++p)
    EXPECT_EQ(d->m_iVertexToParam[d->m_ParamToVertex[p]], (int)p);
  EXPECT_EQ(d->m_FittedTriangles.size(), d->m_Faces.size());
}

TEST(ARAPControlPoints, FewerThanFourPointsLeaveTheMeshAlone) {
  auto d = MakeDeformer(true, 5, 5);
  d->Deform();  // no point at all
  AddPoints(*d, {0.2, 0.2, 0.8, 0.2, 0.6, 0.8});
  d->m_SelectedCtrlPnt = 1;
  d->MoveSelectedControlPoint(0.7, 0.3);
  d->ClearControls(false);
  for (const auto& v : d->m_Vertices) {
    EXPECT_EQ(v.m_fX, v.m_fRestX);
    EXPECT_EQ(v.m_fY, v.m_fRestY);
  }
  EXPECT_TRUE(d->m_ControlPointsNewPos.empty());
}

// Two points on one vertex: both stay in the lists (point numbers keep
// matching the other deformers and animation files), the later one drives
// the vertex, the earlier one is ignored.
TEST(ARAPControlPoints, TheLaterOfTwoPointsOnOneVertexDrivesIt) {
  auto d = MakeDeformer(false, 4, 4);
  AddPoints(*d, {0.25, 0.25, 0.75, 0.25, 0.75, 0.75});
  testing::internal::CaptureStdout();
  double x, y;
  d->AddControlPoint(0.74, 0.26, &x, &y);
  const std::string output = testing::internal::GetCapturedStdout();
  EXPECT_THAT(output, HasSubstr("actual=[0.75, 0.25]\n[WARNING] "));
  EXPECT_EQ(d->m_ControlPointsOrigPos,
            (std::vector<double>{0.25, 0.25, 0.75, 0.25, 0.75, 0.75, 0.75, 0.25}));
  EXPECT_EQ(d->m_ConstrainedParamToVertex.size(), 3u);
  EXPECT_EQ(d->m_ConstrainedVertices.size(), 3u);
  EXPECT_EQ(d->m_pStep1Matrix, nullptr);
  // A fourth distinct vertex prepares, and the result is the reference one
  // with the later point's target.
  AddPoints(*d, {0.25, 0.75});
  ASSERT_NE(d->m_pStep1Matrix, nullptr);
  EXPECT_EQ(d->m_iNumConstrainedParams, 8);
  std::vector<double> targets = {0.2, 0.3, 0.9, 0.1, 0.8, 0.8, 0.7, 0.2, 0.25, 0.75};
  d->MoveAllControlPoints(targets);
  const int vertices[5] = {6, -1, 18, 16, 8};
  std::map<int, std::complex<double>> onVertices;
  for (int k = 0; k < 5; ++k)
    if (vertices[k] >= 0) onVertices[vertices[k]] = {targets[2 * k], targets[2 * k + 1]};
  ExpectPositionsNear(Current(*d), ReferenceDeform(MeshOf(*d), onVertices, MeshOf(*d).rest, false),
                      1e-9);

  // Set up as one batch (initial points, an animation's first lines), with
  // a target for every point: no stop, the same mesh.
  auto batch = MakeDeformer(false, 4, 4);
  std::vector<double> rest = {0.25, 0.25, 0.75, 0.25, 0.75, 0.75, 0.74, 0.26, 0.25, 0.75};
  Quietly([&] { batch->InitializeCtrlPntState(rest, targets); });
  ExpectPositionsNear(Current(*batch), Current(*d), 1e-12);
}

TEST(ARAPControlPoints, EveryVertexConstrainedSolvesNothing) {
  for (bool rescale : {false, true}) {
    auto d = MakeDeformer(rescale, 1, 1);
    std::vector<double> placed = AddPoints(*d, {0, 0, 0, 1, 1, 0, 1, 1});
    EXPECT_EQ(d->m_iNumFreeParams, 0);
    std::vector<double> targets = {0.1, 0.1, 0.2, 0.9, 0.8, 0.2, 0.9, 0.95};
    d->MoveAllControlPoints(targets);
    for (int k = 0; k < 4; ++k) {
      EXPECT_EQ(d->m_Vertices[d->m_ConstrainedParamToVertex[k]].m_fX, targets[2 * k]);
      EXPECT_EQ(d->m_Vertices[d->m_ConstrainedParamToVertex[k]].m_fY, targets[2 * k + 1]);
    }
  }
}

// Clearing, baking and replaying keep the constrained-vertex records in step
// with the control points, so that the next points prepare cleanly.
TEST(ARAPControlPoints, RecordsFollowClearBakeAndReplay) {
  const std::vector<double> square = {0.25, 0.25, 0.75, 0.25, 0.75, 0.75, 0.25, 0.75};
  std::vector<double> moved = {0.2, 0.25, 0.75, 0.2, 0.8, 0.75, 0.25, 0.8};
  for (bool rescale : {false, true}) {
    SCOPED_TRACE(rescale ? "rescale" : "plain");
    auto d = MakeDeformer(rescale, 8, 8);
    AddPoints(*d, square);
    d->ClearControls(false);
    EXPECT_TRUE(d->m_ConstrainedParamToVertex.empty());
    EXPECT_TRUE(d->m_ConstrainedVertices.empty());
    EXPECT_EQ(d->m_pStep1Matrix, nullptr);

    // Bake a stretch, then prepare again on the baked mesh.
    AddPoints(*d, square);
    d->MoveAllControlPoints(moved);
    const Positions deformed = Current(*d);
    testing::internal::CaptureStdout();
    d->ClearControls(true);
    testing::internal::GetCapturedStdout();
    EXPECT_TRUE(d->m_ConstrainedParamToVertex.empty());
    for (size_t i = 0; i < d->m_Vertices.size(); ++i)
      EXPECT_EQ(std::complex<double>(d->m_Vertices[i].m_fRestX, d->m_Vertices[i].m_fRestY),
                deformed[i]);
    std::vector<double> placed = AddPoints(*d, moved);
    EXPECT_EQ(placed, moved);
    d->MoveAllControlPoints(placed);
    ExpectPositionsNear(Current(*d), deformed, 1e-12);

    // Replay, on a fresh deformer that has points of its own: records of 4,
    // 0 and 2 points.
    auto replay = MakeDeformer(rescale, 8, 8);
    AddPoints(*replay, {0.5, 0.5, 0.125, 0.125, 0.875, 0.125, 0.5, 0.875});
    replay->m_History = ZuStringList();
    for (const char* token : {"8",    "0.25", "0.25", "0.75", "0.25", "0.75", "0.75", "0.25",
                              "0.75", "0.2",  "0.25", "0.75", "0.2",  "0.8",  "0.75", "0.25",
                              "0.8",  "0",    "2",    "0.5",  "0.5",  "0.55", "0.5"})
      replay->m_History.push_back(ZuString(token));
    testing::internal::CaptureStdout();
    replay->DeformUsingHistory();
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(replay->m_History.count(), 23);
    EXPECT_TRUE(replay->m_ConstrainedParamToVertex.empty());
    ExpectPositionsNear(Current(*replay), deformed, 1e-12);
    AddPoints(*replay, moved);
    EXPECT_EQ(replay->m_ConstrainedParamToVertex.size(), 4u);
    replay->MoveAllControlPoints(moved);
    ExpectPositionsNear(Current(*replay), deformed, 1e-12);
  }
}

TEST(ARAPControlPoints, APreparationAfterADragTakesTheDeformedShapes) {
  auto d = MakeDeformer(true, 6, 6);
  std::vector<double> placed =
      AddPoints(*d, {1.0 / 6, 1.0 / 6, 5.0 / 6, 1.0 / 6, 5.0 / 6, 5.0 / 6, 1.0 / 6, 5.0 / 6});
  std::vector<double> targets = placed;
  targets[4] = 0.95;
  d->MoveAllControlPoints(targets);
  const Positions deformed = Current(*d);
  AddPoints(*d, {0.5, 0.5});
  for (const auto* t : d->m_FittedTriangles) {
    const auto& face = d->m_Faces[t->m_iFaceID];
    double a, b;
    Shape(deformed[face.m_iV1], deformed[face.m_iV2], deformed[face.m_iV3], a, b);
    EXPECT_NEAR(t->x01, a, 1e-12);
    EXPECT_NEAR(t->y01, b, 1e-12);
  }
}

TEST(ARAPControlPoints, AMeshTooLargeToFactorStaysAsItIsWithAWarning) {
  // Step 1's factor alone would take 2 GB.
  auto d = MakeDeformer(true, 500, 500);
  std::vector<double> points = {0.25, 0.25, 0.75, 0.25, 0.75, 0.75, 0.25, 0.75};
  testing::internal::CaptureStdout();
  for (size_t k = 0; k < points.size(); k += 2) {
    double x, y;
    d->AddControlPoint(points[k], points[k + 1], &x, &y);
  }
  EXPECT_THAT(testing::internal::GetCapturedStdout(),
              HasSubstr("[WARNING] Mesh of 251001 vertices too large"));
  EXPECT_EQ(d->m_pStep1Matrix, nullptr);
  points[0] = 0.2;
  d->MoveAllControlPoints(points);
  EXPECT_EQ(d->m_Vertices[125 * 501 + 125].m_fX, 0.25);
}

TEST(ARAPControlPoints, MapMeshVerticesLeavesTheVertices) {
  auto d = MakeDeformer(false, 5, 5);
  std::vector<double> placed = AddPoints(*d, {0.2, 0.2, 0.8, 0.2, 0.8, 0.8, 0.2, 0.8});
  placed[0] = 0.1;
  d->MoveAllControlPoints(placed);
  const Positions deformed = Current(*d);
  d->MapMeshVertices();
  EXPECT_EQ(Current(*d), deformed);
}

// ---------------------------------------------------------------------------
// The quasi-conformal first step

// With quasiConf the free vertices are the affine-quadruplet quasi-conformal
// images of their rest positions, written out independently, and they follow
// the targets through drags, moves of all points, clearing and replay.
TEST(ARAPQuasiConf, FreeVerticesAreTheQuasiConformalImagesAndFollowTheTargets) {
  auto d = MakeDeformer(false, 8, 8, 0, 1, 0, 1, true);
  ASSERT_NE(d->m_pQuasiConf, nullptr);
  EXPECT_STREQ(d->m_pQuasiConf->GetDeformatorName(), "QuasiConf_ARAP");
  EXPECT_EQ(d->m_pQuasiConf->m_Mode, DeformQuasiConf::INTER_OP_AFFINE_QUAD);

  auto expectQuasiConformal = [&](const char* when) {
    SCOPED_TRACE(when);
    const auto Z = qcreference::Points(d->m_ControlPointsOrigPos);
    const auto W = qcreference::Points(d->m_ControlPointsNewPos);
    std::map<int, std::complex<double>> onVertices;
    for (size_t k = 0; k < W.size(); ++k) {
      onVertices[NearestVertex(*d, W[k].real(), W[k].imag())] = W[k];
    }
    for (const auto& v : d->m_Vertices) {
      const auto target = onVertices.find(v.id);
      const std::complex<double> expected =
          target != onVertices.end() ? target->second
                                     : qcreference::Map(1, Z, W, {v.m_fRestX, v.m_fRestY});
      EXPECT_NEAR(v.m_fX, expected.real(), 1e-9) << "vertex " << v.id;
      EXPECT_NEAR(v.m_fY, expected.imag(), 1e-9) << "vertex " << v.id;
    }
  };

  AddPoints(*d, {0.25, 0.25, 0.75, 0.25, 0.75, 0.75, 0.25, 0.625, 0.5, 0.5});
  std::vector<double> targets = {0.2, 0.3, 0.8, 0.25, 0.7, 0.8, 0.3, 0.6, 0.55, 0.5};
  Quietly([&] { d->MoveAllControlPoints(targets); });
  expectQuasiConformal("all points moved");

  d->m_SelectedCtrlPnt = 2;
  Quietly([&] { d->MoveSelectedControlPoint(0.85, 0.9); });
  d->m_SelectedCtrlPnt = -1;
  expectQuasiConformal("one point dragged");

  Quietly([&] { d->ClearControls(false); });
  EXPECT_TRUE(d->m_pQuasiConf->m_ControlPointsOrigPos.empty());
  AddPoints(*d, {0.125, 0.125, 0.875, 0.125, 0.875, 0.875, 0.125, 0.875});
  std::vector<double> others = {0.15, 0.1, 0.9, 0.2, 0.8, 0.85, 0.1, 0.9};
  Quietly([&] { d->MoveAllControlPoints(others); });
  expectQuasiConformal("new points after clearing");

  // A history replay sets the lists on the baked mesh and prepares.
  Quietly([&] {
    d->ClearControls(true);
    d->m_ControlPointsOrigPos = {0.25, 0.25, 0.75, 0.25, 0.75, 0.75, 0.25, 0.75};
    d->m_ControlPointsNewPos = {0.3, 0.25, 0.75, 0.3, 0.7, 0.75, 0.25, 0.7};
    d->m_NeedsDeform = true;
    d->PrepareDeformator();
    d->Deform();
  });
  expectQuasiConformal("points set as a history replay sets them");
}

// With rescale, the second step starts from the quasi-conformal positions.
TEST(ARAPQuasiConf, RescaleStartsFromTheQuasiConformalPositions) {
  auto d = MakeDeformer(true, 7, 7, 0, 1, 0, 1, true);
  std::vector<double> placed =
      AddPoints(*d, {2.0 / 7, 2.0 / 7, 5.0 / 7, 1.0 / 7, 6.0 / 7, 5.0 / 7, 1.0 / 7, 4.0 / 7});
  std::vector<double> targets = {0.3, 0.25, 0.75, 0.2, 0.8, 0.8, 0.2, 0.6};
  Quietly([&] { d->MoveAllControlPoints(targets); });
  const ReferenceMesh mesh = MeshOf(*d);
  const auto Z = qcreference::Points(placed), W = qcreference::Points(targets);
  std::map<int, std::complex<double>> onVertices;
  // The control vertices sit on their targets.
  for (size_t k = 0; k < W.size(); ++k)
    onVertices[NearestVertex(*d, W[k].real(), W[k].imag())] = W[k];
  Positions step1;
  for (int v = 0; v < (int)mesh.rest.size(); ++v) {
    step1.push_back(onVertices.count(v) ? onVertices[v] : qcreference::Map(1, Z, W, mesh.rest[v]));
  }
  ExpectPositionsNear(Current(*d),
                      arapreference::ReferenceRescale(mesh, onVertices, mesh.rest, step1), 1e-9);
}

// In per-pixel mode there is no mesh: as with the other methods, points stay
// where they are given and adding, dragging and clearing them leave the image
// as it is.
TEST(ARAPControlPoints, PerPixelModeTakesPointsWhereGivenAndKeepsTheImage) {
  const std::vector<double> given = {0.3, 0.4, 0.6, 0.6, 0.7, 0.3, 0.2, 0.8, 0.5, 0.1};
  const std::vector<double> moved = {0.35, 0.4, 0.6, 0.5, 0.7, 0.35, 0.25, 0.8, 0.5, 0.15};
  for (bool quasiConf : {false, true}) {
    for (bool rescale : {false, true}) {
      SCOPED_TRACE(std::string(quasiConf ? "quasiConf" : "step 1") + (rescale ? ", rescale" : ""));
      DeformAsRigidAsPossible d(quasiConf, rescale, TestImage(), "pixel");
      std::vector<double> placed;
      testing::internal::CaptureStdout();
      for (size_t k = 0; k < given.size(); k += 2) {
        double x = -1, y = -1;
        d.AddControlPoint(given[k], given[k + 1], &x, &y);
        placed.push_back(x);
        placed.push_back(y);
      }
      const std::string console = testing::internal::GetCapturedStdout();
      EXPECT_EQ(placed, given);
      EXPECT_EQ(d.m_ControlPointsOrigPos, given);
      EXPECT_EQ(d.m_ControlPointsNewPos, given);
      EXPECT_THAT(console, testing::StartsWith("actual=[0.3, 0.4]\nactual=[0.6, 0.6]\n"));

      // A drag of the second point, then a move of all of them.
      Quietly([&] {
        d.SelectControlPoint(0.6, 0.6);
        d.MoveSelectedControlPoint(0.65, 0.55);
        d.SelectControlPoint(-1, -1);
      });
      std::vector<double> dragged = given;
      dragged[2] = 0.65, dragged[3] = 0.55;
      EXPECT_EQ(d.m_ControlPointsNewPos, dragged);
      std::vector<double> all = moved;
      Quietly([&] {
        d.MoveAllControlPoints(all);
        d.PrepareDeformator();
        d.Deform();
      });
      EXPECT_EQ(d.m_ControlPointsOrigPos, given);
      EXPECT_EQ(d.m_ControlPointsNewPos, moved);
      EXPECT_TRUE(d.m_Vertices.empty());
      EXPECT_TRUE(d.m_Faces.empty());

      Quietly([&] { d.ClearControls(false); });
      EXPECT_TRUE(d.m_ControlPointsOrigPos.empty());
      EXPECT_TRUE(d.m_ControlPointsNewPos.empty());

      // Points given at once after the clear, as the start-up points are.
      std::vector<double> rest = given, targets = moved;
      Quietly([&] { d.InitializeCtrlPntState(rest, targets); });
      EXPECT_EQ(d.m_ControlPointsOrigPos, given);
      EXPECT_EQ(d.m_ControlPointsNewPos, moved);
      EXPECT_TRUE(d.m_Vertices.empty());
    }
  }
}

// ---------------------------------------------------------------------------
// Targets no map follows

// The warning of a refusal, and how often the console shows it.
const char kNoMapFollows[] =
    "[WARNING] ARAP: no map follows these targets; the last good mesh is kept\n";

int Count(const std::string& text, const std::string& line) {
  int count = 0;
  for (size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + 1)) ++count;
  return count;
}

// Moves all points and returns what the deformer printed.
std::string MoveAll(DeformAsRigidAsPossible& d, std::vector<double> targets) {
  testing::internal::CaptureStdout();
  d.MoveAllControlPoints(targets);
  return testing::internal::GetCapturedStdout();
}

bool WithinTheCoordinateBound(const DeformAsRigidAsPossible& d) {
  for (const auto& v : d.m_Vertices)
    if (!VezIsSaneCoordinate(v.m_fX) || !VezIsSaneCoordinate(v.m_fY)) return false;
  return true;
}

struct DegenerateCase {
  const char* name;
  bool quasiConf, rescale;
  std::vector<double> rest, degenerate;
  // The targets are refused: the last good mesh stays, with a warning.
  // Otherwise the result is the deformation of those targets.
  bool refused;
};

void PrintTo(const DegenerateCase& c, std::ostream* os) { *os << c.name; }

class ARAPDegenerateTargetsTest : public testing::TestWithParam<DegenerateCase> {};

// Points on a 12 x 12 mesh go from sound targets to degenerate ones (twice:
// one run of refusals), back, and to the degenerate ones again.
TEST_P(ARAPDegenerateTargetsTest, KeepTheLastGoodMeshOrABoundedOneAndRecover) {
  const DegenerateCase c = GetParam();
  const std::vector<double> sound = {0.3, 0.3, 0.7, 0.3, 0.7, 0.7, 0.3, 0.7};
  auto d = MakeDeformer(c.rescale, 12, 12, 0, 1, 0, 1, c.quasiConf);
  const std::vector<double> placed = AddPoints(*d, c.rest);
  EXPECT_EQ(MoveAll(*d, sound).find("[WARNING]"), std::string::npos);
  const Positions good = Current(*d);

  // The same shape a little further: still degenerate.
  std::vector<double> shifted = c.degenerate;
  for (double& v : shifted) v += 0.01;
  std::string console = MoveAll(*d, c.degenerate);
  EXPECT_TRUE(WithinTheCoordinateBound(*d));
  if (c.refused) {
    EXPECT_EQ(Current(*d), good);
  } else {
    std::map<int, std::complex<double>> onVertices;
    for (size_t k = 0; k < placed.size(); k += 2)
      onVertices[NearestVertex(*d, c.degenerate[k], c.degenerate[k + 1])] = {
          c.degenerate[k], c.degenerate[k + 1]};
    ExpectPositionsNear(Current(*d),
                        ReferenceDeform(MeshOf(*d), onVertices, MeshOf(*d).rest, c.rescale), 1e-9);
  }
  console += MoveAll(*d, shifted);
  EXPECT_TRUE(WithinTheCoordinateBound(*d));
  if (c.refused) {
    EXPECT_EQ(Current(*d), good);
  }
  EXPECT_EQ(Count(console, kNoMapFollows), c.refused ? 1 : 0) << console;

  // Sound targets deform again, and degenerate ones after them are a new run.
  console = MoveAll(*d, sound);
  EXPECT_EQ(Current(*d), good);
  console += MoveAll(*d, c.degenerate);
  EXPECT_EQ(Count(console, kNoMapFollows), c.refused ? 1 : 0) << console;
}

const std::vector<double> kSquare = {0.3, 0.3, 0.7, 0.3, 0.7, 0.7, 0.3, 0.7};
const std::vector<double> kCorners = {0, 0, 1, 0, 1, 1, 0, 1};
const std::vector<double> kFlipped = {0.65, 0.3, 0.3, 0.35, 0.35, 0.7, 0.7, 0.65};
const std::vector<double> kCollinear = {0.2, 0.2, 0.4, 0.4, 0.6, 0.6, 0.8, 0.8};

// Plain step 1 turns the mesh over or flattens it, bounded: that is its
// deformation. Rescaling fits triangles to it, which blows up where a step-1
// edge collapses (points at the corners); the affine quasi-conformal map
// follows neither targets.
INSTANTIATE_TEST_SUITE_P(
    Variants, ARAPDegenerateTargetsTest,
    testing::Values(
        DegenerateCase{"PlainFlipped", false, false, kSquare, kFlipped, false},
        DegenerateCase{"PlainCollinear", false, false, kSquare, kCollinear, false},
        DegenerateCase{"PlainCornersFlipped", false, false, kCorners, kFlipped, false},
        DegenerateCase{"RescaleFlipped", false, true, kSquare, kFlipped, false},
        DegenerateCase{"RescaleCollinear", false, true, kSquare, kCollinear, false},
        DegenerateCase{"RescaleCornersFlipped", false, true, kCorners, kFlipped, true},
        DegenerateCase{"QuasiConfFlipped", true, false, kSquare, kFlipped, true},
        DegenerateCase{"QuasiConfCollinear", true, false, kSquare, kCollinear, true},
        DegenerateCase{"QuasiConfCornersFlipped", true, false, kCorners, kFlipped, true},
        DegenerateCase{"BothFlipped", true, true, kSquare, kFlipped, true},
        DegenerateCase{"BothCollinear", true, true, kSquare, kCollinear, true},
        DegenerateCase{"BothCornersFlipped", true, true, kCorners, kFlipped, true}),
    [](const testing::TestParamInfo<DegenerateCase>& info) {
      return std::string(info.param.name);
    });

// An inner map that goes wrong on demand: it throws a strip of the mesh
// between the points away, gives no number, or keeps an older map.
class WaywardQuasiConf : public DeformQuasiConf {
 public:
  enum Way { RIGHT, THROWN_AWAY, NOT_A_NUMBER, STALE };

  WaywardQuasiConf() : DeformQuasiConf(TestImage(), "QuasiConf_ARAP", INTER_OP_AFFINE_QUAD) {}
  void Deform() override {
    if (way == STALE) {
      m_NeedsDeform = false;
      return;
    }
    DeformQuasiConf::Deform();
  }
  void MapPoint(double x, double y, double& outX, double& outY) override {
    DeformQuasiConf::MapPoint(x, y, outX, outY);
    if (way == THROWN_AWAY && x > 0.4 && x < 0.6) outX *= 1e8;
    if (way == NOT_A_NUMBER) outY = std::nan("");
  }

  Way way = RIGHT;
};

// Whatever the inner map gives, the mesh stays bounded: targets it does not
// follow keep the last good mesh, and a sound map deforms again.
TEST(ARAPQuasiConf, AWaywardInnerMapKeepsTheLastGoodMesh) {
  const std::vector<double> square = {0.25, 0.25, 0.75, 0.25, 0.75, 0.75, 0.25, 0.75};
  const std::vector<double> first = {0.2, 0.25, 0.75, 0.2, 0.8, 0.75, 0.25, 0.8};
  const std::vector<double> second = {0.25, 0.3, 0.7, 0.25, 0.75, 0.7, 0.3, 0.75};
  for (auto way : {WaywardQuasiConf::THROWN_AWAY, WaywardQuasiConf::NOT_A_NUMBER,
                   WaywardQuasiConf::STALE}) {
    for (bool rescale : {false, true}) {
      SCOPED_TRACE(testing::Message() << "way " << way << (rescale ? ", rescale" : ""));
      auto d = MakeDeformer(rescale, 8, 8, 0, 1, 0, 1, true);
      auto* inner = new WaywardQuasiConf;
      delete d->m_pQuasiConf;
      d->m_pQuasiConf = inner;
      // The same steps with a sound inner map give the meshes to expect.
      auto sound = MakeDeformer(rescale, 8, 8, 0, 1, 0, 1, true);
      AddPoints(*sound, square);
      MoveAll(*sound, second);
      const Positions atSecond = Current(*sound);

      AddPoints(*d, square);
      MoveAll(*d, first);
      const Positions good = Current(*d);
      inner->way = way;
      std::string console = MoveAll(*d, second);
      console += MoveAll(*d, first);
      EXPECT_EQ(Current(*d), good);
      EXPECT_EQ(Count(console, kNoMapFollows), 1) << console;
      inner->way = WaywardQuasiConf::RIGHT;
      console = MoveAll(*d, second);
      EXPECT_EQ(Count(console, kNoMapFollows), 0) << console;
      ExpectPositionsNear(Current(*d), atSecond, 1e-12);
    }
  }
}

// A sound four-point map may still have its pole on the mesh and tear it
// there; the quasi-conformal cells show that tear, and so does this one: only
// maps that miss the targets or leave the coordinate bound are refused.
TEST(ARAPQuasiConf, MapsThatTearTheMeshAroundTheirPoleAreFollowed) {
  std::mt19937 random(2024);
  std::uniform_int_distribution<int> corner(0, 4);
  std::uniform_real_distribution<double> move(-0.1, 0.1);
  int torn = 0;
  for (int trial = 0; trial < 200; ++trial) {
    // A convex quadrilateral on mesh vertices, counter-clockwise, one corner
    // in each quadrant of the unit square.
    const double a = corner(random) / 8.0, b = corner(random) / 8.0, c = corner(random) / 8.0,
                 e = corner(random) / 8.0, f = corner(random) / 8.0, g = corner(random) / 8.0,
                 h = corner(random) / 8.0, k = corner(random) / 8.0;
    const std::vector<double> rest = {a, b, 1 - c, e, 1 - f, 1 - g, h, 1 - k};
    // Corners may meet in the middle of an edge; such a quadrilateral has
    // no map.
    bool distinct = true;
    for (int i = 0; i < 8; i += 2)
      distinct = distinct && std::hypot(rest[i] - rest[(i + 2) % 8],
                                        rest[i + 1] - rest[(i + 3) % 8]) > 0.1;
    if (!distinct) continue;
    std::vector<double> targets = rest;
    for (double& t : targets) t += move(random);
    const auto Z = qcreference::Points(rest), W = qcreference::Points(targets);

    auto d = MakeDeformer(false, 8, 8, 0, 1, 0, 1, true);
    AddPoints(*d, rest);
    // The reference map's image of every free vertex, and whether it turns
    // some faces over and keeps others (its pole lies among them).
    std::vector<std::complex<double>> expected;
    bool bounded = true;
    for (const auto& v : d->m_Vertices) {
      expected.push_back(qcreference::Map(1, Z, W, {v.m_fRestX, v.m_fRestY}));
      bounded = bounded && VezIsSaneCoordinate(expected.back().real()) &&
                VezIsSaneCoordinate(expected.back().imag());
    }
    if (!bounded) continue;
    bool kept = false, reversed = false;
    for (const auto& face : d->m_Faces) {
      const auto p = expected[face.m_iV1], q = expected[face.m_iV2], r = expected[face.m_iV3];
      const double area = std::imag(std::conj(q - p) * (r - p));
      kept = kept || area > 1e-12;
      reversed = reversed || area < -1e-12;
    }
    torn += kept && reversed;

    const std::string console = MoveAll(*d, targets);
    EXPECT_EQ(Count(console, kNoMapFollows), 0) << "trial " << trial;
    std::map<int, bool> onControlVertex;
    for (size_t j = 0; j < W.size(); ++j)
      onControlVertex[NearestVertex(*d, W[j].real(), W[j].imag())] = true;
    for (const auto& v : d->m_Vertices) {
      if (onControlVertex.count(v.id)) continue;
      const double scale = std::max(1.0, std::abs(expected[v.id]));
      EXPECT_NEAR(v.m_fX, expected[v.id].real(), 1e-9 * scale) << "trial " << trial;
      EXPECT_NEAR(v.m_fY, expected[v.id].imag(), 1e-9 * scale) << "trial " << trial;
    }
  }
  // The drags reach maps with their pole on the mesh.
  EXPECT_GT(torn, 0);
}

TEST(ARAPDeathTest, StopsNameTheirChecks) {
  auto d = MakeDeformer(false, 3, 3);
  double x, y;
  EXPECT_EXIT(d->MapPoint(0.5, 0.5, x, y), KilledBySignal(SIGABRT), HasSubstr("false"));

  // A bake without a mesh only drops the points, as it does for every
  // deformer.
  DeformAsRigidAsPossible pixel(false, false, TestImage(), "pixel");
  Quietly([&] { pixel.AddControlPoint(0.5, 0.5, &x, &y); });
  Quietly([&] { pixel.ClearControls(true); });
  EXPECT_TRUE(pixel.m_ControlPointsOrigPos.empty());
  EXPECT_EQ(pixel.m_History.count(), 0);
}

}  // namespace
