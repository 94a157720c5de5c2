/*
 * Tests R3Plane's constructors, named planes, translation, flipping, point-set fitting,
 * projection, mirroring and affine transforms, along with nearby R3Align, R3Line and R3Ray
 * behaviour, using Google Test. Most tests draw inputs from std::mt19937 generators with fixed
 * seeds, so every run repeats the same planes, points and maps. Results are checked through
 * geometric facts (signed distances, cross products, round trips) rather than only through fixed
 * coefficients. ExpectPlane compares the four coefficients, and RandomPlane and RandomAffine build
 * inputs from GeometryTestUtil's random helpers. Tolerances loosen from 1e-12 to 1e-10 where an
 * affine map and its inverse compound rounding.
 */
#include "GeometryTestUtil.h"
#include "R3Affine.h"
#include "R3Align.h"
#include "R3Distance.h"
#include "R3Line.h"
#include "R3Plane.h"
#include "R3Ray.h"
#include "RNBasics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <csignal>
#include <random>
#include <vector>

namespace {

// Checks A, B, C and D one by one, so a failure names the coefficient that is off; the 1e-12
// default suits exact constructions, and callers pass a looser tolerance after transforms.
void ExpectPlane(const R3Plane& plane, double a, double b, double c, double d,
                 double tolerance = 1e-12) {
  EXPECT_NEAR(plane.A(), a, tolerance);
  EXPECT_NEAR(plane.B(), b, tolerance);
  EXPECT_NEAR(plane.C(), c, tolerance);
  EXPECT_NEAR(plane.D(), d, tolerance);
}

// A random plane whose normal has the given length.
R3Plane RandomPlane(std::mt19937& random, double normalLength = 1.0) {
  // The normal keeps the requested length: R3Plane(point, vector) stores the vector unscaled, as
  // the "point and given normal" case below shows. Lengths other than 1 test methods that must not
  // assume a unit normal.
  const R3Point p = RandomPoint(random);
  return R3Plane(p, RandomUnitVector(random) * normalLength);
}

// A random invertible affine map: rotation, anisotropic scale, translation.
R3Affine RandomAffine(std::mt19937& random) {
  // One distribution on [0.5, 2] serves for both rotation angles (in radians) and the three axis
  // scales. Scales stay well away from zero, so the matrix stays invertible, and unequal scales
  // make the map stretch space unevenly, so normals do not simply rotate with the points.
  std::uniform_real_distribution<double> scale(0.5, 2.0);
  R4Matrix m = R4identity_matrix;
  m.Translate(RandomVector(random));
  m.Rotate(RandomUnitVector(random), scale(random));
  // The scale sits between two random rotations, so the directions of stretch are in general not
  // the coordinate axes.
  m.Scale(R3Vector(scale(random), scale(random), scale(random)));
  m.Rotate(RandomUnitVector(random), scale(random));
  return R3Affine(m, 0);
}

}  // namespace

// Each signed axis plane has D = 0 and so passes through the origin, with its normal pointing
// along the named axis; the null plane has all four coefficients zero.
TEST(R3Plane, NamedPlanes) {
  ExpectPlane(R3null_plane, 0, 0, 0, 0);
  ExpectPlane(R3posyz_plane, 1, 0, 0, 0);
  ExpectPlane(R3negyz_plane, -1, 0, 0, 0);
  ExpectPlane(R3posxz_plane, 0, 1, 0, 0);
  ExpectPlane(R3negxz_plane, 0, -1, 0, 0);
  ExpectPlane(R3posxy_plane, 0, 0, 1, 0);
  ExpectPlane(R3negxy_plane, 0, 0, -1, 0);
}

// Worked values: (1,0,0)−(0,0,0) crossed with (0,1,0)−(0,0,0) is +z, and swapping the last two
// points gives −z. The normal (0,0,2) through (0,0,5) gives D = −(2·5) = −10, so the given normal
// is kept unscaled. The two-vector form crosses (0,0,2)×(4,0,0) = (0,8,0) and stores it as (0,1,0)
// with D = −3, so that form normalises. Array and value forms take their coefficients as given.
TEST(R3Plane, ConstructorsTable) {
  const double array[4] = {1, 2, 3, 4};
  struct Case {
    const char* what;
    R3Plane plane;
    double a, b, c, d;
  };
  const Case cases[] = {
      {"three points", R3Plane(R3Point(0, 0, 0), R3Point(1, 0, 0), R3Point(0, 1, 0)), 0, 0, 1, 0},
      {"three points swapped", R3Plane(R3Point(0, 0, 0), R3Point(0, 1, 0), R3Point(1, 0, 0)), 0, 0,
       -1, 0},
      {"point and given normal", R3Plane(R3Point(0, 0, 5), R3Vector(0, 0, 2)), 0, 0, 2, -10},
      {"point and two vectors", R3Plane(R3Point(0, 3, 0), R3Vector(0, 0, 2), R3Vector(4, 0, 0)), 0,
       1, 0, -3},
      {"point and line", R3Plane(R3Point(0, 0, 1), R3Line(R3Point(0, 0, 0), R3Point(1, 0, 0))), 0,
       1, 0, 0},
      {"array", R3Plane(array), 1, 2, 3, 4},
      {"values", R3Plane(R3Vector(1, 2, 3), 4), 1, 2, 3, 4},
      {"collinear points give the null normal",
       R3Plane(R3Point(0, 0, 0), R3Point(1, 1, 1), R3Point(2, 2, 2)), 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    // SCOPED_TRACE attaches the case label to any failure inside the loop, so a failing row names
    // its constructor.
    SCOPED_TRACE(c.what);
    ExpectPlane(c.plane, c.a, c.b, c.c, c.d);
  }
}

TEST(R3Plane, PlaneThroughThreePointsContainsThemWithAUnitNormal) {
  std::mt19937 random(1);
  for (int i = 0; i < 200; i++) {
    const R3Point p1 = RandomPoint(random), p2 = RandomPoint(random), p3 = RandomPoint(random);
    const R3Plane plane(p1, p2, p3);
    // Random points are almost surely not collinear, so the plane gets a normal that can be
    // brought to unit length.
    EXPECT_NEAR(plane.Normal().Length(), 1.0, 1e-12);
    for (const R3Point& p : {p1, p2, p3}) EXPECT_NEAR(R3SignedDistance(plane, p), 0.0, 1e-12);
    // Counter-clockwise seen from the positive side.
    EXPECT_GT(plane.Normal().Dot((p2 - p1) % (p3 - p1)), 0.0);
    // The plane's point lies on it and is the one nearest the origin.
    const R3Point q = plane.Point();
    EXPECT_NEAR(R3SignedDistance(plane, q), 0.0, 1e-12);
    // A zero cross product with the normal means q, taken as a vector from the origin, lies along
    // the normal, which makes it the foot of the perpendicular from the origin.
    EXPECT_NEAR(((q - R3null_point) % plane.Normal()).Length(), 0.0, 1e-12);
  }
}

TEST(R3Plane, PointTranslateAndRepositionHoldForNormalsOfAnyLength) {
  // The plane z = 1, written (0,0,1,−1), moved by (0,0,2) lies at z = 3, so D drops by n·v = 2 to
  // −3.
  ExpectPlane([] {
    R3Plane plane(0, 0, 1, -1);
    plane.Translate(R3Vector(0, 0, 2));
    return plane;
  }(), 0, 0, 1, -3);
  std::mt19937 random(2);
  // Normal lengths 2 and 0.25 check that Point, Translate and Reposition do not rely on a unit
  // normal.
  for (const double length : {1.0, 2.0, 0.25}) {
    for (int i = 0; i < 50; i++) {
      SCOPED_TRACE(testing::Message() << "normal length " << length);
      R3Plane plane = RandomPlane(random, length);
      // The nearest point used to be normal * -d, off the plane unless unit.
      R3Point onPlane = plane.Point();
      EXPECT_NEAR(R3SignedDistance(plane, onPlane), 0.0, 1e-12);
      const R3Vector v = RandomVector(random);
      plane.Translate(v);
      EXPECT_NEAR(R3SignedDistance(plane, onPlane + v), 0.0, 1e-12);
      // Translating moves the plane but must leave the normal's length as it was.
      EXPECT_NEAR(plane.Normal().Length(), length, 1e-12);
      const R3Point p = RandomPoint(random);
      // Reposition keeps the normal and moves the plane so that it passes through p.
      plane.Reposition(p);
      EXPECT_NEAR(R3SignedDistance(plane, p), 0.0, 1e-12);
      plane.Reset(onPlane, R3Vector(0, 3, 0));
      // Reset stores the normal (0,3,0) at length 3, so D = −(3·onPlane.y).
      ExpectPlane(plane, 0, 3, 0, -3 * onPlane.y);
    }
  }
  // With all coefficients zero there is no normal to scale by, and the nearest point must come out
  // as the origin.
  EXPECT_EQ(R3null_plane.Point(), R3null_point);
}

TEST(R3Plane, FlipKeepsThePointsAndSwapsTheSides) {
  // The normal (0, 0.6, 0.8) is unit. The test point lies at offset (0,1,1) from the plane's
  // point, so its signed distance is 0.6 + 0.8 = 1.4 before the flip and −1.4 after it.
  R3Plane plane(R3Point(1, 2, 3), R3Vector(0, 0.6, 0.8));
  const R3Point above(1, 3, 4);
  const double before = R3SignedDistance(plane, above);
  plane.Flip();
  EXPECT_DOUBLE_EQ(R3SignedDistance(plane, above), -before);
  EXPECT_NEAR(R3SignedDistance(plane, R3Point(1, 2, 3)), 0.0, 1e-15);
}

// With a second argument of 0 the fit is checked as least squares. Sixty points lie on a 6 by 6
// patch of the true plane, with Gaussian noise of σ = 1e-3 along its normal.
TEST(R3Plane, FittedPlaneOfNoisyCoplanarPointsRecoversThePlane) {
  std::mt19937 random(3);
  std::normal_distribution<double> noise(0.0, 1e-3);
  std::uniform_real_distribution<double> spread(-3.0, 3.0);
  for (int run = 0; run < 30; run++) {
    const R3Plane truth = RandomPlane(random);
    const R3Vector u = [&] {
      R3Vector w = RandomUnitVector(random);
      w.Project(truth);
      // Projecting onto the plane shortens the vector, so it is brought back to unit length before
      // it serves as an in-plane axis.
      w.Normalize();
      return w;
    }();
    // n × u is a unit vector in the plane and perpendicular to u, which completes an orthonormal
    // in-plane pair for spreading the points.
    const R3Vector w = truth.Normal() % u;
    std::vector<R3Point> points;
    for (int i = 0; i < 60; i++)
      points.push_back(truth.Point() + u * spread(random) + w * spread(random) +
                       truth.Normal() * noise(random));
    const R3Plane fitted(PointerArray(points), 0);
    EXPECT_NEAR(fitted.Normal().Length(), 1.0, 1e-12);
    // The same plane up to its orientation, which the points' spread decides.
    const double sign = (fitted.Normal().Dot(truth.Normal()) < 0) ? -1.0 : 1.0;
    // The tolerance 2e-3 is about twice the noise σ, which is enough room for 60 noisy samples.
    ExpectNear(fitted.Normal() * sign, truth.Normal(), 2e-3);
    EXPECT_NEAR(fitted.D() * sign, truth.D(), 2e-3);
    // Least squares: no plane fits better than the true one did.
    double fittedResidual = 0, trueResidual = 0;
    for (const R3Point& p : points) {
      fittedResidual += std::pow(R3SignedDistance(fitted, p), 2);
      trueResidual += std::pow(R3SignedDistance(truth, p), 2);
    }
    // The factor 1 + 1e-9 leaves room for rounding when the fitted plane and the true plane are
    // all but the same.
    EXPECT_LE(fittedResidual, trueResidual * (1 + 1e-9));
  }
}

// With a second argument of 1 the normal follows the order of the vertices. The unit square listed
// counter-clockwise in xy gives +z, and listed in reverse it gives −z.
TEST(R3Plane, NewellFitFollowsThePolygonsTurn) {
  std::vector<R3Point> square = {R3Point(0, 0, 0), R3Point(1, 0, 0), R3Point(1, 1, 0),
                                 R3Point(0, 1, 0)};
  ExpectPlane(R3Plane(PointerArray(square), 1), 0, 0, 1, 0);
  std::vector<R3Point> reversed(square.rbegin(), square.rend());
  ExpectPlane(R3Plane(PointerArray(reversed), 1), 0, 0, -1, 0);

  // A non-convex polygon in a random plane, turning counter-clockwise about
  // the plane's normal.
  std::mt19937 random(4);
  for (int run = 0; run < 20; run++) {
    const R3Plane truth = RandomPlane(random);
    R3Vector u = RandomUnitVector(random);
    u.Project(truth);
    u.Normalize();
    const R3Vector w = truth.Normal() % u;
    std::vector<R3Point> star;
    for (int k = 0; k < 10; k++) {
      // Ten vertices 36° apart alternate between radius 1.5 and 0.4, giving a non-convex star.
      // Because w = n × u, going from u to w turns counter-clockwise about the true normal, so the
      // fit must return that normal and D without any flip in sign.
      const double angle = k * RN_TWO_PI / 10, radius = (k % 2) ? 0.4 : 1.5;
      star.push_back(truth.Point() + u * (radius * std::cos(angle)) +
                     w * (radius * std::sin(angle)));
    }
    const R3Plane fitted(PointerArray(star), 1);
    // The star's points are exactly coplanar, so 1e-12 applies here rather than the noise-sized
    // tolerance of the least-squares test.
    ExpectNear(fitted.Normal(), truth.Normal(), 1e-12);
    EXPECT_NEAR(fitted.D(), truth.D(), 1e-12);
  }
}

TEST(R3Plane, DegeneratePointSetsFitDefinedPlanes) {
  std::vector<R3Point> none;
  // On no points the two fits differ: form 1 gives the null plane, while form 0 gives the xy plane
  // through the origin, (0,0,1,0).
  ExpectPlane(R3Plane(PointerArray(none), 1), 0, 0, 0, 0);
  ExpectPlane(R3Plane(PointerArray(none), 0), 0, 0, 1, 0);

  // One point: any plane through it, with a unit normal.
  std::vector<R3Point> one = {R3Point(1, 2, 3)};
  const R3Plane single(PointerArray(one), 0);
  EXPECT_NEAR(single.Normal().Length(), 1.0, 1e-12);
  EXPECT_NEAR(R3SignedDistance(single, one[0]), 0.0, 1e-12);

  // Collinear points: a plane through their line; Newell finds no turn.
  std::vector<R3Point> line;
  // The points run from (1,2,0) along direction (1,−2,0.5).
  for (int i = 0; i < 5; i++) line.push_back(R3Point(1 + i, 2 - 2 * i, 0.5 * i));
  const R3Plane fitted(PointerArray(line), 0);
  EXPECT_NEAR(fitted.Normal().Length(), 1.0, 1e-12);
  for (const R3Point& p : line) EXPECT_NEAR(R3SignedDistance(fitted, p), 0.0, 1e-12);
  // Every turn between collinear points is zero, so the order-following fit gives the null normal
  // exactly.
  EXPECT_EQ(R3Plane(PointerArray(line), 1).Normal(), R3null_vector);

  // Coincident points.
  std::vector<R3Point> same(4, R3Point(-1, 0, 2));
  const R3Plane through(PointerArray(same), 0);
  EXPECT_NEAR(through.Normal().Length(), 1.0, 1e-12);
  EXPECT_NEAR(R3SignedDistance(through, same[0]), 0.0, 1e-12);
}

TEST(R3Align, CentroidAndPrincipalAxes) {
  std::vector<R3Point> points = {R3Point(0, 0, 0), R3Point(2, 0, 0), R3Point(2, 4, 0),
                                 R3Point(0, 4, 0)};
  const RNArray<R3Point*> array = PointerArray(points);
  // The corners of the 2 by 4 rectangle average to (1,2,0).
  ExpectNear(R3Centroid(array), R3Point(1, 2, 0), 1e-15);
  const double weights[4] = {1, 0, 0, 3};
  // Weights 1 and 3 on (0,0,0) and (0,4,0) give (1·0 + 3·4)/4 = 3 in y, so (0,3,0).
  ExpectNear(R3Centroid(array, weights), R3Point(0, 3, 0), 1e-15);
  const double zero[4] = {0, 0, 0, 0};
  // Zero total weight and an empty array both give the origin rather than a division by zero.
  ExpectNear(R3Centroid(array, zero), R3null_point, 0.0);
  ExpectNear(R3Centroid(RNArray<R3Point*>()), R3null_point, 0.0);

  // The rectangle spreads most along y, then x; its variances are those of
  // the corners: 4 along y, 1 along x, none across.
  double variances[3];
  // Around (1,2,0) the corners sit at offsets (±1, ±2, 0), so the mean squares are 4 along y, 1
  // along x and 0 along z. Axes come out in decreasing variance, and each axis may take either
  // sign, hence the fabs checks.
  const R3Triad axes = R3PrincipleAxes(R3Point(1, 2, 0), array, nullptr, variances);
  EXPECT_NEAR(std::fabs(axes[0].y), 1.0, 1e-12);
  EXPECT_NEAR(std::fabs(axes[1].x), 1.0, 1e-12);
  // The third axis must be the cross product of the first two, so the triad is right-handed.
  ExpectNear(axes[2], axes[0] % axes[1], 1e-15);
  EXPECT_NEAR(variances[0], 4.0, 1e-12);
  EXPECT_NEAR(variances[1], 1.0, 1e-12);
  EXPECT_NEAR(variances[2], 0.0, 1e-12);

  // Without weight there is no spread to measure.
  const R3Triad standard = R3PrincipleAxes(R3Point(1, 2, 0), array, zero, nullptr);
  for (int i = 0; i < 3; i++) EXPECT_EQ(standard[i], R3xyz_triad[i]);
}

TEST(R3Plane, ProjectionsOntoPlanesAreIdempotentAndOrthogonal) {
  std::mt19937 random(5);
  // Normal lengths 3 and 0.5 check that projection divides by the normal's squared length rather
  // than assuming a unit normal.
  for (const double length : {1.0, 3.0, 0.5}) {
    for (int i = 0; i < 50; i++) {
      SCOPED_TRACE(testing::Message() << "normal length " << length);
      const R3Plane plane = RandomPlane(random, length);
      const R3Point p = RandomPoint(random);
      R3Point q = p;
      q.Project(plane);
      EXPECT_NEAR(R3SignedDistance(plane, q), 0.0, 1e-12);
      // A zero cross product means the step from p to its projection runs along the normal, so the
      // projection is orthogonal.
      EXPECT_NEAR(((p - q) % plane.Normal()).Length(), 0.0, 1e-12);
      R3Point again = q;
      again.Project(plane);
      ExpectNear(again, q, 1e-12);

      const R3Vector v = RandomVector(random);
      R3Vector inPlane = v;
      inPlane.Project(plane);
      // A projected vector keeps no component along the normal, and a second projection must leave
      // it unchanged.
      EXPECT_NEAR(inPlane.Dot(plane.Normal()), 0.0, 1e-12);
      EXPECT_NEAR(((v - inPlane) % plane.Normal()).Length(), 0.0, 1e-12);
      R3Vector twice = inPlane;
      twice.Project(plane);
      ExpectNear(twice, inPlane, 1e-12);
    }
  }
  // A plane without a normal removes nothing.
  R3Vector v(1, 2, 3);
  // With a zero normal there is no component to remove, so the vector stays exactly as it was.
  v.Project(R3null_plane);
  EXPECT_EQ(v, R3Vector(1, 2, 3));
}

TEST(R3Plane, MirroringTwiceIsTheIdentity) {
  std::mt19937 random(6);
  for (const double length : {1.0, 2.5}) {
    for (int i = 0; i < 50; i++) {
      const R3Plane mirror = RandomPlane(random, length);
      const R3Point p = RandomPoint(random);
      R3Point q = p;
      q.Mirror(mirror);
      // The plane halves the way from p to its image, at right angles.
      EXPECT_NEAR(R3SignedDistance(mirror, q), -R3SignedDistance(mirror, p), 1e-12);
      // The step from p to its mirror image runs along the normal, and the image's signed distance
      // is the negative of p's.
      EXPECT_NEAR(((q - p) % mirror.Normal()).Length(), 0.0, 1e-12);
      q.Mirror(mirror);
      ExpectNear(q, p, 1e-12);

      const R3Vector v = RandomVector(random);
      R3Vector w = v;
      w.Mirror(mirror);
      // Mirroring a vector keeps its length and negates only its component along the normal.
      EXPECT_NEAR(w.Length(), v.Length(), 1e-12);
      EXPECT_NEAR(w.Dot(mirror.Normal()), -v.Dot(mirror.Normal()), 1e-12);
      w.Mirror(mirror);
      ExpectNear(w, v, 1e-12);

      // A plane mirrored: the mirror images of its points lie on it.
      const R3Plane original = RandomPlane(random);
      R3Plane image = original;
      image.Mirror(mirror);
      // Crossing the normal with any vector gives a vector lying in the plane, so this point lies
      // on the original plane.
      R3Point onOriginal = original.Point() + (original.Normal() % RandomVector(random));
      onOriginal.Mirror(mirror);
      EXPECT_NEAR(R3SignedDistance(image, onOriginal), 0.0, 1e-12);
      image.Mirror(mirror);
      ExpectPlane(image, original.A(), original.B(), original.C(), original.D(), 1e-12);
    }
  }
  R3Point p(0, 0, 0);
  // The plane z = 1 is (0,0,1,−1). The origin lies at distance −1 from it, so its image is at z =
  // 2.
  p.Mirror(R3Plane(0, 0, 1, -1));
  EXPECT_EQ(p, R3Point(0, 0, 2));
}

TEST(R3Plane, TransformKeepsPointsOnThePlane) {
  std::mt19937 random(7);
  for (int i = 0; i < 100; i++) {
    const R3Plane original = RandomPlane(random);
    const R3Affine map = RandomAffine(random);
    const R3Point onPlane = original.Point() + (original.Normal() % RandomVector(random));
    R3Vector inPlane = RandomVector(random);
    inPlane.Project(original);

    R3Plane plane = original;
    plane.Transform(map);
    // The transformed plane's normal is expected back at unit length even though the map scales
    // unevenly.
    EXPECT_NEAR(plane.Normal().Length(), 1.0, 1e-12);
    R3Point p = onPlane;
    p.Transform(map);
    // Points use 1e-10 here because the random map scales up to 2 and rotates twice, which
    // compounds rounding.
    EXPECT_NEAR(R3SignedDistance(plane, p), 0.0, 1e-10);
    R3Vector v = inPlane;
    v.Transform(map);
    EXPECT_NEAR(v.Dot(plane.Normal()), 0.0, 1e-10);
    // The positive side stays positive.
    R3Point above = onPlane + original.Normal();
    // One normal-length step off the plane must stay on the positive side, so the transformed
    // normal may not be flipped.
    above.Transform(map);
    EXPECT_GT(R3SignedDistance(plane, above), 0.0);

    plane.InverseTransform(map);
    // The original plane has a unit normal, so the inverse transform must restore its exact
    // coefficients and not just the same set of points.
    ExpectPlane(plane, original.A(), original.B(), original.C(), original.D(), 1e-10);
    p.InverseTransform(map);
    ExpectNear(p, onPlane, 1e-10);
    v.InverseTransform(map);
    ExpectNear(v, inPlane, 1e-10);
  }
}

TEST(R3PlaneDeathTest, DrawingAPlaneIsNotImplemented) {
  // EXPECT_EXIT runs the call in a child process and passes only if that process dies by SIGABRT
  // and its stderr matches the given pattern.
  EXPECT_EXIT(R3posxy_plane.Draw(), testing::KilledBySignal(SIGABRT), "Not implemented");
}

TEST(R3Line, ConstructorsAndNamedLines) {
  const R3Line twoPoints(R3Point(1, 1, 1), R3Point(1, 1, 4));
  EXPECT_EQ(twoPoints.Point(), R3Point(1, 1, 1));
  // The two points are 3 apart along z, and the stored direction is brought to unit length,
  // (0,0,1).
  EXPECT_EQ(twoPoints.Vector(), R3Vector(0, 0, 1));
  EXPECT_EQ(R3Line(1, 1, 1, 1, 1, 4), twoPoints);
  EXPECT_EQ(R3Line(R3Point(2, 2, 2), R3Point(2, 2, 2)).Vector(), R3null_vector);
  // (0,3,4) has length 5 and is stored as (0,0.6,0.8); a third argument of 1 keeps the vector as
  // given.
  EXPECT_EQ(R3Line(R3null_point, R3Vector(0, 3, 4)).Vector(), R3Vector(0, 0.6, 0.8));
  EXPECT_EQ(R3Line(R3null_point, R3Vector(0, 3, 4), 1).Vector(), R3Vector(0, 3, 4));

  struct Case {
    R3Line line;
    R3Ray ray;
    R3Vector vector;
  };
  const Case cases[] = {
      {R3null_line, R3null_ray, R3null_vector}, {R3posx_line, R3posx_ray, R3posx_vector},
      {R3posy_line, R3posy_ray, R3posy_vector}, {R3posz_line, R3posz_ray, R3posz_vector},
      {R3negx_line, R3negx_ray, R3negx_vector}, {R3negy_line, R3negy_ray, R3negy_vector},
      {R3negz_line, R3negz_ray, R3negz_vector},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.line.Point(), R3null_point);
    EXPECT_EQ(c.line.Vector(), c.vector);
    EXPECT_EQ(c.ray.Start(), R3null_point);
    EXPECT_EQ(c.ray.Vector(), c.vector);
  }
}

TEST(R3Line, EqualityIsExact) {
  const R3Line line(R3Point(0, 0, 0), R3Vector(1, 0, 0));
  // (5,0,0) lies on the first line, so equality compares the lines themselves and not their stored
  // points. A 1e-12 offset or a reversed direction makes them unequal, so no tolerance is applied
  // and direction matters.
  EXPECT_EQ(line, R3Line(R3Point(5, 0, 0), R3Vector(1, 0, 0)));
  EXPECT_NE(line, R3Line(R3Point(5, 1e-12, 0), R3Vector(1, 0, 0)));
  EXPECT_NE(line, R3Line(R3Point(0, 0, 0), R3Vector(-1, 0, 0)));
}

TEST(R3Line, ProjectionsAndRotationsAboutLines) {
  std::mt19937 random(8);
  for (int i = 0; i < 100; i++) {
    const R3Line line(RandomPoint(random), RandomVector(random));
    const R3Point p = RandomPoint(random);
    R3Point q = p;
    q.Project(line);
    // The step from p to its foot is perpendicular to the line, and the foot lies on the line;
    // projecting the foot again must not move it.
    EXPECT_NEAR((p - q).Dot(line.Vector()), 0.0, 1e-12);
    EXPECT_NEAR(((q - line.Point()) % line.Vector()).Length(), 0.0, 1e-12);
    R3Point again = q;
    again.Project(line);
    ExpectNear(again, q, 1e-12);

    // Rotation about the line keeps the distance to it and the foot on it.
    const double angle = std::uniform_real_distribution<double>(-3, 3)(random);
    R3Point turned = p;
    turned.Rotate(line, angle);
    R3Point foot = turned;
    foot.Project(line);
    ExpectNear(foot, q, 1e-12);
    EXPECT_NEAR((turned - q).Length(), (p - q).Length(), 1e-12);
    // The cosine of the turn equals the dot product of the two offsets from the foot over their
    // common squared length.
    EXPECT_NEAR(std::cos(angle) * (p - q).Length() * (p - q).Length(), (p - q).Dot(turned - q),
                1e-12);
    turned.Rotate(line, -angle);
    ExpectNear(turned, p, 1e-12);
  }
  R3Point p(1, 0, 0);
  // A quarter turn about the +z line takes (1,0,0) to (0,1,0), which is counter-clockwise when
  // seen looking down from +z.
  p.Rotate(R3Line(R3Point(0, 0, 0), R3Point(0, 0, 1)), RN_PI_OVER_TWO);
  ExpectNear(p, R3Point(0, 1, 0), 1e-15);

  // A line without direction is its point: projecting onto it used to divide
  // by its zero length.
  R3Point onto(3, 4, 5);
  // A line whose two points coincide has a null direction, so projecting onto it gives its single
  // point.
  onto.Project(R3Line(R3Point(1, 1, 1), R3Point(1, 1, 1)));
  EXPECT_EQ(onto, R3Point(1, 1, 1));
}

TEST(R3Line, TransformMapsPointsOnTheLineOntoTheTransformedLine) {
  std::mt19937 random(9);
  for (int i = 0; i < 50; i++) {
    const R3Line original(RandomPoint(random), RandomVector(random));
    const R3Affine map = RandomAffine(random);
    R3Line line = original;
    line.Transform(map);
    // The map scales unevenly, so the transformed direction is expected back at unit length.
    EXPECT_NEAR(line.Vector().Length(), 1.0, 1e-12);
    R3Point p = original.Point() + original.Vector() * 1.7;
    p.Transform(map);
    R3Point foot = p;
    foot.Project(line);
    // A point 1.7 units along the original line must lie on the transformed line, so projecting it
    // onto that line must not move it.
    ExpectNear(foot, p, 1e-10);
    line.InverseTransform(map);
    ExpectNear(line.Point(), original.Point(), 1e-10);
    ExpectNear(line.Vector(), original.Vector(), 1e-10);

    // The third argument 1 keeps the line's direction unchanged for the ray.
    R3Ray ray(original.Point(), original.Vector(), 1);
    ray.Transform(map);
    R3Point start = original.Point();
    start.Transform(map);
    // The ray's start moves exactly as a point does under the same map.
    ExpectNear(ray.Start(), start, 1e-12);
    ray.InverseTransform(map);
    ExpectNear(ray.Vector(), original.Vector(), 1e-10);
  }
}

TEST(R3Ray, PointsAndParameters) {
  // The stored vector (0,0,2) is kept, and T of (0,0,4) is 2 rather than 4, so T counts multiples
  // of the stored vector.
  EXPECT_EQ(R3Ray(R3Point(0, 0, 0), R3Vector(0, 0, 2), 1).T(R3Point(0, 0, 4)), 2.0);
  // A ray whose start and end coincide gives 0 for every point.
  EXPECT_EQ(R3Ray(R3Point(1, 2, 3), R3Point(1, 2, 3)).T(R3Point(7, 7, 7)), 0.0);
  // Six numbers give two points, (1,0,0) and (1,0,2), and the direction is brought to unit length.
  const R3Ray ray(1, 0, 0, 1, 0, 2);
  EXPECT_EQ(ray.Vector(), R3Vector(0, 0, 1));
  EXPECT_EQ(ray.Point(3), R3Point(1, 0, 3));
  EXPECT_EQ(ray.Line(), R3Line(R3Point(1, 0, 0), R3Vector(0, 0, 1)));
  // A ray starting at (1,0,7) on the same line with the same direction compares equal, so the
  // start does not take part in equality.
  EXPECT_EQ(ray, R3Ray(R3Point(1, 0, 7), R3Vector(0, 0, 1)));
  std::mt19937 random(10);
  for (int i = 0; i < 50; i++) {
    const R3Ray r(RandomPoint(random), RandomVector(random), 1);
    const double t = std::uniform_real_distribution<double>(-5, 5)(random);
    // T is the inverse of Point, so mapping t to a point and back must return t.
    EXPECT_NEAR(r.T(r.Point(t)), t, 1e-12);
    // T of any point is that of its projection.
    const R3Point p = RandomPoint(random);
    R3Point foot = p;
    foot.Project(r.Line());
    EXPECT_NEAR(r.T(p), r.T(foot), 1e-12);
  }
}
