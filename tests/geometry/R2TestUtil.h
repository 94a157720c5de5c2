#ifndef R2_TEST_UTIL_H
#define R2_TEST_UTIL_H

// Helpers shared by the tests of the 2D primitives, shapes and distances.

#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "R2Point.h"
#include "R2Vector.h"

// Seeded, so a failure repeats.
class R2Random {
 public:
  explicit R2Random(unsigned seed) : engine(seed) {}
  double Uniform(double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(engine); }
  R2Point Point(double extent) { return R2Point(Uniform(-extent, extent), Uniform(-extent, extent)); }
  // A unit vector at a random angle.
  R2Vector Direction() { return R2Vector(Uniform(-M_PI, M_PI)); }

 private:
  std::mt19937 engine;
};

inline void ExpectNearPoint(const R2Point& actual, const R2Point& expected, double tolerance) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
}

inline void ExpectNearVector(const R2Vector& actual, const R2Vector& expected, double tolerance) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
}

#endif
