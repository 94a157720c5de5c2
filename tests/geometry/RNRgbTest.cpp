/*
 * Tests for RNRgb: the named colour constants, construction from an array, component-wise
 * arithmetic that never clamps, and exact comparison. ExpectRgb uses exact equality, so expected
 * values are written as the same double expressions the arithmetic computes.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "RNRgb.h"

namespace {

void ExpectRgb(const RNRgb& c, double r, double g, double b) {
  EXPECT_EQ(c.R(), r);
  EXPECT_EQ(c.G(), g);
  EXPECT_EQ(c.B(), b);
}

}  // namespace

TEST(RNRgb, NamedColours) {
  struct Case {
    const RNRgb& colour;
    double r, g, b;
  } cases[] = {
      {RNnull_rgb, 0, 0, 0},  {RNblack_rgb, 0, 0, 0},   {RNred_rgb, 1, 0, 0},
      {RNgreen_rgb, 0, 1, 0}, {RNblue_rgb, 0, 0, 1},    {RNyellow_rgb, 1, 1, 0},
      {RNcyan_rgb, 0, 1, 1},  {RNmagenta_rgb, 1, 0, 1}, {RNwhite_rgb, 1, 1, 1},
  };
  for (const Case& c : cases) ExpectRgb(c.colour, c.r, c.g, c.b);
  EXPECT_TRUE(RNnull_rgb == RNblack_rgb);
}

// Named colours are usable while other files' globals are being built.
static_assert(RNmagenta_rgb.r == 1.0 && RNmagenta_rgb.g == 0.0 && RNmagenta_rgb.b == 1.0,
              "named colours are constant-initialised");

TEST(RNRgb, ConstructorsAndArithmeticDoNotClamp) {
  const double values[3] = {0.25, 0.5, 0.75};
  ExpectRgb(RNRgb(values), 0.25, 0.5, 0.75);

  RNRgb grey(0.5, 0.5, 0.5);
  grey *= 3.0;
  ExpectRgb(grey, 1.5, 1.5, 1.5);

  RNRgb c(0.2, 0.4, 0.8);
  c += RNRgb(1.0, 1.0, 1.0);
  ExpectRgb(c, 1.2, 1.4, 1.8);
  c -= RNRgb(1.0, 2.0, 0.5);
  // Writing the subtractions out keeps the rounding identical to the operator's own.
  ExpectRgb(c, 1.2 - 1.0, 1.4 - 2.0, 1.8 - 0.5);
  c = RNRgb(2.0, 3.0, 4.0);
  c *= RNRgb(0.5, -1.0, 0.25);
  ExpectRgb(c, 1.0, -3.0, 1.0);
  c /= 2.0;
  ExpectRgb(c, 0.5, -1.5, 0.5);
  // Dividing by zero gives signed infinities, so green, at -1.5 before the division, becomes
  // negative infinity.
  c /= 0.0;
  EXPECT_TRUE(std::isinf(c.r) && std::isinf(c.g) && c.g < 0);

  RNRgb copy = RNred_rgb;
  RNRgb& self = (copy = RNblue_rgb);
  EXPECT_EQ(&self, &copy);
  EXPECT_EQ(copy, RNblue_rgb);
}

TEST(RNRgb, ComparisonIsExactAndNaNIsUnequal) {
  EXPECT_TRUE(RNRgb(0.1, 0.2, 0.3) == RNRgb(0.1, 0.2, 0.3));
  EXPECT_TRUE(RNRgb(0.1, 0.2, 0.3) != RNRgb(0.1, 0.2, 0.3 + 1e-15));
  RNRgb withNaN(NAN, 0.0, 0.0);
  EXPECT_FALSE(withNaN == withNaN);
  EXPECT_TRUE(withNaN != withNaN);
}
