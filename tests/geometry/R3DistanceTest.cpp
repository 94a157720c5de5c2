/*
 * Checks R3Distance and R3SignedDistance against dense samples of the sets involved. A table of
 * named cases builds one random configuration per call, holding both sets as samples, the
 * library's distance, and optionally the distance asked the other way round and a margin. A
 * parametrized test runs each case for 12 configurations seeded from its name. It requires a
 * non-negative distance within 1e-6 of the sampled one, a reversed value within 1e-12, and at
 * least one clearly separated configuration. Fixed-value tests then check signed distances from
 * planes, points around a cone, span and line pairs, touching and tolerance cases, and the pairs
 * that abort.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <functional>
#include <limits>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "GeometryTestUtil.h"
#include "R3Box.h"
#include "R3Cone.h"
#include "R3Distance.h"
#include "R3Halfspace.h"
#include "R3Line.h"
#include "R3Plane.h"
#include "R3RandomShapes.h"
#include "R3Ray.h"
#include "R3SampledSet.h"
#include "R3Span.h"
#include "R3Sphere.h"
#include "RNBasics.h"

namespace {

// NaN marks a case without a reversed distance; it never compares equal, so the test checks it
// with std::isnan.
constexpr double kNoReverse = std::numeric_limits<double>::quiet_NaN();

// One random configuration: the two sets as samples, the library's distance
// and, for symmetric pairs, the distance asked the other way round. A ball may
// stand as its centre with its radius as margin: the distance is then the
// centre's less the margin, never negative.
struct Configuration {
  SampledSet a, b;
  double distance;
  // The distance asked with the two sets swapped, or kNoReverse when the pair is not tested both
  // ways.
  double reversed = kNoReverse;
  // Subtracted from the sampled distance when a ball is represented by its centre's samples.
  double margin = 0.0;
};

struct DistanceCase {
  std::string name;
  // name seeds the generator and names the test; make draws one configuration from the test's
  // generator per call.
  std::function<Configuration(std::mt19937&)> make;
};

// Same or opposite normal, somewhere else, most of the time.
R3Plane MaybeParallelPlane(std::mt19937& random, const R3Plane& plane) {
  // One draw in four (0 out of 0 to 3) gives an unrelated plane; the rest share the normal up to
  // sign, which exercises the parallel branches.
  if (std::uniform_int_distribution<int>(0, 3)(random) == 0) return RandomPlane(random);
  const R3Vector normal = RandomCoin(random) ? plane.Normal() : -plane.Normal();
  return R3Plane(RandomPoint(random), normal);
}

std::vector<DistanceCase> DistanceCases() {
  return {
      {"point-point",
       [](std::mt19937& r) {
         const R3Point p = RandomPoint(r), q = RandomPoint(r);
         return Configuration{SampledPoint(p), SampledPoint(q), R3Distance(p, q), R3Distance(q, p)};
       }},
      {"point-line",
       [](std::mt19937& r) {
         const R3Point p = RandomPoint(r);
         const R3Line line = RandomLine(r);
         return Configuration{SampledPoint(p), SampledLine(line), R3Distance(p, line)};
       }},
      {"point-ray",
       [](std::mt19937& r) {
         const R3Point p = RandomPoint(r);
         const R3Ray ray = RandomRay(r);
         return Configuration{SampledPoint(p), SampledRay(ray), R3Distance(p, ray)};
       }},
      {"point-span",
       [](std::mt19937& r) {
         const R3Point p = RandomPoint(r);
         const R3Span span = RandomSpan(r);
         return Configuration{SampledPoint(p), SampledSpan(span), R3Distance(p, span)};
       }},
      {"point-plane",
       [](std::mt19937& r) {
         const R3Point p = RandomPoint(r);
         const R3Plane plane = RandomPlane(r);
         return Configuration{SampledPoint(p), SampledPlane(plane), R3Distance(p, plane)};
       }},
      {"point-halfspace",
       [](std::mt19937& r) {
         const R3Point p = RandomPoint(r);
         const R3Halfspace h = RandomHalfspace(r);
         return Configuration{SampledPoint(p), SampledHalfspace(h), R3Distance(p, h)};
       }},
      {"point-box",
       [](std::mt19937& r) {
         const R3Point p = RandomPoint(r);
         const R3Box box = RandomBox(r);
         return Configuration{SampledPoint(p), SampledBox(box), R3Distance(p, box)};
       }},
      {"point-sphere",
       [](std::mt19937& r) {
         const R3Point p = RandomPoint(r);
         const R3Sphere sphere = RandomSphere(r);
         return Configuration{SampledPoint(p), SampledSphere(sphere), R3Distance(p, sphere)};
       }},
      {"point-cone",
       [](std::mt19937& r) {
         // A point drawn with a wider scatter, so it falls far from the cone.
         const R3Point p = RandomPoint(r, 3.0);
         const R3Cone cone = RandomCone(r);
         return Configuration{SampledPoint(p), SampledCone(cone), R3Distance(p, cone)};
       }},
      // Points around the cone, many inside it: far points alone never test
      // which end of the axis is the apex.
      {"point-cone near",
       [](std::mt19937& r) {
         const R3Cone cone = RandomCone(r);
         const R3Span& axis = cone.Axis();
         // The cross product with the axis makes across perpendicular to it, and normalizing gives
         // it unit length so out scales it directly.
         R3Vector across = axis.Vector() % RandomUnitVector(r);
         across.Normalize();
         // along overshoots both ends of the axis and out overshoots the radius, so points land
         // inside, beside the side, and beyond either end.
         const double along = axis.Length() * RandomUniform(r, -0.2, 1.2);
         const double out = cone.Radius() * RandomUniform(r, 0.0, 1.3);
         const R3Point p = axis.Start() + axis.Vector() * along + across * out;
         return Configuration{SampledPoint(p), SampledCone(cone), R3Distance(p, cone)};
       }},
      {"line-line",
       [](std::mt19937& r) {
         const R3Line a = RandomLine(r);
         // Half the time the second line is parallel to the first, the case where the skew-line
         // formula has no unique closest pair.
         const R3Line b(RandomPoint(r), RandomCoin(r) ? a.Vector() : RandomUnitVector(r));
         return Configuration{SampledLine(a), SampledLine(b), R3Distance(a, b), R3Distance(b, a)};
       }},
      {"line-plane",
       [](std::mt19937& r) {
         const R3Plane plane = RandomPlane(r);
         const R3Line line(RandomPoint(r), RandomDirectionInOrAcross(r, plane.Normal()));
         return Configuration{SampledLine(line), SampledPlane(plane), R3Distance(line, plane)};
       }},
      {"line-halfspace",
       [](std::mt19937& r) {
         const R3Halfspace h = RandomHalfspace(r);
         const R3Line line(RandomPoint(r), RandomDirectionInOrAcross(r, h.Normal()));
         return Configuration{SampledLine(line), SampledHalfspace(h), R3Distance(line, h)};
       }},
      {"line-sphere",
       [](std::mt19937& r) {
         const R3Line line = RandomLine(r);
         const R3Sphere sphere = RandomSphere(r);
         return Configuration{SampledLine(line), SampledSphere(sphere), R3Distance(line, sphere)};
       }},
      {"ray-plane",
       [](std::mt19937& r) {
         const R3Plane plane = RandomPlane(r);
         const R3Ray ray(RandomPoint(r), RandomDirectionInOrAcross(r, plane.Normal()));
         return Configuration{SampledRay(ray), SampledPlane(plane), R3Distance(ray, plane)};
       }},
      {"ray-halfspace",
       [](std::mt19937& r) {
         const R3Halfspace h = RandomHalfspace(r);
         const R3Ray ray(RandomPoint(r), RandomDirectionInOrAcross(r, h.Normal()));
         return Configuration{SampledRay(ray), SampledHalfspace(h), R3Distance(ray, h)};
       }},
      {"ray-sphere",
       [](std::mt19937& r) {
         const R3Ray ray = RandomRay(r);
         const R3Sphere sphere = RandomSphere(r);
         return Configuration{SampledRay(ray), SampledSphere(sphere), R3Distance(ray, sphere)};
       }},
      {"ray-span",
       [](std::mt19937& r) {
         const R3Ray ray = RandomRay(r);
         const R3Point a = RandomPoint(r);
         const R3Span span(
             a, RandomCoin(r) ? RandomPoint(r) : a + ray.Vector() * RandomUniform(r, -2, 2));
         return Configuration{SampledRay(ray), SampledSpan(span), R3Distance(ray, span)};
       }},
      {"span-plane",
       [](std::mt19937& r) {
         const R3Span span = RandomSpan(r);
         const R3Plane plane = RandomPlane(r);
         return Configuration{SampledSpan(span), SampledPlane(plane), R3Distance(span, plane)};
       }},
      {"span-halfspace",
       [](std::mt19937& r) {
         const R3Span span = RandomSpan(r);
         const R3Halfspace h = RandomHalfspace(r);
         return Configuration{SampledSpan(span), SampledHalfspace(h), R3Distance(span, h)};
       }},
      {"span-span",
       [](std::mt19937& r) {
         const R3Span a = RandomSpan(r);
         const R3Point start = RandomPoint(r);
         const R3Span b(
             start, RandomCoin(r) ? RandomPoint(r) : start + a.Vector() * RandomUniform(r, -3, 3));
         return Configuration{SampledSpan(a), SampledSpan(b), R3Distance(a, b), R3Distance(b, a)};
       }},
      {"span-sphere",
       [](std::mt19937& r) {
         const R3Span span = RandomSpan(r);
         const R3Sphere sphere = RandomSphere(r);
         return Configuration{SampledSpan(span), SampledSphere(sphere), R3Distance(span, sphere)};
       }},
      {"plane-plane",
       [](std::mt19937& r) {
         const R3Plane a = RandomPlane(r);
         const R3Plane b = MaybeParallelPlane(r, a);
         return Configuration{SampledPlane(a), SampledPlane(b), R3Distance(a, b), R3Distance(b, a)};
       }},
      {"plane-halfspace",
       [](std::mt19937& r) {
         const R3Plane plane = RandomPlane(r);
         // The half-space takes its boundary from a plane that is often parallel to the first one.
         const R3Halfspace h(MaybeParallelPlane(r, plane));
         return Configuration{SampledPlane(plane), SampledHalfspace(h), R3Distance(plane, h)};
       }},
      {"plane-sphere",
       [](std::mt19937& r) {
         const R3Plane plane = RandomPlane(r);
         const R3Sphere sphere = RandomSphere(r);
         return Configuration{SampledPlane(plane), SampledSphere(sphere),
                              R3Distance(plane, sphere)};
       }},
      {"plane-box",
       [](std::mt19937& r) {
         const R3Plane plane = RandomPlane(r);
         const R3Box box = RandomBox(r);
         return Configuration{SampledPlane(plane), SampledBox(box), R3Distance(plane, box)};
       }},
      {"halfspace-sphere",
       [](std::mt19937& r) {
         const R3Halfspace h = RandomHalfspace(r);
         const R3Sphere sphere = RandomSphere(r);
         return Configuration{SampledHalfspace(h), SampledSphere(sphere), R3Distance(h, sphere)};
       }},
      {"halfspace-halfspace",
       [](std::mt19937& r) {
         // Facing away from each other half the time: the only way to a gap.
         const R3Halfspace a = RandomHalfspace(r);
         const R3Halfspace b(
             R3Plane(RandomPoint(r), RandomCoin(r) ? -a.Normal() : RandomUnitVector(r)));
         return Configuration{SampledHalfspace(a), SampledHalfspace(b), R3Distance(a, b),
                              R3Distance(b, a)};
       }},
      {"box-box",
       [](std::mt19937& r) {
         const R3Box a = RandomBox(r), b = RandomBox(r);
         return Configuration{SampledBox(a), SampledBox(b), R3Distance(a, b), R3Distance(b, a)};
       }},
      {"box-sphere",
       [](std::mt19937& r) {
         const R3Box box = RandomBox(r);
         const R3Sphere sphere = RandomSphere(r);
         return Configuration{SampledBox(box), SampledSphere(sphere), R3Distance(box, sphere)};
       }},
      {"sphere-sphere",
       [](std::mt19937& r) {
         const R3Sphere a = RandomSphere(r), b = RandomSphere(r);
         return Configuration{SampledSphere(a), SampledSphere(b), R3Distance(a, b),
                              R3Distance(b, a)};
       }},
      // Through the shapes' members: a sphere against any shape measures from
      // its centre.
      {"sphere-cone as shape",
       [](std::mt19937& r) {
         const R3Sphere sphere = RandomSphere(r);
         const R3Cone cone = RandomCone(r);
         const R3Shape& shape = cone;
         // The sphere stands as its centre with its radius as margin; the reversed value comes
         // through the cone's own Distance member.
         return Configuration{SampledPoint(sphere.Center()), SampledCone(cone),
                              R3Distance(sphere, shape), shape.Distance(sphere), sphere.Radius()};
       }},
      {"box-sphere as shapes",
       [](std::mt19937& r) {
         const R3Box box = RandomBox(r);
         const R3Sphere sphere = RandomSphere(r);
         const R3Shape& a = box;
         const R3Shape& b = sphere;
         // Both arguments go through R3Shape references, so the distances dispatch through the
         // shapes' members both ways.
         return Configuration{SampledBox(box), SampledSphere(sphere), R3Distance(a, b),
                              R3Distance(b, a)};
       }},
  };
}

// Cases show as their names in test listings.
void PrintTo(const DistanceCase& c, std::ostream* os) { *os << c.name; }

class R3DistancePair : public testing::TestWithParam<DistanceCase> {};

TEST_P(R3DistancePair, AgreesWithDenseSamplesOfBothSets) {
  const DistanceCase& c = GetParam();
  // Seeding from the case name keeps each case reproducible and independent of run order.
  std::mt19937 random(SeedOf(c.name));
  int positive = 0;
  for (int i = 0; i < 12; i++) {
    const Configuration config = c.make(random);
    // Clamping at 0 after removing the margin keeps overlapping balls at 0, matching the library's
    // rule that distances are never negative.
    const double sampled =
        std::max(0.0, SampledDistance(config.a, config.b, random) - config.margin);
    EXPECT_GE(config.distance, 0.0);
    EXPECT_NEAR(config.distance, sampled, 1e-6) << "configuration " << i;
    if (!std::isnan(config.reversed)) {
      // Swapped arguments must agree to 1e-12, far tighter than the sampling tolerance, since both
      // come from exact computation.
      EXPECT_NEAR(config.reversed, config.distance, 1e-12);
    }
    // A sampled gap above 1e-3 counts as separated, not merely touching within sampling error.
    positive += sampled > 1e-3;
  }
  // The configurations reach the separated cases, not only touching ones.
  EXPECT_GT(positive, 0);
}

INSTANTIATE_TEST_SUITE_P(Pairs, R3DistancePair, testing::ValuesIn(DistanceCases()),
                         [](const testing::TestParamInfo<DistanceCase>& info) {
                           return TestNameOf(info.param.name);
                         });

// The signed distance of a set from a plane: its nearest point above the
// plane, or below it, or 0 when it reaches the plane.
double SampledSignedDistance(const R3Plane& plane, const SampledSet& set, std::mt19937& random) {
  // The signed height of the single sampled point p[0]: its offset along the normal plus the
  // plane's D.
  auto height = [&](const std::vector<R3Point>& p) {
    return plane.Normal().Dot(p[0] - R3null_point) + plane.D();
  };
  // lowest is the smallest height and highest the largest, found as minus the minimum of minus the
  // height.
  const double lowest = SampledMinimum({set}, height, random);
  const double highest = -SampledMinimum(
      {set}, [&](const std::vector<R3Point>& p) { return -height(p); }, random);
  // Heights from 0.5 to 3 give 0.5, from -3 to -0.5 give -0.5, and from -1 to 2 give 0 because the
  // set crosses the plane.
  if (lowest > 0.0) return lowest;
  if (highest < 0.0) return highest;
  return 0.0;
}

TEST(R3Distance, SignedDistancesFromPlanesAgreeWithSampledHeights) {
  // A fixed seed keeps every run drawing the same configurations.
  std::mt19937 random(19);
  for (int i = 0; i < 12; i++) {
    SCOPED_TRACE(testing::Message() << "configuration " << i);
    const R3Plane plane = RandomPlane(random);
    const R3Point p = RandomPoint(random);
    // A single point needs no sampling error, so its tolerance is 1e-9 instead of 1e-6.
    EXPECT_NEAR(R3SignedDistance(plane, p), SampledSignedDistance(plane, SampledPoint(p), random),
                1e-9);
    const R3Line line(RandomPoint(random), RandomDirectionInOrAcross(random, plane.Normal()));
    EXPECT_NEAR(R3SignedDistance(plane, line),
                SampledSignedDistance(plane, SampledLine(line), random), 1e-6);
    const R3Ray ray(RandomPoint(random), RandomDirectionInOrAcross(random, plane.Normal()));
    EXPECT_NEAR(R3SignedDistance(plane, ray), SampledSignedDistance(plane, SampledRay(ray), random),
                1e-6);
    const R3Span span = RandomSpan(random);
    EXPECT_NEAR(R3SignedDistance(plane, span),
                SampledSignedDistance(plane, SampledSpan(span), random), 1e-6);
    const R3Plane other = MaybeParallelPlane(random, plane);
    EXPECT_NEAR(R3SignedDistance(plane, other),
                SampledSignedDistance(plane, SampledPlane(other), random), 1e-6);
    const R3Halfspace halfspace(MaybeParallelPlane(random, plane));
    EXPECT_NEAR(R3SignedDistance(plane, halfspace),
                SampledSignedDistance(plane, SampledHalfspace(halfspace), random), 1e-6);
    const R3Sphere sphere = RandomSphere(random);
    EXPECT_NEAR(R3SignedDistance(plane, sphere),
                SampledSignedDistance(plane, SampledSphere(sphere), random), 1e-6);
    const R3Box box = RandomBox(random);
    EXPECT_NEAR(R3SignedDistance(plane, box), SampledSignedDistance(plane, SampledBox(box), random),
                1e-6);
    const std::unique_ptr<TriangleFixture> fixture = RandomTriangle(random);
    EXPECT_NEAR(R3SignedDistance(plane, fixture->triangle),
                SampledSignedDistance(plane, SampledTriangle(fixture->triangle), random), 1e-6);
    // The shapes answer through their members too.
    const R3Shape& shape = sphere;
    // The member path must give exactly the same value, not merely a close one.
    EXPECT_EQ(R3SignedDistance(plane, shape), R3SignedDistance(plane, sphere));
    // Unsigned distances are the signed ones without their sign.
    EXPECT_NEAR(R3Distance(plane, box), std::fabs(R3SignedDistance(plane, box)), 1e-12);
    EXPECT_NEAR(R3Distance(span, plane), std::fabs(R3SignedDistance(plane, span)), 1e-12);
  }
}

TEST(R3Distance, PointsAroundAConeAreAsFarAsItsNearestPoint) {
  // Base centre at the origin, apex (0, 0, 2), base radius 1: the side leans
  // in by 1 over a height of 2, so its outward normal is (2, 0, 1)/sqrt(5).
  const R3Cone cone(R3null_point, R3Point(0, 0, 2), 1.0);
  const struct {
    R3Point point;
    double distance;
  } cases[] = {
      {R3Point(0.5, 0, 0.1), 0.0},                   // inside, near the base
      {R3Point(0, 0.02, 1.9), 0.0},                  // inside, near the apex
      {R3Point(0.3, 0, 1.8), 0.4 / std::sqrt(5.0)},  // outside the narrow end, across the side
      {R3Point(0, -0.9, 0.3), 0.1 / std::sqrt(5.0)},  // just outside the wide end's side
      {R3Point(1.5, 0, 1), 2.0 / std::sqrt(5.0)},     // far across the side
      {R3Point(0, 0, 3), 1.0},                       // beyond the apex, on the axis
      {R3Point(2, 0, 0.2), std::sqrt(1.04)},         // nearest to the base rim
  };
  // For a point at radius r from the axis and height z, the signed distance across the side is (2r
  // + z - 2)/sqrt(5); (0.3, 0, 1.8) gives (0.6 + 1.8 - 2)/sqrt(5) = 0.4/sqrt(5).
  for (const auto& c : cases) {
    EXPECT_NEAR(R3Distance(c.point, cone), c.distance, 1e-12)
        << c.point.x << " " << c.point.y << " " << c.point.z;
  }
}

TEST(R3Distance, SpansMeasureTheirTrueClosestPair) {
  // Clamping each crossing parameter on its own gives 2 here.
  const R3Span a(R3Point(0, 0, 0), R3Point(2, 0, 0));
  const R3Span b(R3Point(-2, 0, 0), R3Point(2, 0, 1));
  // b runs as (-2 + 4t, 0, t); the true closest pair is (0, 0, 0) on a and b at t = 8/17, i.e.
  // (-2/17, 0, 8/17), with squared distance 68/289, so the distance is 2/sqrt(17).
  EXPECT_NEAR(R3Distance(a, b), 2.0 / std::sqrt(17.0), 1e-12);
  EXPECT_NEAR(R3Distance(b, a), 2.0 / std::sqrt(17.0), 1e-12);
  // The same against a ray along the first span.
  EXPECT_NEAR(R3Distance(R3Ray(R3Point(0, 0, 0), R3posx_vector), b), 2.0 / std::sqrt(17.0), 1e-12);
  // A span of length 0 is its point.
  const R3Span dot(R3Point(1, 1, 0), R3Point(1, 1, 0));
  // The dot at (1, 1, 0) lies 1 above the span on the x axis and 2 below (1, 3, 0).
  EXPECT_NEAR(R3Distance(dot, a), 1.0, 1e-12);
  EXPECT_NEAR(R3Distance(R3Point(1, 3, 0), dot), 2.0, 1e-12);
}

TEST(R3Distance, LinesMeasureSkewAndParallelSeparations) {
  const R3Line xAxis(R3null_point, R3posx_vector);
  // Skew at 45 degrees, 2 apart: the triple product alone would give 2 sin 45.
  const R3Line skew(R3Point(0, 0, 2), R3Vector(1, 1, 0));
  // The direction (1, 1, 0) is given unnormalized; the lines still lie 2 apart in z.
  EXPECT_NEAR(R3Distance(xAxis, skew), 2.0, 1e-12);
  // Parallel and antiparallel lines 3 apart, not 0.
  EXPECT_NEAR(R3Distance(xAxis, R3Line(R3Point(5, 3, 0), R3posx_vector)), 3.0, 1e-12);
  EXPECT_NEAR(R3Distance(xAxis, R3Line(R3Point(5, 0, -3), R3negx_vector)), 3.0, 1e-12);
  // Antiparallel lines through the same points are one line, so the distance is exactly 0.
  EXPECT_EQ(R3Distance(xAxis, R3Line(R3Point(5, 0, 0), R3negx_vector)), 0.0);
}

TEST(R3Distance, ToleranceAndTouchingCases) {
  const R3Box box(0, 0, 0, 1, 1, 1);
  EXPECT_EQ(R3Distance(R3Point(0.5, 0.5, 0.5), box), 0.0);
  // A point half an epsilon beyond the face still counts as touching.
  EXPECT_EQ(R3Distance(R3Point(1.0 + 0.5 * RN_EPSILON, 0.5, 0.5), box), 0.0);
  // Overlapping and nested spheres are 0 apart, never less.
  EXPECT_EQ(R3Distance(R3Sphere(R3null_point, 1), R3Sphere(R3Point(0.5, 0, 0), 1)), 0.0);
  // The radius-1 ball centred at 0.5 lies wholly inside the radius-3 ball, so nesting also gives
  // 0.
  EXPECT_EQ(R3Distance(R3Sphere(R3null_point, 3), R3Sphere(R3Point(0.5, 0, 0), 1)), 0.0);
  // A ray heading to a plane reaches it; one turning away keeps its start's distance.
  EXPECT_EQ(R3Distance(R3Ray(R3Point(0, 0, 2), R3negz_vector), R3posxy_plane), 0.0);
  // The upward ray keeps its start's height, 2.
  EXPECT_EQ(R3Distance(R3Ray(R3Point(0, 0, 2), R3posz_vector), R3posxy_plane), 2.0);
  // Antiparallel planes with offsets d and -d are one plane.
  EXPECT_EQ(R3SignedDistance(R3Plane(0, 0, 1, 2), R3Plane(0, 0, -1, -2)), 0.0);
  // A half-space reaching across a plane is at distance 0 from it, from
  // either side; one that stops short is as far as its boundary.
  EXPECT_EQ(R3SignedDistance(R3posxy_plane, R3Halfspace(0, 0, -1, 1)), 0.0);
  // Read as a, b, c, d: (0, 0, -1, 1) is z at most 1 and (0, 0, 1, 1) is z at least -1, both
  // reaching z = 0; (0, 0, -1, -1) stops at z = -1, below the plane, and (0, 0, 1, -1) at z = 1,
  // above it.
  EXPECT_EQ(R3SignedDistance(R3posxy_plane, R3Halfspace(0, 0, 1, 1)), 0.0);
  EXPECT_EQ(R3SignedDistance(R3posxy_plane, R3Halfspace(0, 0, -1, -1)), -1.0);
  EXPECT_EQ(R3SignedDistance(R3posxy_plane, R3Halfspace(0, 0, 1, -1)), 1.0);
  // A span crossing a plane is 0 away, signed or not.
  const R3Span crossing(R3Point(0, 0, -1), R3Point(0, 0, 1));
  EXPECT_EQ(R3SignedDistance(R3posxy_plane, crossing), 0.0);
  EXPECT_EQ(R3Distance(crossing, R3posxy_plane), 0.0);
  // Half-spaces facing away from each other leave the gap between them.
  EXPECT_EQ(R3Distance(R3Halfspace(0, 0, 1, -1), R3Halfspace(0, 0, -1, -2)), 3.0);
  EXPECT_EQ(R3Distance(R3Halfspace(0, 0, 1, 1), R3Halfspace(0, 0, -1, 1)), 0.0);
}

TEST(R3DistanceDeathTest, PairsWithoutAComputationStop) {
  const R3Line line(R3null_point, R3posx_vector);
  const R3Ray ray(R3null_point, R3posy_vector);
  const R3Span span(R3null_point, R3Point(1, 1, 1));
  const R3Box box(0, 0, 0, 1, 1, 1);
  const R3Halfspace halfspace(R3posxy_plane);
  // Each listed pair has no distance computation and must abort with the message "Not
  // implemented".
  const auto aborted = testing::KilledBySignal(SIGABRT);
  EXPECT_EXIT(R3Distance(line, ray), aborted, "Not implemented");
  EXPECT_EXIT(R3Distance(line, span), aborted, "Not implemented");
  EXPECT_EXIT(R3Distance(line, box), aborted, "Not implemented");
  EXPECT_EXIT(R3Distance(ray, ray), aborted, "Not implemented");
  EXPECT_EXIT(R3Distance(ray, box), aborted, "Not implemented");
  EXPECT_EXIT(R3Distance(span, box), aborted, "Not implemented");
  EXPECT_EXIT(R3Distance(halfspace, box), aborted, "Not implemented");
}

}  // namespace
