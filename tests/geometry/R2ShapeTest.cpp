/*
 * Tests the 2D shapes (circles, boxes, arcs and polygons) by checking named constants, queries,
 * moves and transforms against hand-worked values, numerical integration and dense sampling. Each
 * TEST builds its own shapes and compares them field by field, using the helpers below and
 * ExpectNear from GeometryTestUtil.h. Warnings are checked by capturing stderr, and fatal paths by
 * death tests that run the call in a child process. The random tests use fixed seeds, so their
 * cases repeat from run to run.
 */
#include "R2Affine.h"
#include "R2Arc.h"
#include "R2Box.h"
#include "R2Circle.h"
#include "R2Dist.h"
#include "R2Polygon.h"
#include "GeometryTestUtil.h"
#include "RNBasics.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

// Compares both corners exactly, so a box built with different rounding fails here rather than
// passing within a tolerance.
void ExpectBox(const R2Box& box, double xmin, double ymin, double xmax, double ymax) {
  EXPECT_EQ(box.Min(), R2Point(xmin, ymin));
  EXPECT_EQ(box.Max(), R2Point(xmax, ymax));
}

// With the row-vector convention used here (point times matrix), the third row holds the
// translation, so this matrix scales about the origin and does not move it.
R3Matrix Scale(double sx, double sy) { return R3Matrix(sx, 0, 0, 0, sy, 0, 0, 0, 1); }

// The arc's invariant: 0 <= start < 2 pi and start <= stop < start + 2 pi.
void ExpectNormalised(const R2Arc& arc) {
  EXPECT_GE(arc.StartAngle(), 0.0);
  EXPECT_LT(arc.StartAngle(), RN_TWO_PI);
  EXPECT_GE(arc.StopAngle(), arc.StartAngle());
  EXPECT_LE(arc.StopAngle(), arc.StartAngle() + RN_TWO_PI);
}

}  // namespace

// Every named circle is centred at the origin and differs only in its radius; a zero radius counts
// as both a point and linear, and the others count as neither.
TEST(R2Circle, NamedCirclesAndQueries) {
  struct Case {
    const R2Circle& circle;
    double radius;
    bool point;
  };
  const Case cases[] = {{R2null_circle, -1, false},
                        {R2zero_circle, 0, true},
                        {R2unit_circle, 1, false},
                        {R2infinite_circle, 1e6, false}};
  for (const Case& c : cases) {
    EXPECT_EQ(c.circle.Center(), R2null_point);
    EXPECT_EQ(c.circle.Radius(), c.radius);
    EXPECT_EQ(c.circle.IsPoint(), c.point);
    EXPECT_EQ(c.circle.IsLinear(), c.point);
    EXPECT_TRUE(c.circle.IsConvex());
    EXPECT_TRUE(c.circle.IsSolid());
  }
  // IsPoint accepts a tiny nonzero radius: 1e-7 passes and 2e-6 does not, so the tolerance lies
  // between them.
  EXPECT_TRUE(R2Circle(R2null_point, 1e-7).IsPoint());
  EXPECT_FALSE(R2Circle(R2null_point, 2e-6).IsPoint());

  R2Circle circle(R2Point(1, 2), 3);
  // The box is the centre plus or minus the radius on each axis: x from 1-3 to 1+3, y from 2-3 to
  // 2+3.
  ExpectBox(circle.BBox(), -2, -1, 4, 5);
  EXPECT_EQ(circle.BCircle().Radius(), 3.0);
  EXPECT_EQ(&circle.BShape(), &circle);
  circle.Translate(R2Vector(1, 1));
  EXPECT_EQ(circle.Centroid(), R2Point(2, 3));
  circle.Reposition(R2Point(-1, 0));
  circle.Resize(0.5);
  EXPECT_EQ(circle.Center(), R2Point(-1, 0));
  EXPECT_EQ(circle.Radius(), 0.5);
  // Emptying a circle gives it the null radius, -1.
  circle.Empty();
  EXPECT_EQ(circle.Radius(), -1.0);
}

TEST(R2Circle, AreaAndCentroidAgainstIntegration) {
  const R2Circle circle(R2Point(0.3, -1.2), 1.7);
  // Midpoint rule over a grid on the bounding box.
  const int n = 1000;
  const R2Box box = circle.BBox();
  const double hx = (box.Max().x - box.Min().x) / n, hy = (box.Max().y - box.Min().y) / n;
  double area = 0, mx = 0, my = 0;
  for (int i = 0; i < n; i++) {
    for (int j = 0; j < n; j++) {
      const R2Point p(box.Min().x + (i + 0.5) * hx, box.Min().y + (j + 0.5) * hy);
      if (R2SquaredDistance(p, circle.Center()) > 1.7 * 1.7) continue;
      area += hx * hy;
      mx += p.x * hx * hy;
      my += p.y * hx * hy;
    }
  }
  // The grid's staircase edge keeps the integrated area only near the true area, so the check is
  // relative (0.1%), not exact.
  EXPECT_NEAR(circle.Area(), area, 1e-3 * area);
  ExpectNear(circle.Centroid(), R2Point(mx / area, my / area), 1e-4);
}

TEST(R2Circle, TransformScalesTheRadius) {
  R2Circle circle(R2Point(1, 1), 2);
  // Scaling by 3 about the origin moves the centre from (1,1) to (3,3) and should turn radius 2
  // into 6.
  circle.Transform(R2Affine(Scale(3, 3)));
  EXPECT_EQ(circle.Center(), R2Point(3, 3));
  // The divisor is the seven-decimal square root of two.
  EXPECT_NEAR(circle.Radius(), 6.0 * std::sqrt(2.0) / RN_SQRT_TWO, 1e-14);
  EXPECT_NEAR(circle.Radius(), 6.0, 1e-6);

  // An unequal scale only prints a warning and does not abort, so the message is read back from
  // captured stderr.
  testing::internal::CaptureStderr();
  circle.Transform(R2Affine(Scale(1, 2)));
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("Circle transformed by anisotropic transformation"), std::string::npos);
}

TEST(R2Box, NamedBoxesAndQueries) {
  ExpectBox(R2zero_box, 0, 0, 0, 0);
  ExpectBox(R2unit_box, -1, -1, 1, 1);
  ExpectBox(R2infinite_box, -1e6, -1e6, 1e6, 1e6);
  // The null box has its minimum above its maximum, which is what makes it empty.
  ExpectBox(R2null_box, 1e6, 1e6, -1e6, -1e6);
  EXPECT_TRUE(R2null_box.IsEmpty());
  // Emptiness is not tested.
  EXPECT_EQ(R2null_box.Area(), 4e12);

  struct Case {
    R2Box box;
    int dimensions;
    bool point, linear, finite;
    int longest, shortest;
  };
  // Axis 0 is x and axis 1 is y; when both extents are equal, both LongestAxis and ShortestAxis
  // report 1. An extent reaching 1e6 makes the box count as not finite.
  const Case cases[] = {
      {R2null_box, -1, false, true, true, 1, 1},
      {R2zero_box, 0, true, true, true, 1, 1},
      {R2Box(0, 0, 3, 0), 1, false, true, true, 0, 1},
      {R2Box(0, 0, 0, 3), 1, false, true, true, 1, 0},
      {R2Box(0, 0, 2, 2), 2, false, false, true, 1, 1},
      {R2Box(0, 0, 1e6, 2), 2, false, false, false, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.box.Min().x << "," << c.box.Min().y << " - "
                                    << c.box.Max().x << "," << c.box.Max().y);
    EXPECT_EQ(c.box.NDimensions(), c.dimensions);
    EXPECT_EQ(c.box.IsPoint(), c.point);
    EXPECT_EQ(c.box.IsLinear(), c.linear);
    EXPECT_EQ(c.box.IsFinite(), c.finite);
    EXPECT_EQ(c.box.LongestAxis(), c.longest);
    EXPECT_EQ(c.box.ShortestAxis(), c.shortest);
    EXPECT_TRUE(c.box.IsConvex());
  }

  // Built from a centre and two half-extents: x is 1 plus or minus 2 and y is 2 plus or minus 1,
  // so the box is 4 by 2 with area 8 and a diagonal of sqrt(16 + 4).
  const R2Box box(R2Point(1, 2), 2, 1);
  ExpectBox(box, -1, 1, 3, 3);
  EXPECT_EQ(box.Area(), 8.0);
  EXPECT_EQ(box.Centroid(), R2Point(1, 2));
  EXPECT_EQ(box.DiagonalLength(), std::sqrt(20.0));
  EXPECT_EQ(box.LongestAxisLength(), 4.0);
  EXPECT_EQ(box.ShortestAxisLength(), 2.0);
  EXPECT_EQ(box.BCircle().Radius(), std::sqrt(20.0) / 2);
  EXPECT_EQ(&box.BShape(), &box);
  // Corner index q has the x side in bit 1 and the y side in bit 0, so q = 2 picks (max x, min y)
  // = (3, 1), just as Corner(1, 0) does.
  const R2Point corners[4] = {R2Point(-1, 1), R2Point(-1, 3), R2Point(3, 1), R2Point(3, 3)};
  for (int q = 0; q < 4; q++) {
    EXPECT_EQ(box.Corner(q), corners[q]);
    EXPECT_EQ(box.Corner(q >> 1, q & 1), corners[q]);
  }
  // A quadrant is the half-size box between the centre (1,2) and the chosen corner: here max x
  // with min y.
  ExpectBox(box.Quadrant(1, 0), 1, 1, 3, 2);
  ExpectBox(box.Quadrant(0, 1), -1, 2, 1, 3);
  // The closest point clamps each coordinate to the box on its own, so a point inside comes back
  // unchanged.
  EXPECT_EQ(box.ClosestPoint(R2Point(5, 2)), R2Point(3, 2));
  EXPECT_EQ(box.ClosestPoint(R2Point(0, -4)), R2Point(0, 1));
  EXPECT_EQ(box.ClosestPoint(R2Point(0, 2)), R2Point(0, 2));
}

TEST(R2Box, UnionIntersectTranslateTransform) {
  R2Box box = R2null_box;
  // Uniting the null box with a point gives a degenerate box at that point, not a box stretched
  // from the sentinel corners.
  box.Union(R2Point(2, 3));
  ExpectBox(box, 2, 3, 2, 3);
  EXPECT_EQ(box.NDimensions(), 0);
  EXPECT_TRUE(box.IsPoint());
  box.Union(R2Box(0, 5, 1, 6));
  ExpectBox(box, 0, 3, 2, 6);
  // A circle is united through its bounding box, (3,3)-(5,5), so only max x grows, to 5.
  box.Union(R2Circle(R2Point(4, 4), 1));
  ExpectBox(box, 0, 3, 5, 6);
  box.Intersect(R2Box(1, 0, 10, 4));
  ExpectBox(box, 1, 3, 5, 4);
  box.Intersect(R2Box(7, 7, 8, 8));
  EXPECT_TRUE(box.IsEmpty());
  box = R2unit_box;
  box.Translate(R2Vector(1, 2));
  ExpectBox(box, 0, 1, 2, 3);
  box.Empty();
  EXPECT_TRUE(box.IsEmpty());

  // A quarter turn maps the box onto a box; an eighth turn onto its diamond's box.
  R2Box turned(0, 0, 2, 1);
  // As a row vector times this matrix, (x,y) becomes (-y,x); corners (0,0),(2,0),(0,1),(2,1) go to
  // (0,0),(0,2),(-1,0),(-1,2), whose box is (-1,0)-(0,2).
  turned.Transform(R2Affine(R3Matrix(0, 1, 0, -1, 0, 0, 0, 0, 1)));
  ExpectBox(turned, -1, 0, 0, 2);
  R2Box diamond = R2unit_box;
  const double c = std::sqrt(0.5);
  // Corner (1,-1) maps to (2c, 0) = (sqrt 2, 0), and corner (-1,-1) maps to (0, -2c), which gives
  // the extremes checked below.
  diamond.Transform(R2Affine(R3Matrix(c, c, 0, -c, c, 0, 0, 0, 1)));
  EXPECT_NEAR(diamond.Max().x, std::sqrt(2.0), 1e-15);
  EXPECT_NEAR(diamond.Min().y, -std::sqrt(2.0), 1e-15);
  R2Box empty = R2null_box;
  // Transforming an empty box leaves its sentinel corners as they were instead of scaling them to
  // plus or minus 2e6.
  empty.Transform(R2Affine(Scale(2, 2)));
  ExpectBox(empty, 1e6, 1e6, -1e6, -1e6);
}

TEST(R2Box, UnionWithNothingChangesNothing) {
  // Empty boxes and null circles hold no points, so they add none, whichever
  // box they are united with.
  const R2Box boxes[] = {R2unit_box, R2Box(2, 3, 2, 3), R2Box(-5, 1, 4, 1.5), R2null_box};
  for (const R2Box& original : boxes) {
    SCOPED_TRACE(testing::Message() << original.Min().x << "," << original.Min().y << " - "
                                    << original.Max().x << "," << original.Max().y);
    R2Box box = original;
    box.Union(R2null_box);
    ExpectBox(box, original.Min().x, original.Min().y, original.Max().x, original.Max().y);
    // Min above max on both axes, so this is an empty box other than the named null one.
    box.Union(R2Box(1, 1, 0, 0));
    ExpectBox(box, original.Min().x, original.Min().y, original.Max().x, original.Max().y);
    box.Union(R2null_circle);
    ExpectBox(box, original.Min().x, original.Min().y, original.Max().x, original.Max().y);
  }
  // What is left empty stays empty, and becomes the first real box it meets.
  for (const R2Box& empty : {R2null_box, R2Box(1, 1, 0, 0), R2Box(0, 5, 4, 4.5)}) {
    R2Box box = empty;
    box.Union(R2null_circle);
    EXPECT_TRUE(box.IsEmpty());
    box.Union(R2Box(7, 8, 9, 10));
    ExpectBox(box, 7, 8, 9, 10);
    box = empty;
    box.Union(R2Circle(R2Point(7, 8), 1));
    ExpectBox(box, 6, 7, 8, 9);
    box = empty;
    box.Union(R2Point(7, 8));
    ExpectBox(box, 7, 8, 7, 8);
  }
  // Disjoint boxes intersect in an empty box; points united with it are all it holds.
  R2Box disjoint = R2unit_box;
  disjoint.Intersect(R2Box(3, 3, 4, 4));
  // ASSERT rather than EXPECT, because the unions below only mean something if the box started
  // empty.
  ASSERT_TRUE(disjoint.IsEmpty());
  disjoint.Union(R2Point(10, 10));
  disjoint.Union(R2Point(11, 12));
  ExpectBox(disjoint, 10, 10, 11, 12);
  // A point without coordinates adds nothing, to an empty box or to another.
  const double nan = std::nan("");
  for (const R2Box& start : {R2null_box, R2Box(2, 3, 4, 5)}) {
    R2Box box = start;
    // Comparisons with NaN are false, so the point neither seeds an empty box nor widens a full
    // one.
    box.Union(R2Point(nan, nan));
    ExpectBox(box, start.Min().x, start.Min().y, start.Max().x, start.Max().y);
  }
}

TEST(R2BoxDeathTest, InvalidCorner) {
  // Only indices 0 to 3 are valid; anything else aborts with this message, so it runs as a death
  // test.
  EXPECT_DEATH(R2unit_box.Corner(4), "Invalid quadrant for box corner");
  EXPECT_DEATH(R2unit_box.Corner(-1), "Invalid quadrant for box corner");
}

TEST(R2Arc, AngleNormalisation) {
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    double start, stop;
    double expectedStart, expectedStop;
  };
  // -pi/2 wraps up by one turn and the stop keeps its offset; 7 wraps down to about 0.717, and a
  // stop of 2 is already at or above it; a stop of 0.5 is below it and moves up one turn; -20
  // takes four turns to reach about 5.13; a stop under the start moves up one turn.
  const Case cases[] = {
      {-RN_PI_OVER_TWO, RN_PI_OVER_TWO, 3 * RN_PI_OVER_TWO, 5 * RN_PI_OVER_TWO},
      {0, RN_TWO_PI, 0, 0},  // a full turn collapses
      {7, 2, 7 - RN_TWO_PI, 2},
      {7, 0.5, 7 - RN_TWO_PI, 0.5 + RN_TWO_PI},
      {-20, -19, -20 + 4 * RN_TWO_PI, -19 + 4 * RN_TWO_PI},
      {1, 0.5, 1, 0.5 + RN_TWO_PI},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.start << " .. " << c.stop);
    const R2Arc arc(R2null_point, 1, c.start, c.stop);
    EXPECT_NEAR(arc.StartAngle(), c.expectedStart, 1e-14);
    EXPECT_NEAR(arc.StopAngle(), c.expectedStop, 1e-14);
    ExpectNormalised(arc);
  }
  // The full turn reduced to a zero sweep makes the arc a point.
  EXPECT_TRUE(R2Arc(R2null_point, 1, 0, RN_TWO_PI).IsPoint());

  // Huge angles take one remainder, not a loop per turn.
  const double huge[] = {1e17, -1e17, 1e300, -3e200, 4e15 + 0.25};
  for (double a : huge) {
    SCOPED_TRACE(a);
    const R2Arc arc(R2null_point, 1, a, 0.5);
    ExpectNormalised(arc);
    // The expected start is the C remainder shifted into [0, 2 pi), and it must match exactly,
    // which a loop subtracting one turn at a time would not.
    double remainder = std::fmod(a, RN_TWO_PI);
    if (remainder < 0) remainder += RN_TWO_PI;
    EXPECT_EQ(arc.StartAngle(), remainder);
    // The stop must stay congruent to 0.5 modulo a turn, whatever shift the start took.
    EXPECT_NEAR(std::remainder(arc.StopAngle() - 0.5, RN_TWO_PI), 0.0, 1e-12);
    R2Arc stop(R2null_point, 1, 0.5, 0.6);
    stop.SetStopAngle(a);
    ExpectNormalised(stop);
  }
  // Angles that are not finite count as 0, with a warning.
  const double bad[] = {inf, -inf, std::nan("")};
  for (double a : bad) {
    SCOPED_TRACE(a);
    testing::internal::CaptureStderr();
    // A non-finite start becomes 0 and leaves a finite stop alone; a non-finite stop set later
    // becomes 0 as well.
    R2Arc arc(R2null_point, 1, a, 1.0);
    EXPECT_EQ(arc.StartAngle(), 0.0);
    EXPECT_EQ(arc.StopAngle(), 1.0);
    arc.SetStopAngle(a);
    EXPECT_EQ(arc.StopAngle(), 0.0);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("is not finite"), std::string::npos) << err;
  }

  R2Arc arc(R2null_point, 1, 1, 2);
  arc.SetStartAngle(3);  // the stop follows into [start, start + 2 pi)
  EXPECT_EQ(arc.StartAngle(), 3.0);
  EXPECT_NEAR(arc.StopAngle(), 2 + RN_TWO_PI, 1e-15);
  // -1 is below the start of 3, so it moves up one turn to about 5.28, inside [3, 3 + 2 pi).
  arc.SetStopAngle(-1);
  EXPECT_NEAR(arc.StopAngle(), -1 + RN_TWO_PI, 1e-15);
}

TEST(R2Arc, BoxHoldsEverySampleAndIsTight) {
  std::mt19937 random(23);
  struct Case {
    double start, stop;
  };
  // Arcs across each axis direction, across angle 0 and beyond 2 pi, and a random lot.
  std::vector<Case> cases = {{-0.3, 0.3},
                             {0.1, RN_PI_OVER_TWO + 0.1},
                             {RN_PI - 0.2, RN_PI + 0.2},
                             {4.5, 5.0},
                             {5.0, 8.0},
                             {0.2, 6.2},
                             {3.0, 9.0},
                             {6.2, 6.25},
                             {1.0, 1.0}};
  for (int i = 0; i < 40; i++) {
    const double start = RandomUniform(random, -10, 10);
    cases.push_back({start, start + RandomUniform(random, 0, RN_TWO_PI)});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.start << " .. " << c.stop);
    // The cases span a wide range of sweeps, up to nearly a full turn, around an off-centre
    // centre, so each side of the box can come from an end point or from an axis extreme.
    const R2Arc arc(R2Point(0.5, -2), 1.5, c.start, c.stop);
    const R2Box box = arc.BBox();
    R2Box sampled = R2null_box;
    const int n = 20000;
    // 20001 evenly spaced samples, end points included; each one must lie in the box, which shows
    // the box holds the arc.
    for (int k = 0; k <= n; k++) {
      const R2Point p =
          arc.Point(arc.StartAngle() + (arc.StopAngle() - arc.StartAngle()) * k / n);
      sampled.Union(p);
      EXPECT_LE(R2Distance(p, box), 1e-12);
      // Returns at the first failure so that one bad arc does not report thousands of failing
      // samples.
      if (HasFailure()) return;
    }
    // Sampling misses an extreme by at most r (1 - cos(step / 2)).
    const double slack = 1.5 * (1 - std::cos(RN_TWO_PI / n));
    EXPECT_NEAR(box.Min().x, sampled.Min().x, slack);
    EXPECT_NEAR(box.Min().y, sampled.Min().y, slack);
    EXPECT_NEAR(box.Max().x, sampled.Max().x, slack);
    EXPECT_NEAR(box.Max().y, sampled.Max().y, slack);
  }
  // The worked case: past the top, so the top point is in.
  const R2Box top = R2Arc(R2null_point, 1, 0, RN_PI_OVER_TWO + 0.1).BBox();
  EXPECT_EQ(top.Max().y, 1.0);
  EXPECT_EQ(top.Max().x, 1.0);
  EXPECT_NEAR(top.Min().x, std::cos(RN_PI_OVER_TWO + 0.1), 1e-15);
}

TEST(R2Arc, CentroidAgainstIntegrationAlongTheCurve) {
  std::mt19937 random(29);
  for (int i = 0; i < 20; i++) {
    const double start = RandomUniform(random, -4, 4);
    const R2Arc arc(RandomPoint2(random, 2), RandomUniform(random, 0.2, 3), start,
                    start + RandomUniform(random, 0.01, RN_TWO_PI - 0.01));
    // Midpoint rule over arc length: equal angle steps are equal lengths.
    const int n = 4000;
    R2Vector sum(0, 0);
    const double sweep = arc.StopAngle() - arc.StartAngle();
    // Samples at the middle of each of the n equal angle steps; their mean is the centroid of the
    // curve, not of the sector.
    for (int k = 0; k < n; k++)
      sum += arc.Point(arc.StartAngle() + sweep * (k + 0.5) / n) - R2null_point;
    // The tolerance scales with the radius, since the quadrature error grows with the size of the
    // arc.
    ExpectNear(arc.Centroid(), R2null_point + sum / n, 1e-6 * arc.Radius());
  }
  // A point-like arc sits at its end point.
  const R2Arc turn(R2Point(1, 1), 2, 0, RN_TWO_PI);
  // The full turn collapses to a zero sweep at angle 0, so the centroid is the centre plus the
  // radius along x: (1,1) + (2,0).
  ExpectNear(turn.Centroid(), R2Point(3, 1), 1e-15);
}

TEST(R2Arc, QueriesAndMoves) {
  EXPECT_EQ(R2null_arc.Radius(), -1.0);
  EXPECT_EQ(R2null_arc.StartAngle(), 0.0);
  EXPECT_EQ(R2zero_arc.Radius(), 0.0);
  EXPECT_TRUE(R2zero_arc.IsPoint());
  R2Arc arc(R2Point(1, 2), 3, 0, 1);
  EXPECT_FALSE(arc.IsPoint());
  EXPECT_FALSE(arc.IsLinear());
  EXPECT_FALSE(arc.IsConvex());
  EXPECT_TRUE(arc.IsCurve());
  // The bounding shape is the arc's own full circle, returned by reference, not a copy.
  EXPECT_EQ(&arc.BShape(), &arc.Circle());
  EXPECT_EQ(arc.BCircle().Radius(), 3.0);
  // Angle pi/2 is straight up from the centre: (1,2) + 3 times (0,1).
  ExpectNear(arc.Point(RN_PI_OVER_TWO), R2Point(1, 5), 1e-15);
  arc.Translate(R2Vector(1, 0));
  EXPECT_EQ(arc.Center(), R2Point(2, 2));
  arc.Reposition(R2Point(0, 0));
  arc.Resize(2);
  EXPECT_EQ(arc.Center(), R2Point(0, 0));
  EXPECT_EQ(arc.Radius(), 2.0);
  // Emptying sets the null radius and also resets the stop angle to 0.
  arc.Empty();
  EXPECT_EQ(arc.Radius(), -1.0);
  EXPECT_EQ(arc.StopAngle(), 0.0);
}

TEST(R2ArcDeathTest, TransformIsUnavailable) {
  R2Arc arc(R2null_point, 1, 0, 1);
  // Transforming an arc aborts with a message instead of warning, so it can only be checked in a
  // death test.
  EXPECT_DEATH(arc.Transform(R2Affine(Scale(2, 2))), "Not implemented");
}

TEST(R2Circle, UnitCircleTablesAreFilledBeforeMain) {
  // Nothing in this test program calls R2InitCircle outside a child process.
  for (int i = 0; i < R2circle_npoints; i++) {
    // The tables hold evenly spaced angles in steps of 2pi/32, each with its unit-circle point.
    const double angle = i * RN_TWO_PI / 32;
    EXPECT_NEAR(R2circle_angles[i], angle, 1e-15);
    ExpectNear(R2circle_points[i], R2Point(std::cos(angle), std::sin(angle)), 1e-15);
    EXPECT_EQ(R2CirclePoints()[i], R2circle_points[i]);
  }
  // The call runs in a child process, so the parent's tables are left as they were filled before
  // main; the child exits with 0 only if the call reports 1 and the quarter-turn entry (8 of 32)
  // has y exactly 1.
  EXPECT_EXIT(std::exit(R2InitCircle() == 1 && R2circle_points[8].y == 1.0 ? 0 : 1),
              testing::ExitedWithCode(0), "");
}

TEST(R2PolygonDeathTest, PointsAndCounts) {
  const R2Point corners[3] = {R2Point(0, 0), R2Point(2, 0), R2Point(1, 1)};
  const R2Polygon triangle(corners, 3);
  ASSERT_EQ(triangle.NPoints(), 3);
  // The polygon keeps the given points in the given order.
  for (int k = 0; k < 3; k++) EXPECT_EQ(triangle.Point(k), corners[k]);
  // A null array with a count of zero is allowed and gives an empty polygon.
  EXPECT_EQ(R2Polygon(nullptr, 0).NPoints(), 0);
  // Indices outside 0..NPoints()-1 abort, and the message names the index.
  EXPECT_DEATH(triangle.Point(3), "Invalid polygon point index 3");
  EXPECT_DEATH(triangle.Point(-1), "Invalid polygon point index -1");
  // A count gone negative stops with a message instead of a runaway copy.
  EXPECT_DEATH(R2Polygon(corners, -2), "Invalid polygon of -2 points");
  // A null array with a positive count is rejected in the same way as a negative count.
  EXPECT_DEATH(R2Polygon(nullptr, 4), "Invalid polygon of 4 points");
}
