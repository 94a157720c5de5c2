// The methods under set-ups that used to be slow or give no number: many
// control points set up at once, points far from the mesh, rest points closer
// than rounding can tell apart.
#include "DeformMLS.h"
#include "DeformMeanValueCoords.h"
#include "DeformQuasiConf.h"

#include "DeformReference.h"
#include "DeformTestMesh.h"
#include "QuasiConfReference.h"
#include "VzMemoryUse.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <memory>
#include <random>
#include <vector>

namespace {

using deformtest::AllFinite;
using deformtest::Jitter;
using deformtest::MakeMesh;
using deformtest::RandomGridPoints;
using deformtest::TestImage;

// Flattens the current vertex positions into x, y pairs in vertex order, so two deformers can be
// compared coordinate by coordinate.
std::vector<double> Positions(const VezEvadezator& d) {
  std::vector<double> xy;
  for (const VezEvadezator::ImgVertex& v : d.m_Vertices) {
    xy.push_back(v.m_fX);
    xy.push_back(v.m_fY);
  }
  return xy;
}

// The points added and moved one at a time, as with the mouse.
void SetUpOneByOne(VezEvadezator& d, const std::vector<double>& rest,
                   const std::vector<double>& targets) {
  // AddControlPoint reports where the point actually landed through these two values. This path
  // does not read them.
  double x, y;
  // Adds every rest point first, so that each index below already refers to an existing control
  // point.
  for (size_t k = 0; k < rest.size(); k += 2) d.AddControlPoint(rest[k], rest[k + 1], &x, &y);
  for (size_t k = 0; k < targets.size(); k += 2) {
    // Coordinates are stored as interleaved x, y pairs, so the pair at k belongs to point k / 2.
    d.m_SelectedCtrlPnt = static_cast<int>(k / 2);
    d.MoveSelectedControlPoint(targets[k], targets[k + 1]);
  }
  // Deselects the point and forces one last full deform, so the result does not depend on how the
  // individual moves updated the mesh.
  d.m_SelectedCtrlPnt = -1;
  d.m_NeedsDeform = true;
  d.Deform();
  d.MapMeshVertices();
}

}  // namespace

// Builds each deformer twice on a 20 x 20 mesh. One copy gets all control points at once through
// InitializeCtrlPntState; the other gets them added and dragged one by one. The two meshes must
// then agree.
TEST(BatchSetUp, DeformingOnceGivesTheMeshOfOneByOne) {
  std::mt19937 rng(11);
  // 150 random grid points, each jittered by up to 0.02 to give its target. The mean value cases
  // use the ring below instead.
  const std::vector<double> rest = RandomGridPoints(rng, 150, 20, 20);
  const std::vector<double> targets = Jitter(rng, rest, 0.02);
  // Mean value coordinates need a polygon that does not cross itself.
  std::vector<double> ring, ringTargets;
  // 24 points on a circle of radius 0.4 around (0.5, 0.5). Each target is offset by at most 0.03
  // per coordinate, using sines and cosines of different frequencies.
  for (int k = 0; k < 24; k++) {
    ring.push_back(0.5 + 0.4 * std::cos(2 * M_PI * k / 24));
    ring.push_back(0.5 + 0.4 * std::sin(2 * M_PI * k / 24));
    ringTargets.push_back(ring[2 * k] + 0.03 * std::sin(3.0 * k));
    ringTargets.push_back(ring[2 * k + 1] + 0.03 * std::cos(5.0 * k));
  }
  struct Case {
    const char* name;
    std::function<VezEvadezator*()> make;
    const std::vector<double>& rest;
    const std::vector<double>& targets;
  };
  // Every case has its own factory, so the batch copy and the one-by-one copy start from
  // identical, separate objects.
  const Case cases[] = {
      {"similarity", [] { return new DeformMLS(TestImage(), "s", DeformMLS::MLS_FIT_SIMILARITY); },
       rest, targets},
      {"rigid", [] { return new DeformMLS(TestImage(), "r", DeformMLS::MLS_RIGID); }, rest,
       targets},
      {"mean value", [] { return new DeformMeanValueCoords(TestImage(), "m"); }, ring,
       ringTargets},
      {"quasi-conformal, mean value",
       [] { return new DeformQuasiConf(TestImage(), "q", DeformQuasiConf::INTER_OP_MEAN_VAL_COORDS); },
       ring, ringTargets},
      {"quasi-conformal, Moebius",
       [] { return new DeformQuasiConf(TestImage(), "q", DeformQuasiConf::INTER_OP_THIN_PLATE_SPLINES); },
       ring, ringTargets},
      {"quasi-conformal, moving least squares",
       [] { return new DeformQuasiConf(TestImage(), "q", DeformQuasiConf::INTER_OP_MOVING_LEAST_SQUARES); },
       ring, ringTargets},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Stdout is captured from here on because mesh building and point placement print.
    std::unique_ptr<VezEvadezator> batch(c.make()), single(c.make());
    testing::internal::CaptureStdout();
    MakeMesh(*batch, 20, 20);
    MakeMesh(*single, 20, 20);
    // The copies go to InitializeCtrlPntState so that the case's vectors stay untouched for
    // SetUpOneByOne.
    std::vector<double> restCopy = c.rest, targetCopy = c.targets;
    batch->InitializeCtrlPntState(restCopy, targetCopy);
    batch->MapMeshVertices();
    SetUpOneByOne(*single, c.rest, c.targets);
    testing::internal::GetCapturedStdout();
    // The targets must match exactly. Only the vertex positions are allowed to differ by rounding.
    EXPECT_EQ(batch->m_ControlPointsNewPos, single->m_ControlPointsNewPos);
    // One-point moves update the mesh incrementally, so equal up to rounding.
    const std::vector<double> batchPositions = Positions(*batch), singlePositions = Positions(*single);
    // With a 20 x 20 mesh each row holds 21 vertices, so index 5 * 21 + 5, checked after this
    // loop, is row 5, column 5. It must have moved away from its rest x.
    ASSERT_EQ(batchPositions.size(), singlePositions.size());
    for (size_t k = 0; k < batchPositions.size(); k++)
      ASSERT_NEAR(batchPositions[k], singlePositions[k], 1e-9) << "coordinate " << k;
    // The set-up moved the mesh at all.
    EXPECT_NE(batch->m_Vertices[5 * 21 + 5].m_fX, batch->m_Vertices[5 * 21 + 5].m_fRestX);
  }
}

// Maps points up to about 3.6e250 away from three control points near the unit square. The results
// must be finite and match the exact motion.
TEST(MovingLeastSquares, PointsFarFromEveryControlPointMapFinitely) {
  // Targets an exact similarity (and rotation) of the rest points: the fit
  // reproduces it wherever its weights are defined, however small they are.
  const double angle = 0.3, scale = 1.5, dx = 0.1, dy = -0.2;
  struct Case {
    DeformMLS::MLSErrorType type;
    double scale;
  };
  // The rigid fit cannot express scaling, so its targets use scale 1.0 to stay reproducible
  // exactly.
  const Case cases[] = {{DeformMLS::MLS_FIT_SIMILARITY, scale}, {DeformMLS::MLS_RIGID, 1.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    DeformMLS mls(TestImage(), "mls", c.type);
    const double rest[][2] = {{0.2, 0.3}, {0.7, 0.4}, {0.5, 0.8}};
    LinAlgVectorComplex p(3), q(3);
    for (int j = 0; j < 3; j++) {
      const double x = rest[j][0], y = rest[j][1];
      p(j) = LinAlgComplex(x, y);
      q(j) = LinAlgComplex(c.scale * (std::cos(angle) * x - std::sin(angle) * y) + dx,
                           c.scale * (std::sin(angle) * x + std::cos(angle) * y) + dy);
    }
    // Plain weights 1/d^2 underflow to 0 beyond d = 1e162.
    const double far[][2] = {{1e200, 0}, {-3e250, 2e250}, {1e170, 1e170}, {0.5, 0.5}};
    LinAlgVectorComplex P(4), tP(4);
    for (int i = 0; i < 4; i++) P(i) = LinAlgComplex(far[i][0], far[i][1]);
    // Maps each point of P through the fit from the rest points p to the targets q, writing the
    // results into tP in the same order.
    mls.QCONF_schaefer_MLS(p, q, P, tP);
    for (int i = 0; i < 4; i++) {
      const double x = far[i][0], y = far[i][1];
      const double ex = c.scale * (std::cos(angle) * x - std::sin(angle) * y) + dx;
      const double ey = c.scale * (std::sin(angle) * x + std::cos(angle) * y) + dy;
      // The tolerance is relative for the far points, for example 1e-9 * 1e200 for the first one.
      // For (0.5, 0.5) it stays at an absolute 1e-9.
      const double size = std::fmax(1.0, std::hypot(x, y));
      ASSERT_TRUE(std::isfinite(tP(i).re) && std::isfinite(tP(i).im)) << i;
      EXPECT_NEAR(tP(i).re, ex, 1e-9 * size) << i;
      EXPECT_NEAR(tP(i).im, ey, 1e-9 * size) << i;
    }
  }
}

// Three rest points only 1e-300 apart. The result must match the coincident-point case: a pure
// translation by the difference of the means.
TEST(MovingLeastSquares, RestPointsCloserThanRoundingMoveTheMeshAlongTheirMeans) {
  for (DeformMLS::MLSErrorType type : {DeformMLS::MLS_FIT_SIMILARITY, DeformMLS::MLS_RIGID}) {
    SCOPED_TRACE(type);
    DeformMLS mls(TestImage(), "mls", type);
    LinAlgVectorComplex p(3), q(3), P(2), tP(2);
    p(0) = LinAlgComplex(0.0, 0.0);
    p(1) = LinAlgComplex(1e-300, 0.0);
    p(2) = LinAlgComplex(0.0, 1e-300);
    q(0) = LinAlgComplex(0.1, 0.2);
    q(1) = LinAlgComplex(0.4, 0.2);
    q(2) = LinAlgComplex(0.1, 0.5);
    P(0) = LinAlgComplex(0.5, 0.5);
    P(1) = LinAlgComplex(0.25, 0.75);
    mls.QCONF_schaefer_MLS(p, q, P, tP);
    // No rotation or scale can be told from such points: the translation of
    // the means, as for coincident points.
    for (int i = 0; i < 2; i++) {
      // The rest mean is about (0, 0). The target mean is ((0.1 + 0.4 + 0.1) / 3, (0.2 + 0.2 +
      // 0.5) / 3) = (0.2, 0.3), which gives these offsets.
      EXPECT_NEAR(tP(i).re, P(i).re + 0.2, 1e-12) << i;
      EXPECT_NEAR(tP(i).im, P(i).im + 0.3, 1e-12) << i;
    }
  }
}

// Builds a 4 by 4 mesh, places three points, and then moves the whole rest mesh far away. Deform
// must still produce finite positions.
TEST(MovingLeastSquares, AMeshFarFromItsPointsStaysFinite) {
  for (DeformMLS::MLSErrorType type : {DeformMLS::MLS_FIT_SIMILARITY, DeformMLS::MLS_RIGID}) {
    SCOPED_TRACE(type);
    DeformMLS mls(TestImage(), "mls", type);
    testing::internal::CaptureStdout();
    mls.SwitchMeshBasedDeformation(4, 4, true, false, RNRgb(0, 0, 0), -1.0, 0.0, 1.0, 0.0, 1.0);
    std::vector<double> rest = {0.25, 0.25, 0.75, 0.25, 0.5, 0.75}, targets = {0.3, 0.25, 0.75,
                                                                                0.3, 0.5, 0.7};
    mls.InitializeCtrlPntState(rest, targets);
    testing::internal::GetCapturedStdout();
    // The rest mesh moved far away after the points were placed on it.
    for (VezEvadezator::ImgVertex& v : mls.m_Vertices) {
      // Scales each rest coordinate by 1e200 and shifts it by plus or minus 1e250. The control
      // points stay near the unit square, so every vertex is about 1e250 away from all of them.
      v.m_fRestX = v.m_fRestX * 1e200 + 1e250;
      v.m_fRestY = v.m_fRestY * 1e200 - 1e250;
    }
    mls.m_NeedsDeform = true;
    // Rebuilds what the deformer prepared from the rest mesh, now at its far location, before
    // deforming.
    mls.PrepareDeformator();
    mls.Deform();
    EXPECT_TRUE(AllFinite(mls));
  }
}

// Deforms a large mesh with many points inside a child process. It checks that the growth in
// resident memory stays under each case's bound and that sampled vertices match the reference
// formula.
TEST(LargeTables, AFineMeshWithManyPointsDeformsInBoundedMemory) {
  // Under a sanitizer the resident memory figures include the sanitizer's own use, so the test is
  // skipped.
  if (!vztest::ResidentMemoryIsTheProgramsOwn()) GTEST_SKIP() << "memory figures of the sanitizer";
  // The largest mesh, 1000 x 1000 (500 x 500 for the slower per-vertex
  // quasi-conformal operator), with points on a ring: kept, a table of one
  // number per vertex and point would take 8 bytes times their product.
  auto ring = [](int count, std::vector<double>& rest, std::vector<double>& targets) {
    for (int k = 0; k < count; k++) {
      rest.push_back(0.5 + 0.4 * std::cos(2 * M_PI * k / count));
      rest.push_back(0.5 + 0.4 * std::sin(2 * M_PI * k / count));
      targets.push_back(rest[2 * k] + 0.03 * std::sin(3.0 * k));
      targets.push_back(rest[2 * k + 1] + 0.03 * std::cos(5.0 * k));
    }
  };
  using deformreference::Vec2;
  struct Case {
    const char* name;
    int mesh, points;
    size_t mostBytes;  // a kept table would take 480, 160 and 145 MB
    std::function<VezEvadezator*()> make;
    std::function<Vec2(const VezEvadezator&, Vec2)> expected;
  };
  // size_t(300) << 20 is 300 MiB. For 1001 x 1001 vertices and 60 points, one double per pair
  // would take about 481 MB.
  const Case cases[] = {
      {"similarity", 1000, 60, size_t(300) << 20,
       [] { return new DeformMLS(TestImage(), "s", DeformMLS::MLS_FIT_SIMILARITY); },
       [](const VezEvadezator& d, Vec2 v) {
         return deformreference::SchaeferMLS(d.m_ControlPointsOrigPos, d.m_ControlPointsNewPos, v,
                                             false);
       }},
      {"rigid", 1000, 60, size_t(300) << 20,
       [] { return new DeformMLS(TestImage(), "r", DeformMLS::MLS_RIGID); },
       [](const VezEvadezator& d, Vec2 v) {
         return deformreference::SchaeferMLS(d.m_ControlPointsOrigPos, d.m_ControlPointsNewPos, v,
                                             true);
       }},
      {"mean value", 1000, 20, size_t(100) << 20,
       [] { return new DeformMeanValueCoords(TestImage(), "m"); },
       [](const VezEvadezator& d, Vec2 v) {
         return deformreference::FloaterMap(d.m_ControlPointsOrigPos, d.m_ControlPointsNewPos, v);
       }},
      {"quasi-conformal per-vertex", 500, 24, size_t(100) << 20,
       [] {
         return new DeformQuasiConf(TestImage(), "q", DeformQuasiConf::INTER_OP_MOVING_LEAST_SQUARES);
       },
       [](const VezEvadezator& d, Vec2 v) {
         const qcreference::C p = qcreference::Map(4, qcreference::Points(d.m_ControlPointsOrigPos),
                                                   qcreference::Points(d.m_ControlPointsNewPos), {v.x, v.y});
         return Vec2{p.real(), p.imag()};
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<double> rest, targets;
    ring(c.points, rest, targets);
    // Runs in a child process, so the peak resident figure belongs to this case alone. The child
    // exits 0 only if both the memory bound and the 1e-9 accuracy hold.
    EXPECT_EXIT(
        {
          std::unique_ptr<VezEvadezator> d(c.make());
          MakeMesh(*d, c.mesh, c.mesh);
          const size_t before = vztest::ResidentBytes();
          d->InitializeCtrlPntState(rest, targets);
          d->m_NeedsDeform = true;
          d->MapMeshVertices();
          const size_t taken = vztest::PeakResidentBytes() - before;
          // A sample of the vertices against the formula.
          double worst = 0;
          for (size_t i = 0; i < d->m_Vertices.size(); i += 997) {
            const VezEvadezator::ImgVertex& v = d->m_Vertices[i];
            // A stride of 997 samples about a thousand vertices. The expected position is computed
            // from the deformer's own rest points and targets.
            const Vec2 e = c.expected(*d, {v.m_fRestX, v.m_fRestY});
            worst = std::fmax(worst, std::hypot(v.m_fX - e.x, v.m_fY - e.y));
          }
          std::cerr << "took " << (taken >> 20) << " MB; worst " << worst << std::endl;
          std::exit(taken <= c.mostBytes && worst < 1e-9 ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
  }
}
