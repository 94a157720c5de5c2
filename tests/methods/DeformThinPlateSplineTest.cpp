/*
 * Tests thin plate spline fitting and evaluation. PrepareTPSCoefficients fills a vector of m+3
 * entries: m kernel weights, then the x column, the y column and the offset of the affine part.
 * MapUsignTPS evaluates that map at any point from the same centres and coefficients. The tests
 * check interpolation at the centres, the side conditions on the weights, exact reproduction of
 * affine maps, a hand-worked sum, and assertion deaths on mismatched sizes.
 */
#include "DeformThinPlateSpline.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace {

std::vector<LinAlgComplex> RandomPoints(std::mt19937& rng, int count) {
  std::uniform_real_distribution<double> coordinate(0.0, 1.0);
  std::vector<LinAlgComplex> points;
  for (int k = 0; k < count; ++k) {
    // x is drawn into a local first because the order in which function arguments are evaluated is
    // unspecified, so this fixes x-then-y and makes each seed yield the same points everywhere.
    const double x = coordinate(rng);
    points.emplace_back(x, coordinate(rng));
  }
  return points;
}

double Distance(const LinAlgComplex& a, const LinAlgComplex& b) { return (a - b).Power(); }

TEST(DeformThinPlateSpline, InterpolatesRandomCentresAndKeepsSideConditions) {
  std::mt19937 rng(20061);
  for (int m : {3, 5, 12, 40}) {
    SCOPED_TRACE(m);
    std::vector<LinAlgComplex> centres = RandomPoints(rng, m);
    std::vector<LinAlgComplex> targets = RandomPoints(rng, m);
    // m+3 entries: the m kernel weights first, then the x column at m, the y column at m+1 and the
    // offset at m+2.
    LinAlgVectorComplex coeffs(m + 3);
    DeformThinPlateSpline::PrepareTPSCoefficients(centres, targets, coeffs);

    double weightScale = 0.0;
    // Random centres can lie close together and give large weights, so the tolerances below grow
    // with the total weight size instead of staying at a flat 1e-9.
    for (int k = 0; k < m; ++k) weightScale += coeffs(k).Power();
    for (int k = 0; k < m; ++k) {
      EXPECT_LT(Distance(DeformThinPlateSpline::MapUsignTPS(centres[k], centres, coeffs), targets[k]),
                1e-9 * (1.0 + weightScale))
          << "centre " << k;
    }
    // The kernel weights are orthogonal to 1, x and y.
    LinAlgComplex sum, sumX, sumY;
    for (int k = 0; k < m; ++k) {
      sum += coeffs(k);
      sumX += coeffs(k) * centres[k].re;
      sumY += coeffs(k) * centres[k].im;
    }
    EXPECT_LT(sum.Power(), 1e-9 * (1.0 + weightScale));
    EXPECT_LT(sumX.Power(), 1e-9 * (1.0 + weightScale));
    EXPECT_LT(sumY.Power(), 1e-9 * (1.0 + weightScale));
  }
}

TEST(DeformThinPlateSpline, AffineTargetsGiveThePureAffineMap) {
  // Identity first, then a shear with translation: the kernel weights vanish
  // and the last three entries hold the map.
  struct Affine {
    LinAlgComplex xColumn, yColumn, offset;
  };
  // Each case gives the images of the x unit vector and the y unit vector, then the offset.
  const Affine cases[] = {{{1, 0}, {0, 1}, {0, 0}}, {{1.5, -0.3}, {0.4, 0.8}, {-0.2, 0.7}}};
  std::mt19937 rng(7);
  for (const Affine& affine : cases) {
    std::vector<LinAlgComplex> centres = RandomPoints(rng, 9);
    std::vector<LinAlgComplex> targets;
    for (const LinAlgComplex& c : centres) {
      targets.push_back(affine.xColumn * c.re + affine.yColumn * c.im + affine.offset);
    }
    LinAlgVectorComplex coeffs(centres.size() + 3);
    DeformThinPlateSpline::PrepareTPSCoefficients(centres, targets, coeffs);
    const int m = static_cast<int>(centres.size());
    // An affine target set is fitted by the affine part alone, so every kernel weight must come
    // out as zero.
    for (int k = 0; k < m; ++k) EXPECT_LT(coeffs(k).Power(), 1e-9) << k;
    EXPECT_LT(Distance(coeffs(m), affine.xColumn), 1e-9);
    EXPECT_LT(Distance(coeffs(m + 1), affine.yColumn), 1e-9);
    EXPECT_LT(Distance(coeffs(m + 2), affine.offset), 1e-9);

    for (const LinAlgComplex& p : RandomPoints(rng, 20)) {
      const LinAlgComplex expected = affine.xColumn * p.re + affine.yColumn * p.im + affine.offset;
      EXPECT_LT(Distance(DeformThinPlateSpline::MapUsignTPS(p, centres, coeffs), expected), 1e-9);
    }
  }
}

TEST(DeformThinPlateSpline, EvaluatesTheKernelSumAwayFromTheCentres) {
  // Coefficients set by hand: f(p) = sum_k w_k r_k^2 log r_k^2 + affine part.
  std::vector<LinAlgComplex> centres = {{0, 0}, {1, 0}, {0, 2}};
  LinAlgVectorComplex coeffs(6);
  coeffs(0) = LinAlgComplex(1, 0);
  coeffs(1) = LinAlgComplex(0, 2);
  coeffs(2) = LinAlgComplex(-1, 1);
  coeffs(3) = LinAlgComplex(0.5, 0);
  coeffs(4) = LinAlgComplex(0, 0.25);
  coeffs(5) = LinAlgComplex(3, -3);
  const LinAlgComplex p(0.5, 0.5);
  // Squared distances from p to the centres are 0.25+0.25=0.5, 0.25+0.25=0.5 and 0.25+2.25=2.5.
  // Each U is r^2 log r^2.
  const double U0 = 0.5 * std::log(0.5), U1 = 0.5 * std::log(0.5), U2 = 2.5 * std::log(2.5);
  // The weights contribute U0, 2i·U1 and (-1+i)·U2. The affine part adds 0.5·0.5=0.25 real,
  // 0.25i·0.5=0.125i and the offset 3-3i.
  const LinAlgComplex expected(U0 * 1 - U2 + 0.25 + 3, U1 * 2 + U2 + 0.125 - 3);
  EXPECT_LT(Distance(DeformThinPlateSpline::MapUsignTPS(p, centres, coeffs), expected), 1e-12);

  // At a centre its own kernel term is 0, not a logarithm of 0.
  const LinAlgComplex atCentre = DeformThinPlateSpline::MapUsignTPS(centres[0], centres, coeffs);
  EXPECT_TRUE(std::isfinite(atCentre.re) && std::isfinite(atCentre.im));
}

TEST(DeformThinPlateSplineDeathTest, StopsOnMismatchedSizes) {
  std::vector<LinAlgComplex> centres = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
  std::vector<LinAlgComplex> targets = centres;
  // Four centres need 7 entries, so 5 trips the size assertion. The expected messages are regular
  // expressions, hence the escaped parentheses.
  LinAlgVectorComplex wrongSize(5);
  EXPECT_DEATH(DeformThinPlateSpline::PrepareTPSCoefficients(centres, targets, wrongSize),
               "coeffs.Rows\\(\\)==m\\+3");

  LinAlgVectorComplex coeffs(7);
  DeformThinPlateSpline::PrepareTPSCoefficients(centres, targets, coeffs);
  // coeffs now holds 4 weights, so evaluating with only 3 centres must stop.
  std::vector<LinAlgComplex> tooFew = {{0, 0}, {1, 0}, {0, 1}};
  EXPECT_DEATH(DeformThinPlateSpline::MapUsignTPS(LinAlgComplex(0.5, 0.5), tooFew, coeffs),
               "\\(int\\)cen.size\\(\\)==m");

  // Passing fewer targets than centres must stop before any solve.
  std::vector<LinAlgComplex> shortTargets = {{0, 0}, {1, 0}};
  EXPECT_DEATH(DeformThinPlateSpline::PrepareTPSCoefficients(centres, shortTargets, coeffs),
               "targets.size\\(\\)>=centres.size\\(\\)");
}

}  // namespace
