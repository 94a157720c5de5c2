#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "GeometryTestUtil.h"
#include "R3Affine.h"
#include "R3Align.h"
#include "R4Matrix.h"
#include "RNBasics.h"

namespace {

// The linear part of m times v, and m applied to p.
R3Vector Linear(const R4Matrix& m, const R3Vector& v) { return m * v; }

// scale * rotation about the unit axis, then the translation.
R4Matrix Similarity(const R3Vector& axis, double angle, double scale, const R3Vector& translation) {
  R4Matrix m = R4identity_matrix;
  m.Translate(translation);
  m.Scale(scale);
  m.Rotate(axis, angle);
  return m;
}

struct AlignCase {
  std::string name;
  // The second set, in its own shape.
  std::function<R3Point(std::mt19937&)> point;
  double scale;
  bool alignScale;
  double noise;
  // Whether the set fixes the rotation (not when it lies on one line).
  bool rotationFixed;
};

TEST(R3Align, RecoversAKnownSimilarityFromNoisyCopies) {
  const std::vector<AlignCase> cases = {
      {"spread in space", [](std::mt19937& r) { return RandomPoint(r); }, 1.0, false, 0.0, true},
      {"spread in space, scaled", [](std::mt19937& r) { return RandomPoint(r); }, 2.5, true, 0.0,
       true},
      {"spread in space, noisy", [](std::mt19937& r) { return RandomPoint(r); }, 1.7, true, 1e-3,
       true},
      {"flat",
       [](std::mt19937& r) { return R3Point(RandomUniform(r, -1, 1), RandomUniform(r, -1, 1), 0); },
       1.0, false, 0.0, true},
      {"flat, scaled and noisy",
       [](std::mt19937& r) { return R3Point(RandomUniform(r, -1, 1), RandomUniform(r, -1, 1), 0); },
       0.4, true, 1e-3, true},
      {"on a line", [](std::mt19937& r) { return R3Point(RandomUniform(r, -1, 1), 0, 0); }, 1.0,
       false, 0.0, false},
      {"on a line, scaled and noisy",
       [](std::mt19937& r) { return R3Point(RandomUniform(r, -1, 1) + 0.3, 0.2, 0); }, 3.0, true,
       1e-3, false},
  };
  std::mt19937 random(186);
  for (const AlignCase& c : cases) {
    SCOPED_TRACE(c.name);
    for (int trial = 0; trial < 5; trial++) {
      const R4Matrix truth = Similarity(RandomUnitVector(random), RandomUniform(random, -3, 3),
                                        c.scale, RandomVector(random, 5));
      std::vector<R3Point> second, first;
      for (int i = 0; i < 30; i++) {
        second.push_back(c.point(random));
        first.push_back(truth * second.back() + RandomVector(random, c.noise));
      }
      const RNArray<R3Point*> points1 = PointerArray(first), points2 = PointerArray(second);
      const R4Matrix found = R3AlignPoints(points1, points2, nullptr, 1, 1, c.alignScale);
      // The residual is the noise, not the unit-sized misfit of a wrong turn.
      const double error = R3AlignError(points1, points2, found);
      EXPECT_LE(error, 2.0 * c.noise + 1e-9);
      if (c.rotationFixed) {
        ExpectMatrixNear(found, truth, 20.0 * c.noise + 1e-9);
      }
      // The array form agrees.
      const R4Matrix fromArrays =
          R3AlignPoints(30, first.data(), second.data(), nullptr, 1, 1, c.alignScale);
      ExpectMatrixNear(fromArrays, found, 1e-12);
      // Mapping the sets the other way round gives the inverse.
      if (c.rotationFixed && c.noise == 0.0) {
        const R4Matrix back = R3AlignPoints(points2, points1, nullptr, 1, 1, c.alignScale);
        ExpectMatrixNear(back * found, R4identity_matrix, 1e-9);
      }
    }
  }
}

TEST(R3Align, WeightsLeaveOutPointsOfNoWeight) {
  std::mt19937 random(187);
  const R4Matrix truth = Similarity(R3Vector(0, 0.6, 0.8), 1.0, 1.0, R3Vector(1, 2, 3));
  std::vector<R3Point> second, first;
  std::vector<double> weights;
  for (int i = 0; i < 20; i++) {
    second.push_back(RandomPoint(random));
    const bool outlier = i % 5 == 0;
    first.push_back(truth * second.back() + (outlier ? RandomVector(random, 3.0) : R3null_vector));
    weights.push_back(outlier ? 0.0 : 1.0 + i);
  }
  const RNArray<R3Point*> points1 = PointerArray(first), points2 = PointerArray(second);
  ExpectMatrixNear(R3AlignPoints(points1, points2, weights.data()), truth, 1e-9);
  EXPECT_NEAR(R3AlignError(points1, points2, truth, weights.data()), 0.0, 1e-12);
  EXPECT_GT(R3AlignError(points1, points2, truth), 0.1);
}

TEST(R3Align, DegenerateSets) {
  std::vector<R3Point> none;
  std::vector<R3Point> a = {R3Point(1, 2, 3)}, b = {R3Point(-1, 0, 5)};
  const RNArray<R3Point*> empty = PointerArray(none);
  EXPECT_EQ(R3AlignError(empty, empty, R4identity_matrix), -1.0);
  const double zero[1] = {0.0};
  EXPECT_EQ(R3AlignError(PointerArray(a), PointerArray(b), R4identity_matrix, zero), -1.0);
  ExpectMatrixNear(R3AlignPoints(empty, empty), R4identity_matrix, 0.0);
  // One point each: the translation from the second to the first.
  R4Matrix shift = R4identity_matrix;
  shift.Translate(R3Vector(2, 2, -2));
  ExpectMatrixNear(R3AlignPoints(PointerArray(a), PointerArray(b), nullptr, 1, 1, 1), shift, 1e-15);
  // Two points each never turn: the centres are matched, nothing else.
  std::vector<R3Point> two1 = {R3Point(0, 0, 0), R3Point(0, 2, 0)};
  std::vector<R3Point> two2 = {R3Point(0, 0, 0), R3Point(2, 0, 0)};
  const R4Matrix two = R3AlignPoints(PointerArray(two1), PointerArray(two2), nullptr, 1, 1, 0);
  ExpectNear(Linear(two, R3posx_vector), R3posx_vector, 1e-15);
  ExpectNear(Linear(two, R3posy_vector), R3posy_vector, 1e-15);
  // A set gathered on one spot has no size or turn to match: no division by
  // its zero spread, no collapse onto it.
  std::vector<R3Point> spot(4, R3Point(1, 1, 1));
  std::vector<R3Point> spread = {R3Point(0, 0, 0), R3Point(1, 0, 0), R3Point(0, 1, 0),
                                 R3Point(0, 0, 1)};
  for (const bool spotFirst : {true, false}) {
    const R4Matrix m =
        spotFirst ? R3AlignPoints(PointerArray(spot), PointerArray(spread), nullptr, 1, 1, 1)
                  : R3AlignPoints(PointerArray(spread), PointerArray(spot), nullptr, 1, 1, 1);
    for (int i = 0; i < 4; i++)
      for (int j = 0; j < 4; j++) EXPECT_TRUE(std::isfinite(m[i][j]));
    EXPECT_NEAR(m.Determinant(), 1.0, 1e-12);
  }
}

TEST(R3Align, AverageDistancesAndCentroids) {
  std::vector<R3Point> points = {R3Point(1, 0, 0), R3Point(-3, 0, 0), R3Point(0, 2, 0)};
  const double weights[3] = {1, 1, 2};
  EXPECT_NEAR(R3AverageDistance(R3null_point, PointerArray(points)), 2.0, 1e-15);
  EXPECT_NEAR(R3AverageDistance(R3null_point, PointerArray(points), weights), 2.0, 1e-15);
  EXPECT_NEAR(R3AverageDistance(R3null_point, 3, points.data()), 2.0, 1e-15);
  std::vector<R3Point> none;
  EXPECT_EQ(R3AverageDistance(R3null_point, PointerArray(none)), 0.0);
  ExpectNear(R3Centroid(3, points.data(), weights), R3Point(-0.5, 1, 0), 1e-15);
}

TEST(R3Align, PrincipalAxesOfSymmetricSets) {
  // The corners of a box with half sizes 1, 3, 2, turned: the axes are the
  // turned y, z and x, the variances the squared half sizes.
  R4Matrix turn = R4identity_matrix;
  turn.Rotate(R3Vector(1, 1, 1) / std::sqrt(3.0), 0.7);
  const R3Point center(1, -2, 0.5);
  std::vector<R3Point> corners;
  for (int octant = 0; octant < 8; octant++) {
    const R3Vector v((octant & 4) ? 1 : -1, (octant & 2) ? 3 : -3, (octant & 1) ? 2 : -2);
    corners.push_back(center + turn * v);
  }
  double variances[3];
  const R3Triad axes = R3PrincipleAxes(center, PointerArray(corners), nullptr, variances);
  EXPECT_NEAR(variances[0], 9.0, 1e-12);
  EXPECT_NEAR(variances[1], 4.0, 1e-12);
  EXPECT_NEAR(variances[2], 1.0, 1e-12);
  EXPECT_NEAR(std::fabs(axes[0].Dot(turn * R3posy_vector)), 1.0, 1e-12);
  EXPECT_NEAR(std::fabs(axes[1].Dot(turn * R3posz_vector)), 1.0, 1e-12);
  ExpectNear(axes[2], axes[0] % axes[1], 1e-12);
  EXPECT_NEAR(std::fabs(axes[2].Dot(turn * R3posx_vector)), 1.0, 1e-12);

  // A regular hexagon of radius 2: the same spread r^2/2 along every
  // direction of its plane, none across it.
  std::vector<R3Point> hexagon;
  for (int k = 0; k < 6; k++)
    hexagon.push_back(R3Point(2 * std::cos(k * RN_PI / 3), 0, 2 * std::sin(k * RN_PI / 3)));
  const R3Triad flat = R3PrincipleAxes(R3null_point, 6, hexagon.data(), nullptr, variances);
  EXPECT_NEAR(variances[0], 2.0, 1e-12);
  EXPECT_NEAR(variances[1], 2.0, 1e-12);
  EXPECT_NEAR(variances[2], 0.0, 1e-12);
  EXPECT_NEAR(std::fabs(flat[2].y), 1.0, 1e-12);
}

// The covariance of the points about the origin.
void Covariance(const std::vector<R3Point>& points, double c[3][3]) {
  for (int i = 0; i < 3; i++)
    for (int j = 0; j < 3; j++) {
      c[i][j] = 0;
      for (const R3Point& p : points) c[i][j] += p[i] * p[j] / points.size();
    }
}

std::vector<R3Point> Mapped(const R3Affine& affine, std::vector<R3Point> points) {
  for (R3Point& p : points) affine.Apply(p);
  return points;
}

TEST(R3Align, NormalizationTransformations) {
  std::mt19937 random(188);
  std::vector<R3Point> points;
  for (int i = 0; i < 40; i++) {
    const R3Vector v = RandomVector(random);
    points.push_back(R3Point(3 * v.x + 1, v.y - 2, 0.5 * v.z + v.x + 4));
  }
  const R3Point c = R3Centroid(PointerArray(points));
  // Translation only: the centroid moves to the origin, nothing else changes.
  const R3Affine shift = R3NormalizationTransformation(PointerArray(points), 1, 0, 0);
  R4Matrix expected = R4identity_matrix;
  expected.Translate(R3null_point - c);
  ExpectMatrixNear(shift.Matrix(), expected, 1e-12);
  // Uniform scale about the centroid: unit average distance from it.
  std::vector<R3Point> uniform =
      Mapped(R3NormalizationTransformation(PointerArray(points), 1, 0, 1), points);
  EXPECT_NEAR(R3AverageDistance(R3null_point, PointerArray(uniform)), 1.0, 1e-12);
  // Turned onto the principal axes: the covariance is diagonal, largest first.
  std::vector<R3Point> turned =
      Mapped(R3NormalizationTransformation(PointerArray(points), 1, 1, 0), points);
  double cov[3][3];
  Covariance(turned, cov);
  EXPECT_NEAR(cov[0][1], 0.0, 1e-12);
  EXPECT_NEAR(cov[0][2], 0.0, 1e-12);
  EXPECT_NEAR(cov[1][2], 0.0, 1e-12);
  EXPECT_GT(cov[0][0], cov[1][1]);
  EXPECT_GT(cov[1][1], cov[2][2]);
  // Per-axis scaling whitens: unit spread along every axis, however the set
  // was scaled and turned before.
  R4Matrix warp = Similarity(R3Vector(0, 0.6, 0.8), 0.4, 5.0, R3Vector(-1, 0, 2));
  std::vector<R3Point> warped;
  for (const R3Point& p : points) warped.push_back(warp * p);
  for (std::vector<R3Point>* set : {&points, &warped}) {
    std::vector<R3Point> white =
        Mapped(R3NormalizationTransformation(PointerArray(*set), 1, 1, 2), *set);
    Covariance(white, cov);
    for (int i = 0; i < 3; i++)
      for (int j = 0; j < 3; j++) EXPECT_NEAR(cov[i][j], i == j ? 1.0 : 0.0, 1e-9);
  }
  // A flat set keeps its thickness 0 and stays finite.
  std::vector<R3Point> flat;
  for (const R3Point& p : points) flat.push_back(R3Point(p.x, p.y, 7));
  std::vector<R3Point> flatWhite = Mapped(
      R3NormalizationTransformation(static_cast<int>(flat.size()), flat.data(), 1, 1, 2), flat);
  Covariance(flatWhite, cov);
  EXPECT_NEAR(cov[0][0], 1.0, 1e-9);
  EXPECT_NEAR(cov[1][1], 1.0, 1e-9);
  EXPECT_NEAR(cov[2][2], 0.0, 1e-12);
  for (const R3Point& p : flatWhite) EXPECT_TRUE(p.IsFinite());
  // Not translating keeps the centroid where it was.
  std::vector<R3Point> inPlace =
      Mapped(R3NormalizationTransformation(PointerArray(points), 0, 1, 2), points);
  ExpectNear(R3Centroid(PointerArray(inPlace)), c, 1e-12);
}

}  // namespace
