/*
 * Tests R3Relate's free predicates (parallel, perpendicular, interior angle, interpolation,
 * splitting and abutting) on tables of fixed cases. It also checks that the sphere's and the box's
 * Distance, SignedDistance, Contains, Inside and Intersects members, reached through R3Shape
 * references, return exactly what the free R3Distance, R3SignedDistance, R3Contains and
 * R3Intersects functions give. Random inputs come from R3RandomShapes with fixed seeds, so each
 * run repeats the same inputs.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "GeometryTestUtil.h"
#include "R3Box.h"
#include "R3Contains.h"
#include "R3Distance.h"
#include "R3Halfspace.h"
#include "R3Isect.h"
#include "R3RandomShapes.h"
#include "R3Relate.h"
#include "R3Sphere.h"
#include "RNBasics.h"

namespace {

TEST(R3Relate, ParallelAndPerpendicularDirections) {
  // u = (0.6,0.8,0) is a unit vector, and the span from the origin to (3,4,0) runs along it, so
  // the line, the reversed ray and the span all share one direction.
  const R3Vector u(0.6, 0.8, 0);
  const R3Line line(R3null_point, u);
  const R3Ray ray(R3Point(1, 1, 1), -u);
  const R3Span span(R3null_point, R3Point(3, 4, 0));
  const R3Plane flat = R3posxy_plane;
  const R3Plane upright(R3null_point, u);
  struct Case {
    const char* name;
    bool result, expected;
  };
  const std::vector<Case> cases = {
      {"opposite unit vectors", R3Parallel(u, -u), true},
      {"twice the vector", R3Parallel(u, u * 2.0), false},
      {"a hair off", R3Parallel(u, u + R3Vector(0.5 * RN_EPSILON, 0, 0)), true},
      {"line and reversed ray", R3Parallel(line, ray), true},
      {"span and line", R3Parallel(line, span), true},
      {"ray and span", R3Parallel(ray, span), true},
      {"flat planes facing apart", R3Parallel(flat, R3negxy_plane), true},
      {"line in the flat plane", R3Parallel(line, flat), true},
      {"line across the upright plane", R3Parallel(line, upright), false},
      {"vector along a plane's normal", R3Parallel(R3posz_vector, flat), false},
      {"perpendicular vectors", R3Perpendicular(u, R3posz_vector), true},
      {"line and its own ray", R3Perpendicular(line, ray), false},
      {"upright and flat planes", R3Perpendicular(flat, upright), true},
      {"line along the upright plane's normal", R3Perpendicular(line, upright), true},
      {"span perpendicular to the flat plane", R3Perpendicular(span, flat), false},
      {"z axis perpendicular to the flat plane",
       R3Perpendicular(R3Span(R3null_point, R3Point(0, 0, 2)), flat), true},
  };
  // The case name goes into the failure message, because the Boolean results alone would not show
  // which relation failed.
  for (const Case& c : cases) EXPECT_EQ(c.result, c.expected) << c.name;
}

TEST(R3Relate, InteriorAnglesAndInterpolation) {
  // A null vector gives an angle of 0 rather than a division by its zero length.
  EXPECT_EQ(R3InteriorAngle(R3null_vector, R3posx_vector), 0.0);
  EXPECT_NEAR(R3InteriorAngle(R3posx_vector, R3Vector(1, 1, 0)), RN_PI / 4, 1e-15);
  // (−3,0,0) is not unit, so the angle must not depend on the vectors' lengths.
  EXPECT_NEAR(R3InteriorAngle(R3posx_vector, R3Vector(-3, 0, 0)), RN_PI, 1e-15);
  EXPECT_NEAR(R3InteriorAngle(R3Vector(1, 1, 0), R3Line(R3null_point, R3posy_vector)), RN_PI / 4,
              1e-15);
  // Against a plane: the angle to the plane itself, pi/2 less the one to its normal.
  EXPECT_NEAR(R3InteriorAngle(R3Vector(1, 0, 1), R3posxy_plane), RN_PI / 4, 1e-15);
  EXPECT_NEAR(R3InteriorAngle(R3posz_vector, R3posxy_plane), RN_PI / 2, 1e-15);

  const R3Point p1(0, 0, 0), p2(2, 4, 6);
  // Interpolate maps t1→p1 and t2→p2. At t = 2, halfway between 1 and 3, it gives (1,2,3). At t =
  // 5 the fraction is (5−1)/(3−1) = 2, which extrapolates to 2·(2,4,6) = (4,8,12).
  ExpectNear(R3Interpolate(p1, p2, 1, 3, 2), R3Point(1, 2, 3), 1e-15);
  ExpectNear(R3Interpolate(p1, p2, 1, 3, 5), R3Point(4, 8, 12), 1e-15);
  EXPECT_EQ(R3Interpolate(p1, p2, 1, 3, 1), p1);
  EXPECT_EQ(R3Interpolate(p1, p2, 1, 3, 3), p2);
  // With t1 = t2 there is no interval to divide by, and the result is p1.
  EXPECT_EQ(R3Interpolate(p1, p2, 2, 2, 7), p1);
}

TEST(R3Relate, PlanesSplitSpansIntoTheirTwoSides) {
  const R3Plane ground = R3posxy_plane;
  std::mt19937 random(184);
  for (int i = 0; i < 50; i++) {
    const R3Span span = RandomSpan(random);
    R3Span below = R3null_span, above = R3null_span;
    // Splitting returns 1 for a span wholly below, 2 for one wholly above and 3 for one that
    // crosses, with both parts written out when they are asked for. The form without outputs must
    // return the same code.
    const int result = R3Splits(ground, span, &below, &above);
    EXPECT_EQ(result, R3Splits(ground, span));
    if (result == 3) {
      // The two parts make the span again and lie on their sides.
      EXPECT_NEAR(below.Length() + above.Length(), span.Length(), 1e-12);
      EXPECT_LE(R3SignedDistance(ground, below.Start()), 1e-12);
      EXPECT_LE(R3SignedDistance(ground, below.End()), 1e-12);
      EXPECT_GE(R3SignedDistance(ground, above.Start()), -1e-12);
      EXPECT_GE(R3SignedDistance(ground, above.End()), -1e-12);
    } else {
      // When the span does not cross, the side its code names receives the whole span unchanged.
      EXPECT_EQ(result == 1 ? below : above, span);
    }
  }
  // A span lying in the plane goes whole to the side above.
  const R3Span flat(R3null_point, R3Point(1, 1, 0));
  R3Span above = R3null_span;
  // Either output may be null. A span lying in the plane gives code 2 and goes whole to the side
  // above when asked for parts, but the form without outputs returns 0 for the same span.
  EXPECT_EQ(R3Splits(ground, flat, nullptr, &above), 2);
  EXPECT_EQ(above, flat);
  EXPECT_EQ(R3Splits(ground, flat), 0);

  TriangleFixture f(R3Point(0, 0, -1), R3Point(1, 0, 1), R3Point(0, 1, 0));
  // The vertices sit at z = −1, 1 and 0, so z = 0 cuts the triangle. The plane z = −2 has all of
  // them above it (2), and z = 2 has all of them below it (1).
  EXPECT_EQ(R3Splits(ground, f.triangle), 3);
  EXPECT_EQ(R3Splits(R3Plane(0, 0, 1, 2), f.triangle), 2);
  EXPECT_EQ(R3Splits(R3Plane(0, 0, 1, -2), f.triangle), 1);
}

TEST(R3Relate, BoxesAbutWhenAFaceTouches) {
  const R3Box box(0, 0, 0, 1, 1, 1);
  // Sharing the face x = 1 counts as abutting, and so does a gap of half of RN_EPSILON; boxes that
  // overlap inside, or that are 0.5 apart, do not abut.
  EXPECT_TRUE(R3Abuts(box, R3Box(1, 0, 0, 2, 1, 1)));
  EXPECT_TRUE(R3Abuts(box, R3Box(0.2, 0.2, 1 + 0.5 * RN_EPSILON, 0.5, 0.5, 3)));
  EXPECT_TRUE(R3Abuts(R3Box(0, -1, 0, 1, 0, 1), box));
  EXPECT_FALSE(R3Abuts(box, R3Box(0.5, 0.5, 0.5, 2, 2, 2)));
  EXPECT_FALSE(R3Abuts(box, R3Box(1.5, 0, 0, 2, 1, 1)));
}

// The sphere's and the box's relation members answer as the free functions.
TEST(R3Relate, SphereAndBoxMembersAnswerThroughTheFreeFunctions) {
  std::mt19937 random(185);
  for (int i = 0; i < 30; i++) {
    const R3Sphere sphere = RandomSphere(random);
    const R3Box box = RandomBox(random);
    const R3Point p = RandomPoint(random);
    const R3Line line = RandomLine(random);
    const R3Ray ray = RandomRay(random);
    const R3Span span = RandomSpan(random);
    const R3Plane plane = RandomPlane(random);
    const R3Halfspace halfspace = RandomHalfspace(random);
    const R3Shape& s = sphere;
    const R3Shape& b = box;
    // EXPECT_EQ and not EXPECT_NEAR: each member must give exactly the free function's value, so
    // it has to compute it the same way.
    EXPECT_EQ(s.Distance(p), R3Distance(p, sphere));
    EXPECT_EQ(s.Distance(line), R3Distance(line, sphere));
    EXPECT_EQ(s.Distance(ray), R3Distance(ray, sphere));
    EXPECT_EQ(s.Distance(span), R3Distance(span, sphere));
    EXPECT_EQ(s.Distance(plane), R3Distance(plane, sphere));
    EXPECT_EQ(s.Distance(halfspace), R3Distance(halfspace, sphere));
    EXPECT_EQ(s.Distance(box), R3Distance(box, sphere));
    EXPECT_EQ(b.Distance(sphere), R3Distance(box, sphere));
    EXPECT_EQ(b.Distance(p), R3Distance(p, box));
    EXPECT_EQ(b.Distance(plane), R3Distance(plane, box));
    EXPECT_EQ(b.Distance(s), R3Distance(box, sphere));
    EXPECT_EQ(s.SignedDistance(plane), R3SignedDistance(plane, sphere));
    EXPECT_EQ(b.SignedDistance(plane), R3SignedDistance(plane, box));
    EXPECT_EQ(s.Contains(p), R3Contains(sphere, p));
    EXPECT_EQ(s.Contains(span), R3Contains(sphere, span));
    EXPECT_EQ(s.Contains(box), R3Contains(sphere, box));
    EXPECT_EQ(s.Contains(b), R3Contains(sphere, box));
    EXPECT_EQ(b.Contains(s), R3Contains(box, sphere));
    EXPECT_EQ(b.Contains(halfspace), R3Contains(box, halfspace));
    EXPECT_EQ(s.Inside(halfspace), R3Contains(halfspace, sphere));
    EXPECT_EQ(b.Inside(halfspace), R3Contains(halfspace, box));
    EXPECT_EQ(s.Inside(b), R3Contains(box, sphere));
    EXPECT_EQ(b.Inside(s), R3Contains(sphere, box));
    // The free Intersects functions return a count, so nonzero is read as a hit.
    EXPECT_EQ(s.Intersects(p), R3Intersects(p, sphere) != 0);
    EXPECT_EQ(s.Intersects(line), R3Intersects(line, sphere) != 0);
    EXPECT_EQ(b.Intersects(line), R3Intersects(line, box) != 0);
    EXPECT_EQ(s.Intersects(plane), R3Intersects(plane, sphere) != 0);
    EXPECT_EQ(b.Intersects(plane), R3Intersects(plane, box) != 0);
    EXPECT_EQ(s.Intersects(halfspace), R3Intersects(halfspace, sphere) != 0);
    EXPECT_EQ(b.Intersects(halfspace), R3Intersects(halfspace, box) != 0);
    EXPECT_EQ(s.Intersects(b), R3Intersects(box, sphere) != 0);
    EXPECT_EQ(b.Intersects(s), R3Intersects(box, sphere) != 0);
    EXPECT_EQ(b.Intersects(box), true);
    R3Point hit1, hit2;
    EXPECT_EQ(s.Intersects(ray, &hit1, nullptr, nullptr), R3Intersects(ray, sphere, &hit2) != 0);
    // A span meets the shape where its ray does, within its length.
    double t = -1;
    // t is only read when the ray hits, since && stops otherwise. A hit counts for the span when
    // its ray parameter is no more than the span's length.
    const bool spanHit = R3Intersects(ray, sphere, nullptr, nullptr, &t) && t <= span.Length();
    EXPECT_EQ(s.Intersects(R3Span(ray.Start(), ray.Point(span.Length()))), spanHit);
  }
}

}  // namespace
