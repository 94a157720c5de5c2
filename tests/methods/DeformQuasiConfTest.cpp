#include "DeformQuasiConf.h"

#include "DeformTestMesh.h"
#include "QuasiConfReference.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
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

// Captures standard output while it lives.
class Console {
 public:
  Console() : old_(std::cout.rdbuf(text_.rdbuf())) {}
  ~Console() { std::cout.rdbuf(old_); }
  std::string Text() const { return text_.str(); }

 private:
  std::ostringstream text_;
  std::streambuf* old_;
};

typedef DeformQuasiConf::IntermediateOperator Mode;

// A deformer on a 20 x 16 mesh over the unit square.
struct Fixture {
  explicit Fixture(int mode)
      : deformer(TestImage(), "QC", static_cast<Mode>(mode)) {
    Console quiet;
    MakeMesh(deformer, 20, 16);
  }
  void Set(const std::vector<double>& rest, const std::vector<double>& targets) {
    Console quiet;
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

// No three points on a line and no four on a circle, with some margin.
bool WellPosed(const std::vector<double>& flat) {
  const std::vector<C> p = Points(flat);
  const size_t n = p.size();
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
    for (int n = 4; n <= 8; ++n) {
      SCOPED_TRACE("mode " + std::to_string(mode) + ", " + std::to_string(n) + " points");
      Fixture f(mode);
      const std::vector<double> rest = WellPosedPoints(rng, n);
      const std::vector<double> targets = WellPosedTargets(rng, rest);
      f.Set(rest, targets);
      const std::vector<C> Z = Points(rest), W = Points(targets);
      EXPECT_LT(f.Error([&](C p) { return qcreference::Map(mode, Z, W, p); }), 1e-9);
    }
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
      Console quiet;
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

}  // namespace
