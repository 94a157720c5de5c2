/*
 * Tests the mean value coordinate deformer: the static CalcMVC routine is checked against the
 * reference FloaterCoordinates on random star-shaped polygons and on hand-picked points, and
 * Interpolate is checked for reproducing the point and for aborting on mismatched lists. The
 * MeanValueDeformer fixture builds a deformer on the mesh MakeMesh(deformer, 12, 10) makes and
 * drives it as a window would. InitializeCtrlPntState sets the rest and target lists, Redraw
 * raises m_NeedsDeform and maps the mesh, and Error reports the worst vertex distance from an
 * expected map of the rest positions. The fixture tests cover affine motions, bakes through
 * ClearControls(true), long drags, far jumps, rest points written directly, and a
 * self-intersecting polygon.
 */
#include "DeformMeanValueCoords.h"

#include "DeformReference.h"
#include "DeformTestMesh.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace {

using deformtest::AllFinite;
using deformtest::MakeMesh;
using deformtest::TestImage;
using ::testing::DoubleNear;
using ::testing::ElementsAre;

using deformreference::FloaterCoordinates;

TEST(DeformMeanValueCoords, MatchesFloatersFormulaOnRandomPolygons) {
  // A fixed seed makes every trial, and any failure, repeat exactly.
  std::mt19937 rng(2003);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  int compared = 0, rejected = 0;
  for (int trial = 0; trial < 20; ++trial) {
    // A star-shaped polygon around (0.5, 0.5): angles sorted, random radii.
    const int n = 3 + trial % 8;
    std::vector<double> angles(n), polygon;
    for (double& a : angles) a = 2 * M_PI * unit(rng);
    // Sorting the angles joins the vertices in turn around (0.5, 0.5); with positive radii the
    // polygon is star-shaped about that centre and never crosses itself.
    std::sort(angles.begin(), angles.end());
    if (trial % 2) std::reverse(angles.begin(), angles.end());  // both orientations
    for (double a : angles) {
      // Radii lie in [0.1, 0.45), so vertices stay within 0.05..0.95. Query points span the whole
      // unit square, so many of them fall outside the polygon.
      const double r = 0.1 + 0.35 * unit(rng);
      polygon.push_back(0.5 + r * std::cos(a));
      polygon.push_back(0.5 + r * std::sin(a));
    }
    for (int q = 0; q < 30; ++q) {
      const double x = unit(rng), y = unit(rng);
      std::vector<double> mvc;
      // A false return means unusable weights; the count is checked against zero after the loops.
      if (!DeformMeanValueCoords::CalcMVC(polygon, x, y, mvc)) {
        ++rejected;
        continue;
      }
      ++compared;
      const std::vector<double> expected = FloaterCoordinates(polygon, x, y);
      double scale = 0;
      // The tolerance scales with the sum of |weights|, because points outside the polygon get
      // large weights of both signs whose rounding grows with them.
      for (double w : expected) scale += std::fabs(w);
      ASSERT_EQ(mvc.size(), expected.size());
      for (int k = 0; k < n; ++k) EXPECT_NEAR(mvc[k], expected[k], 1e-9 * scale) << trial << " " << q;
      // Linear precision: the point is the combination of the vertices.
      double px, py;
      // Interpolate sums each weight times its vertex; correct coordinates give back (x, y).
      DeformMeanValueCoords::Interpolate(polygon, mvc, px, py);
      EXPECT_NEAR(px, x, 1e-9 * scale);
      EXPECT_NEAR(py, y, 1e-9 * scale);
    }
  }
  // Simple polygons never make the weights cancel: every point is compared.
  EXPECT_EQ(rejected, 0);
  // 20 polygons times 30 points each gives 600 comparisons.
  EXPECT_EQ(compared, 20 * 30);
}

TEST(DeformMeanValueCoords, SpecialPoints) {
  std::vector<double> square = {0, 0, 1, 0, 1, 1, 0, 1};
  // The same unit square listed clockwise from (0, 0), to show that orientation does not change
  // the weights.
  std::vector<double> clockwise = {0, 0, 0, 1, 1, 1, 1, 0};
  std::vector<double> mvc;

  // By symmetry the centre gets equal weights, and since they sum to one each is 0.25.
  ASSERT_TRUE(DeformMeanValueCoords::CalcMVC(square, 0.5, 0.5, mvc));
  EXPECT_THAT(mvc, ElementsAre(DoubleNear(0.25, 1e-12), DoubleNear(0.25, 1e-12),
                               DoubleNear(0.25, 1e-12), DoubleNear(0.25, 1e-12)));
  ASSERT_TRUE(DeformMeanValueCoords::CalcMVC(clockwise, 0.5, 0.5, mvc));
  EXPECT_THAT(mvc, ElementsAre(DoubleNear(0.25, 1e-12), DoubleNear(0.25, 1e-12),
                               DoubleNear(0.25, 1e-12), DoubleNear(0.25, 1e-12)));

  // On a control point: exactly 1 there.
  ASSERT_TRUE(DeformMeanValueCoords::CalcMVC(square, 1, 1, mvc));
  // Exact equality, with no tolerance: a point on a vertex yields a pure indicator, here at index
  // 2, the vertex (1, 1).
  EXPECT_THAT(mvc, ElementsAre(0.0, 0.0, 1.0, 0.0));
  // Equal points 1 and 3: the lower index takes it.
  std::vector<double> repeated = {0, 0, 0.5, 0.5, 1, 0, 0.5, 0.5};
  // (0.5, 0.5) coincides with both vertex 1 and vertex 3; the expected result puts the whole
  // weight on index 1.
  ASSERT_TRUE(DeformMeanValueCoords::CalcMVC(repeated, 0.5, 0.5, mvc));
  EXPECT_THAT(mvc, ElementsAre(0.0, 1.0, 0.0, 0.0));

  // On an edge: linear interpolation between its ends.
  ASSERT_TRUE(DeformMeanValueCoords::CalcMVC(square, 0.25, 0, mvc));
  // (0.25, 0) lies a quarter of the way along the edge from vertex 0 to vertex 1, so the weights
  // are 1 - 0.25 = 0.75 and 0.25.
  EXPECT_THAT(mvc, ElementsAre(DoubleNear(0.75, 1e-9), DoubleNear(0.25, 1e-9), DoubleNear(0, 1e-9),
                               DoubleNear(0, 1e-9)));

  // Inside a triangle: barycentric coordinates.
  std::vector<double> triangle = {0, 0, 2, 0, 0, 1};
  // For the triangle (0,0), (2,0), (0,1), the weights are x/2 = 0.25 for vertex 1, y/1 = 0.25 for
  // vertex 2, and the remaining 0.5 for vertex 0.
  ASSERT_TRUE(DeformMeanValueCoords::CalcMVC(triangle, 0.5, 0.25, mvc));
  EXPECT_THAT(mvc, ElementsAre(DoubleNear(0.5, 1e-12), DoubleNear(0.25, 1e-12),
                               DoubleNear(0.25, 1e-12)));

  // An odd trailing value is ignored.
  std::vector<double> odd = {0, 0, 2, 0, 0, 1, 7};
  // Seven values give floor(7/2) = 3 vertices.
  ASSERT_TRUE(DeformMeanValueCoords::CalcMVC(odd, 0.5, 0.25, mvc));
  EXPECT_EQ(mvc.size(), 3u);
}

TEST(DeformMeanValueCoords, ReportsUnusableCoordinates) {
  std::vector<double> mvc;
  std::vector<double> none, one = {0.3, 0.3}, two = {0.2, 0.2, 0.8, 0.6};
  // With no points the call fails and leaves the output empty.
  EXPECT_FALSE(DeformMeanValueCoords::CalcMVC(none, 0.5, 0.5, mvc));
  EXPECT_TRUE(mvc.empty());
  EXPECT_FALSE(DeformMeanValueCoords::CalcMVC(one, 0.5, 0.5, mvc));
  // Two points form only a segment, and (0.5, 0.1) does not lie on it.
  EXPECT_FALSE(DeformMeanValueCoords::CalcMVC(two, 0.5, 0.1, mvc));
}

TEST(DeformMeanValueCoordsDeathTest, InterpolateStopsOnMismatchedLists) {
  std::vector<double> points = {0, 0, 1, 0, 0, 1};
  std::vector<double> twoWeights = {0.5, 0.5};
  double x, y;
  // The expected text is a regular expression matched against the assertion message, so its
  // parentheses are escaped.
  EXPECT_DEATH(DeformMeanValueCoords::Interpolate(points, twoWeights, x, y),
               "MVC.size\\(\\)==ctrlPnts.size\\(\\)/2");
  std::vector<double> oddPoints = {0, 0, 1, 0, 0, 1, 9};
  std::vector<double> threeWeights = {0.2, 0.3, 0.5};
  EXPECT_DEATH(DeformMeanValueCoords::Interpolate(oddPoints, threeWeights, x, y),
               "ctrlPnts.size\\(\\)%2==0");
}

class MeanValueDeformer : public ::testing::Test {
 protected:
  MeanValueDeformer() : deformer(TestImage(), "MVC") { MakeMesh(deformer, 12, 10); }

  // What the window does before drawing a frame.
  void Redraw() {
    deformer.m_NeedsDeform = true;
    deformer.MapMeshVertices();
  }

  // Largest distance of a vertex from where `expected` puts its rest position.
  template <class Map>
  double Error(Map expected) {
    double worst = 0;
    // Each vertex's current position is compared with `expected` applied to its rest position; the
    // result is the largest of these distances.
    for (const VezEvadezator::ImgVertex& v : deformer.m_Vertices) {
      double x, y;
      expected(v.m_fRestX, v.m_fRestY, x, y);
      worst = std::fmax(worst, std::hypot(v.m_fX - x, v.m_fY - y));
    }
    return worst;
  }

  DeformMeanValueCoords deformer;
};

TEST_F(MeanValueDeformer, ReproducesAffineMotionsOfAllPoints) {
  std::vector<double> pentagon = {0.3, 0.2, 0.7, 0.2, 0.8, 0.6, 0.5, 0.8, 0.2, 0.6};
  struct Affine {
    double a, b, c, d, e, f;  // x' = a x + b y + c, y' = d x + e y + f
  };
  const Affine motions[] = {{1, 0, 0, 0, 1, 0},                  // none
                            {1, 0, 0.08, 0, 1, -0.05},           // translation
                            {0.9, -0.2, 0.1, 0.15, 0.85, 0.05},  // general affine
                            {std::cos(0.3), -std::sin(0.3), 0.2, std::sin(0.3), std::cos(0.3), -0.1}};
  for (const Affine& m : motions) {
    // Removes the previous motion's points without baking, so every motion starts from the same
    // rest mesh.
    deformer.ClearControls(false);
    std::vector<double> targets;
    for (size_t k = 0; k < pentagon.size(); k += 2) {
      targets.push_back(m.a * pentagon[k] + m.b * pentagon[k + 1] + m.c);
      targets.push_back(m.d * pentagon[k] + m.e * pentagon[k + 1] + m.f);
    }
    deformer.InitializeCtrlPntState(pentagon, targets);
    Redraw();
    // The weights sum to one and reproduce the point, so an affine image of the control points
    // yields that same affine map at every vertex, inside the pentagon or not.
    EXPECT_LT(Error([&](double x, double y, double& ox, double& oy) {
                ox = m.a * x + m.b * y + m.c;
                oy = m.d * x + m.e * y + m.f;
              }),
              1e-9);
  }
}

TEST_F(MeanValueDeformer, MatchesFloaterOnRandomControlPointsAndAfterBakes) {
  std::mt19937 rng(5101);
  // Each round ends in a bake, so later rounds deform a mesh that has already been deformed.
  for (int round = 0; round < 3; ++round) {
    // A convex polygon of grid points, so that in the first round the control
    // points are mesh vertices.
    std::vector<double> polygon = {3 / 12.0, 0.2, 9 / 12.0, 0.1, 11 / 12.0, 0.5,
                                   9 / 12.0, 0.9, 3 / 12.0, 0.8, 1 / 12.0,  0.5};
    std::vector<double> targets = deformtest::Jitter(rng, polygon, 0.08);
    deformer.InitializeCtrlPntState(polygon, targets);
    Redraw();
    // The expected position of a vertex is the Floater weights of its rest position applied to the
    // targets.
    EXPECT_LT(Error([&](double x, double y, double& ox, double& oy) {
                const std::vector<double> w = FloaterCoordinates(polygon, x, y);
                ox = oy = 0;
                for (size_t k = 0; k < w.size(); ++k) {
                  ox += w[k] * targets[2 * k];
                  oy += w[k] * targets[2 * k + 1];
                }
              }),
              1e-9);
    // Control points land on their targets.
    int landed = 0;
    for (size_t k = 0; k < polygon.size(); k += 2) {
      double x, y;
      // MapPoint must return a control point's target exactly, not just nearly.
      deformer.MapPoint(polygon[k], polygon[k + 1], x, y);
      EXPECT_EQ(x, targets[k]);
      EXPECT_EQ(y, targets[k + 1]);
      for (const VezEvadezator::ImgVertex& v : deformer.m_Vertices) {
        // Only vertices whose rest position equals the control point exactly are checked.
        if (v.m_fRestX != polygon[k] || v.m_fRestY != polygon[k + 1]) continue;
        EXPECT_NEAR(v.m_fX, targets[k], 1e-12);
        EXPECT_NEAR(v.m_fY, targets[k + 1], 1e-12);
        ++landed;
      }
    }
    if (round == 0) {
      // In round 0 each of the six control points is a mesh vertex. After a bake the rest
      // positions have moved, so no count is expected.
      EXPECT_EQ(landed, 6);
    }
    deformer.ClearControls(true);  // bake: the next round starts from this mesh
  }
}

TEST_F(MeanValueDeformer, FewerThanThreePointsOrNoneLeaveTheImageUnchanged) {
  // Zero, one and two control points; with fewer than three the deformer leaves the image
  // unchanged.
  const std::vector<std::vector<double>> restLists = {{}, {0.5, 0.5}, {0.25, 0.5, 0.75, 0.5}};
  for (const std::vector<double>& rest : restLists) {
    deformer.ClearControls(false);
    std::vector<double> restCopy = rest, targets;
    for (double v : rest) targets.push_back(v + 0.1);
    // An empty list is never passed on; ClearControls has already emptied the points.
    if (!rest.empty()) deformer.InitializeCtrlPntState(restCopy, targets);
    Redraw();
    // Exact zero: no vertex moves at all.
    EXPECT_EQ(Error([](double x, double y, double& ox, double& oy) {
                ox = x;
                oy = y;
              }),
              0.0)
        << rest.size() << " values";
    double x, y;
    deformer.MapPoint(0.4, 0.6, x, y);
    EXPECT_EQ(x, 0.4);
    EXPECT_EQ(y, 0.6);
  }
}

TEST_F(MeanValueDeformer, LongDragStaysWithTheFullComputation) {
  // Strokes of one point each, long enough to pass several refreshes of the
  // mapped positions from the full product. MapPoint computes each vertex
  // afresh, from its own coordinates.
  std::mt19937 rng(5101);
  std::vector<double> polygon = {3 / 12.0, 0.2, 9 / 12.0, 0.1, 11 / 12.0, 0.5,
                                 9 / 12.0, 0.9, 3 / 12.0, 0.8, 1 / 12.0,  0.5};
  std::vector<double> targets = polygon;
  deformer.InitializeCtrlPntState(polygon, targets);
  double worst = 0;
  // The deformer's own MapPoint of each rest position is the reference, checked after every one of
  // the 1200 moves the test expects.
  const int moves = deformtest::RandomDrag(deformer, rng, targets, 30, 40, 0.01, [&](int) {
    Redraw();
    // The deformer's targets must follow the test's copy at each step.
    ASSERT_EQ(deformer.m_ControlPointsNewPos, targets);
    worst = std::fmax(worst, Error([&](double x, double y, double& ox, double& oy) {
                        deformer.MapPoint(x, y, ox, oy);
                      }));
  });
  EXPECT_EQ(moves, 1200);
  EXPECT_LT(worst, 1e-9);
  std::vector<double> all = deformtest::Jitter(rng, polygon, 0.05);
  // Moving every point at once is then checked against the reference FloaterMap.
  deformer.MoveAllControlPoints(all);
  Redraw();
  EXPECT_LT(Error([&](double x, double y, double& ox, double& oy) {
              const deformreference::Vec2 e = deformreference::FloaterMap(polygon, all, {x, y});
              ox = e.x;
              oy = e.y;
            }),
            1e-9);
}

TEST_F(MeanValueDeformer, FarJumpsOfOnePointStayWithTheFullComputation) {
  // An animation may move a single point a million squares away and back:
  // positions updated by such motions carry rounding errors of that size.
  std::vector<double> polygon = {0.2, 0.2, 0.8, 0.2, 0.8, 0.8, 0.5, 0.9, 0.2, 0.8};
  std::vector<double> targets = polygon;
  deformer.InitializeCtrlPntState(polygon, targets);
  for (int jump = 0; jump < 120; ++jump) {
    // Point 3 (values 6 and 7) is sent about a million units away.
    targets[6] = 987654.321;
    targets[7] = -876543.21;
    deformer.MoveAllControlPoints(targets);
    Redraw();
    // Each return lands slightly further along, so the final target differs from the earlier ones.
    targets[6] = 0.61 + 1e-4 * jump;
    targets[7] = 0.93;
    deformer.MoveAllControlPoints(targets);
    Redraw();
  }
  // The tolerance is tighter than elsewhere: rounding from the far jumps must not remain in the
  // mesh.
  EXPECT_LT(Error([&](double x, double y, double& ox, double& oy) {
              deformer.MapPoint(x, y, ox, oy);
            }),
            1e-12);
}

TEST_F(MeanValueDeformer, RestPointsChangedBehindThePreparationsBackAreSeen) {
  std::vector<double> pentagon = {0.3, 0.2, 0.7, 0.2, 0.8, 0.6, 0.5, 0.8, 0.2, 0.6};
  std::mt19937 rng(7);
  std::vector<double> targets = deformtest::Jitter(rng, pentagon, 0.05);
  deformer.InitializeCtrlPntState(pentagon, targets);
  Redraw();
  // A writer that moves a rest point without PrepareDeformator.
  std::vector<double> moved = pentagon;
  moved[6] = 0.55;
  moved[7] = 0.9;
  // The rest list is overwritten directly, so the next redraw must see the new rest point by
  // itself.
  deformer.m_ControlPointsOrigPos = moved;
  Redraw();
  auto floater = [&](double x, double y, double& ox, double& oy) {
    const deformreference::Vec2 e = deformreference::FloaterMap(moved, targets, {x, y});
    ox = e.x;
    oy = e.y;
  };
  EXPECT_LT(Error(floater), 1e-9);
  deformer.m_SelectedCtrlPnt = 0;
  // Moving a selected point must also use the changed rest list; `floater` captures `targets` by
  // reference and sees the update.
  deformer.MoveSelectedControlPoint(0.35, 0.15);
  targets[0] = 0.35;
  targets[1] = 0.15;
  Redraw();
  EXPECT_LT(Error(floater), 1e-9);
}

TEST(DeformMeanValueCoords, CancellingWeightsAreUnusable) {
  // A bow tie, symmetric about x = 0.5: on that line the weights cancel.
  std::vector<double> bowTie = {0.25, 0.25, 0.75, 0.75, 0.75, 0.25, 0.25, 0.75};
  std::vector<double> mvc;
  for (double y : {0.1, 0.3, 0.6, 0.9}) {
    // Every point on the symmetry line x = 0.5 is rejected.
    EXPECT_FALSE(DeformMeanValueCoords::CalcMVC(bowTie, 0.5, y, mvc)) << y;
  }
  // Off that line the coordinates are usable and reproduce the point.
  ASSERT_TRUE(DeformMeanValueCoords::CalcMVC(bowTie, 0.3, 0.1, mvc));
  double x, y;
  DeformMeanValueCoords::Interpolate(bowTie, mvc, x, y);
  EXPECT_NEAR(x, 0.3, 1e-12);
  EXPECT_NEAR(y, 0.1, 1e-12);
}

TEST_F(MeanValueDeformer, SelfIntersectingOrderStaysFiniteThroughABake) {
  // A bow tie: the polygon crosses itself, and the mesh column at x = 0.5
  // lies where its weights cancel.
  std::vector<double> bowTie = {0.25, 0.25, 0.75, 0.75, 0.75, 0.25, 0.25, 0.75};
  std::vector<double> targets = {0.3, 0.25, 0.75, 0.7, 0.7, 0.2, 0.25, 0.8};
  deformer.InitializeCtrlPntState(bowTie, targets);
  Redraw();
  EXPECT_TRUE(AllFinite(deformer));
  int staying = 0;
  for (const VezEvadezator::ImgVertex& v : deformer.m_Vertices) {
    // Vertices in the x = 0.5 column, whose weights cancel, must stay exactly at rest; the
    // crossing point itself is skipped.
    if (v.m_fRestX != 0.5 || v.m_fRestY == 0.5) continue;  // (0.5, 0.5) is the crossing
    EXPECT_EQ(v.m_fX, v.m_fRestX);
    EXPECT_EQ(v.m_fY, v.m_fRestY);
    ++staying;
  }
  // The column has ten vertices besides the crossing.
  EXPECT_EQ(staying, 10);
  deformer.ClearControls(true);
  for (const VezEvadezator::ImgVertex& v : deformer.m_Vertices) {
    // The bake must not write non-finite rest positions from the rejected column.
    ASSERT_TRUE(std::isfinite(v.m_fRestX) && std::isfinite(v.m_fRestY));
  }
}

}  // namespace
