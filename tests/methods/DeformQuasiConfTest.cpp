#include "DeformQuasiConf.h"

#include "ConsoleCapture.h"
#include "DeformTestMesh.h"
#include "TimeProfiler.h"
#include "QuasiConfReference.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <csignal>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

using deformtest::AllFinite;
using deformtest::Jitter;
using deformtest::MakeMesh;
using deformtest::RandomGridPoints;
using deformtest::TestImage;
using qcreference::C;
using qcreference::Points;

typedef DeformQuasiConf::IntermediateOperator Mode;

// A deformer on a 20 x 16 mesh (or another) over the unit square.
struct Fixture {
  explicit Fixture(int mode, int resX = 20, int resY = 16)
      : deformer(TestImage(), "QC", static_cast<Mode>(mode)) {
    ConsoleCapture quiet;
    MakeMesh(deformer, resX, resY);
  }
  void Set(const std::vector<double>& rest, const std::vector<double>& targets) {
    ConsoleCapture quiet;
    std::vector<double> r = rest, t = targets;
    deformer.InitializeCtrlPntState(r, t);
    deformer.m_NeedsDeform = true;
    deformer.Deform();
    deformer.MapMeshVertices();
  }
  template <class Expected>
  double Error(Expected expected) const {
    double worst = 0;
    for (const VezEvadezator::ImgVertex& v : deformer.m_Vertices) {
      const C e = expected(C(v.m_fRestX, v.m_fRestY));
      worst = std::fmax(worst, std::hypot(v.m_fX - e.real(), v.m_fY - e.imag()));
    }
    return worst;
  }
  double ErrorToRest() const { return Error([](C p) { return p; }); }
  DeformQuasiConf deformer;
};

// No three points on a line and no four on a circle, with some margin. Many
// points are normalised by a least-squares fit to all of them, which small
// subsets on a line or circle do not spoil (and random points hardly avoid).
bool WellPosed(const std::vector<double>& flat) {
  const std::vector<C> p = Points(flat);
  const size_t n = p.size();
  if (n > 8) return true;
  for (size_t i = 0; i < n; ++i)
    for (size_t j = i + 1; j < n; ++j)
      for (size_t k = j + 1; k < n; ++k) {
        const C a = p[j] - p[i], b = p[k] - p[i];
        if (std::fabs(std::imag(std::conj(a) * b)) < 0.02 * std::abs(a) * std::abs(b)) return false;
        for (size_t l = k + 1; l < n; ++l) {
          const C ratio = (p[k] - p[i]) * (p[l] - p[j]) / ((p[k] - p[j]) * (p[l] - p[i]));
          if (std::fabs(ratio.imag()) < 0.02 * std::abs(ratio)) return false;
        }
      }
  return true;
}

std::vector<double> WellPosedPoints(std::mt19937& rng, int n) {
  for (;;) {
    std::vector<double> points = RandomGridPoints(rng, n, 20, 16);
    if (WellPosed(points)) return points;
  }
}

std::vector<double> WellPosedTargets(std::mt19937& rng, const std::vector<double>& rest) {
  for (;;) {
    std::vector<double> targets = Jitter(rng, rest, 0.06);
    if (WellPosed(targets)) return targets;
  }
}

const int kModes[] = {1, 2, 3, 4};

TEST(DeformQuasiConf, EveryModeMatchesTheFormulasOnRandomPoints) {
  std::mt19937 rng(13);
  for (int mode : kModes) {
    for (int n : {4, 5, 6, 7, 8, 12}) {
      SCOPED_TRACE("mode " + std::to_string(mode) + ", " + std::to_string(n) + " points");
      Fixture f(mode);
      const std::vector<double> rest = WellPosedPoints(rng, n);
      std::vector<double> targets = WellPosedTargets(rng, rest);
      f.Set(rest, targets);
      // Then drag steps: small moves, as the mouse makes them, and a jump.
      for (double reach : {0.0, 0.005, 0.005, 0.05}) {
        if (reach > 0) {
          do targets = Jitter(rng, targets, reach);
          while (!WellPosed(targets));
          ConsoleCapture quiet;
          f.deformer.MoveAllControlPoints(targets);
          f.deformer.m_NeedsDeform = true;
          f.deformer.MapMeshVertices();
        }
        const std::vector<C> Z = Points(rest), W = Points(targets);
        EXPECT_LT(f.Error([&](C p) { return qcreference::Map(mode, Z, W, p); }), 1e-9)
            << "step of " << reach;
      }
    }
  }
}

TEST(DeformQuasiConf, PerVertexMapsOfSoundTargetsAreNeverRefused) {
  // Points on a 20 x 20 mesh (the first six counter-clockwise round their
  // centre), moved a little: every vertex's normalisation is regular, but
  // its solution comes out at a large scale, which a scale-dependent test of
  // regularity took for singular.
  const std::vector<double> rest[] = {
      {0.15, 0.55, 0.05, 0.45, 0.75, 0.4, 0.9, 0.6, 0.6, 0.65, 0.2, 0.8},
      {0.75, 0.85, 0.4, 0.1, 0.3, 0.5, 0.2, 0.2, 0.85, 0.65, 0.95, 0.65, 0.15, 0.6, 0.3, 0.7},
      {0.85, 0.7, 0.25, 0.1, 0.4, 0.7, 0.9, 0.25, 0.2, 0.3, 0.75, 0.2, 0.05, 0.5, 0.55, 0.2}};
  const std::vector<double> targets[] = {
      {0.14, 0.59, 0.05, 0.45, 0.75, 0.44, 0.87, 0.65, 0.64, 0.68, 0.15, 0.85},
      {0.721, 0.803, 0.442, 0.073, 0.291, 0.526, 0.146, 0.2, 0.819, 0.633, 0.99, 0.602, 0.092,
       0.567, 0.271, 0.686},
      {0.838, 0.665, 0.228, 0.114, 0.38, 0.646, 0.916, 0.229, 0.152, 0.326, 0.764, 0.24, 0.035,
       0.539, 0.507, 0.192}};
  for (int c = 0; c < 3; ++c) {
    SCOPED_TRACE("case " + std::to_string(c));
    DeformQuasiConf deformer(TestImage(), "QC", DeformQuasiConf::INTER_OP_MOVING_LEAST_SQUARES);
    MakeMesh(deformer, 20, 20);
    ConsoleCapture console;
    std::vector<double> r = rest[c], t = targets[c];
    deformer.InitializeCtrlPntState(r, t);
    deformer.m_NeedsDeform = true;
    deformer.MapMeshVertices();
    EXPECT_EQ(console.Text().find("[WARNING]"), std::string::npos);
    const std::vector<C> Z = Points(rest[c]), W = Points(targets[c]);
    double worst = 0;
    for (const VezEvadezator::ImgVertex& v : deformer.m_Vertices) {
      const C e = qcreference::Map(4, Z, W, C(v.m_fRestX, v.m_fRestY));
      worst = std::fmax(worst, std::hypot(v.m_fX - e.real(), v.m_fY - e.imag()));
    }
    EXPECT_LT(worst, 1e-9);
  }
}

TEST(DeformQuasiConf, PublishedPerVertexOperatorMatchesTheDeformer) {
  // The operator as published, called with point sets of changing size, and
  // the deformer's own path with its kept rest-side data give one map.
  std::mt19937 rng(41);
  Fixture f(4);
  for (int n : {6, 4, 8, 5}) {
    SCOPED_TRACE(std::to_string(n) + " points");
    {
      // The first clear deforms with the old points, the second puts the
      // mesh back at rest, where the new points snap.
      ConsoleCapture quiet;
      f.deformer.ClearControls(false);
      f.deformer.ClearControls(false);
    }
    const std::vector<double> rest = WellPosedPoints(rng, n);
    const std::vector<double> targets = WellPosedTargets(rng, rest);
    f.Set(rest, targets);
    const int V = static_cast<int>(f.deformer.m_Vertices.size());
    LinAlgVectorComplex Z(n), W(n), P(V), tP(V);
    for (int j = 0; j < n; ++j) {
      Z(j) = LinAlgComplex(rest[2 * j], rest[2 * j + 1]);
      W(j) = LinAlgComplex(targets[2 * j], targets[2 * j + 1]);
    }
    for (int i = 0; i < V; ++i) P(i) = LinAlgComplex(f.deformer.m_Vertices[i].m_fRestX, f.deformer.m_Vertices[i].m_fRestY);
    f.deformer.QCONF_FPI_MLS(Z, W, P, tP);
    double worst = 0;
    for (int i = 0; i < V; ++i) {
      worst = std::fmax(worst, std::hypot(tP(i).re - f.deformer.m_Vertices[i].m_fX,
                                          tP(i).im - f.deformer.m_Vertices[i].m_fY));
    }
    EXPECT_LT(worst, 1e-9);
  }
}

TEST(DeformQuasiConf, PerVertexOperatorMatchesTheFormulasOnSymmetricAndManyPoints) {
  // Points on a regular polygon have an N-gon system with three small
  // singular values close together, of which the normalisation takes two;
  // many points make a tall system. Each vertex's normalisations start from
  // those of the vertex before, also across the jump from one mesh column to
  // the next.
  const int res = 24;
  auto polygon = [](int n) {
    std::vector<double> points;
    for (int k = 0; k < n; ++k) {
      points.push_back(std::round((0.5 + 0.3 * std::cos(2 * M_PI * k / n)) * res) / res);
      points.push_back(std::round((0.5 + 0.3 * std::sin(2 * M_PI * k / n)) * res) / res);
    }
    return points;
  };
  std::mt19937 rng(43);
  struct Case {
    const char* name;
    std::vector<double> rest;
  } cases[] = {{"regular hexagon", polygon(6)},
               {"regular 12-gon", polygon(12)},
               {"90 points", RandomGridPoints(rng, 90, res, res)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fixture f(4, res, res);
    std::vector<double> targets = Jitter(rng, c.rest, 0.03);
    f.Set(c.rest, targets);
    for (double reach : {0.0, 0.005}) {
      if (reach > 0) {
        targets = Jitter(rng, targets, reach);
        ConsoleCapture quiet;
        f.deformer.MoveAllControlPoints(targets);
      }
      const std::vector<C> Z = Points(c.rest), W = Points(targets);
      EXPECT_LT(f.Error([&](C p) { return qcreference::Map(4, Z, W, p); }), 1e-9) << "step of " << reach;
    }
  }
}

TEST(DeformQuasiConf, NormalisationsAreUsedWhateverTheScaleTheyComeOutAt) {
  // The N-gon solution is a null vector of any length: for points near a
  // regular hexagon its entries can reach 1e7. Such a normalisation is as
  // sound as a short one; these points must deform as the formulas say,
  // not stay at rest or be refused.
  auto hexagon = [](double radius, double turn) {
    std::vector<double> points;
    for (int k = 0; k < 6; ++k) {
      points.push_back(std::round((0.5 + radius * std::cos(turn + M_PI * k / 3)) * 40) / 40);
      points.push_back(std::round((0.5 + radius * std::sin(turn + M_PI * k / 3)) * 40) / 40);
    }
    return points;
  };
  std::mt19937 rng(47);
  const std::vector<double> turned = hexagon(0.3, 0.1), wide = hexagon(0.37, 2.0);
  const struct Case {
    const char* name;
    std::vector<double> rest, targets;
  } cases[] = {{"hexagon", turned, Jitter(rng, turned, 0.02)},
               {"wide hexagon", wide, Jitter(rng, wide, 0.03)}};
  for (const Case& c : cases) {
    for (int mode : {2, 3, 4}) {
      SCOPED_TRACE(std::string(c.name) + ", mode " + std::to_string(mode));
      Fixture f(mode, 40, 40);
      f.Set(c.rest, c.targets);
      EXPECT_FALSE(f.deformer.KeepsLastGoodMesh());
      const std::vector<C> Z = Points(c.rest), W = Points(c.targets);
      EXPECT_LT(f.Error([&](C p) { return qcreference::Map(mode, Z, W, p); }), 1e-9);
    }
  }
}

TEST(DeformQuasiConf, PublishedPerVertexOperatorKeepsPointsItCannotMap) {
  // Points that coincide or lie on one line leave a fit with dependent
  // columns or a singular normalisation: such a point stays where it is,
  // rather than the solve stopping the program or the result being NaN.
  const std::vector<C> spread = {C(0.3, 0.2), C(0.7, 0.25), C(0.8, 0.7), C(0.35, 0.75), C(0.5, 0.5)};
  struct Case {
    const char* name;
    std::vector<C> points;
    bool noRestMap;  // as rest points, no map exists at all
  } cases[] = {
      {"all on one spot", {C(0.5, 0.5), C(0.5, 0.5), C(0.5, 0.5), C(0.5, 0.5)}, true},
      {"all at 0", {C(0, 0), C(0, 0), C(0, 0), C(0, 0), C(0, 0)}, true},
      {"two pairs", {C(0.2, 0.2), C(0.2, 0.2), C(0.6, 0.6), C(0.6, 0.6)}, true},
      {"on one line", {C(0.1, 0.1), C(0.2, 0.2), C(0.3, 0.3), C(0.4, 0.4)}, false},
  };
  Fixture f(4);
  for (const Case& c : cases) {
    const int n = static_cast<int>(c.points.size());
    for (bool restDegenerate : {true, false}) {
      SCOPED_TRACE(std::string(c.name) + (restDegenerate ? " at rest" : " as targets"));
      LinAlgVectorComplex degenerate(n), good(n), P(3), tP(3);
      for (int j = 0; j < n; ++j) {
        degenerate(j) = LinAlgComplex(c.points[j].real(), c.points[j].imag());
        good(j) = LinAlgComplex(spread[j].real(), spread[j].imag());
      }
      P(0) = LinAlgComplex(0.5, 0.45);
      P(1) = degenerate(0);
      P(2) = LinAlgComplex(0.9, 0.1);
      if (restDegenerate) {
        f.deformer.QCONF_FPI_MLS(degenerate, good, P, tP);
      } else {
        f.deformer.QCONF_FPI_MLS(good, degenerate, P, tP);
      }
      for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(std::isfinite(tP(i).re) && std::isfinite(tP(i).im)) << "point " << i;
        if (restDegenerate && c.noRestMap) {
          EXPECT_EQ(tP(i), P(i)) << "point " << i;
        }
      }
    }
  }
}

TEST(DeformQuasiConf, NothingMovesWhenNoPointMoves) {
  std::mt19937 rng(7);
  for (int mode : kModes) {
    for (int n : {4, 6}) {
      SCOPED_TRACE("mode " + std::to_string(mode) + ", " + std::to_string(n) + " points");
      Fixture f(mode);
      const std::vector<double> rest = WellPosedPoints(rng, n);
      f.Set(rest, rest);
      EXPECT_LT(f.ErrorToRest(), 1e-9);
    }
  }
}

TEST(DeformQuasiConf, ControlPointsLandOnTheirTargets) {
  // Mode 1 interpolates four points; mean value coordinates and the
  // per-vertex fit interpolate any number. (Mode 3 is one Moebius map, which
  // cannot take four points to four arbitrary ones.)
  struct Case {
    int mode, points;
    double tolerance;
  } cases[] = {{1, 4, 1e-9}, {2, 4, 1e-9}, {2, 7, 1e-9}, {4, 4, 1e-8}, {4, 7, 1e-8}};
  std::mt19937 rng(99);
  for (const Case& c : cases) {
    SCOPED_TRACE("mode " + std::to_string(c.mode) + ", " + std::to_string(c.points) + " points");
    Fixture f(c.mode);
    const std::vector<double> rest = WellPosedPoints(rng, c.points);
    const std::vector<double> targets = WellPosedTargets(rng, rest);
    f.Set(rest, targets);
    for (size_t k = 0; k < rest.size(); k += 2) {
      for (const VezEvadezator::ImgVertex& v : f.deformer.m_Vertices) {
        if (v.m_fRestX != rest[k] || v.m_fRestY != rest[k + 1]) continue;
        EXPECT_NEAR(v.m_fX, targets[k], c.tolerance);
        EXPECT_NEAR(v.m_fY, targets[k + 1], c.tolerance);
      }
    }
  }
}

TEST(DeformQuasiConf, FourPointsMovedByASimilarityMoveEverythingByIt) {
  std::mt19937 rng(5);
  const C rotation = std::polar(0.9, 0.3), shift(0.04, -0.03);
  auto similarity = [&](C p) { return rotation * (p - C(0.5, 0.5)) + C(0.5, 0.5) + shift; };
  for (int mode : kModes) {
    SCOPED_TRACE("mode " + std::to_string(mode));
    Fixture f(mode);
    const std::vector<double> rest = WellPosedPoints(rng, 4);
    std::vector<double> targets;
    for (const C& p : Points(rest)) {
      targets.push_back(similarity(p).real());
      targets.push_back(similarity(p).imag());
    }
    f.Set(rest, targets);
    EXPECT_LT(f.Error(similarity), 1e-9);
  }
}

TEST(DeformQuasiConf, FourPointsGiveOneMapInModesOneAndFour) {
  // Both send the four points to parallelograms and fit a real-affine map
  // between them, so they agree. (Mode 2 normalises by the N-gon rule, whose
  // choice between the two parallelogram maps can be the other one.) Near
  // the pole of a normalisation the maps are ill-conditioned, hence the
  // tolerance.
  std::mt19937 rng(17);
  for (int trial = 0; trial < 5; ++trial) {
    const std::vector<double> rest = WellPosedPoints(rng, 4);
    const std::vector<double> targets = WellPosedTargets(rng, rest);
    Fixture affine(1), perVertex(4);
    affine.Set(rest, targets);
    perVertex.Set(rest, targets);
    double worst = 0;
    for (size_t i = 0; i < affine.deformer.m_Vertices.size(); ++i) {
      const VezEvadezator::ImgVertex& a = affine.deformer.m_Vertices[i];
      const VezEvadezator::ImgVertex& b = perVertex.deformer.m_Vertices[i];
      worst = std::fmax(worst, std::hypot(a.m_fX - b.m_fX, a.m_fY - b.m_fY));
    }
    EXPECT_LT(worst, 1e-5) << "trial " << trial;
  }
}


TEST(DeformQuasiConf, NoMapOfEarlierPointsIsAppliedToNewOnes) {
  std::mt19937 rng(61);
  for (int mode : kModes) {
    SCOPED_TRACE("mode " + std::to_string(mode));
    Fixture f(mode);
    const std::vector<double> rest = WellPosedPoints(rng, 5);
    f.Set(rest, WellPosedTargets(rng, rest));
    {
      ConsoleCapture quiet;
      f.deformer.ClearControls(false);
      f.deformer.ClearControls(false);
    }
    // Three new points, moved: too few for any map, so the mesh is at rest.
    const std::vector<double> fewer = WellPosedPoints(rng, 3);
    f.Set(fewer, Jitter(rng, fewer, 0.05));
    EXPECT_EQ(f.ErrorToRest(), 0.0);
  }
}

TEST(DeformQuasiConf, LineModesRefuseMoreThanFourPoints) {
  Fixture f(5);
  const std::vector<double> rest = {0.25, 0.25, 0.75, 0.25, 0.75, 0.75, 0.25, 0.75, 0.5, 0.5};
  ConsoleCapture console;
  std::vector<double> r = rest, t = rest;
  f.deformer.InitializeCtrlPntState(r, t);
  EXPECT_THAT(console.Text(), testing::HasSubstr("[ERROR] Did not implement more than 8-point system... \n"));
  EXPECT_TRUE(f.deformer.m_LineConstraints.empty());
}

TEST(DeformQuasiConf, MoebiusMapsSendPointsToTheirNormalPositions) {
  LinAlgMatrixComplex M(2, 2);
  M(0, 0) = 1;
  M(1, 1) = 1;
  EXPECT_EQ(DeformQuasiConf::MobiusTransform(M, LinAlgComplex(0.3, -2)), LinAlgComplex(0.3, -2));
  M(0, 0) = 0;
  M(0, 1) = 1;
  M(1, 0) = 1;
  M(1, 1) = 0;
  EXPECT_EQ(DeformQuasiConf::MobiusTransform(M, LinAlgComplex(0, 0)), LinAlgComplex(0, 0));

  DeformQuasiConf qc(TestImage(), "QC", DeformQuasiConf::INTER_OP_NONE);
  std::mt19937 rng(3);
  std::uniform_real_distribution<double> unit(0.1, 0.9);
  // Four points: 0, 1 and a parallelogram 0, 1, 1 + tau, tau.
  std::vector<double> four;
  for (int k = 0; k < 8; ++k) four.push_back(unit(rng));
  qc.MapQuadrupletToParallelogram(four, M);
  auto image = [&](const std::vector<double>& p, int k) {
    return DeformQuasiConf::MobiusTransform(M, LinAlgComplex(p[2 * k], p[2 * k + 1]));
  };
  EXPECT_NEAR((image(four, 0) - LinAlgComplex(0, 0)).Power(), 0, 1e-12);
  EXPECT_NEAR((image(four, 1) - LinAlgComplex(1, 0)).Power(), 0, 1e-12);
  EXPECT_NEAR((image(four, 2) - image(four, 3) - LinAlgComplex(1, 0)).Power(), 0, 1e-9);
  // Seven values are fewer than four points: M stays.
  LinAlgMatrixComplex kept = M;
  std::vector<double> seven(four.begin(), four.begin() + 7);
  qc.MapQuadrupletToParallelogram(seven, M);
  for (int i = 0; i < 2; ++i)
    for (int j = 0; j < 2; ++j) EXPECT_EQ(M(i, j), kept(i, j));

  // Four points made as the Moebius pre-image of an affine square come out on
  // an affine square, weighted or not. (With more points the exact solution
  // is one of the two roots the normalisation chooses between, and its rule
  // may take the other.)
  for (int N : {4}) {
    SCOPED_TRACE(std::to_string(N) + " points");
    const qcreference::Moebius warp{C(1.0, 0.2), C(0.1, 0.0), C(0.3, -0.4), C(1.5, 0.1)};
    std::vector<double> points;
    LinAlgVectorComplex Z(N);
    LinAlgVectorReal weights(N, 0.0);
    for (int k = 0; k < N; ++k) {
      const C omega = std::polar(1.0, k * 6.2831853 / N);
      const C p = warp.Inverse()(0.2 * omega + C(0.05, 0.03) * std::conj(omega) + C(0.5, 0.5));
      points.push_back(p.real());
      points.push_back(p.imag());
      Z(k) = LinAlgComplex(p.real(), p.imag());
      weights(k) = 0.5 + 0.1 * k;
    }
    LinAlgMatrixComplex weighted(2, 2);
    qc.NMobiusPointAffineMap(points, M);
    qc.QCONF_take_polygon_to_affine_ngon_WEIGHTED_LS(Z, weights, weighted);
    for (LinAlgMatrixComplex* map : {&M, &weighted}) {
      // Fit centre + s omega + t conj(omega) to the images; the residual is 0.
      LinAlgMatrixComplex A(N, 3);
      LinAlgVectorComplex b(N), x(3);
      std::vector<LinAlgComplex> images;
      for (int k = 0; k < N; ++k) {
        const C omega = std::polar(1.0, k * 6.2831853 / N);
        A(k, 0) = 1;
        A(k, 1) = LinAlgComplex(omega.real(), omega.imag());
        A(k, 2) = LinAlgComplex(omega.real(), -omega.imag());
        images.push_back(DeformQuasiConf::MobiusTransform(*map, Z(k)));
        b(k) = images.back();
      }
      LinAlgMatrixComplex copy = A;
      copy.Solve(b, x);
      double worst = 0;
      for (int k = 0; k < N; ++k) {
        const LinAlgComplex fitted = x(0) * A(k, 0) + x(1) * A(k, 1) + x(2) * A(k, 2);
        worst = std::fmax(worst, (fitted - images[k]).Power() / (x(1).Power() + x(2).Power()));
      }
      EXPECT_LT(worst, 1e-9);
    }
  }
}

TEST(DeformQuasiConf, TheAffineOperatorFitsTheEdgesOfTheFirstThreePoints) {
  // w = a z + b conj(z): targets equal to the points give a = 1, b = 0, their
  // mirror images a = 0, b = 1; three points, or three on one line, leave
  // the last fit.
  const std::vector<C> four = {C(0, 0), C(1, 0), C(1.2, 0.7), C(0.2, 0.7)};
  const std::vector<C> mirrored = {C(0, 0), C(1, 0), C(1.2, -0.7), C(0.2, -0.7)};
  const std::vector<C> onALine = {C(0, 0), C(1, 0), C(2, 0), C(3, 0)};
  struct Case {
    const char* name;
    std::vector<C> z, w;
    bool fits;
    C a, b;  // the coefficients afterwards, from a = 2, b = 0.5i
  } cases[] = {
      {"equal", four, four, true, C(1, 0), C(0, 0)},
      {"mirrored", four, mirrored, true, C(0, 0), C(1, 0)},
      {"three points", {four[0], four[1], four[2]}, {mirrored[0], mirrored[1], mirrored[2]}, false,
       C(2, 0), C(0, 0.5)},
      {"on one line", onALine, four, false, C(2, 0), C(0, 0.5)},
      {"coincident", {four[0], four[0], four[2], four[3]}, four, false, C(2, 0), C(0, 0.5)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DeformQuasiConf qc(TestImage(), "QC", DeformQuasiConf::INTER_OP_AFFINE_QUAD);
    EXPECT_EQ(qc.LinearTransform(LinAlgComplex(0.3, 0.4)), LinAlgComplex(0.3, 0.4));
    qc.m_AffineCoeffs(0, 0) = 2;
    qc.m_AffineCoeffs(0, 1) = 0;
    qc.m_AffineCoeffs(1, 0) = 0;
    qc.m_AffineCoeffs(1, 1) = 0.5;
    const int n = static_cast<int>(c.z.size());
    LinAlgVectorComplex z(n), w(n);
    for (int k = 0; k < n; ++k) {
      z(k) = LinAlgComplex(c.z[k].real(), c.z[k].imag());
      w(k) = LinAlgComplex(c.w[k].real(), c.w[k].imag());
    }
    EXPECT_EQ(qc.FillAffineOn4Pnt(z, w), c.fits);
    EXPECT_NEAR(qc.m_AffineCoeffs(0, 0), c.a.real(), 1e-15);
    EXPECT_NEAR(qc.m_AffineCoeffs(0, 1), c.a.imag(), 1e-15);
    EXPECT_NEAR(qc.m_AffineCoeffs(1, 0), c.b.real(), 1e-15);
    EXPECT_NEAR(qc.m_AffineCoeffs(1, 1), c.b.imag(), 1e-15);
  }
}

TEST(DeformQuasiConf, TooFewPointsOrModeZeroLeaveTheMeshAtRest) {
  struct Case {
    int mode, points;
  } cases[] = {{1, 0}, {1, 1}, {1, 3}, {2, 0}, {2, 2}, {2, 3}, {3, 1}, {3, 3},
               {4, 0}, {4, 1}, {4, 3}, {0, 3}, {0, 5}, {5, 3}, {6, 5}};
  std::mt19937 rng(23);
  for (const Case& c : cases) {
    SCOPED_TRACE("mode " + std::to_string(c.mode) + ", " + std::to_string(c.points) + " points");
    Fixture f(c.mode);
    const std::vector<double> rest = WellPosedPoints(rng, c.points);
    f.Set(rest, Jitter(rng, rest, 0.05));
    EXPECT_EQ(f.ErrorToRest(), 0.0);
    // Clearing and baking with no points, and replaying a record of none.
    ConsoleCapture quiet;
    f.deformer.ClearControls(false);
    f.deformer.ClearControls(true);
    f.deformer.DeformUsingHistory();
    EXPECT_EQ(f.ErrorToRest(), 0.0);
  }
}

TEST(DeformQuasiConf, DegenerateTargetsKeepTheLastGoodMapAndNothingIsEverNaN) {
  std::mt19937 rng(31);
  const std::vector<double> rest = {0.3, 0.25, 0.75, 0.375, 0.65, 0.75, 0.25, 0.625};
  const std::vector<double> good = {0.32, 0.25, 0.75, 0.4, 0.62, 0.7, 0.25, 0.6};
  struct Case {
    const char* name;
    std::vector<double> targets;
  } cases[] = {
      {"all on one spot", {0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5}},
      {"two coincide", {0.32, 0.25, 0.32, 0.25, 0.62, 0.7, 0.25, 0.6}},
      {"on one line", {0.2, 0.2, 0.4, 0.4, 0.6, 0.6, 0.8, 0.8}},
      {"on one circle", {0.7, 0.5, 0.5, 0.7, 0.3, 0.5, 0.5, 0.3}},
  };
  for (int mode : kModes) {
    for (const Case& c : cases) {
      SCOPED_TRACE("mode " + std::to_string(mode) + ", " + c.name);
      Fixture f(mode);
      f.Set(rest, good);
      std::vector<double> before;
      for (const auto& v : f.deformer.m_Vertices) {
        before.push_back(v.m_fX);
        before.push_back(v.m_fY);
      }
      {
        ConsoleCapture quiet;
        std::vector<double> targets = c.targets;
        f.deformer.MoveAllControlPoints(targets);
        f.deformer.m_NeedsDeform = true;
        f.deformer.Deform();
        f.deformer.MapMeshVertices();
      }
      EXPECT_TRUE(AllFinite(f.deformer));
      if (mode == 1 && std::string(c.name) == "all on one spot") {
        // The target map is singular: the mesh stays where it was.
        for (size_t i = 0; i < f.deformer.m_Vertices.size(); ++i) {
          EXPECT_EQ(f.deformer.m_Vertices[i].m_fX, before[2 * i]);
          EXPECT_EQ(f.deformer.m_Vertices[i].m_fY, before[2 * i + 1]);
        }
      }
    }
  }
  // Rest points that coincide: the mesh stays at rest.
  for (int mode : kModes) {
    SCOPED_TRACE("mode " + std::to_string(mode) + ", coincident rest points");
    Fixture f(mode);
    f.Set({0.3, 0.25, 0.3, 0.25, 0.65, 0.75, 0.25, 0.625}, good);
    EXPECT_TRUE(AllFinite(f.deformer));
  }
  // Rest points in two spots have no normal position: the mesh stays at rest
  // however the targets move (no map made of rounding).
  for (int mode : kModes) {
    for (int n : {4, 6}) {
      SCOPED_TRACE("mode " + std::to_string(mode) + ", " + std::to_string(n) + " points in two spots");
      std::vector<double> twoSpots;
      for (int k = 0; k < n; ++k) {
        twoSpots.push_back(k % 2 ? 0.25 : 0.75);
        twoSpots.push_back(k % 2 ? 0.25 : 0.625);
      }
      Fixture f(mode);
      f.Set(twoSpots, Jitter(rng, twoSpots, 0.05));
      EXPECT_EQ(f.ErrorToRest(), 0.0);
    }
  }
}

TEST(DeformQuasiConf, PointsAreAddedWithoutMeshAndAtTheImageEdge) {
  // Without a mesh the point is taken where it is given.
  DeformQuasiConf pixels(TestImage(), "QC", DeformQuasiConf::INTER_OP_AFFINE_QUAD);
  double x = 0, y = 0;
  {
    ConsoleCapture console;
    for (int k = 0; k < 5; ++k) pixels.AddControlPoint(0.1 + 0.2 * k, 0.3 + 0.1 * k * k, &x, &y);
    pixels.Deform();
    EXPECT_THAT(console.Text(), testing::HasSubstr("actual=[0.9, 1.9]"));
  }
  EXPECT_EQ(x, 0.9);
  EXPECT_EQ(pixels.m_ControlPointsOrigPos.size(), 10u);

  // Snapping to non-transparent vertices looks up the pixel of vertices at
  // u or v = 1 on the last column or row; with everything transparent the
  // point snaps to the vertex nearest to the click.
  DeformQuasiConf snapping(TestImage(), "QC", DeformQuasiConf::INTER_OP_AFFINE_QUAD);
  {
    ConsoleCapture quiet;
    snapping.SwitchMeshBasedDeformation(4, 4, false, true, RNRgb(0, 0, 0), 0.5, 0, 1, 0, 1);
    snapping.m_SnapToNonWhite = true;
    snapping.AddControlPoint(0.99, 0.98, &x, &y);
  }
  EXPECT_EQ(x, 1.0);
  EXPECT_EQ(y, 1.0);
}

TEST(DeformQuasiConf, ControlPointsSnapToTheNearestVertex) {
  // A 4 x 4 mesh (vertex spacing 0.25) over an image whose left half is
  // white; vertex (i, j) has index 5 i + j. With snapping to non-white on, a
  // click first finds the nearest non-white vertex, then moves on to the
  // white vertex nearest to that one if it is nearer than the click was.
  R2Image image(8, 8, 3);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) image.SetPixelRGB(x, y, x < 4 ? RNRgb(1, 1, 1) : RNRgb(0, 0, 0));
  struct Case {
    bool snapToNonWhite;
    double x, y, placedX, placedY;
  } cases[] = {
      // Exactly between two vertices: the lower index wins.
      {false, 0.125, 0.5, 0.0, 0.5},
      {false, 0.5, 0.375, 0.5, 0.25},
      // On or next to a non-white vertex: it stays.
      {true, 0.7, 0.5, 0.75, 0.5},
      {true, 0.3, 0.5, 0.5, 0.5},
      // On white background farther from the non-white vertex than that
      // vertex is from the white one next to it.
      {true, 0.1, 0.5, 0.25, 0.5},
      {true, 0.05, 0.95, 0.25, 1.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.x) + ", " + std::to_string(c.y) + (c.snapToNonWhite ? " snapping" : ""));
    DeformQuasiConf qc(image, "QC", DeformQuasiConf::INTER_OP_AFFINE_QUAD);
    ConsoleCapture console;
    qc.SwitchMeshBasedDeformation(4, 4, false, true, RNRgb(1, 1, 1), 0.5, 0, 1, 0, 1);
    qc.m_SnapToNonWhite = c.snapToNonWhite;
    double x = -1, y = -1;
    qc.AddControlPoint(c.x, c.y, &x, &y);
    EXPECT_EQ(x, c.placedX);
    EXPECT_EQ(y, c.placedY);
    EXPECT_EQ(qc.m_ControlPointsOrigPos, (std::vector<double>{c.placedX, c.placedY}));
    std::ostringstream printed;
    printed << "actual=[" << c.placedX << ", " << c.placedY << "]\n";
    EXPECT_THAT(console.Text(), testing::EndsWith(printed.str()));
  }
}

TEST(DeformQuasiConf, KeysPrintTheirConsoleLines) {
  DeformQuasiConf qc(TestImage(), "QC", DeformQuasiConf::INTER_OP_AFFINE_QUAD);
  struct Step {
    char kind;  // 'm': ChangeMode, 't': TweakParameter
    double value;
    const char* printed;
  } steps[] = {
      {'m', 7, "Line constraints: 0 1 0 0\n"},
      {'m', 0, "Line constraints: 1 1 0 0\n"},
      {'m', 9, "Line constraints: 1 0 0 0\n"},
      {'m', 3, "New Mode = 3\n"},
      {'t', 0.1, "delta=0.1\nNew Delta=[0.011, 0.011] \n"},
      {'t', 0.01, "delta=0.01\nNew Delta=[0.012, 0.012] \n"},
      {'t', -0.1, "delta=-0.1\nNew Delta=[0.011, 0.011] \n"},
  };
  for (const Step& step : steps) {
    ConsoleCapture console;
    if (step.kind == 'm') {
      qc.ChangeMode(static_cast<int>(step.value));
    } else {
      qc.TweakParameter(step.value);
    }
    EXPECT_EQ(console.Text(), step.printed);
  }
  // The offset stays in (0, 1].
  qc.m_DeltaP1 = 0.0005;
  {
    ConsoleCapture quiet;
    qc.TweakParameter(-0.01);
  }
  EXPECT_EQ(qc.m_DeltaP1, 1e-9);
  qc.m_DeltaP1 = 0.9995;
  {
    ConsoleCapture quiet;
    qc.TweakParameter(0.1);
  }
  EXPECT_EQ(qc.m_DeltaP1, 1.0);
  EXPECT_EQ(qc.m_DeltaP2, 1.0);
}

long TenThousandTicks() {
  static long now = 0;
  return now += 10000;
}

TEST(DeformQuasiConf, EveryHundredthDeformationReportsTheTiming) {
  // Modes 0 to 3 time their maps as "DeformQuad" and print them on every
  // step; mode 4 times the per-vertex operator as "Deform" and prints
  // nothing else.
  struct Case {
    int mode;
    const char* report;
  } cases[] = {{3, "Timing per 100 operations:\n\tTime Profile:\n    DeformQuad \t 0.999s\n\n"},
               {4, "Timing per 100 operations:\n\tTime Profile:\n    Deform \t 0.999s\n\n"}};
  for (const Case& c : cases) {
    SCOPED_TRACE("mode " + std::to_string(c.mode));
    Fixture f(c.mode);
    f.Set({0.3, 0.25, 0.75, 0.375, 0.65, 0.75, 0.25, 0.625},
          {0.3, 0.25, 0.75, 0.375, 0.65, 0.75, 0.25, 0.625});
    f.deformer.m_Profiler = TimeProfiler(TenThousandTicks);
    f.deformer.m_NumOperations = 0;
    ConsoleCapture console;
    for (int k = 0; k < 100; ++k) {
      f.deformer.m_NeedsDeform = true;
      f.deformer.Deform();
    }
    const std::string text = console.Text();
    // The maps of every step, then the report: 100 intervals of 9999 ticks.
    if (c.mode == 4) {
      EXPECT_EQ(text, c.report);
    } else {
      EXPECT_THAT(text, testing::StartsWith("mz=[["));
      EXPECT_THAT(text, testing::HasSubstr("];]\nmw=[["));
      EXPECT_THAT(text, testing::EndsWith(c.report));
    }
  }
}

using DeformQuasiConfDeathTest = testing::Test;

TEST(DeformQuasiConfDeathTest, BrokenPreconditionsStop) {
  DeformQuasiConf qc(TestImage(), "QC", DeformQuasiConf::INTER_OP_AFFINE_QUAD);
  LinAlgMatrixComplex M(2, 2);
  std::vector<double> odd = {0.1, 0.2, 0.3};
  EXPECT_EXIT(qc.ChangeMode(10), testing::KilledBySignal(SIGABRT), "false");
  EXPECT_EXIT(qc.NMobiusPointAffineMap(odd, M), testing::KilledBySignal(SIGABRT),
              "ctrlPnts.size\\(\\)%2==0");
  LinAlgVectorComplex three(3), four(4);
  EXPECT_EXIT(qc.FillAffineOn4Pnt(three, four), testing::KilledBySignal(SIGABRT),
              "tZ.Rows\\(\\)==tW.Rows\\(\\)");
  LinAlgVectorReal none(0, 0.0);
  EXPECT_EXIT(qc.QCONF_take_polygon_to_affine_ngon_WEIGHTED_LS(three, none, M),
              testing::KilledBySignal(SIGABRT), "N = wei.Rows\\(\\)");
  LinAlgVectorComplex mapped(2);
  EXPECT_EXIT(qc.QCONF_FPI_MLS(four, four, three, mapped), testing::KilledBySignal(SIGABRT),
              "tP.Rows\\(\\)==P.Rows\\(\\)");
}

TEST(DeformQuasiConf, KeywordsChooseTheMode) {
  const std::pair<const char*, int> cases[] = {
      {"AffineQuad", 1},    {"MeanValCoords", 2}, {"ThinPlateSplines", 3},
      {"MovingLeastSquares", 4}, {"FixedLinesTPS", 5}, {"FixedLinesTPSNoQuasiConf", 6},
      {"affinequad", 0},    {"", 0},              {"AffineQuad ", 0}};
  for (const auto& c : cases) EXPECT_EQ(DeformQuasiConf::StrToIntermediateOp(c.first), c.second) << c.first;
}

}  // namespace
