/*
 * Parameterised tests run DeformMLS with the similarity fit and with the rigid fit on a 20 x 16
 * mesh. They measure the worst distance between each vertex's position and its expected map from
 * its rest position: the reference SchaeferMLS, an exact motion, or a fresh full run of
 * QCONF_schaefer_MLS. The fixture builds the mesh once, and Reset empties the points between
 * sub-cases within a test. The covered paths are initial set-up, moving one point or all points,
 * drags, far jumps and rest points written directly. Non-parameterised tests cover vertex
 * snapping, the mode without a mesh, stopping on bad input, and changing the fit between moves.
 */
#include "DeformMLS.h"

#include "DeformReference.h"
#include "DeformTestMesh.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace {

using deformtest::AllFinite;
using deformtest::Jitter;
using deformtest::MakeMesh;
using deformtest::RandomGridPoints;
using deformtest::TestImage;

using deformreference::SchaeferMLS;
using deformreference::Vec2;

// One parameter: the fit to use, and the name used as the test-name suffix.
struct TypeCase {
  DeformMLS::MLSErrorType type;
  const char* name;
};

class MLSDeformer : public ::testing::TestWithParam<TypeCase> {
 protected:
  MLSDeformer() : deformer(TestImage(), "MLS", GetParam().type) { MakeMesh(deformer, 20, 16); }

  // Drops the control points and puts the mesh back at rest: the first clear
  // deforms with the points still there, the second with none.
  void Reset() {
    deformer.ClearControls(false);
    deformer.ClearControls(false);
  }

  // Tells SchaeferMLS which fit to reproduce.
  bool Rigid() const { return GetParam().type == DeformMLS::MLS_RIGID; }

  template <class Map>
  double Error(Map expected) {
    double worst = 0;
    for (const VezEvadezator::ImgVertex& v : deformer.m_Vertices) {
      const Vec2 e = expected(Vec2{v.m_fRestX, v.m_fRestY});
      worst = std::fmax(worst, std::hypot(v.m_fX - e.x, v.m_fY - e.y));
    }
    return worst;
  }

  double ErrorToReference(const std::vector<double>& rest, const std::vector<double>& targets) {
    return Error([&](Vec2 v) { return SchaeferMLS(rest, targets, v, Rigid()); });
  }

  double ErrorToTranslation(double dx, double dy) {
    return Error([&](Vec2 v) { return Vec2{v.x + dx, v.y + dy}; });
  }

  DeformMLS deformer;
};

TEST_P(MLSDeformer, MatchesSchaeferOnRandomControlPoints) {
  std::mt19937 rng(2006);
  // Goes from 2 to 16 points with one generator, so each size gets fresh points and targets.
  for (int n : {2, 3, 5, 8, 16}) {
    Reset();
    std::vector<double> rest = RandomGridPoints(rng, n, 20, 16);
    std::vector<double> targets = Jitter(rng, rest, 0.15);
    deformer.InitializeCtrlPntState(rest, targets);
    EXPECT_LT(ErrorToReference(rest, targets), 1e-9) << n << " points";

    // Every control point's vertex follows its target (to the 1e-6 of the weights).
    for (size_t k = 0; k < rest.size(); k += 2) {
      for (const VezEvadezator::ImgVertex& v : deformer.m_Vertices) {
        // The float comparison is exact, so only a vertex lying exactly at a rest point is
        // checked. A point that lies on no vertex is not checked here.
        if (v.m_fRestX != rest[k] || v.m_fRestY != rest[k + 1]) continue;
        EXPECT_NEAR(v.m_fX, targets[k], 1e-8);
        EXPECT_NEAR(v.m_fY, targets[k + 1], 1e-8);
      }
    }
  }
}

TEST_P(MLSDeformer, IdentityAndTranslation) {
  std::mt19937 rng(11);
  std::vector<double> rest = RandomGridPoints(rng, 6, 20, 16);
  // Targets equal to the rest points must leave every vertex where it is.
  deformer.InitializeCtrlPntState(rest, rest);
  EXPECT_LT(ErrorToTranslation(0, 0), 1e-12);

  // A shift that keeps every target inside the square.
  std::vector<double> moved = rest;
  const double dx = 0.04, dy = -0.03;
  for (size_t k = 0; k < rest.size(); k += 2) {
    moved[k] = rest[k] + dx;
    moved[k + 1] = rest[k + 1] + dy;
  }
  // A uniform shift of every target must shift every vertex by the same amount, for both fits.
  deformer.MoveAllControlPoints(moved);
  EXPECT_LT(ErrorToTranslation(dx, dy), 1e-12);
}

TEST_P(MLSDeformer, ReproducesRotationsAndForSimilarityScales) {
  // Points near the centre so that the rotated and scaled targets stay inside.
  std::vector<double> rest = {0.4, 0.375, 0.6, 0.4375, 0.55, 0.625, 0.35, 0.5625};
  struct Motion {
    double angle, scale;
  };
  const Motion motions[] = {{0.5, 1.0}, {-1.2, 1.0}, {0.0, 1.6}, {0.8, 0.6}};
  for (const Motion& m : motions) {
    // The rigid fit cannot reproduce a scale, so only the rotations are checked for it.
    if (Rigid() && m.scale != 1.0) continue;
    // c and s fold the scale into the rotation, so motion applies rotation and scale in one step.
    const double c = std::cos(m.angle) * m.scale, s = std::sin(m.angle) * m.scale;
    auto motion = [&](Vec2 v) {
      return Vec2{0.5 + c * (v.x - 0.5) - s * (v.y - 0.5), 0.5 + s * (v.x - 0.5) + c * (v.y - 0.5)};
    };
    std::vector<double> targets;
    for (size_t k = 0; k < rest.size(); k += 2) {
      const Vec2 t = motion(Vec2{rest[k], rest[k + 1]});
      targets.push_back(t.x);
      targets.push_back(t.y);
    }
    Reset();
    deformer.InitializeCtrlPntState(rest, targets);
    EXPECT_LT(Error(motion), 1e-9) << m.angle << " " << m.scale;
  }
}

TEST_P(MLSDeformer, DoubledTargets) {
  std::vector<double> rest = {0.1, 0.125, 0.35, 0.0625 * 3, 0.2, 0.375};
  std::vector<double> targets;
  // Each target is twice its rest point, a scale about the origin that keeps them inside the
  // square: 2 * 0.375 = 0.75.
  for (double v : rest) targets.push_back(2 * v);
  deformer.InitializeCtrlPntState(rest, targets);
  if (!Rigid()) {
    EXPECT_LT(Error([](Vec2 v) { return Vec2{2 * v.x, 2 * v.y}; }), 1e-9);
  } else {
    // x = 2 is a pure scale: the rotation is 1 and the vertex moves by its centroid.
    EXPECT_LT(ErrorToReference(rest, targets), 1e-9);
  }
}

TEST_P(MLSDeformer, FewerThanTwoPointsNeverStop) {
  std::vector<double> rest = {0.5, 0.5}, target = {0.6, 0.45};
  // With a single point, every vertex moves by that point's offset (0.1, -0.05).
  deformer.InitializeCtrlPntState(rest, target);
  EXPECT_LT(ErrorToTranslation(0.1, -0.05), 1e-12);  // one point translates

  deformer.ClearControls(false);
  EXPECT_TRUE(AllFinite(deformer));
  deformer.ClearControls(false);  // the second clear deforms with no point
  // With no points left, the mesh must be back at rest.
  EXPECT_LT(ErrorToTranslation(0, 0), 0.0 + 1e-15);

  // A history record of no control point bakes the mesh as it is.
  deformer.m_History.clear();
  // The history string "0" is a record with zero control points.
  deformer.m_History.push_back("0");
  deformer.DeformUsingHistory();
  EXPECT_LT(ErrorToTranslation(0, 0), 1e-15);
}

TEST_P(MLSDeformer, CoincidentPointsGiveAPureTranslation) {
  // Two rest points on one vertex, moved apart.
  std::vector<double> rest = {0.5, 0.5, 0.5, 0.5};
  std::vector<double> targets = {0.55, 0.5, 0.45, 0.6};
  deformer.InitializeCtrlPntState(rest, targets);
  EXPECT_LT(ErrorToTranslation(0.0, 0.05), 1e-12);

  // Distinct rest points, all targets dragged onto one spot.
  Reset();
  std::vector<double> spread = {0.25, 0.25, 0.75, 0.25, 0.5, 0.75};
  std::vector<double> onePlace = {0.4, 0.6, 0.4, 0.6, 0.4, 0.6};
  deformer.InitializeCtrlPntState(spread, onePlace);
  EXPECT_TRUE(AllFinite(deformer));
  // The rest mean is ((0.25 + 0.75 + 0.5) / 3, (0.25 + 0.25 + 0.75) / 3) = (0.5, 1.25 / 3). With
  // every target at (0.4, 0.6), the translation is their difference.
  EXPECT_LT(ErrorToTranslation(0.4 - 0.5, 0.6 - 1.25 / 3), 1e-12);
}

TEST_P(MLSDeformer, FastDragEndsAtTheLastPosition) {
  std::vector<double> rest = {0.25, 0.25, 0.75, 0.25, 0.5, 0.75};
  deformer.InitializeCtrlPntState(rest, rest);
  // (0.5, 0.75) is the third rest point, so it is selected as index 2.
  deformer.SelectControlPoint(0.5, 0.75);
  ASSERT_EQ(deformer.m_SelectedCtrlPnt, 2);
  // Two motion events before the window draws again.
  deformer.MoveSelectedControlPoint(0.55, 0.8);
  deformer.MoveSelectedControlPoint(0.6, 0.85);
  // Only the last motion counts; the intermediate (0.55, 0.8) must leave no trace.
  std::vector<double> targets = {0.25, 0.25, 0.75, 0.25, 0.6, 0.85};
  EXPECT_LT(ErrorToReference(rest, targets), 1e-9);
}

TEST_P(MLSDeformer, MapPointIsTheVertexMap) {
  std::mt19937 rng(3);
  std::vector<double> rest = RandomGridPoints(rng, 5, 20, 16);
  std::vector<double> targets = Jitter(rng, rest, 0.1);
  deformer.InitializeCtrlPntState(rest, targets);
  for (const VezEvadezator::ImgVertex& v : deformer.m_Vertices) {
    double x, y;
    // MapPoint on a rest vertex must give exactly the position the mesh holds, up to 1e-12.
    deformer.MapPoint(v.m_fRestX, v.m_fRestY, x, y);
    ASSERT_NEAR(x, v.m_fX, 1e-12);
    ASSERT_NEAR(y, v.m_fY, 1e-12);
  }
}

// The map of every rest vertex computed afresh: new tables, one full product.
std::vector<Vec2> FullComputation(DeformMLS& deformer) {
  const int N = static_cast<int>(deformer.m_ControlPointsOrigPos.size() / 2);
  const int V = static_cast<int>(deformer.m_Vertices.size());
  LinAlgVectorComplex p(N), q(N), P(V), tP(V);
  for (int j = 0; j < N; ++j) {
    p(j) = LinAlgComplex(deformer.m_ControlPointsOrigPos[2 * j], deformer.m_ControlPointsOrigPos[2 * j + 1]);
    q(j) = LinAlgComplex(deformer.m_ControlPointsNewPos[2 * j], deformer.m_ControlPointsNewPos[2 * j + 1]);
  }
  for (int i = 0; i < V; ++i) P(i) = LinAlgComplex(deformer.m_Vertices[i].m_fRestX, deformer.m_Vertices[i].m_fRestY);
  // One call maps every rest vertex, so none of the state kept by drags is involved.
  deformer.QCONF_schaefer_MLS(p, q, P, tP);
  std::vector<Vec2> mapped;
  for (int i = 0; i < V; ++i) mapped.push_back(Vec2{tP(i).re, tP(i).im});
  return mapped;
}

TEST_P(MLSDeformer, LongDragStaysWithTheFullComputation) {
  // Strokes of one point each, long enough to pass several refreshes of the
  // per-vertex sums from the full product.
  std::mt19937 rng(4104);
  const int points = 7;
  std::vector<double> rest = RandomGridPoints(rng, points, 20, 16), targets = rest;
  deformer.InitializeCtrlPntState(rest, targets);
  double worst = 0;
  // After each move the callback checks that the stored targets match the test's copy, and tracks
  // the worst gap to a full recomputation.
  const int moves = deformtest::RandomDrag(deformer, rng, targets, 30, 40, 0.01, [&](int) {
    deformer.m_NeedsDeform = true;  // as the redraw sets it
    ASSERT_EQ(deformer.m_ControlPointsNewPos, targets);
    const std::vector<Vec2> full = FullComputation(deformer);
    for (size_t i = 0; i < full.size(); ++i) {
      const VezEvadezator::ImgVertex& v = deformer.m_Vertices[i];
      worst = std::fmax(worst, std::hypot(v.m_fX - full[i].x, v.m_fY - full[i].y));
    }
  });
  // 1200 is 30 times 40, the two counts passed to RandomDrag.
  EXPECT_EQ(moves, 1200);
  EXPECT_LT(worst, 1e-9);
  EXPECT_LT(ErrorToReference(rest, targets), 1e-9);
  // Moving every point at once lands on the same mesh as the drag.
  std::vector<double> all = Jitter(rng, rest, 0.1);
  // After the drag, moving all points must give the reference map for the new targets.
  deformer.MoveAllControlPoints(all);
  EXPECT_LT(ErrorToReference(rest, all), 1e-9);
}

TEST_P(MLSDeformer, FarJumpsOfOnePointStayWithTheFullComputation) {
  // An animation may move a single point a million squares away and back:
  // sums updated by such motions carry rounding errors of that size.
  std::vector<double> rest = {0.4, 0.5, 0.5, 0.5, 0.5, 0.625, 0.3, 0.7};
  std::vector<double> targets = rest;
  deformer.InitializeCtrlPntState(rest, targets);
  // 120 round trips of the third point to about a million units away and back. Each return lands
  // 1e-4 further along x, so no two returns are the same.
  for (int jump = 0; jump < 120; ++jump) {
    targets[4] = 987654.321;
    targets[5] = -876543.21;
    deformer.MoveAllControlPoints(targets);
    targets[4] = 0.61 + 1e-4 * jump;
    targets[5] = 0.43;
    deformer.MoveAllControlPoints(targets);
  }
  const std::vector<Vec2> full = FullComputation(deformer);
  double worst = 0;
  for (size_t i = 0; i < full.size(); ++i) {
    const VezEvadezator::ImgVertex& v = deformer.m_Vertices[i];
    worst = std::fmax(worst, std::hypot(v.m_fX - full[i].x, v.m_fY - full[i].y));
  }
  // After all the jumps, the mesh must agree with a fresh computation to 1e-12, not just 1e-9.
  EXPECT_LT(worst, 1e-12);
}

TEST_P(MLSDeformer, RestPointsChangedBehindThePreparationsBackAreSeen) {
  std::vector<double> rest = {0.25, 0.25, 0.75, 0.25, 0.5, 0.75};
  std::vector<double> targets = {0.3, 0.25, 0.75, 0.3, 0.45, 0.7};
  deformer.InitializeCtrlPntState(rest, targets);
  ASSERT_LT(ErrorToReference(rest, targets), 1e-9);
  // A writer that moves a rest point without PrepareDeformator.
  std::vector<double> moved = {0.25, 0.25, 0.75, 0.25, 0.5, 0.5625};
  // Writes the rest points directly, without the preparation step, and then forces a deform.
  deformer.m_ControlPointsOrigPos = moved;
  deformer.m_NeedsDeform = true;
  deformer.Deform();
  EXPECT_LT(ErrorToReference(moved, targets), 1e-9);
  // And the drag that follows starts from the new rest points.
  deformer.m_SelectedCtrlPnt = 1;
  deformer.MoveSelectedControlPoint(0.8, 0.35);
  targets[2] = 0.8;
  targets[3] = 0.35;
  EXPECT_LT(ErrorToReference(moved, targets), 1e-9);
}

// The names Similarity and Rigid become the test-name suffixes.
INSTANTIATE_TEST_SUITE_P(BothFits, MLSDeformer,
                         ::testing::Values(TypeCase{DeformMLS::MLS_FIT_SIMILARITY, "Similarity"},
                                           TypeCase{DeformMLS::MLS_RIGID, "Rigid"}),
                         [](const ::testing::TestParamInfo<TypeCase>& info) {
                           return info.param.name;
                         });

// On a 4 by 4 mesh over the unit square, vertices sit at multiples of 0.25. x = 0.375 is a tie
// between 0.25 and 0.5 and goes to 0.25; y = 0.3 is nearest 0.25. The snapped place is printed and
// returned.
TEST(DeformMLS, SnapsToTheNearestVertexAndReportsIt) {
  DeformMLS deformer(TestImage(), "MLS", DeformMLS::MLS_FIT_SIMILARITY);
  MakeMesh(deformer, 4, 4);
  double x, y;
  testing::internal::CaptureStdout();
  deformer.AddControlPoint(0.375, 0.3, &x, &y);  // halfway between columns 1 and 2
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "actual=[0.25, 0.25]\n");
  EXPECT_EQ(x, 0.25);
  EXPECT_EQ(y, 0.25);
  EXPECT_THAT(deformer.m_ControlPointsOrigPos, ::testing::ElementsAre(0.25, 0.25));
}

// With no mesh built, a new point is kept exactly where it is given. Moving all points updates the
// targets without creating any vertices.
TEST(DeformMLS, PerPixelModeTakesPointsWhereGivenAndKeepsTheImage) {
  DeformMLS deformer(TestImage(), "MLS", DeformMLS::MLS_RIGID);
  double x, y;
  deformer.AddControlPoint(0.3, 0.4, &x, &y);
  EXPECT_EQ(x, 0.3);
  EXPECT_EQ(y, 0.4);
  std::vector<double> rest = {0.5, 0.5, 0.7, 0.2}, targets = {0.6, 0.5, 0.7, 0.3};
  deformer.InitializeCtrlPntState(rest, targets);
  std::vector<double> moved = {0.3, 0.4, 0.6, 0.6, 0.7, 0.3};
  deformer.MoveAllControlPoints(moved);
  EXPECT_TRUE(deformer.m_Vertices.empty());
  EXPECT_EQ(deformer.m_ControlPointsNewPos, moved);
}

// Mismatched lengths of P and tP stop the fit before any work is done.
TEST(DeformMLSDeathTest, FitStopsOnMismatchedSizes) {
  DeformMLS deformer(TestImage(), "MLS", DeformMLS::MLS_FIT_SIMILARITY);
  LinAlgVectorComplex p(3), q(3), P(4), tP(5);
  EXPECT_DEATH(deformer.QCONF_schaefer_MLS(p, q, P, tP), "tP.Rows\\(\\)==P.Rows\\(\\)");
  // With sizes that match, an m_ErrorType made from the value 2 reaches the fit's assert(false).
  deformer.m_ErrorType = static_cast<DeformMLS::MLSErrorType>(2);
  LinAlgVectorComplex tP4(4);
  p(1) = LinAlgComplex(1, 0);
  EXPECT_DEATH(deformer.QCONF_schaefer_MLS(p, q, P, tP4), "Assertion `false' failed");
}

// Every comparison with NaN is false, so the minimum distance stays at the float maximum and the
// check on it stops the process.
TEST(DeformMLSDeathTest, APointThatMeetsNoVertexStops) {
  DeformMLS deformer(TestImage(), "MLS", DeformMLS::MLS_FIT_SIMILARITY);
  MakeMesh(deformer, 4, 4);
  double x, y;
  EXPECT_DEATH(deformer.AddControlPoint(std::nan(""), 0.5, &x, &y),
               "Assertion `minDist<3.40282347e\\+38F' failed");
}

// Changing m_ErrorType between moves must make the next move follow the new fit, with the same
// rest points throughout.
TEST(DeformMLS, ChangingTheFitBetweenDragsUsesTheNewFit) {
  DeformMLS deformer(TestImage(), "MLS", DeformMLS::MLS_FIT_SIMILARITY);
  MakeMesh(deformer, 20, 16);
  std::mt19937 rng(5109);
  std::vector<double> rest = RandomGridPoints(rng, 5, 20, 16), atRest = rest;
  deformer.InitializeCtrlPntState(rest, atRest);
  for (DeformMLS::MLSErrorType fit : {DeformMLS::MLS_RIGID, DeformMLS::MLS_FIT_SIMILARITY}) {
    deformer.m_ErrorType = fit;
    std::vector<double> targets = Jitter(rng, rest, 0.1);
    deformer.MoveAllControlPoints(targets);
    double worst = 0;
    for (const VezEvadezator::ImgVertex& v : deformer.m_Vertices) {
      const Vec2 e = SchaeferMLS(rest, targets, Vec2{v.m_fRestX, v.m_fRestY},
                                 fit == DeformMLS::MLS_RIGID);
      worst = std::fmax(worst, std::hypot(v.m_fX - e.x, v.m_fY - e.y));
    }
    EXPECT_LT(worst, 1e-9) << fit;
  }
}

}  // namespace
