/*
 * Checks R3Contains against sampled geometry for many pairs of shapes. A table of named cases
 * builds one random configuration per call. Each returns the library's answer, how far the
 * contained set's farthest sample lies from the container, and, where the pair has one,
 * R3Intersects. A parametrized test runs each case for 16 configurations seeded from its name. It
 * requires that containment match an excess of at most 1e-6, that containment imply intersection,
 * and that both outcomes occur. Fixed-value tests then cover lower-dimensional containers, empty
 * and touching sets, unbounded boxes, triangle and box corners, tilted circles, cones, cylinders,
 * and the abort for triangles against general shapes.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <functional>
#include <memory>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "GeometryTestUtil.h"
#include "R3Box.h"
#include "R3Circle.h"
#include "R3Cone.h"
#include "R3Contains.h"
#include "R3Cylinder.h"
#include "R3Distance.h"
#include "R3Halfspace.h"
#include "R3Isect.h"
#include "R3Line.h"
#include "R3Plane.h"
#include "R3RandomShapes.h"
#include "R3Ray.h"
#include "R3SampledSet.h"
#include "R3Span.h"
#include "R3Sphere.h"
#include "RNBasics.h"

namespace {

// Sentinel left in Holding::intersects by cases that give no R3Intersects result; the parametrized
// test skips its implication check when it sees this value.
constexpr int kNoIntersectsTest = -2;

// A point of the set, at random parameters.
R3Point Draw(const SampledSet& set, std::mt19937& random) {
  // One parameter between 0 and 1 per dimension of the set; set.at maps the parameter vector to a
  // point of the set.
  std::vector<double> u(set.dims);
  for (double& x : u) x = RandomUniform(random, 0.0, 1.0);
  return set.at(u.data());
}

// Often a point of the container, else anywhere.
R3Point DrawOrNot(const SampledSet& container, std::mt19937& random) {
  // Mixing points of the container with arbitrary ones is what lets a case produce both held and
  // unheld configurations.
  return RandomCoin(random) ? Draw(container, random) : RandomPoint(random);
}

// One random configuration: whether the library finds the second set in the
// first, how far the second set's farthest point lies from the first (0 when
// it is in it), and whether the two intersect, where that pair has a test.
struct Holding {
  bool contains;
  double excess;
  // Cases that build Holding from only two values keep the sentinel here.
  int intersects = kNoIntersectsTest;
};

// name seeds the generator and names the test; make is called once per configuration with the
// generator the test owns, so its draws depend on the order of calls.
struct HoldingCase {
  std::string name;
  std::function<Holding(std::mt19937&)> make;
};

// The farthest distance from the container over the contained set's points;
// distance is the container's distance from a point.
double Excess(const SampledSet& contained, const std::function<double(const R3Point&)>& distance,
              std::mt19937& random) {
  // A thin wrapper that passes straight through to SampledExcess.
  return SampledExcess(contained, distance, random);
}

// For containers without a distance of their own: the farthest of the given
// corners (a convex distance is largest at a corner of a polytope).
double CornerExcess(const SampledSet& container, const std::vector<R3Point>& corners,
                    std::mt19937& random) {
  // Starting at 0 means a set of corners that all lie in the container yields 0, the value the
  // test reads as held.
  double excess = 0.0;
  for (const R3Point& p : corners)
    excess = std::max(excess, SampledDistance(SampledPoint(p), container, random));
  return excess;
}

// The three vertex positions in index order, used as the corners that CornerExcess measures.
std::vector<R3Point> Corners(const R3Triangle& triangle) {
  return {triangle.Vertex(0)->Position(), triangle.Vertex(1)->Position(),
          triangle.Vertex(2)->Position()};
}

// A span between points drawn from the container half the time.
R3Span SpanIn(const SampledSet& container, std::mt19937& random) {
  // Each end decides on its own whether it comes from the container: the start through DrawOrNot,
  // the end through its own coin.
  const R3Point a = DrawOrNot(container, random);
  return R3Span(a, RandomCoin(random) ? Draw(container, random) : RandomPoint(random));
}

// distanceTo copies the given set into a closure taking a point, so any type with an
// R3Distance(point, set) overload can serve as Excess's distance.
std::vector<HoldingCase> HoldingCases() {
  auto distanceTo = [](const auto& set) {
    return [set](const R3Point& p) { return R3Distance(p, set); };
  };
  // Every case captures by value, so it keeps its own copy of distanceTo and stays valid after
  // this function returns and the table is stored by the test suite.
  return {
      {"line-span",
       [=](std::mt19937& r) {
         const R3Line line = RandomLine(r);
         const R3Span span = SpanIn(SampledLine(line), r);
         return Holding{R3Contains(line, span), Excess(SampledSpan(span), distanceTo(line), r),
                        R3Intersects(line, span)};
       }},
      {"line-ray",
       [=](std::mt19937& r) {
         const R3Line line = RandomLine(r);
         // Only a ray that starts on the line and runs along it can be held; the opposite of the
         // line's direction supplies those, and a random direction supplies the rest.
         const R3Ray ray(DrawOrNot(SampledLine(line), r),
                         RandomCoin(r) ? -line.Vector() : RandomUnitVector(r));
         return Holding{R3Contains(line, ray), Excess(SampledRay(ray), distanceTo(line), r),
                        R3Intersects(line, ray)};
       }},
      {"ray-span",
       [=](std::mt19937& r) {
         const R3Ray ray = RandomRay(r);
         const R3Span span = SpanIn(SampledRay(ray), r);
         return Holding{R3Contains(ray, span), Excess(SampledSpan(span), distanceTo(ray), r),
                        R3Intersects(ray, span)};
       }},
      {"ray-ray",
       [=](std::mt19937& r) {
         const R3Ray ray = RandomRay(r);
         // Same or opposite direction from a start on the ray or anywhere: only the same direction
         // from a start on the ray is held.
         const R3Ray other(DrawOrNot(SampledRay(ray), r),
                           RandomCoin(r) ? ray.Vector() : -ray.Vector());
         return Holding{R3Contains(ray, other), Excess(SampledRay(other), distanceTo(ray), r),
                        R3Intersects(ray, other)};
       }},
      {"span-span",
       [=](std::mt19937& r) {
         const R3Span span = RandomSpan(r);
         const R3Span other = SpanIn(SampledSpan(span), r);
         return Holding{R3Contains(span, other), Excess(SampledSpan(other), distanceTo(span), r),
                        R3Intersects(span, other)};
       }},
      {"span-point",
       [=](std::mt19937& r) {
         const R3Span span = RandomSpan(r);
         const R3Point p = DrawOrNot(SampledSpan(span), r);
         // A single point needs no sampling: its excess is its own distance from the span.
         return Holding{R3Contains(span, p), R3Distance(p, span), R3Intersects(p, span)};
       }},
      {"plane-line",
       [=](std::mt19937& r) {
         const R3Plane plane = RandomPlane(r);
         const R3Point p = DrawOrNot(SampledPlane(plane), r);
         // When p lies in the plane, a direction toward another point of the plane keeps the whole
         // line in it; otherwise the line leaves the plane.
         const R3Line line(p,
                           RandomCoin(r) ? Draw(SampledPlane(plane), r) - p : RandomUnitVector(r));
         return Holding{R3Contains(plane, line), Excess(SampledLine(line), distanceTo(plane), r),
                        R3Intersects(line, plane)};
       }},
      {"plane-ray",
       [=](std::mt19937& r) {
         const R3Plane plane = RandomPlane(r);
         const R3Point p = DrawOrNot(SampledPlane(plane), r);
         const R3Ray ray(p, RandomCoin(r) ? Draw(SampledPlane(plane), r) - p : RandomUnitVector(r));
         // No intersects value is given here, so this case keeps the sentinel.
         return Holding{R3Contains(plane, ray), Excess(SampledRay(ray), distanceTo(plane), r)};
       }},
      {"plane-span",
       [=](std::mt19937& r) {
         const R3Plane plane = RandomPlane(r);
         const R3Span span = SpanIn(SampledPlane(plane), r);
         return Holding{R3Contains(plane, span), Excess(SampledSpan(span), distanceTo(plane), r),
                        R3Intersects(span, plane)};
       }},
      {"plane-triangle",
       [=](std::mt19937& r) {
         const R3Plane plane = RandomPlane(r);
         const SampledSet in = SampledPlane(plane);
         // Two vertices always lie in the plane and the third may not, so the triangle is held
         // exactly when that third one is.
         TriangleFixture f(Draw(in, r), Draw(in, r), DrawOrNot(in, r));
         // No intersects value is given for this pair.
         return Holding{R3Contains(plane, f.triangle),
                        Excess(SampledTriangle(f.triangle), distanceTo(plane), r)};
       }},
      {"halfspace-line",
       [=](std::mt19937& r) {
         const R3Halfspace h = RandomHalfspace(r);
         const R3Line line(RandomPoint(r), RandomDirectionInOrAcross(r, h.Normal()));
         return Holding{R3Contains(h, line), Excess(SampledLine(line), distanceTo(h), r),
                        R3Intersects(line, h)};
       }},
      {"halfspace-ray",
       [=](std::mt19937& r) {
         const R3Halfspace h = RandomHalfspace(r);
         const R3Ray ray(RandomPoint(r), RandomDirectionInOrAcross(r, h.Normal()));
         return Holding{R3Contains(h, ray), Excess(SampledRay(ray), distanceTo(h), r),
                        R3Intersects(ray, h)};
       }},
      {"halfspace-span",
       [=](std::mt19937& r) {
         const R3Halfspace h = RandomHalfspace(r);
         const R3Span span = SpanIn(SampledHalfspace(h), r);
         return Holding{R3Contains(h, span), Excess(SampledSpan(span), distanceTo(h), r),
                        R3Intersects(span, h)};
       }},
      {"halfspace-plane",
       [=](std::mt19937& r) {
         const R3Halfspace h = RandomHalfspace(r);
         // A plane can lie in a half-space only when parallel to its boundary; sharing the
         // half-space's normal supplies such planes.
         const R3Plane plane(RandomPoint(r), RandomCoin(r) ? h.Normal() : RandomUnitVector(r));
         return Holding{R3Contains(h, plane), Excess(SampledPlane(plane), distanceTo(h), r),
                        R3Intersects(plane, h)};
       }},
      {"halfspace-halfspace",
       [=](std::mt19937& r) {
         const R3Halfspace h = RandomHalfspace(r);
         // Likewise, only a half-space facing the same way can be held; a random normal gives the
         // unheld configurations.
         const R3Halfspace other(RandomPoint(r), RandomCoin(r) ? h.Normal() : RandomUnitVector(r));
         return Holding{R3Contains(h, other), Excess(SampledHalfspace(other), distanceTo(h), r),
                        R3Intersects(h, other)};
       }},
      {"halfspace-box",
       [=](std::mt19937& r) {
         const R3Halfspace h = RandomHalfspace(r);
         const R3Box box = RandomBox(r);
         return Holding{R3Contains(h, box), Excess(SampledBox(box), distanceTo(h), r),
                        R3Intersects(h, box)};
       }},
      {"halfspace-sphere",
       [=](std::mt19937& r) {
         const R3Halfspace h = RandomHalfspace(r);
         const R3Sphere sphere = RandomSphere(r);
         return Holding{R3Contains(h, sphere), Excess(SampledSphere(sphere), distanceTo(h), r),
                        R3Intersects(h, sphere)};
       }},
      {"halfspace-triangle",
       [=](std::mt19937& r) {
         const R3Halfspace h = RandomHalfspace(r);
         const auto f = RandomTriangle(r);
         return Holding{R3Contains(h, f->triangle),
                        Excess(SampledTriangle(f->triangle), distanceTo(h), r),
                        R3Intersects(f->triangle, h)};
       }},
      {"halfspace-circle",
       [=](std::mt19937& r) {
         const R3Point c = RandomPoint(r);
         // A radius of 0.2 to 1.5 and a boundary placed between 1.5 behind and 0.5 ahead of the
         // centre along n keep the boundary near the circle, so it falls on either side of it or
         // crosses it.
         const R3Circle circle(c, RandomUniform(r, 0.2, 1.5), RandomUnitVector(r));
         const R3Vector n = RandomUnitVector(r);
         const R3Halfspace h(c + n * RandomUniform(r, -1.5, 0.5), n);
         return Holding{R3Contains(h, circle), Excess(SampledCircle(circle), distanceTo(h), r),
                        R3Intersects(h, circle)};
       }},
      {"halfspace-cone",
       [=](std::mt19937& r) {
         const R3Cone cone = RandomCone(r);
         const R3Vector n = RandomUnitVector(r);
         // The same placement relative to the cone's centroid, with a wider range of offsets.
         const R3Halfspace h(cone.Centroid() + n * RandomUniform(r, -2.5, 0.5), n);
         return Holding{R3Contains(h, cone), Excess(SampledCone(cone), distanceTo(h), r),
                        R3Intersects(h, cone)};
       }},
      {"halfspace-cylinder",
       [=](std::mt19937& r) {
         const R3Cylinder cylinder = RandomCylinder(r);
         const R3Vector n = RandomUnitVector(r);
         const R3Halfspace h(cylinder.Centroid() + n * RandomUniform(r, -2.5, 0.5), n);
         return Holding{R3Contains(h, cylinder),
                        Excess(SampledCylinder(cylinder), distanceTo(h), r),
                        R3Intersects(h, cylinder)};
       }},
      {"box-span",
       [=](std::mt19937& r) {
         const R3Box box = RandomBox(r);
         const R3Span span = SpanIn(SampledBox(box), r);
         return Holding{R3Contains(box, span), Excess(SampledSpan(span), distanceTo(box), r),
                        R3Intersects(span, static_cast<const R3Shape&>(box))};
       }},
      {"box-sphere",
       [=](std::mt19937& r) {
         const R3Box box = RandomBox(r);
         // A small ball (radius 0.01 to 0.1) centred in the box or anywhere, so it is often held
         // or far outside.
         const R3Sphere sphere(DrawOrNot(SampledBox(box), r), RandomUniform(r, 0.01, 0.1));
         return Holding{R3Contains(box, sphere), Excess(SampledSphere(sphere), distanceTo(box), r),
                        R3Intersects(box, sphere)};
       }},
      {"box-box",
       [=](std::mt19937& r) {
         const R3Box box = RandomBox(r);
         const R3Point lo = DrawOrNot(SampledBox(box), r);
         // A small fixed-size box whose lower corner is in the container or anywhere.
         const R3Box other(lo, lo + R3Vector(0.05, 0.08, 0.06));
         return Holding{R3Contains(box, other), Excess(SampledBox(other), distanceTo(box), r),
                        R3Intersects(box, other)};
       }},
      {"box-triangle",
       [=](std::mt19937& r) {
         const R3Box box = RandomBox(r);
         const SampledSet in = SampledBox(box);
         TriangleFixture f(Draw(in, r), Draw(in, r), DrawOrNot(in, r));
         return Holding{R3Contains(box, f.triangle),
                        Excess(SampledTriangle(f.triangle), distanceTo(box), r),
                        R3Intersects(f.triangle, box)};
       }},
      {"sphere-span",
       [=](std::mt19937& r) {
         const R3Sphere sphere = RandomSphere(r);
         const R3Span span = SpanIn(SampledSphere(sphere), r);
         return Holding{R3Contains(sphere, span), Excess(SampledSpan(span), distanceTo(sphere), r),
                        R3Intersects(span, static_cast<const R3Shape&>(sphere))};
       }},
      {"sphere-sphere",
       [=](std::mt19937& r) {
         const R3Sphere sphere = RandomSphere(r);
         // A centre within half the radius plus a radius of 0.05 to 0.6 times it gives both
         // outcomes: at 0.4R with radius 0.5R the far side reaches 0.9R and is held, while radius
         // 0.6R reaches exactly R, which counts as touching and not held.
         const R3Sphere core(sphere.Center(), 0.5 * sphere.Radius());
         const R3Sphere other(DrawOrNot(SampledSphere(core), r),
                              RandomUniform(r, 0.05, 0.6) * sphere.Radius());
         return Holding{R3Contains(sphere, other),
                        Excess(SampledSphere(other), distanceTo(sphere), r),
                        R3Intersects(sphere, other)};
       }},
      {"sphere-box",
       [=](std::mt19937& r) {
         const R3Sphere sphere = RandomSphere(r);
         const R3Point lo = DrawOrNot(SampledSphere(sphere), r);
         // A tiny box from a point of the sphere or anywhere.
         const R3Box box(lo, lo + R3Vector(0.02, 0.03, 0.01));
         return Holding{R3Contains(sphere, box), Excess(SampledBox(box), distanceTo(sphere), r),
                        R3Intersects(box, sphere)};
       }},
      {"triangle-point",
       [=](std::mt19937& r) {
         const auto f = RandomTriangle(r);
         const SampledSet in = SampledTriangle(f->triangle);
         // Half the time a point of the triangle; otherwise a point of the triangle moved by a
         // random vector, which usually leaves the triangle's plane.
         const R3Point p = RandomCoin(r) ? Draw(in, r) : Draw(in, r) + RandomVector(r, 0.3);
         // The point is its own only corner.
         return Holding{R3Contains(f->triangle, p), CornerExcess(in, {p}, r),
                        R3Intersects(p, f->triangle)};
       }},
      {"triangle-span",
       [=](std::mt19937& r) {
         const auto f = RandomTriangle(r);
         const SampledSet in = SampledTriangle(f->triangle);
         const R3Point a = Draw(in, r);
         const R3Span span(a, RandomCoin(r) ? Draw(in, r) : Draw(in, r) + RandomVector(r, 0.3));
         // A span is convex, so its two ends stand for all of it.
         return Holding{R3Contains(f->triangle, span),
                        CornerExcess(in, {span.Start(), span.End()}, r),
                        R3Intersects(span, f->triangle)};
       }},
      {"triangle-triangle",
       [=](std::mt19937& r) {
         const auto f = RandomTriangle(r);
         const SampledSet in = SampledTriangle(f->triangle);
         TriangleFixture g(Draw(in, r), Draw(in, r),
                           RandomCoin(r) ? Draw(in, r) : Draw(in, r) + RandomVector(r, 0.3));
         // No intersects value is given for triangle pairs, so the implication check is skipped.
         return Holding{R3Contains(f->triangle, g.triangle),
                        CornerExcess(in, Corners(g.triangle), r)};
       }},
      {"cone-point",
       [=](std::mt19937& r) {
         const R3Cone cone = RandomCone(r);
         // A point scattered about the centroid, so it falls inside or outside the cone.
         const R3Point p = cone.Centroid() + RandomVector(r, 1.0);
         // The excess comes from sampling the cone, since the point has no sampled extent of its
         // own.
         return Holding{R3Contains(cone, p), SampledDistance(SampledPoint(p), SampledCone(cone), r),
                        R3Intersects(p, cone)};
       }},
      {"cylinder-point",
       [=](std::mt19937& r) {
         const R3Cylinder cylinder = RandomCylinder(r);
         const R3Point p = cylinder.Centroid() + RandomVector(r, 1.0);
         return Holding{R3Contains(cylinder, p),
                        SampledDistance(SampledPoint(p), SampledCylinder(cylinder), r),
                        R3Intersects(p, cylinder)};
       }},
  };
}

// Cases show as their names in test listings.
void PrintTo(const HoldingCase& c, std::ostream* os) { *os << c.name; }

class R3ContainsPair : public testing::TestWithParam<HoldingCase> {};

TEST_P(R3ContainsPair, AgreesWithTheFarthestSampledPointAndImpliesIntersection) {
  const HoldingCase& c = GetParam();
  // Seeding from the case name makes each case reproducible and independent of the order in which
  // cases run.
  std::mt19937 random(SeedOf(c.name));
  int held = 0, notHeld = 0;
  for (int i = 0; i < 16; i++) {
    SCOPED_TRACE(testing::Message() << "configuration " << i);
    const Holding h = c.make(random);
    // The 1e-6 tolerance absorbs sampling error; a held set must have every sample within it of
    // the container.
    EXPECT_EQ(h.contains, h.excess <= 1e-6) << "farthest point " << h.excess << " away";
    // Anything inside the container must also meet it, so a true containment with a
    // nonzero-checkable result must report intersection.
    if (h.contains && h.intersects != kNoIntersectsTest) {
      EXPECT_NE(h.intersects, 0);
    }
    (h.contains ? held : notHeld)++;
  }
  // Both counts positive shows the generator reached held and unheld configurations, not only one
  // side of the rule.
  EXPECT_GT(held, 0);
  EXPECT_GT(notHeld, 0);
}

// Each case becomes its own test named from its case name through TestNameOf.
INSTANTIATE_TEST_SUITE_P(Pairs, R3ContainsPair, testing::ValuesIn(HoldingCases()),
                         [](const testing::TestParamInfo<HoldingCase>& info) {
                           return TestNameOf(info.param.name);
                         });

// Each pair asks whether a set of higher dimension lies in one of lower dimension, or an unbounded
// set in a bounded one; every answer must be false.
TEST(R3Contains, SetsNeverLieInSetsOfLowerDimension) {
  const R3Point p(1, 2, 3);
  const R3Line line(p, R3posx_vector);
  const R3Ray ray(p, R3posx_vector);
  const R3Span span(p, R3Point(2, 2, 3));
  const R3Plane plane(p, R3posz_vector);
  const R3Halfspace halfspace(p, R3posz_vector);
  // A triangle in the plane z = 3 sharing p with the other shapes.
  TriangleFixture f(p, R3Point(2, 2, 3), R3Point(1, 3, 3));
  const std::vector<std::pair<const char*, bool>> cases = {
      {"point, line", R3Contains(p, line)},
      {"point, ray", R3Contains(p, ray)},
      {"point, plane", R3Contains(p, plane)},
      {"point, half-space", R3Contains(p, halfspace)},
      {"line, plane", R3Contains(line, plane)},
      {"line, half-space", R3Contains(line, halfspace)},
      {"ray, line", R3Contains(ray, line)},
      {"ray, plane", R3Contains(ray, plane)},
      {"ray, half-space", R3Contains(ray, halfspace)},
      {"span, line", R3Contains(span, line)},
      {"span, ray", R3Contains(span, ray)},
      {"span, plane", R3Contains(span, plane)},
      {"span, half-space", R3Contains(span, halfspace)},
      {"plane, half-space", R3Contains(plane, halfspace)},
      {"triangle, line", R3Contains(f.triangle, line)},
      {"triangle, ray", R3Contains(f.triangle, ray)},
      {"triangle, plane", R3Contains(f.triangle, plane)},
      {"triangle, half-space", R3Contains(f.triangle, halfspace)},
  };
  for (const auto& c : cases) EXPECT_FALSE(c.second) << c.first;
}

TEST(R3Contains, DegenerateAndTouchingSets) {
  const R3Box box(0, 0, 0, 2, 2, 2);
  // Minimum above maximum makes this box empty.
  const R3Box empty(1, 1, 1, 0, 0, 0);
  // An empty box holds nothing, not even itself, yet any box holds it.
  EXPECT_FALSE(R3Contains(empty, R3Point(0.5, 0.5, 0.5)));
  EXPECT_FALSE(R3Contains(empty, empty));
  EXPECT_TRUE(R3Contains(box, empty));
  // The null sphere fits in the real box but not in the empty one.
  EXPECT_TRUE(R3Contains(box, R3null_sphere));
  EXPECT_FALSE(R3Contains(empty, R3null_sphere));
  // A line holds a line of its own direction only.
  const R3Line line(R3null_point, R3posx_vector);
  EXPECT_TRUE(R3Contains(line, R3Line(R3Point(3, 0, 0), R3posx_vector)));
  EXPECT_FALSE(R3Contains(line, R3Line(R3Point(3, 0, 0), R3negx_vector)));
  // A ball of radius 0 is a point: in whatever passes through it.
  const R3Sphere dot(R3Point(1, 0, 0), 0);
  TriangleFixture f(R3Point(0, -1, 0), R3Point(2, -1, 0), R3Point(1, 1, 0));
  EXPECT_TRUE(R3Contains(line, dot));
  EXPECT_TRUE(R3Contains(R3Ray(R3null_point, R3posx_vector), dot));
  EXPECT_TRUE(R3Contains(R3Span(R3null_point, R3Point(2, 0, 0)), dot));
  EXPECT_TRUE(R3Contains(R3posxy_plane, dot));
  EXPECT_TRUE(R3Contains(f.triangle, dot));
  EXPECT_TRUE(R3Contains(R3Point(1, 0, 0), dot));
  // The ray starts at x = 2 heading away from the dot at x = 1, so it never passes through it.
  EXPECT_FALSE(R3Contains(R3Ray(R3Point(2, 0, 0), R3posx_vector), dot));
  // A ball touching another from inside is not strictly inside it.
  EXPECT_FALSE(R3Contains(R3Sphere(R3null_point, 2), R3Sphere(R3Point(1, 0, 0), 1)));
  EXPECT_TRUE(R3Contains(R3Sphere(R3null_point, 2), R3Sphere(R3Point(0.9, 0, 0), 1)));
  // Only an infinite ball holds unbounded sets.
  EXPECT_TRUE(R3Contains(R3infinite_sphere, line));
  // A ball of radius 1e5 is still finite and cannot hold a whole plane.
  EXPECT_FALSE(R3Contains(R3Sphere(R3null_point, 1e5), R3posxy_plane));
}

TEST(R3Contains, BoxesHoldUnboundedSetsOnlyWhereTheyReachInfinity) {
  const double inf = RN_INFINITY;
  // slab spans z from 0 to 1, upper all z from 0 up, all the whole space, unit the unit cube.
  const R3Box slab(-inf, -inf, 0, inf, inf, 1);
  const R3Box upper(-inf, -inf, 0, inf, inf, inf);
  const R3Box all(-inf, -inf, -inf, inf, inf, inf);
  const R3Box unit(0, 0, 0, 1, 1, 1);
  struct Case {
    const char* name;
    bool contains;
    bool expected;
  };
  // A plane given as (0, 0, 1, -0.5) has boundary z = 0.5 and one given as (0, 0, 1, -2) z = 2;
  // the expected values settle which side each half-space covers, e.g. the half-space above z = 2
  // lies in upper, while the one reaching down past z = 0 does not.
  const std::vector<Case> cases = {
      {"slab, line along it", R3Contains(slab, R3Line(R3Point(0, 0, 0.5), R3Vector(1, 1, 0))),
       true},
      {"slab, line across it", R3Contains(slab, R3Line(R3Point(0, 0, 0.5), R3Vector(1, 0, 1))),
       false},
      {"slab, line above it", R3Contains(slab, R3Line(R3Point(0, 0, 2), R3posx_vector)), false},
      {"upper, ray up", R3Contains(upper, R3Ray(R3Point(0, 0, 1), R3Vector(1, 0, 1))), true},
      {"upper, ray down", R3Contains(upper, R3Ray(R3Point(0, 0, 1), R3negz_vector)), false},
      {"slab, plane in it", R3Contains(slab, R3Plane(0, 0, 1, -0.5)), true},
      {"slab, tilted plane", R3Contains(slab, R3Plane(R3Point(0, 0, 0.5), R3Vector(0, 1, 1))),
       false},
      {"upper, half-space above its floor", R3Contains(upper, R3Halfspace(0, 0, 1, -2)), true},
      {"upper, half-space below its floor", R3Contains(upper, R3Halfspace(0, 0, 1, 2)), false},
      {"upper, half-space facing down", R3Contains(upper, R3Halfspace(0, 0, -1, 2)), false},
      {"slab, half-space", R3Contains(slab, R3Halfspace(0, 0, 1, -0.5)), false},
      {"all, tilted half-space", R3Contains(all, R3Halfspace(R3null_point, R3Vector(1, 2, 3))),
       true},
      {"unit box, half-space", R3Contains(unit, R3Halfspace(0, 0, 1, 0)), false},
      {"unit box, line", R3Contains(unit, R3Line(R3null_point, R3posx_vector)), false},
      {"unit box, ray", R3Contains(unit, R3Ray(R3null_point, R3posx_vector)), false},
      {"unit box, plane", R3Contains(unit, R3posxy_plane), false},
  };
  // Each failure names its case.
  for (const Case& c : cases) EXPECT_EQ(c.contains, c.expected) << c.name;
}

TEST(R3Contains, TrianglesAndBoxesHoldEachOtherByTheirCorners) {
  // This triangle is the region x + y at most 3 in the plane z = 0.
  TriangleFixture f(R3Point(0, 0, 0), R3Point(3, 0, 0), R3Point(0, 3, 0));
  // A flat box whose two stored corners lie in the triangle while a third
  // corner does not.
  EXPECT_FALSE(R3Contains(f.triangle, R3Box(0, 1, 0, 2, 1.5, 0)));
  // All four corners of this flat box have x + y at most 2, so the triangle holds it; giving it
  // height 1 lifts it out of the plane.
  EXPECT_TRUE(R3Contains(f.triangle, R3Box(0.5, 0.5, 0, 1, 1, 0)));
  EXPECT_FALSE(R3Contains(f.triangle, R3Box(0.5, 0.5, 0, 1, 1, 1)));
  // A box holds a triangle when it holds its corners; asked through the
  // shapes' members it answers without asking the triangle back.
  const R3Box box(-1, -1, -1, 4, 4, 1);
  const R3Shape& triangle = f.triangle;
  EXPECT_TRUE(R3Contains(box, f.triangle));
  EXPECT_TRUE(box.Contains(triangle));
  EXPECT_TRUE(triangle.Inside(box));
  // A box ending at x = 2 misses the vertex (3, 0, 0).
  EXPECT_FALSE(R3Box(0, 0, 0, 2, 2, 2).Contains(triangle));
  // A triangle holds a smaller one inside it, wound either way.
  TriangleFixture inner(R3Point(0.5, 0.5, 0), R3Point(0.5, 1.5, 0), R3Point(1.5, 0.5, 0));
  EXPECT_TRUE(R3Contains(f.triangle, inner.triangle));
  EXPECT_FALSE(R3Contains(inner.triangle, f.triangle));
  EXPECT_TRUE(f.triangle.Contains(R3Span(R3Point(0.5, 0.5, 0), R3Point(1, 1, 0))));
}

TEST(R3Contains, HalfspacesHoldTiltedCirclesByTheirTrueExtent) {
  // Radius 1, centre at height 0.5, tilted 60 degrees from the normal: it
  // dips to 0.5 - sin 60 = -0.366.
  const R3Circle tilted(R3Point(0, 0, 0.5), 1, R3Vector(std::sin(1.0471975511965976), 0, 0.5));
  // The half-space (0, 0, 1, 0.4) reaches down to z = -0.4, below the circle's lowest point
  // -0.366; the one reaching to z = -0.3 cuts it.
  EXPECT_TRUE(R3Contains(R3Halfspace(0, 0, 1, 0.4), tilted));
  EXPECT_FALSE(R3Contains(R3Halfspace(0, 0, 1, 0.3), tilted));
  EXPECT_TRUE(tilted.Inside(R3Halfspace(0, 0, 1, 0.4)));
  // Cones and cylinders through their rims and apex.
  const R3Cylinder cylinder(R3Point(0, 0, 1), R3Point(0, 0, 3), 1);
  // The cylinder runs from z = 1 to z = 3 with radius 1: the half-space bounded at z = 1 holds it,
  // while one bounded at x = -0.5 cuts the rim, which reaches x = -1.
  EXPECT_TRUE(R3Contains(R3Halfspace(0, 0, 1, -1), cylinder));
  EXPECT_FALSE(R3Contains(R3Halfspace(1, 0, 0, 0.5), cylinder));
  const R3Cone cone(R3Point(0, 0, 1), R3Point(0, 0, 3), 1);
  // The cone's apex at z = 3 lies above the boundary z = 2.5 of the downward-facing half-space, so
  // it is not held.
  EXPECT_TRUE(cone.Inside(R3Halfspace(0, 0, 1, -1)));
  EXPECT_FALSE(cone.Inside(R3Halfspace(0, 0, -1, 2.5)));
}

TEST(R3ContainsDeathTest, TrianglesHaveNoRuleForGeneralShapes) {
  TriangleFixture f(R3Point(0, 0, 0), R3Point(1, 0, 0), R3Point(0, 1, 0));
  // Through the base R3Shape reference the sphere reaches the general-shape rule, both through
  // R3Contains and through the triangle's member.
  const R3Shape& sphere = R3unit_sphere;
  EXPECT_EXIT(R3Contains(f.triangle, sphere), testing::KilledBySignal(SIGABRT), "Not implemented");
  EXPECT_EXIT(f.triangle.Contains(sphere), testing::KilledBySignal(SIGABRT), "Not implemented");
}

}  // namespace
