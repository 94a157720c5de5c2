/*
 * Tests the 2D point and vector value types: named constants, arithmetic operators, matrix
 * products, length and normalisation, quadrant and angle queries, projection, and the finiteness
 * bound. Most checks are table-driven and compare exactly against values worked by hand; the
 * rotation and projection checks use small tolerances. The death test confirms that point
 * operations which abort print their message.
 */
#include "R2Point.h"
#include "R2Vector.h"
#include "R3Matrix.h"
#include "RNBasics.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(R2Vector, NamedConstants) {
  struct Case {
    R2Vector vector;
    R2Point point;
    double x, y;
  };
  const Case cases[] = {
      {R2null_vector, R2null_point, 0, 0},  {R2ones_vector, R2ones_point, 1, 1},
      {R2posx_vector, R2posx_point, 1, 0},  {R2posy_vector, R2posy_point, 0, 1},
      {R2negx_vector, R2negx_point, -1, 0}, {R2negy_vector, R2negy_point, 0, -1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.vector, R2Vector(c.x, c.y));
    EXPECT_EQ(c.point, R2Point(c.x, c.y));
  }
  // The infinite point uses 1e6, the same magnitude that IsFinite rejects further down.
  EXPECT_EQ(R2infinite_point, R2Point(1e6, 1e6));
}

TEST(R2Vector, ArithmeticTable) {
  const R2Vector a(3, -2), b(0.5, 4);
  const R2Point p(1, 2), q(-3, 5);
  struct Case {
    const char* what;
    R2Vector actual, expected;
  };
  // Vector products and quotients work component by component; % and Cross give the scalar cross
  // product.
  const Case cases[] = {
      {"v + v", a + b, R2Vector(3.5, 2)},
      {"v - v", a - b, R2Vector(2.5, -6)},
      {"v * s", a * 2.0, R2Vector(6, -4)},
      {"v / s", a / 2.0, R2Vector(1.5, -1)},
      {"v * v", a * b, R2Vector(1.5, -8)},
      {"v / v", a / b, R2Vector(6, -0.5)},
      {"-v", -a, R2Vector(-3, 2)},
      {"+v", +a, a},
      {"p - p", q - p, R2Vector(-4, 3)},
      {"(p + v) - p", (p + a) - p, a},
      {"(p - v) - p", (p - a) - p, -a},
      {"(p + p) - 0", (p + q) - R2null_point, R2Vector(-2, 7)},
      {"(p * s) - 0", (p * 3.0) - R2null_point, R2Vector(3, 6)},
      {"(p / s) - 0", (p / 2.0) - R2null_point, R2Vector(0.5, 1)},
      {"(-p) - 0", (-p) - R2null_point, R2Vector(-1, -2)},
  };
  for (const Case& c : cases) EXPECT_EQ(c.actual, c.expected) << c.what;
  // 3*4 - (-2)*0.5 = 13.
  EXPECT_EQ(a % b, 3 * 4 - (-2) * 0.5);
  EXPECT_EQ(a.Cross(b), a % b);
  EXPECT_EQ(a.Dot(b), 1.5 - 8);

  R2Vector v = a;
  // Compound assignment returns the object itself, so calls can be chained.
  EXPECT_EQ(&(v += b), &v);
  v -= b;
  v *= b;
  v /= b;
  v *= 2.0;
  v /= 2.0;
  EXPECT_EQ(v, a);
  R2Point r = p;
  r += a;
  r -= a;
  r += q;
  r *= 2.0;
  r /= 2.0;
  EXPECT_EQ(r, p + q);
  const double nan = std::nan("");
  // Equality compares components, so any NaN makes == false and != true.
  EXPECT_FALSE(R2Point(nan, 0) == R2Point(nan, 0));
  EXPECT_TRUE(R2Vector(0, nan) != R2Vector(0, nan));
}

TEST(R2Vector, MatrixTranslatesPointsButNotVectors) {
  // Points carry an implied third coordinate of 1 and vectors one of 0, so the bottom row (5,7)
  // moves the point and leaves the vector unchanged.
  const R3Matrix m(1, 0, 0, 0, 1, 0, 5, 7, 1);
  EXPECT_EQ(R2Point(1, 2) * m, R2Point(6, 9));
  EXPECT_EQ(R2Vector(1, 2) * m, R2Vector(1, 2));
  // A quarter turn in the upper-left block, then the translation.
  const R3Matrix turn(0, 1, 0, -1, 0, 0, 10, 20, 1);
  R2Point p(1, 2);
  p *= turn;
  // (1,2) turns to (-2,1), then the translation (10,20) is added.
  EXPECT_EQ(p, R2Point(8, 21));
  R2Vector v(1, 2);
  v *= turn;
  EXPECT_EQ(v, R2Vector(-2, 1));
}

TEST(R2Vector, LengthNormalizeFlipScale) {
  R2Vector v(3, 4);
  EXPECT_EQ(v.Length(), 5.0);
  v.Normalize();
  EXPECT_EQ(v, R2Vector(0.6, 0.8));
  R2Vector zero(0, 0);
  // A zero vector stays zero instead of being divided by its zero length.
  zero.Normalize();
  EXPECT_EQ(zero, R2null_vector);
  v.Flip();
  EXPECT_EQ(v, R2Vector(-0.6, -0.8));
  // Scaling (-0.6,-0.8) by -5 gives back (3,4).
  v.Scale(-5);
  EXPECT_EQ(v, R2Vector(3, 4));
  EXPECT_EQ(v.Point(), R2Point(3, 4));
}

TEST(R2Vector, QuadrantAndMaxDimension) {
  struct Case {
    R2Vector v;
    int quadrant, maxDimension;
  };
  // The quadrant has bit 1 set when x >= 0 and bit 0 set when y >= 0, so (0,0) is 3 and (-1,0) is
  // 1; MaxDimension picks the larger absolute component, and a tie goes to 0.
  const Case cases[] = {
      {R2Vector(0, 0), 3, 0},   {R2Vector(-1, 0), 1, 0}, {R2Vector(1, -1), 2, 0},
      {R2Vector(-1, -2), 0, 1}, {R2Vector(2, 3), 3, 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.v.Quadrant(), c.quadrant) << c.v.x << "," << c.v.y;
    EXPECT_EQ(c.v.MaxDimension(), c.maxDimension) << c.v.x << "," << c.v.y;
  }
}

TEST(R2Vector, AngleAndRotation) {
  struct Case {
    R2Vector v;
    double angle;
  };
  const Case cases[] = {
      {R2Vector(-1, 0), RN_PI},         {R2Vector(0, 2), RN_PI_OVER_TWO},
      {R2Vector(0, 0), 0.0},            {R2Vector(1, 1), RN_PI_OVER_FOUR},
      {R2Vector(0, -3), -RN_PI_OVER_TWO},
  };
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(c.v.Angle(), c.angle) << c.v.x << "," << c.v.y;

  // Rotating the unit vector at one angle by another gives the unit vector at the sum.
  for (double a = -3.0; a < 3.0; a += 0.5) {
    for (double b = -2.0; b < 2.0; b += 0.3) {
      R2Vector v(a);
      v.Rotate(b);
      const R2Vector expected(a + b);
      EXPECT_NEAR(v.x, expected.x, 1e-12);
      EXPECT_NEAR(v.y, expected.y, 1e-12);
    }
  }
}

TEST(R2Vector, ProjectionOnAVector) {
  struct Case {
    R2Vector onto, expected;
  };
  // The result is (v.u)u without dividing by |u|^2: with u = (1e-7,0), v.u = 2e-7 and the result
  // is (2e-14,0), whereas u = (2,0) happens to give (2,0) because its length is not 1.
  const Case cases[] = {
      {R2Vector(1, 0), R2Vector(2, 0)},
      {R2Vector(2, 0), R2Vector(2, 0)},
      {R2Vector(1e-7, 0), R2Vector(2e-14, 0)},  // not divided below the tolerance
  };
  for (const Case& c : cases) {
    R2Vector v(2, 3);
    v.Project(c.onto);
    EXPECT_NEAR(v.x, c.expected.x, 1e-20);
    EXPECT_NEAR(v.y, c.expected.y, 1e-20);
  }
}

TEST(R2PointDeathTest, FinitenessAndUnavailableOperations) {
  // A coordinate of magnitude 1e6 counts as not finite, while 999999 does.
  EXPECT_FALSE(R2Point(1e6, 0).IsFinite());
  EXPECT_TRUE(R2Point(999999, 0).IsFinite());
  EXPECT_FALSE(R2Vector(0, -1e6).IsFinite());
  R2Point p(1, 1);
  EXPECT_DEATH(p.Rotate(R2null_point, 1.0), "Not Implemented");
  EXPECT_DEATH(p.Collinear(R2null_point, R2ones_point), "Not Implemented");
}
