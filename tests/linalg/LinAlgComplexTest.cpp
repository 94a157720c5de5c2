/*
 * Checks LinAlgComplex, a value type of two doubles, against std::complex and against fixed
 * expectations. It covers memory layout, arithmetic and in-place operators, what division by zero
 * gives, equality with NaN, phase, modulus, exp, sqrt and power, and printing. Std turns a value
 * into std::complex so the standard library can serve as the reference. ExpectNear compares the
 * two parts separately, and Printed captures what PrintComplex writes to standard output.
 */
#include "LinAlgComplex.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <limits>
#include <random>

namespace {

using std::complex;

// Copies both parts into std::complex so the standard operators give the expected results.
complex<double> Std(const LinAlgComplex& c) { return complex<double>(c.re, c.im); }

// Each part must be within tolerance on its own; this is stricter than bounding the modulus of the
// difference.
void ExpectNear(const LinAlgComplex& actual, complex<double> expected, double tolerance) {
  EXPECT_NEAR(actual.re, expected.real(), tolerance);
  EXPECT_NEAR(actual.im, expected.imag(), tolerance);
}

std::string Printed(const LinAlgComplex& c) {
  // The capture must start before PrintComplex runs, and GetCapturedStdout ends it and returns
  // everything written in between.
  testing::internal::CaptureStdout();
  c.PrintComplex();
  return testing::internal::GetCapturedStdout();
}

}  // namespace

// Three default values followed by one assigned value, read back as six doubles: the real part
// comes first, there is no padding, and a default value is zero.
TEST(LinAlgComplex, IsTwoDoublesRealFirstAndZeroByDefault) {
  LinAlgComplex values[3];
  values[1] = LinAlgComplex(1.5, -2.5);
  const double* raw = reinterpret_cast<const double*>(values);
  EXPECT_EQ(raw[0], 0.0);
  EXPECT_EQ(raw[1], 0.0);
  EXPECT_EQ(raw[2], 1.5);
  EXPECT_EQ(raw[3], -2.5);
  EXPECT_EQ(raw[4], 0.0);
  EXPECT_EQ(raw[5], 0.0);
}

// Arithmetic against std::complex on seeded random operands.
TEST(LinAlgComplex, ArithmeticMatchesStandardComplex) {
  std::mt19937 rng(7);
  std::uniform_real_distribution<double> uniform(-3.0, 3.0);
  for (int trial = 0; trial < 200; trial++) {
    const LinAlgComplex a(uniform(rng), uniform(rng)), b(uniform(rng), uniform(rng));
    const double d = uniform(rng);
    // The tolerance grows with the operand sizes and is divided by min(1, |b|), because dividing
    // by a small b magnifies rounding; for |a|=2, |b|=0.5, |d|=1 it is 1e-12*(1+2*2.5/0.5) =
    // 1.1e-11.
    const double tolerance = 1e-12 * (1 + std::abs(Std(a)) * (1 + std::abs(Std(b)) + std::abs(d)) /
                                              std::min(1.0, std::abs(Std(b))));
    ExpectNear(a + b, Std(a) + Std(b), tolerance);
    ExpectNear(a - b, Std(a) - Std(b), tolerance);
    ExpectNear(a * b, Std(a) * Std(b), tolerance);
    ExpectNear(a / b, Std(a) / Std(b), tolerance);
    ExpectNear(a + d, Std(a) + d, tolerance);
    ExpectNear(a - d, Std(a) - d, tolerance);
    ExpectNear(a * d, Std(a) * d, tolerance);
    ExpectNear(d * a, d * Std(a), tolerance);
    ExpectNear(d + a, d + Std(a), tolerance);
    ExpectNear(d - a, d - Std(a), tolerance);
    ExpectNear(d / b, d / Std(b), tolerance);
    // Negation only flips signs, so no rounding is allowed.
    ExpectNear(-a, -Std(a), 0);
    LinAlgComplex c = a;
    c *= b;
    ExpectNear(c, Std(a) * Std(b), tolerance);
    c = a;
    c /= b;
    ExpectNear(c, Std(a) / Std(b), tolerance);
    c = a;
    c += b;
    ExpectNear(c, Std(a) + Std(b), tolerance);
    c = a;
    c -= b;
    ExpectNear(c, Std(a) - Std(b), tolerance);
  }
}

// (1+2i)(3+4i) = 3+4i+6i-8 = -5+10i, and (1+2i)/(3+4i) = (1+2i)(3-4i)/25 = (11+2i)/25 =
// 0.44+0.08i; the in-place and binary forms must agree exactly.
TEST(LinAlgComplex, InPlaceProductUsesTheValuesBeforeTheUpdate) {
  LinAlgComplex a(1, 2);
  a *= LinAlgComplex(3, 4);
  EXPECT_EQ(a, LinAlgComplex(-5, 10));
  EXPECT_EQ(LinAlgComplex(1, 2) * LinAlgComplex(3, 4), LinAlgComplex(-5, 10));
  LinAlgComplex q(1, 2);
  q /= LinAlgComplex(3, 4);
  EXPECT_DOUBLE_EQ(q.re, 0.44);
  EXPECT_DOUBLE_EQ(q.im, 0.08);
  const LinAlgComplex r = LinAlgComplex(1, 2) / LinAlgComplex(3, 4);
  EXPECT_EQ(q, r);
  // A value multiplied by itself in place.
  LinAlgComplex s(1, 1);
  // s aliases its own operand: if the real part were overwritten first, (1+i)(1+i) would give re=0
  // and then im=0*1+1*0=0 instead of 2i.
  s *= s;
  EXPECT_EQ(s, LinAlgComplex(0, 2));
}

TEST(LinAlgComplex, RealInPlaceOperatorsTouchTheRightParts) {
  LinAlgComplex a(1, 2);
  a += 3.0;
  EXPECT_EQ(a, LinAlgComplex(4, 2));
  a -= 1.0;
  EXPECT_EQ(a, LinAlgComplex(3, 2));
  a *= 2.0;
  EXPECT_EQ(a, LinAlgComplex(6, 4));
  a /= 4.0;
  EXPECT_EQ(a, LinAlgComplex(1.5, 1));
  // Assigning a double also clears the imaginary part.
  a = 7.0;
  EXPECT_EQ(a, LinAlgComplex(7, 0));
}

// A complex divisor of zero gives zero in every form, not infinity or NaN.
TEST(LinAlgComplex, DivisionByComplexZeroGivesZero) {
  EXPECT_EQ(LinAlgComplex(3, 4) / LinAlgComplex(0, 0), LinAlgComplex(0, 0));
  EXPECT_EQ(2.0 / LinAlgComplex(0, 0), LinAlgComplex(0, 0));
  LinAlgComplex a(3, 4);
  a /= LinAlgComplex(0, 0);
  EXPECT_EQ(a, LinAlgComplex(0, 0));
  // A divisor whose squared modulus underflows counts as zero.
  EXPECT_EQ(LinAlgComplex(3, 4) / LinAlgComplex(1e-200, 1e-200), LinAlgComplex(0, 0));
}

// A real divisor is applied to each part as plain floating point, so 3/0 and 4/0 both become +inf.
TEST(LinAlgComplex, DivisionByRealZeroFollowsFloatingPoint) {
  const LinAlgComplex a = LinAlgComplex(3, 4) / 0.0;
  EXPECT_TRUE(std::isinf(a.re) && a.re > 0);
  EXPECT_TRUE(std::isinf(a.im) && a.im > 0);
}

TEST(LinAlgComplex, Comparisons) {
  // Equality is exact, so an imaginary part of 1e-300 already breaks == 2.0; NaN in either part
  // makes == false and != true, even against itself.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  EXPECT_TRUE(LinAlgComplex(2, 0) == 2.0);
  EXPECT_FALSE(LinAlgComplex(2, 1e-300) == 2.0);
  EXPECT_TRUE(LinAlgComplex(2, 1e-300) != 2.0);
  EXPECT_TRUE(LinAlgComplex(1, 2) == LinAlgComplex(1, 2));
  EXPECT_TRUE(LinAlgComplex(1, 2) != LinAlgComplex(1, 3));
  const LinAlgComplex withNan(nan, 0);
  EXPECT_FALSE(withNan == withNan);
  EXPECT_TRUE(withNan != withNan);
  EXPECT_FALSE(LinAlgComplex(0, nan) == 0.0);
  EXPECT_TRUE(LinAlgComplex(0, nan) != 0.0);
}

// For a negative real part, Phase adds the eight-digit 3.14159265 rather than full pi, and
// EXPECT_DOUBLE_EQ is tight enough to tell them apart; (-1,-1) gives atan(1)+3.14159265, a
// positive angle. On the imaginary axis the full pi/2 is expected, and the origin gives NaN.
TEST(LinAlgComplex, PhaseUsesTheRoundedPiForNegativeRealParts) {
  struct Case {
    LinAlgComplex value;
    double phase;
  } cases[] = {
      {LinAlgComplex(1, 0), 0.0},
      {LinAlgComplex(1, 1), std::atan(1.0)},
      {LinAlgComplex(-1, 0), 3.14159265},
      {LinAlgComplex(-1, -1), std::atan(1.0) + 3.14159265},
      {LinAlgComplex(0, 1), std::acos(-1.0) / 2},
      {LinAlgComplex(0, -1), -std::acos(-1.0) / 2},
  };
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(c.value.Phase(), c.phase) << c.value.re << "," << c.value.im;
  EXPECT_TRUE(std::isnan(LinAlgComplex(0, 0).Phase()));
}

// Power is the modulus itself, not its square: |3+4i| = 5.
TEST(LinAlgComplex, PowerIsTheModulus) {
  EXPECT_DOUBLE_EQ(LinAlgComplex(3, 4).Power(), 5.0);
  EXPECT_DOUBLE_EQ(LinAlgComplex(-3, -4).Power(), 5.0);
}

TEST(LinAlgComplex, TranscendentalsMatchStandardComplex) {
  std::mt19937 rng(11);
  std::uniform_real_distribution<double> uniform(-2.0, 2.0);
  for (int trial = 0; trial < 100; trial++) {
    LinAlgComplex a(uniform(rng), uniform(rng));
    const double p = uniform(rng);
    // exp of a real part up to 2 reaches about 7.4, so the tolerance scales with |exp(a)|.
    const double scale = 1 + std::abs(std::exp(Std(a)));
    ExpectNear(a.Exp(), std::exp(Std(a)), 1e-13 * scale);
    // Agreement with std::sqrt means Sqrt returns the principal root, on the same branch.
    ExpectNear(a.Sqrt(), std::sqrt(Std(a)), 1e-13 * (1 + std::abs(Std(a))));
    ExpectNear(a.RaiseToPow(p), std::pow(Std(a), p), 1e-12 * (1 + std::abs(std::pow(Std(a), p))));
    // Conjugate returns a new value rather than changing a.
    const LinAlgComplex conj = a.Conjugate();
    EXPECT_EQ(conj, LinAlgComplex(a.re, -a.im));
  }
}

// The square root of -4 is 2i; its real part is only checked as near zero.
TEST(LinAlgComplex, SquareRootsOfZeroAndNegativeReals) {
  EXPECT_EQ(LinAlgComplex(0, 0).Sqrt(), LinAlgComplex(0, 0));
  const LinAlgComplex root = LinAlgComplex(-4, 0).Sqrt();
  EXPECT_NEAR(root.re, 0.0, 1e-15);
  EXPECT_DOUBLE_EQ(root.im, 2.0);
}

// Both calls return new values and leave a unchanged.
TEST(LinAlgComplex, ConjugateAndExpLeaveTheValueAlone) {
  LinAlgComplex a(1, 2);
  a.Conjugate();
  a.Exp();
  EXPECT_EQ(a, LinAlgComplex(1, 2));
}

// No spaces or newline, the imaginary sign is always written (even +0), and 1/3 comes out with six
// significant digits.
TEST(LinAlgComplex, PrintComplexWritesTheSignedImaginaryPart) {
  EXPECT_EQ(Printed(LinAlgComplex(1, -2)), "1-2i");
  EXPECT_EQ(Printed(LinAlgComplex(0.5, 0)), "0.5+0i");
  EXPECT_EQ(Printed(LinAlgComplex(-1.25, 3.5)), "-1.25+3.5i");
  EXPECT_EQ(Printed(LinAlgComplex(1.0 / 3.0, 0)), "0.333333+0i");
}
