/*
 * Checks the library's distance functions against brute force. Each shape is replaced by densely
 * spaced sample points, and a distance becomes the minimum over those samples, which exceeds the
 * exact value by at most half a spacing. Random scenes from fixed seeds supply lines, half-planes,
 * rays, spans, boxes, circles and arcs. The pair and signed-distance brute forces are built on the
 * point-to-shape distances that the first test checks. Hand-worked cases pin exact values and edge
 * cases, and a death test lists the pairs that abort as not implemented.
 */
#include "R2Arc.h"
#include "R2Box.h"
#include "R2Circle.h"
#include "R2Dist.h"
#include "R2Halfspace.h"
#include "R2Line.h"
#include "R2Ray.h"
#include "R2Span.h"
#include "GeometryTestUtil.h"
#include "RNBasics.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <random>
#include <vector>

namespace {

// Brute force: shapes as dense point samples, distances as minima over them.
// Samples lie at most kStep apart, so a minimum overshoots by kStep / 2 at most.
constexpr double kStep = 1e-3;
// How far the unbounded shapes are followed: beyond every nearest point here.
constexpr double kReach = 30.0;

using Samples = std::vector<R2Point>;

void AddSegment(Samples& samples, const R2Point& a, const R2Point& b) {
  // The segment is split into n pieces of at most kStep each. A zero-length segment still gets n =
  // 1, giving two copies of a. A length of 0.0025 gives n = 3 and samples about 0.00083 apart.
  const int n = std::max(1, static_cast<int>(std::ceil(R2Distance(a, b) / kStep)));
  for (int k = 0; k <= n; k++) samples.push_back(a + (b - a) * (static_cast<double>(k) / n));
}

Samples Sample(const R2Line& line) {
  Samples samples;
  // A line is followed kReach each way from its Point().
  AddSegment(samples, line.Point() - line.Direction() * kReach,
             line.Point() + line.Direction() * kReach);
  return samples;
}

Samples Sample(const R2Ray& ray) {
  Samples samples;
  // A ray is followed only forward from its start, so a point behind the ray finds its start as
  // the nearest sample.
  AddSegment(samples, ray.Start(), ray.Point(kReach));
  return samples;
}

Samples Sample(const R2Span& span) {
  Samples samples;
  AddSegment(samples, span.Start(), span.End());
  return samples;
}

Samples SampleArc(const R2Point& center, double radius, double start, double stop) {
  Samples samples;
  // The arc length, radius times sweep, sets the count, so samples stay about kStep apart along
  // the curve: radius 1.5 over a full turn gives n = 9425.
  const int n = std::max(1, static_cast<int>(std::ceil(radius * (stop - start) / kStep)));
  for (int k = 0; k <= n; k++) {
    const double angle = start + (stop - start) * k / n;
    samples.push_back(center + R2Vector(angle) * radius);
  }
  return samples;
}

Samples Sample(const R2Arc& arc) {
  return SampleArc(arc.Center(), arc.Radius(), arc.StartAngle(), arc.StopAngle());
}

// Boundaries only: the distance functions that take a solid give 0 inside.
Samples Sample(const R2Circle& circle) {
  return SampleArc(circle.Center(), circle.Radius(), 0, RN_TWO_PI);
}

Samples Sample(const R2Box& box) {
  Samples samples;
  // The corners are visited as 0, 1, 3, 2 and back to 0. Each segment runs from the previous
  // sample to the next corner, and the last one closes the outline.
  for (int q : {0, 1, 3, 2, 0}) {
    if (!samples.empty()) {
      const R2Point last = samples.back();  // the vector grows under a reference
      AddSegment(samples, last, box.Corner(q));
    }
    samples.push_back(box.Corner(q));
  }
  return samples;
}

// Circles and boxes are solids here: a point on or in one is at distance 0, which sampling the
// outline alone could not give.
bool Inside(const R2Point& p, const R2Circle& c) { return R2Distance(p, c.Center()) <= c.Radius(); }
// A point is in the box when the box's closest point to it is the point itself.
bool Inside(const R2Point& p, const R2Box& b) { return b.ClosestPoint(p) == p; }
template <typename Shape>
bool Inside(const R2Point&, const Shape&) {
  return false;
}
// The half-plane's inside is where the signed distance from its line is zero or more.
bool Inside(const R2Point& p, const R2Halfspace& h) { return R2SignedDistance(h.Line(), p) >= 0; }

template <typename Shape>
double BruteDistance(const R2Point& p, const Shape& shape) {
  if (Inside(p, shape)) return 0.0;
  double best = std::numeric_limits<double>::infinity();
  // The minimum over samples overshoots the exact distance by at most kStep / 2, which lies within
  // the kStep tolerance the tests use.
  for (const R2Point& q : Sample(shape)) best = std::min(best, R2Distance(p, q));
  return best;
}

double BruteDistance(const R2Point& p, const R2Halfspace& h) {
  if (Inside(p, h)) return 0.0;
  // Outside the half-plane, its nearest point lies on the boundary line.
  return BruteDistance(p, h.Line());
}

// Two shapes: the nearest sample of either to the other, by the point
// distances that the first test checks against sampling.
template <typename A, typename B>
double BrutePairDistance(const A& a, const B& b) {
  double best = std::numeric_limits<double>::infinity();
  // Where two solids overlap, some sample of one lies inside the other, and that point distance is
  // already 0. So overlap gives 0 without a separate test, as for two unit circles with centres 1
  // apart.
  for (const R2Point& p : Sample(a)) best = std::min(best, R2Distance(p, b));
  for (const R2Point& q : Sample(b)) best = std::min(best, R2Distance(q, a));
  return best;
}
template <typename B>
double BrutePairDistance(const R2Halfspace& h, const B& b) {
  double best = std::numeric_limits<double>::infinity();
  // A half-plane can't be sampled, so only the other shape's samples are measured against it.
  for (const R2Point& q : Sample(b)) best = std::min(best, R2Distance(q, h));
  return best;
}

// The signed distance of a whole shape from a unit-normal line: its nearest
// sample when all samples lie on one side, 0 when they straddle the line.
double BruteSignedDistance(const R2Line& line, const Samples& samples) {
  // lo and hi track the least and greatest signed distance. An empty list would leave lo at
  // infinity and return it.
  double lo = std::numeric_limits<double>::infinity(), hi = -lo;
  for (const R2Point& p : samples) {
    lo = std::min(lo, R2SignedDistance(line, p));
    hi = std::max(hi, R2SignedDistance(line, p));
  }
  if (lo > 0) return lo;
  if (hi < 0) return hi;
  return 0.0;
}

// A random configuration of every kind of shape, away from the degenerate.
struct Scene {
  // Every shape draws from the one generator in turn, so member order fixes which draws each shape
  // gets; reordering the members changes every scene. Sizes start at 0.1, keeping boxes, circles
  // and arcs away from zero size.
  explicit Scene(std::mt19937& random)
      : line(RandomPoint2(random, 3), RandomPoint2(random, 3)),
        halfspace(R2Line(RandomPoint2(random, 3), RandomPoint2(random, 3))),
        ray(RandomPoint2(random, 3), RandomUnitVector2(random)),
        span(RandomPoint2(random, 3), RandomPoint2(random, 3)),
        box(RandomPoint2(random, 3), RandomUniform(random, 0.1, 1.5), RandomUniform(random, 0.1, 1.5)),
        circle(RandomPoint2(random, 3), RandomUniform(random, 0.1, 1.5)),
        arc(RandomPoint2(random, 3), RandomUniform(random, 0.1, 1.5), RandomUniform(random, -4, 4), RandomUniform(random, -4, 4)) {}
  R2Line line;
  R2Halfspace halfspace;
  R2Ray ray;
  R2Span span;
  R2Box box;
  R2Circle circle;
  R2Arc arc;
};

}  // namespace

TEST(R2Distance, PointToShapeAgainstSampling) {
  // The seed is fixed, so a failure reproduces with the same scene number.
  std::mt19937 random(31);
  for (int i = 0; i < 60; i++) {
    const Scene s(random);
    const R2Point p = RandomPoint2(random, 4);
    SCOPED_TRACE(testing::Message() << "scene " << i);
    EXPECT_NEAR(R2Distance(p, s.line), BruteDistance(p, s.line), kStep);
    EXPECT_NEAR(R2Distance(p, s.halfspace), BruteDistance(p, s.halfspace), kStep);
    EXPECT_NEAR(R2Distance(p, s.ray), BruteDistance(p, s.ray), kStep);
    EXPECT_NEAR(R2Distance(p, s.span), BruteDistance(p, s.span), kStep);
    EXPECT_NEAR(R2Distance(p, s.box), BruteDistance(p, s.box), kStep);
    EXPECT_NEAR(R2Distance(p, s.circle), BruteDistance(p, s.circle), kStep);
    EXPECT_NEAR(R2Distance(p, s.arc), BruteDistance(p, s.arc), kStep);
    // Stopping at the first failing scene keeps one bad case from filling the log with repeats.
    if (HasFailure()) return;
  }
}

TEST(R2Distance, PairsAgainstSampling) {
  std::mt19937 random(37);
  for (int i = 0; i < 25; i++) {
    const Scene s(random), t(random);
    SCOPED_TRACE(testing::Message() << "scene " << i);
    EXPECT_NEAR(R2Distance(s.box, t.box), BrutePairDistance(s.box, t.box), kStep);
    EXPECT_NEAR(R2Distance(s.box, s.circle), BrutePairDistance(s.box, s.circle), kStep);
    EXPECT_NEAR(R2Distance(s.circle, t.circle), BrutePairDistance(s.circle, t.circle), kStep);
    EXPECT_NEAR(R2Distance(s.line, s.circle), BrutePairDistance(s.line, s.circle), kStep);
    EXPECT_NEAR(R2Distance(s.ray, s.circle), BrutePairDistance(s.ray, s.circle), kStep);
    EXPECT_NEAR(R2Distance(s.span, s.circle), BrutePairDistance(s.span, s.circle), kStep);
    EXPECT_NEAR(R2Distance(s.halfspace, s.circle), BrutePairDistance(s.halfspace, s.circle), kStep);
    // The half-plane overload of the brute force takes the half-plane first, hence the swapped
    // order.
    EXPECT_NEAR(R2Distance(s.span, s.halfspace), BrutePairDistance(s.halfspace, s.span), kStep);
    EXPECT_NEAR(R2Distance(s.line, s.span), BrutePairDistance(s.span, s.line), kStep);
    if (HasFailure()) return;
  }
}

TEST(R2SignedDistance, ShapesFromALineAgainstSampling) {
  std::mt19937 random(41);
  for (int i = 0; i < 60; i++) {
    const Scene s(random);
    SCOPED_TRACE(testing::Message() << "scene " << i);
    Samples disc = Sample(s.circle);
    // With the centre added, the samples stand for the solid disc. A line crossing the disc leaves
    // samples on both sides, so the result is 0.
    disc.push_back(s.circle.Center());
    EXPECT_NEAR(R2SignedDistance(s.line, s.circle), BruteSignedDistance(s.line, disc), kStep);
    EXPECT_NEAR(R2SignedDistance(s.line, s.span), BruteSignedDistance(s.line, Sample(s.span)),
                kStep);
    EXPECT_NEAR(R2SignedDistance(s.line, s.box), BruteSignedDistance(s.line, Sample(s.box)), kStep);
  }
  // Parallel lines: the offset of any point of the second from the first.
  for (int i = 0; i < 20; i++) {
    const R2Point p = RandomPoint2(random, 3), q = RandomPoint2(random, 3);
    const R2Vector d = RandomUnitVector2(random);
    const R2Line a(p, d), same(q, d), opposite(q, -d), across(q, R2Vector(-d.y, d.x));
    // In the same or the opposite direction, the lines are parallel, and the answer is the signed
    // offset of any point of the second.
    EXPECT_NEAR(R2SignedDistance(a, same), R2SignedDistance(a, q), 1e-12);
    EXPECT_NEAR(R2SignedDistance(a, opposite), R2SignedDistance(a, q), 1e-12);
    // Lines that are not parallel meet, so their distance is exactly 0.
    EXPECT_EQ(R2SignedDistance(a, across), 0.0);
  }
  // Lines made from coefficients, with normals of any length.
  EXPECT_NEAR(R2SignedDistance(R2Line(0, 2, 2), R2Line(0, 3, 15)), -8.0, 1e-15);
  EXPECT_NEAR(R2SignedDistance(R2Line(0, 2, 2), R2Line(0, -3, 15)), 12.0, 1e-15);
  EXPECT_EQ(R2SignedDistance(R2Line(0, 2, 2), R2Line(1, 3, 15)), 0.0);
}

TEST(R2Distance, WorkedValues) {
  struct Case {
    const char* what;
    double actual, expected;
  };
  const R2Box unit(0, 0, 1, 1);
  const R2Line yZero(0, 1, 0);
  const R2Span upright(R2Point(0, 1), R2Point(0, 3));
  // The nearest corner of the unit box to (3, 4) is (1, 1), 2 by 3 away, hence √13. The quarter
  // arc's ends (1, 0) and (0, 1) lie √(2 + √2) from the point at 225°. A point 1e-7 outside the
  // box counts as touching it. R2posx_line gives (5, -2) a distance of +2, so its positive side
  // lies below it.
  const Case cases[] = {
      {"point beyond a box corner", R2Distance(R2Point(3, 4), unit), std::sqrt(13.0)},
      {"point above a box", R2Distance(R2Point(0.5, 3), unit), 2},
      {"point inside a box", R2Distance(R2Point(0.5, 0.5), unit), 0},
      {"point within tolerance of a box", R2Distance(R2Point(1 + 1e-7, 0.5), unit), 0},
      {"circles 3 apart", R2Distance(R2unit_circle, R2Circle(R2Point(3, 0), 1)), 1},
      {"circles 1 apart", R2Distance(R2unit_circle, R2Circle(R2Point(1, 0), 1)), 0},
      {"point below the x axis", R2SignedDistance(R2posx_line, R2Point(5, -2)), 2},
      {"span above a line, signed", R2SignedDistance(yZero, upright), 1},
      {"span above a line", R2Distance(yZero, upright), 1},
      {"span below a line", R2SignedDistance(R2Line(0, -1, 0), upright), -1},
      {"parallel lines", R2SignedDistance(R2Line(0, 1, 2), R2Line(0, 1, 5)), -3},
      {"unnormalised line counts in its normal", R2Distance(R2Point(0, 0), R2Line(3, 4, 5)), 5},
      {"centre of an arc", R2Distance(R2Point(2, 2), R2Arc(R2Point(2, 2), 1, 0.3, 1.0)), 1},
      {"point opposite a quarter arc",
       R2Distance(R2Point(-std::sqrt(0.5), -std::sqrt(0.5)), R2Arc(R2null_point, 1, 0, RN_PI_OVER_TWO)),
       std::sqrt(2 + std::sqrt(2.0))},
      {"point in a three-quarter arc's gap",
       R2Distance(R2Point(0.5, -2), R2Arc(R2null_point, 1, 0, 3 * RN_PI_OVER_TWO)),
       R2Distance(R2Point(0.5, -2), R2Point(0, -1))},
      {"point behind a half arc, inside", R2Distance(R2Point(0, -0.5), R2Arc(R2null_point, 1, 0, RN_PI)),
       R2Distance(R2Point(0, -0.5), R2Point(1, 0))},
      {"point near a span shorter than the tolerance",
       R2Distance(R2Point(0, 5), R2Span(R2Point(0, 0), R2Point(3e-7, 0))), 5},
      {"point near a span of no length", R2Distance(R2Point(3, 4), R2Span(R2null_point, R2null_point)),
       5},
      {"point near a ray without direction", R2Distance(R2Point(3, 4), R2null_ray), 5},
      {"point behind a ray", R2Distance(R2Point(-3, 4), R2posx_ray), 5},
      {"point outside a half-plane", R2Distance(R2Point(0, -2), R2Halfspace(yZero)), 2},
      {"point inside a half-plane", R2Distance(R2Point(0, 2), R2Halfspace(yZero)), 0},
      {"circle across a half-plane", R2Distance(R2Halfspace(yZero), R2Circle(R2Point(0, -0.5), 1)), 0},
      {"span outside a half-plane", R2Distance(R2Span(R2Point(0, -1), R2Point(1, -4)), R2Halfspace(yZero)),
       1},
      {"point squared", R2SquaredDistance(R2Point(1, 1), R2Point(4, 5)), 25},
  };
  // Every case shares one tolerance, and its text names it in a failure.
  for (const Case& c : cases) EXPECT_NEAR(c.actual, c.expected, 1e-12) << c.what;
}

TEST(R2DistanceDeathTest, UnavailablePairs) {
  const R2Halfspace h(R2posx_line);
  const R2Box b = R2unit_box;
  const R2Span s(R2null_point, R2ones_point);
  const R2Ray r = R2posx_ray;
  const R2Line l = R2posy_line;
  const std::function<double()> calls[] = {
      [&] { return R2Distance(h, b); },       [&] { return R2Distance(h, h); },
      [&] { return R2Distance(s, b); },       [&] { return R2Distance(s, s); },
      [&] { return R2Distance(r, b); },       [&] { return R2Distance(r, s); },
      [&] { return R2Distance(r, r); },       [&] { return R2Distance(r, h); },
      [&] { return R2Distance(l, b); },       [&] { return R2Distance(l, h); },
      [&] { return R2Distance(l, r); },       [&] { return R2Distance(l, l); },
      [&] { return R2SignedDistance(l, h); }, [&] { return R2SignedDistance(l, r); },
  };
  // EXPECT_DEATH runs each call in a child process and requires "Not implemented" in its output,
  // so one abort does not end the run.
  for (const auto& call : calls) EXPECT_DEATH(call(), "Not implemented");
}
