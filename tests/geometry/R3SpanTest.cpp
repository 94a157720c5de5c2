/*
 * Tests for line segments given by a start and an end point, which also keep a direction and a
 * length. A helper checks the invariant linking these four values after every operation. The tests
 * cover construction from points or a vector, bounding shapes, modifiers with seeded random
 * inputs, clipping against a plane, and affine transforms. Random cases use fixed seeds, so runs
 * repeat.
 */
#include "GeometryTestUtil.h"
#include "R3Affine.h"
#include "R3Box.h"
#include "R3Distance.h"
#include "R3Plane.h"
#include "R3Span.h"
#include "R3Sphere.h"
#include "RNBasics.h"

#include <gtest/gtest.h>

#include <random>

namespace {

// What every span must satisfy: the end lies length along the direction from
// the start (unit for a span longer than the tolerance).
void ExpectConsistent(const R3Span& span, double tolerance = 1e-12) {
  EXPECT_NEAR(span.Length(), R3Distance(span.Start(), span.End()), tolerance);
  // Below the epsilon the direction is not normalized, so only the length check applies.
  if (span.Length() > RN_EPSILON) {
    EXPECT_NEAR(span.Vector().Length(), 1.0, tolerance);
    ExpectNear(span.Start() + span.Vector() * span.Length(), span.End(), tolerance);
  }
}

// Both ends and the invariant are checked with the same tolerance, and the clipping tests pass
// 1e-15.
void ExpectSpan(const R3Span& span, const R3Point& start, const R3Point& end,
                double tolerance = 1e-12) {
  ExpectNear(span.Start(), start, tolerance);
  ExpectNear(span.End(), end, tolerance);
  ExpectConsistent(span, tolerance);
}

}  // namespace

TEST(R3Span, Constructors) {
  const R3Span span(R3Point(0, 0, 0), R3Point(0, 0, 4));
  // For (0,0,0) to (0,0,4) the direction is unit +z and the length is 4. T projects a point onto
  // that direction from the start, so (1,1,3) gives 3 and its off-axis part is ignored.
  EXPECT_EQ(span.Vector(), R3Vector(0, 0, 1));
  EXPECT_EQ(span.Length(), 4.0);
  EXPECT_EQ(span.T(R3Point(1, 1, 3)), 3.0);
  EXPECT_EQ(span.Ray().Start(), R3Point(0, 0, 0));
  EXPECT_EQ(R3Span(0, 0, 0, 0, 0, 4), span);

  // A span whose ends coincide has zero length and a null direction, so T returns 0 for any point.
  const R3Span point(R3Point(1, 2, 3), R3Point(1, 2, 3));
  EXPECT_EQ(point.Length(), 0.0);
  EXPECT_EQ(point.Vector(), R3null_vector);
  EXPECT_TRUE(point.IsPoint());
  EXPECT_EQ(point.T(R3Point(9, 9, 9)), 0.0);
  EXPECT_FALSE(span.IsPoint());

  // Shorter than the tolerance: the raw difference is kept as direction.
  const R3Span tiny(R3Point(0, 0, 0), R3Vector(0, 5e-7, 0));
  EXPECT_EQ(tiny.Vector(), R3Vector(0, 5e-7, 0));
  EXPECT_EQ(tiny.End(), R3Point(0, 5e-7, 0));

  // The vector form treats its argument as the offset to the end. (0,3,4) gives length 5 and end
  // (1,4,5), so Point(5) lands on the end.
  const R3Span fromVector(R3Point(1, 1, 1), R3Vector(0, 3, 4));
  ExpectSpan(fromVector, R3Point(1, 1, 1), R3Point(1, 4, 5));
  EXPECT_EQ(fromVector.Midpoint(), R3Point(1, 2.5, 3));
  ExpectNear(fromVector.Point(5), R3Point(1, 4, 5), 1e-15);

  EXPECT_EQ(R3null_span.Start(), R3null_point);
  EXPECT_EQ(R3null_span.End(), R3null_point);
  EXPECT_EQ(R3null_span.Length(), 0.0);
  EXPECT_EQ(R3null_span.Vector(), R3null_vector);
}

TEST(R3Span, BoundingShapes) {
  const R3Span span(R3Point(1, -2, 3), R3Point(-1, 2, 3));
  // The box is the componentwise min and max of the ends. The sphere is centred at the midpoint
  // with a radius of half the length, sqrt(4+16)/2.
  const R3Box box = span.BBox();
  EXPECT_EQ(box.Min(), R3Point(-1, -2, 3));
  EXPECT_EQ(box.Max(), R3Point(1, 2, 3));
  const R3Sphere sphere = span.BSphere();
  EXPECT_EQ(sphere.Center(), R3Point(0, 0, 3));
  EXPECT_NEAR(sphere.Radius(), std::sqrt(20.0) / 2, 1e-15);
  // Equality compares start and end in order, so the same segment reversed is unequal.
  EXPECT_EQ(span, R3Span(R3Point(1, -2, 3), R3Vector(-2, 4, 0)));
  EXPECT_NE(span, R3Span(R3Point(-1, 2, 3), R3Point(1, -2, 3)));
}

TEST(R3Span, ModifiersKeepTheSpanConsistent) {
  std::mt19937 random(11);
  for (int i = 0; i < 100; i++) {
    const R3Point a = RandomPoint(random), b = RandomPoint(random);
    R3Span span(a, b);
    ExpectSpan(span, a, b);
    const R3Vector v = RandomVector(random);
    span.Translate(v);
    ExpectSpan(span, a + v, b + v);
    span.Flip();
    ExpectSpan(span, b + v, a + v);
    const double length = span.Length();
    const R3Vector direction = RandomVector(random);
    // Align keeps the start and the length and turns the span onto the normalized direction. Its
    // unit vector dotted with direction therefore gives direction's length.
    span.Align(direction);
    EXPECT_NEAR(span.Length(), length, 1e-12);
    EXPECT_NEAR(span.Vector().Dot(direction), direction.Length(), 1e-12);
    ExpectSpan(span, b + v, b + v + span.Vector() * length);
    const R3Point p = RandomPoint(random), q = RandomPoint(random);
    // Reposition with 1 moves the end and with 0 the start, and length and direction follow each
    // move.
    span.Reposition(1, p);
    ExpectSpan(span, b + v, p);
    span.Reposition(0, q);
    ExpectSpan(span, q, p);
    span.Reset(a, b);
    ExpectSpan(span, a, b);
  }
}

TEST(R3Span, AligningWithAZeroVectorWarnsAndKeepsTheSpan) {
  ErrorCapture errors;
  R3Span span(R3Point(0, 0, 0), R3Point(3, 0, 0));
  // A zero direction cannot be normalized, so Align writes the pinned warning and leaves both ends
  // where they were.
  span.Align(R3null_vector);
  ExpectSpan(span, R3Point(0, 0, 0), R3Point(3, 0, 0));
  EXPECT_EQ(errors.Text(), "Span aligned with a zero vector\n");
}

TEST(R3Span, ClipTable) {
  const R3Point low(0, 0, -1), high(0, 0, 1), origin(0, 0, 0);
  // Half the epsilon places a point within tolerance of the plane, so it counts as lying on it.
  const double e = 0.5 * RN_EPSILON;
  struct Case {
    const char* what;
    R3Point start, end;
    R3Plane plane;
    int result;
    R3Point clippedStart, clippedEnd;
  };
  // Clip keeps the part on the positive side of the plane. In the table, 4 goes with a kept part
  // of any extent and 1 with a span collapsed onto its end on the plane. 0 means everything lay
  // below, and then both ends become the start. With the flipped plane the kept side is z below 0.
  const Case cases[] = {
      {"crossing upward", low, high, R3Plane(0, 0, 1, 0), 4, origin, high},
      {"crossing downward", high, low, R3Plane(0, 0, 1, 0), 4, high, origin},
      {"against a flipped plane", low, high, R3Plane(0, 0, -1, 0), 4, low, origin},
      {"below", low, high, R3Plane(0, 0, 1, -5), 0, low, low},
      {"above", low, high, R3Plane(0, 0, 1, 5), 4, low, high},
      {"below, ending on it", low, R3Point(0, 0, e), R3Plane(0, 0, 1, 0), 1, R3Point(0, 0, e),
       R3Point(0, 0, e)},
      {"starting on it, going down", R3Point(0, 0, -e), low, R3Plane(0, 0, 1, 0), 1,
       R3Point(0, 0, -e), R3Point(0, 0, -e)},
      {"starting on it, going up", origin, high, R3Plane(0, 0, 1, 0), 4, origin, high},
      {"lying in it", R3Point(-1, 0, 0), R3Point(1, 0, e), R3Plane(0, 0, 1, 0), 4,
       R3Point(-1, 0, 0), R3Point(1, 0, e)},
      {"above, ending on it", high, R3Point(0, 0, -e), R3Plane(0, 0, 1, 0), 4, high,
       R3Point(0, 0, -e)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    R3Span span(c.start, c.end);
    EXPECT_EQ(span.Clip(c.plane), c.result);
    ExpectSpan(span, c.clippedStart, c.clippedEnd, 1e-15);
  }
}

TEST(R3Span, ASpanClippedByAPlaneEndsOnIt) {
  std::mt19937 random(12);
  int crossings = 0;
  for (int i = 0; i < 300; i++) {
    const R3Plane plane(RandomPoint(random), RandomUnitVector(random));
    const R3Point a = RandomPoint(random), b = RandomPoint(random);
    const double da = R3SignedDistance(plane, a), db = R3SignedDistance(plane, b);
    // Ends within epsilon of the plane are skipped here, since the table above pins those cases.
    if (std::fabs(da) <= RN_EPSILON || std::fabs(db) <= RN_EPSILON) continue;
    R3Span span(a, b);
    const int result = span.Clip(plane);
    if (da < 0 && db < 0) {
      EXPECT_EQ(result, 0);
      continue;
    }
    EXPECT_EQ(result, 4);
    ExpectConsistent(span, 1e-12);
    if (da > 0 && db > 0) {
      ExpectSpan(span, a, b);
      continue;
    }
    crossings++;
    // The part kept is the positive one, and its cut end lies on the plane
    // and on the original span.
    const R3Point kept = (da > 0) ? a : b;
    // The cut end is whichever end was on the negative side. It must lie on the plane and between
    // a and b, so the two distances add up to the whole.
    const R3Point cut = (da > 0) ? span.End() : span.Start();
    ExpectNear((da > 0) ? span.Start() : span.End(), kept, 1e-12);
    EXPECT_NEAR(R3SignedDistance(plane, cut), 0.0, 1e-12);
    EXPECT_NEAR(R3Distance(a, cut) + R3Distance(cut, b), R3Distance(a, b), 1e-12);
  }
  // At least 50 of the 300 random trials must cross the plane, so the crossing checks above
  // actually run.
  EXPECT_GT(crossings, 50);
}

TEST(R3Span, TransformIsTheSpanOfTheTransformedEnds) {
  std::mt19937 random(13);
  R4Matrix m = R4identity_matrix;
  m.Translate(R3Vector(1, -2, 0.5));
  m.Rotate(R3Vector(0.6, 0, 0.8), 0.7);
  m.Scale(R3Vector(2, 0.5, 3));
  // The matrix translates, rotates and scales non-uniformly, so a span's direction is not just
  // rotated. The span must equal the one rebuilt from its transformed ends.
  const R3Affine map(m, 0);
  for (int i = 0; i < 50; i++) {
    const R3Point a = RandomPoint(random), b = RandomPoint(random);
    R3Span span(a, b);
    span.Transform(map);
    R3Point ta = a, tb = b;
    ta.Transform(map);
    tb.Transform(map);
    ExpectSpan(span, ta, tb, 1e-12);
    // InverseTransform must bring both ends back to where they started.
    span.InverseTransform(map);
    ExpectSpan(span, a, b, 1e-12);
  }
}
