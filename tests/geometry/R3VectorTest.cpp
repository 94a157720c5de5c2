/*
 * Checks the value types R3Vector and R3Point: named constants, array access, arithmetic among
 * points, vectors and scalars, and exact equality. It also covers geometric helpers such as cross
 * products, normalization, rotation, projection and collinearity. Table-driven cases pair each
 * call with a hand-computed result. Randomized loops with fixed seeds check identities that must
 * hold for any input within a tolerance. The dimension, octant and sextant table fixes how ties,
 * zero components and signs are classified.
 */
#include "R3Point.h"
#include "R3Vector.h"
#include "R3Box.h"
#include "R3Sphere.h"
#include "RNBasics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace {

// Component-wise comparison with an absolute tolerance, because rotations and trigonometric
// constructions rarely land on exact doubles.
void ExpectNear(const R3Vector& actual, const R3Vector& expected, double tolerance = 1e-12) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// Each coordinate is drawn uniformly from [-2, 2), keeping products small enough for the absolute
// tolerances used below.
R3Vector RandomVector(std::mt19937& random) {
  std::uniform_real_distribution<double> coordinate(-2.0, 2.0);
  return R3Vector(coordinate(random), coordinate(random), coordinate(random));
}

}  // namespace

TEST(R3Vector, NamedConstants) {
  struct Case {
    R3Vector vector;
    R3Point point;
    double x, y, z;
  };
  const Case cases[] = {
      {R3null_vector, R3null_point, 0, 0, 0},   {R3ones_vector, R3ones_point, 1, 1, 1},
      {R3posx_vector, R3posx_point, 1, 0, 0},   {R3posy_vector, R3posy_point, 0, 1, 0},
      {R3posz_vector, R3posz_point, 0, 0, 1},   {R3negx_vector, R3negx_point, -1, 0, 0},
      {R3negy_vector, R3negy_point, 0, -1, 0},  {R3negz_vector, R3negz_point, 0, 0, -1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.vector, R3Vector(c.x, c.y, c.z));
    EXPECT_EQ(c.point, R3Point(c.x, c.y, c.z));
  }
}

TEST(R3Vector, ReadsAsAnArrayOfThreeDoubles) {
  const double array[3] = {4, 5, 6};
  // Both types read a three-double array as x, y, z, and operator[] returns a writable element.
  // After the writes, each sums to 4+7+6 or 4+5+8, that is 17.
  R3Vector v(array);
  R3Point p(array);
  EXPECT_EQ(v, R3Vector(4, 5, 6));
  EXPECT_EQ(p, R3Point(4, 5, 6));
  v[1] = 7;
  p[2] = 8;
  EXPECT_EQ(v[0] + v[1] + v[2], 17);
  EXPECT_EQ(p[0] + p[1] + p[2], 17);
}

TEST(R3Vector, ArithmeticTable) {
  const R3Vector a(1, 2, 3), b(-4, 0.5, 2);
  const R3Point p(1, -1, 2), q(3, 3, 3);
  struct Case {
    const char* what;
    R3Vector actual, expected;
  };
  // Point results are turned into vectors by subtracting R3null_point so one table can hold them.
  // Vector * and / act per component, while % is the cross product: for a=(1,2,3), b=(-4,0.5,2) it
  // gives (2*2-3*0.5, 3*-4-1*2, 1*0.5-2*-4) = (2.5,-14,8.5).
  const Case cases[] = {
      {"v + v", a + b, R3Vector(-3, 2.5, 5)},
      {"v - v", a - b, R3Vector(5, 1.5, 1)},
      {"v * s", a * 2.0, R3Vector(2, 4, 6)},
      {"s * v", 2.0 * a, R3Vector(2, 4, 6)},
      {"v / s", a / 2.0, R3Vector(0.5, 1, 1.5)},
      {"v * v", a * b, R3Vector(-4, 1, 6)},
      {"v / v", a / b, R3Vector(-0.25, 4, 1.5)},
      {"-v", -a, R3Vector(-1, -2, -3)},
      {"+v", +a, a},
      {"v % v", a % b, R3Vector(2.5, -14, 8.5)},
      {"p - p", q - p, R3Vector(2, 4, 1)},
      {"(p + v) - p", (p + a) - p, a},
      {"(p - v) - p", (p - a) - p, -a},
      {"(p + p) - 0", (p + q) - R3null_point, R3Vector(4, 2, 5)},
      {"(p * s) - 0", (p * 3.0) - R3null_point, R3Vector(3, -3, 6)},
      {"(p / s) - 0", (p / 2.0) - R3null_point, R3Vector(0.5, -0.5, 1)},
      {"(-p) - 0", (-p) - R3null_point, R3Vector(-1, 1, -2)},
  };
  for (const Case& c : cases) EXPECT_EQ(c.actual, c.expected) << c.what;

  R3Vector v = a;
  // Compound assignment returns the vector itself, so calls can be chained.
  EXPECT_EQ(&(v += b), &v);
  EXPECT_EQ(v, a + b);
  v -= b;
  EXPECT_EQ(v, a);
  v *= b;
  EXPECT_EQ(v, a * b);
  v /= b;
  EXPECT_EQ(v, a);
  v *= 4.0;
  v /= 2.0;
  EXPECT_EQ(v, a * 2.0);
  v = a;
  // Cross replaces the vector with its cross product with the argument, matching a % b.
  v.Cross(b);
  EXPECT_EQ(v, a % b);

  R3Point r = p;
  r += a;
  EXPECT_EQ(r, p + a);
  r -= a;
  EXPECT_EQ(r, p);
  r += q;
  EXPECT_EQ(r, p + q);
  r *= 2.0;
  r /= 4.0;
  EXPECT_EQ(r, (p + q) / 2.0);
}

TEST(R3Vector, ExactEqualityAndNaN) {
  const double nan = std::nan("");
  // Equality is exact per component: a difference of 1e-15 already makes vectors unequal. A NaN
  // component makes a value unequal to itself, with != still the negation of ==.
  EXPECT_FALSE(R3Vector(1, 2, 3) == R3Vector(1, 2, 3 + 1e-15));
  EXPECT_TRUE(R3Vector(1, 2, 3) != R3Vector(1, 2, 3 + 1e-15));
  EXPECT_FALSE(R3Vector(nan, 0, 0) == R3Vector(nan, 0, 0));
  EXPECT_TRUE(R3Vector(nan, 0, 0) != R3Vector(nan, 0, 0));
  EXPECT_FALSE(R3Point(0, nan, 0) == R3Point(0, nan, 0));
  EXPECT_TRUE(R3Point(0, nan, 0) != R3Point(0, nan, 0));
}

TEST(R3Vector, CrossProductIsPerpendicularWithTheAreaAsLength) {
  std::mt19937 random(7);
  for (int i = 0; i < 100; i++) {
    const R3Vector a = RandomVector(random), b = RandomVector(random);
    const R3Vector c = a % b;
    EXPECT_NEAR(c.Dot(a), 0.0, 1e-12);
    EXPECT_NEAR(c.Dot(b), 0.0, 1e-12);
    // Lagrange's identity, |a×b|² = |a|²|b|² - (a·b)². The tolerance is scaled by |a|²|b|², so it
    // stays relative to the size of the inputs.
    const double expected = a.Dot(a) * b.Dot(b) - a.Dot(b) * a.Dot(b);
    EXPECT_NEAR(c.Dot(c), expected, 1e-12 * a.Dot(a) * b.Dot(b));
  }
}

TEST(R3Vector, NormalizeAndFlip) {
  R3Vector v(3, 0, 4);
  v.Normalize();
  EXPECT_EQ(v, R3Vector(0.6, 0, 0.8));
  // Normalizing the zero vector leaves it zero, without NaN, and with positive zeros.
  R3Vector zero(0, 0, 0);
  zero.Normalize();
  EXPECT_EQ(zero, R3null_vector);
  EXPECT_FALSE(std::signbit(zero.x));
  // Flip negates every component, so zeros become -0.0, which still equals zero but shows in the
  // sign bit.
  zero.Flip();
  EXPECT_TRUE(std::signbit(zero.x) && std::signbit(zero.y) && std::signbit(zero.z));
  EXPECT_DOUBLE_EQ(R3Vector(1, 2, 2).Length(), 3.0);
}

TEST(R3Vector, DimensionsOctantsAndSextants) {
  struct Case {
    R3Vector v;
    int minDimension, maxDimension, octant, sextant;
  };
  // Min and max dimension compare absolute values and break ties toward the lower index, so
  // (1,1,-5) gives min 0 and max 2. Octant is 4 for x ≥ 0, plus 2 for y ≥ 0, plus 1 for z ≥ 0, so
  // zero counts as positive and (-1,2,0) gives 3. Sextant is twice the max dimension plus 1 when
  // that component is non-negative, so (1,1,-5) gives 2*2+0 = 4.
  const Case cases[] = {
      {R3Vector(0, 0, 0), 0, 0, 7, 1},     {R3Vector(-1, -1, -1), 0, 0, 0, 0},
      {R3Vector(-1, 2, 0), 2, 1, 3, 3},    {R3Vector(2, 2, 1), 2, 0, 7, 1},
      {R3Vector(1, -3, 2), 0, 1, 5, 2},    {R3Vector(1, 1, -5), 0, 2, 6, 4},
      {R3Vector(1, 1, 1), 0, 0, 7, 1},     {R3Vector(1, -2, 2), 0, 1, 5, 2},
      {R3Vector(0, 3, 3), 0, 1, 7, 3},     {R3Vector(0.5, 0, 3), 1, 2, 7, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.v.x << "," << c.v.y << "," << c.v.z);
    EXPECT_EQ(c.v.MinDimension(), c.minDimension);
    EXPECT_EQ(c.v.MaxDimension(), c.maxDimension);
    EXPECT_EQ(c.v.Octant(), c.octant);
    EXPECT_EQ(c.v.Sextant(), c.sextant);
  }
}

TEST(R3Vector, SphericalConstructionIsUnitLength) {
  // The first angle turns from +x toward +y in the xy-plane, and the second tilts toward +z; every
  // pair of angles gives a unit vector.
  ExpectNear(R3Vector(RN_PI_OVER_TWO, 0.0), R3Vector(0, 1, 0));
  ExpectNear(R3Vector(0.0, RN_PI_OVER_TWO), R3Vector(0, 0, 1));
  ExpectNear(R3Vector(RN_PI, 0.0), R3Vector(-1, 0, 0));
  for (double a = -3.0; a < 3.0; a += 0.7)
    for (double b = -1.5; b < 1.5; b += 0.4) EXPECT_NEAR(R3Vector(a, b).Length(), 1.0, 1e-15);
}

TEST(R3Vector, RotationAboutAnAxis) {
  R3Vector v(1, 0, 0);
  v.Rotate(R3posz_vector, RN_PI_OVER_TWO);
  ExpectNear(v, R3Vector(0, 1, 0));

  // Seen from the tip of the axis the rotation is counter-clockwise, keeps
  // the length and the component along the axis, and undoes itself.
  std::mt19937 random(11);
  for (int i = 0; i < 100; i++) {
    R3Vector axis = RandomVector(random);
    axis.Normalize();
    const R3Vector start = RandomVector(random);
    const double angle = std::uniform_real_distribution<double>(-4, 4)(random);
    R3Vector rotated = start;
    rotated.Rotate(axis, angle);
    EXPECT_NEAR(rotated.Length(), start.Length(), 1e-12);
    EXPECT_NEAR(rotated.Dot(axis), start.Dot(axis), 1e-12);
    // Removing the part along the axis leaves the components in the plane of rotation. Their cross
    // product along the axis equals |before|² sin(angle), positive for positive angles, which
    // fixes the counter-clockwise direction.
    const R3Vector before = start - axis * start.Dot(axis);
    const R3Vector after = rotated - axis * rotated.Dot(axis);
    EXPECT_NEAR((before % after).Dot(axis), before.Dot(before) * std::sin(angle), 1e-12);
    rotated.Rotate(axis, -angle);
    ExpectNear(rotated, start);
  }
}

TEST(R3Point, RotationAboutAnAxisThroughTheOrigin) {
  // A quarter turn about +x takes (y, z) = (2, 5) to (y cos - z sin, y sin + z cos) = (-5, 2).
  R3Point p(0, 2, 5);
  p.Rotate(R3posx_vector, RN_PI_OVER_TWO);
  EXPECT_NEAR(p.x, 0.0, 1e-12);
  EXPECT_NEAR(p.y, -5.0, 1e-12);
  EXPECT_NEAR(p.z, 2.0, 1e-12);
}

TEST(R3Vector, ProjectionOnAVector) {
  struct Case {
    R3Vector onto, expected;
  };
  // Projection of v=(1,2,3) onto u is (v·u)/(u·u) u. Onto (0,0,2) that is 6/4*(0,0,2) = (0,0,3),
  // and onto (1,1,0) it is 3/2*(1,1,0). For u=(0,0,1e-7) the undivided (v·u)u is 3e-7 times 1e-7,
  // the 3e-14 expected.
  const Case cases[] = {
      {R3Vector(0, 0, 2), R3Vector(0, 0, 3)},  // divided by the squared length
      {R3Vector(0, 0, 1), R3Vector(0, 0, 3)},  // unit: no division
      {R3Vector(1, 1, 0), R3Vector(1.5, 1.5, 0)},
      // Below the tolerance nothing is divided, so the result stays tiny.
      {R3Vector(0, 0, 1e-7), R3Vector(0, 0, 3e-14)},
  };
  for (const Case& c : cases) {
    R3Vector v(1, 2, 3);
    v.Project(c.onto);
    ExpectNear(v, c.expected, 1e-15);
  }
}

TEST(R3Point, Collinear) {
  struct Case {
    R3Point a, b, c;
    bool collinear;
  };
  const double nan = std::nan("");
  // For points about unit distance apart, the tolerance falls between an off-line deviation of
  // 1e-7 (still collinear) and 1e-5 (not collinear). Points in opposite directions through the
  // origin also count as collinear.
  const Case cases[] = {
      // Coinciding points decide before any arithmetic, so a NaN elsewhere is ignored.
      {R3Point(0, 0, 0), R3Point(1, 1, 1), R3Point(0, 0, 0), true},
      {R3Point(nan, 0, 0), R3Point(1, 1, 1), R3Point(1, 1, 1), true},
      {R3Point(0, 0, 0), R3Point(1, 0, 0), R3Point(2, 1e-7, 0), true},
      {R3Point(0, 0, 0), R3Point(1, 0, 0), R3Point(2, 1e-5, 0), false},
      {R3Point(1, 2, 3), R3Point(2, 4, 6), R3Point(-1, -2, -3), true},
      {R3Point(0, 0, 0), R3Point(1, 0, 0), R3Point(0, 1, 0), false},
  };
  for (const Case& c : cases) EXPECT_EQ(c.a.Collinear(c.b, c.c), c.collinear);
}

TEST(R3Point, FinitenessIsStrictlyInsideTheInfinity) {
  // The test places the bound between magnitudes 999999 and 1e6, and treats a NaN component as not
  // finite.
  EXPECT_FALSE(R3Point(1, 2, RN_INFINITY).IsFinite());
  EXPECT_FALSE(R3Point(-RN_INFINITY, 2, 3).IsFinite());
  EXPECT_TRUE(R3Point(1, 999999, 3).IsFinite());
  EXPECT_FALSE(R3Vector(0, -1e6, 0).IsFinite());
  EXPECT_TRUE(R3Vector(0, -999999, 0).IsFinite());
  EXPECT_FALSE(R3Vector(0, 0, std::nan("")).IsFinite());
}

TEST(R3Point, BoundingShapesAreThePointItself) {
  const R3Point p(1, -2, 3);
  // A point bounds itself with a zero-radius sphere and a box whose two corners coincide.
  const R3Sphere sphere = p.BSphere();
  EXPECT_EQ(sphere.Center(), p);
  EXPECT_EQ(sphere.Radius(), 0.0);
  const R3Box box = p.BBox();
  EXPECT_EQ(box.Min(), p);
  EXPECT_EQ(box.Max(), p);
  // Point converts a vector to the point with the same coordinates.
  EXPECT_EQ(R3Vector(1, 2, 3).Point(), R3Point(1, 2, 3));
}
