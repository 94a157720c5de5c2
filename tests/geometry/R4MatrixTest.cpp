/*
 * Tests the 4×4 R4Matrix: row-major construction, element-wise arithmetic, products and their
 * order of application to points and vectors, determinants, and inversion with its failure path.
 * It also covers the modifiers that post-multiply a translation, scale or rotation, and the
 * queries that classify a transform. Random matrices come from fixed seeds. Most checks compare a
 * modifier or shortcut with the general product or inverse, either within a tolerance through
 * MaxDifference or bit for bit through SameBits. ErrorCapture collects the library's warnings so
 * tests can compare the exact text printed on singular inversions and undefined axes.
 */
#include "GeometryTestUtil.h"
#include "R4Matrix.h"
#include "RNBasics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <random>
#include <string>

namespace {

// Entries are uniform in [-1, 1). The matrix is generally not affine, so tests that need an affine
// one reset the fourth row themselves.
R4Matrix RandomMatrix(std::mt19937& random) {
  std::uniform_real_distribution<double> element(-1.0, 1.0);
  R4Matrix a;
  for (int i = 0; i < 4; i++)
    for (int j = 0; j < 4; j++) a.m[i][j] = element(random);
  return a;
}

// Largest absolute entry-wise difference, the max-norm used for tolerance checks.
double MaxDifference(const R4Matrix& a, const R4Matrix& b) {
  double difference = 0.0;
  for (int i = 0; i < 4; i++)
    for (int j = 0; j < 4; j++) difference = std::max(difference, std::fabs(a.m[i][j] - b.m[i][j]));
  return difference;
}

// Stricter than ==: 0.0 and -0.0 compare equal but differ in sign bit, so SameBits rejects them.
// Any NaN entry also makes it return false.
bool SameBits(const R4Matrix& a, const R4Matrix& b) {
  for (int i = 0; i < 4; i++)
    for (int j = 0; j < 4; j++)
      if (a.m[i][j] != b.m[i][j] || std::signbit(a.m[i][j]) != std::signbit(b.m[i][j]))
        return false;
  return true;
}

}  // namespace

TEST(R4Matrix, NamedConstantsAndConstruction) {
  const double array[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
  // Both the array and the sixteen-argument forms are row-major: a[1][2] is the second row's third
  // value, 7, and m[3][0] is 13.
  const R4Matrix a(array);
  const R4Matrix b(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16);
  EXPECT_TRUE(SameBits(a, b));
  EXPECT_EQ(a[1][2], 7);
  EXPECT_EQ(a.m[3][0], 13);
  for (int i = 0; i < 4; i++) {
    for (int j = 0; j < 4; j++) {
      EXPECT_EQ(R4identity_matrix[i][j], i == j ? 1.0 : 0.0);
      EXPECT_EQ(R4null_matrix[i][j], 0.0);
    }
  }
  EXPECT_TRUE(R4null_matrix.IsZero());
  EXPECT_TRUE(R4identity_matrix.IsIdentity());
  EXPECT_FALSE(R4identity_matrix.IsZero());
  // A single -0.0 entry is enough for IsZero to report false, even though -0.0 == 0.0.
  R4Matrix negativeZero = R4null_matrix;
  negativeZero.m[2][1] = -0.0;
  EXPECT_FALSE(negativeZero.IsZero());
}

TEST(R4Matrix, ElementwiseArithmetic) {
  std::mt19937 random(3);
  const R4Matrix a = RandomMatrix(random), b = RandomMatrix(random);
  // Each operator result is checked entry by entry against plain double arithmetic, so every
  // comparison can be exact.
  const R4Matrix sum = a + b, difference = a - b, negated = -a, scaled = a * 3.0;
  R4Matrix added = a, subtracted = a, multiplied = a, divided = a;
  added.Add(b);
  subtracted.Subtract(b);
  multiplied *= 3.0;
  divided /= 4.0;
  for (int i = 0; i < 4; i++) {
    for (int j = 0; j < 4; j++) {
      EXPECT_EQ(sum[i][j], a[i][j] + b[i][j]);
      EXPECT_EQ(difference[i][j], a[i][j] - b[i][j]);
      EXPECT_EQ(negated[i][j], -a[i][j]);
      EXPECT_EQ(scaled[i][j], a[i][j] * 3.0);
      EXPECT_EQ(added[i][j], sum[i][j]);
      EXPECT_EQ(subtracted[i][j], difference[i][j]);
      EXPECT_EQ(multiplied[i][j], scaled[i][j]);
      EXPECT_EQ(divided[i][j], a[i][j] / 4.0);
    }
  }
  const R4Matrix t = a.Transpose();
  R4Matrix flipped = a;
  // Flip transposes in place and must give the same bits as Transpose.
  flipped.Flip();
  for (int i = 0; i < 4; i++)
    for (int j = 0; j < 4; j++) EXPECT_EQ(t[i][j], a[j][i]);
  EXPECT_TRUE(SameBits(flipped, t));
}

TEST(R4Matrix, ProductAppliesTheRightFactorFirst) {
  std::mt19937 random(5);
  std::uniform_real_distribution<double> coordinate(-3, 3);
  for (int n = 0; n < 20; n++) {
    R4Matrix a = RandomMatrix(random), b = RandomMatrix(random);
    // Affine: points and vectors ignore the fourth row, so keep it (0 0 0 1).
    a.m[3][0] = a.m[3][1] = a.m[3][2] = b.m[3][0] = b.m[3][1] = b.m[3][2] = 0.0;
    a.m[3][3] = b.m[3][3] = 1.0;
    const R3Point p(coordinate(random), coordinate(random), coordinate(random));
    const R3Vector v(coordinate(random), coordinate(random), coordinate(random));
    // Multiplying by a*b must equal applying b and then a, so the right factor acts first on
    // points and vectors alike.
    ExpectNear((a * b) * p, a * (b * p), 1e-12);
    ExpectNear((a * b) * v, a * (b * v), 1e-12);
    EXPECT_TRUE(SameBits(a * R4identity_matrix, a));
    EXPECT_TRUE(SameBits(R4identity_matrix * a, a));
  }
  // The translation sits in the fourth column. Points pick it up, so (1,1,1) becomes (6,7,8),
  // while vectors ignore it.
  const R4Matrix translation(1, 0, 0, 5, 0, 1, 0, 6, 0, 0, 1, 7, 0, 0, 0, 1);
  EXPECT_EQ(translation * R3Point(1, 1, 1), R3Point(6, 7, 8));
  EXPECT_EQ(translation * R3Vector(1, 1, 1), R3Vector(1, 1, 1));
}

TEST(R4Matrix, DeterminantOfAProductIsTheProductOfDeterminants) {
  std::mt19937 random(17);
  for (int n = 0; n < 50; n++) {
    const R4Matrix a = RandomMatrix(random), b = RandomMatrix(random);
    // Random entries in [-1, 1) keep determinants small enough for an absolute 1e-12 tolerance.
    EXPECT_NEAR((a * b).Determinant(), a.Determinant() * b.Determinant(), 1e-12);
    EXPECT_NEAR(a.Transpose().Determinant(), a.Determinant(), 1e-12);
    // The free function R4MatrixDet4 on the sixteen entries must give exactly the member result.
    EXPECT_EQ(R4MatrixDet4(a[0][0], a[0][1], a[0][2], a[0][3], a[1][0], a[1][1], a[1][2],
                           a[1][3], a[2][0], a[2][1], a[2][2], a[2][3], a[3][0], a[3][1],
                           a[3][2], a[3][3]),
              a.Determinant());
  }
  EXPECT_EQ(R4MatrixDet2(1, 2, 3, 4), -2);
  // Cofactor expansion along the first row: 2*(3*1-2*1) - 0 + 1*(1*1-3*1) = 2 - 2 = 0.
  EXPECT_EQ(R4MatrixDet3(2, 0, 1, 1, 3, 2, 1, 1, 1), 2 * (3 - 2) - 0 + 1 * (1 - 3));
  // A diagonal matrix has the product of its diagonal as determinant, 2*3*4*5 = 120.
  EXPECT_EQ(R4Matrix(2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 4, 0, 0, 0, 0, 5).Determinant(), 120);
  // Swapping two rows changes the sign.
  EXPECT_EQ(R4Matrix(0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1).Determinant(), -1);
}

TEST(R4Matrix, TimesItsInverseIsTheIdentity) {
  std::mt19937 random(23);
  for (int n = 0; n < 100; n++) {
    const R4Matrix a = RandomMatrix(random);
    // Nearly singular matrices are skipped so the 1e-9 bound on a*inverse stays meaningful.
    if (std::fabs(a.Determinant()) < 1e-3) continue;
    bool inverted = false;
    const R4Matrix inverse = a.Inverse(&inverted);
    EXPECT_TRUE(inverted);
    EXPECT_LT(MaxDifference(a * inverse, R4identity_matrix), 1e-9);
    EXPECT_LT(MaxDifference(inverse * a, R4identity_matrix), 1e-9);
    R4Matrix inPlace = a;
    EXPECT_TRUE(inPlace.Invert());
    // Inverting in place must produce exactly the bits Inverse returns.
    EXPECT_TRUE(SameBits(inPlace, inverse));
  }
  R4Matrix diagonal(2, 0, 0, 0, 0, 4, 0, 0, 0, 0, 8, 0, 0, 0, 0, 1);
  EXPECT_TRUE(diagonal.Invert());
  // Inverting a diagonal matrix takes reciprocals: 2, 4, 8 become 0.5, 0.25, 0.125.
  EXPECT_LT(MaxDifference(diagonal, R4Matrix(0.5, 0, 0, 0, 0, 0.25, 0, 0, 0, 0, 0.125, 0, 0, 0,
                                             0, 1)),
            1e-15);
}

TEST(R4Matrix, SingularInversionWarnsLeavesTheMatrixAndTellsTheCaller) {
  struct Case {
    double determinant;
    bool invertible;
  };
  // The bound is the absolute 1e-8, not the library tolerance.
  const Case cases[] = {{0.0, false}, {5e-9, false}, {-5e-9, false}, {2e-8, true}, {1e-7, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.determinant);
    // diag(d,1,1,1) has determinant d, so the cases sit on both sides of the 1e-8 bound: 5e-9
    // fails and 2e-8 succeeds.
    const R4Matrix a(c.determinant, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
    ErrorCapture capture;
    R4Matrix inPlace = a;
    EXPECT_EQ(inPlace.Invert(), c.invertible);
    // The flag starts at the opposite of the expected answer, so the check proves Inverse writes
    // it in both directions.
    bool inverted = !c.invertible;
    const R4Matrix copy = a.Inverse(&inverted);
    EXPECT_EQ(inverted, c.invertible);
    if (c.invertible) {
      EXPECT_EQ(capture.Text(), "");
      EXPECT_NEAR(inPlace[0][0] * c.determinant, 1.0, 1e-12);
    } else {
      // One capture spans both calls, so a failing case prints the warning twice: once from Invert
      // and once from Inverse.
      EXPECT_EQ(capture.Text(),
                "Unable to invert matrix with zero determinant\n"
                "Unable to invert matrix with zero determinant\n");
      // On failure neither the in-place matrix nor the returned copy changes; both keep a's bits.
      EXPECT_TRUE(SameBits(inPlace, a));
      EXPECT_TRUE(SameBits(copy, a));
    }
  }
  ErrorCapture capture;
  R4Matrix zero = R4null_matrix;
  EXPECT_FALSE(zero.Invert());
  EXPECT_TRUE(zero.IsZero());
  EXPECT_EQ(capture.Text(), "Unable to invert matrix with zero determinant\n");
}

TEST(R4Matrix, ModifiersPostMultiply) {
  R4Matrix a = R4identity_matrix;
  a.Translate(R3Vector(1, 2, 3));
  // Translate then XScale gives a = T*S. For (1,1,1) the scale runs first, giving (2,1,1), and the
  // translation then adds (1,2,3) to give (3,3,4).
  a.XScale(2);
  // The scale, applied last, acts first on the point.
  EXPECT_EQ(a * R3Point(1, 1, 1), R3Point(3, 3, 4));

  // Every modifier equals the product with the matrix it stands for.
  // Translations and scales touch only the first three rows, as befits the
  // affine matrices they are made for.
  std::mt19937 random(29);
  // A random affine start makes a wrong product order visible while keeping the fourth row (0 0 0
  // 1).
  R4Matrix start = RandomMatrix(random);
  start.m[3][0] = start.m[3][1] = start.m[3][2] = 0.0;
  start.m[3][3] = 1.0;
  struct Case {
    const char* what;
    void (*modify)(R4Matrix&);
    R4Matrix factor;
  };
  const double c = std::cos(0.3), s = std::sin(0.3);
  // Axis indices 0, 1 and 2 mean x, y and z: Translate(1, 3.0) shifts y and Scale(2, 5.0) scales
  // z. Translate(t) and Scale(s) act on all three axes. In the y rotation, +s sits in row 0 and -s
  // in row 2, the reverse of the x and z patterns.
  const Case cases[] = {
      {"XTranslate", [](R4Matrix& m) { m.XTranslate(2); },
       R4Matrix(1, 0, 0, 2, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1)},
      {"Translate(1)", [](R4Matrix& m) { m.Translate(1, 3.0); },
       R4Matrix(1, 0, 0, 0, 0, 1, 0, 3, 0, 0, 1, 0, 0, 0, 0, 1)},
      {"ZTranslate", [](R4Matrix& m) { m.ZTranslate(-1); },
       R4Matrix(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, -1, 0, 0, 0, 1)},
      {"Translate(t)", [](R4Matrix& m) { m.Translate(0.5); },
       R4Matrix(1, 0, 0, 0.5, 0, 1, 0, 0.5, 0, 0, 1, 0.5, 0, 0, 0, 1)},
      {"Translate(v)", [](R4Matrix& m) { m.Translate(R3Vector(1, -2, 3)); },
       R4Matrix(1, 0, 0, 1, 0, 1, 0, -2, 0, 0, 1, 3, 0, 0, 0, 1)},
      {"YScale", [](R4Matrix& m) { m.YScale(3); },
       R4Matrix(1, 0, 0, 0, 0, 3, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1)},
      {"Scale(2)", [](R4Matrix& m) { m.Scale(2, 5.0); },
       R4Matrix(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 5, 0, 0, 0, 0, 1)},
      {"Scale(s)", [](R4Matrix& m) { m.Scale(2.0); },
       R4Matrix(2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 1)},
      {"Scale(v)", [](R4Matrix& m) { m.Scale(R3Vector(2, 3, 4)); },
       R4Matrix(2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 4, 0, 0, 0, 0, 1)},
      {"XRotate", [](R4Matrix& m) { m.XRotate(0.3); },
       R4Matrix(1, 0, 0, 0, 0, c, -s, 0, 0, s, c, 0, 0, 0, 0, 1)},
      {"Rotate(1)", [](R4Matrix& m) { m.Rotate(1, 0.3); },
       R4Matrix(c, 0, s, 0, 0, 1, 0, 0, -s, 0, c, 0, 0, 0, 0, 1)},
      {"ZRotate", [](R4Matrix& m) { m.ZRotate(0.3); },
       R4Matrix(c, -s, 0, 0, s, c, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1)},
  };
  for (const Case& k : cases) {
    R4Matrix modified = start;
    k.modify(modified);
    const R4Matrix expected = start * k.factor;
    // 1e-14 allows for rounding in the product while still catching any wrong entry.
    EXPECT_LT(MaxDifference(modified, expected), 1e-14) << k.what;
  }

  R4Matrix angles = start;
  // A vector of angles rotates about x, then y, then z, and must match the three separate calls in
  // that order bit for bit.
  angles.Rotate(R3Vector(0.1, 0.2, 0.3));
  R4Matrix sequence = start;
  sequence.XRotate(0.1);
  sequence.YRotate(0.2);
  sequence.ZRotate(0.3);
  EXPECT_TRUE(SameBits(angles, sequence));
}

TEST(R4Matrix, UndefinedAxesWarnAndChangeNothing) {
  ErrorCapture capture;
  R4Matrix a = R4identity_matrix;
  // Indices 3, -1 and 7 fall outside the 0 to 2 used above. Each call prints one warning line and
  // leaves the matrix untouched.
  a.Translate(3, 1.0);
  a.Scale(-1, 2.0);
  a.Rotate(7, 1.0);
  EXPECT_TRUE(a.IsIdentity());
  EXPECT_EQ(capture.Text(),
            "Matrix translate along undefined axis\n"
            "Matrix scale along undefined axis\n"
            "Matrix rotation around undefined axis\n");
}

TEST(R4Matrix, RotationAboutAnAxisAgreesWithRotatingAVector) {
  R4Matrix quarter = R4identity_matrix;
  // A quarter turn about z takes +x to +y.
  quarter.ZRotate(RN_PI_OVER_TWO);
  ExpectNear(quarter * R3posx_vector, R3posy_vector, 1e-15);

  std::mt19937 random(31);
  std::uniform_real_distribution<double> angles(-4, 4);
  for (int n = 0; n < 100; n++) {
    const R3Vector axis = RandomUnitVector(random);
    const R3Vector v = RandomUnitVector(random) * 2.0;
    const double angle = angles(random);
    R4Matrix rotation = R4identity_matrix;
    rotation.Rotate(axis, angle);
    R3Vector rotated = v;
    rotated.Rotate(axis, angle);
    // The matrix built from an axis and an angle must turn a vector as R3Vector::Rotate does. It
    // must also be a pure rotation: determinant 1, no mirror, no scale.
    ExpectNear(rotation * v, rotated, 1e-12);
    EXPECT_NEAR(rotation.Determinant(), 1.0, 1e-12);
    EXPECT_FALSE(rotation.HasMirror());
    EXPECT_FALSE(rotation.HasScale());
  }
}

TEST(R4Matrix, RotationFromOneDirectionOntoAnother) {
  std::mt19937 random(37);
  for (int n = 0; n < 100; n++) {
    const R3Vector from = RandomUnitVector(random) * 3.0;
    const R3Vector to = RandomUnitVector(random) * 0.5;
    R4Matrix rotation = R4identity_matrix;
    // from and to have lengths 3 and 0.5, so only directions are compared: the matrix must turn
    // the direction of from onto that of to.
    rotation.Rotate(from, to);
    R3Vector turned = rotation * from;
    turned.Normalize();
    R3Vector direction = to;
    direction.Normalize();
    ExpectNear(turned, direction, 1e-9);
    EXPECT_NEAR(rotation.Determinant(), 1.0, 1e-12);
  }
}

TEST(R4Matrix, RotationBetweenParallelDirectionsIsAProperRotation) {
  struct Case {
    R3Vector from, to;
  };
  // Same, scaled, opposite and nearly opposite pairs, the last off by 1e-13 in z, are the cases
  // where the cross product of the two directions vanishes or nearly does.
  const Case cases[] = {
      {R3Vector(1, 0, 0), R3Vector(1, 0, 0)},   {R3Vector(0, 0, 1), R3Vector(0, 0, 2)},
      {R3Vector(1, 0, 0), R3Vector(-1, 0, 0)},  {R3Vector(0, 0, 1), R3Vector(0, 0, -1)},
      {R3Vector(1, 2, 3), R3Vector(-2, -4, -6)}, {R3Vector(0, -5, 0), R3Vector(0, 1, 0)},
      {R3Vector(1, 2, 3), R3Vector(-1, -2, -3 + 1e-13)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.from.x << "," << c.from.y << "," << c.from.z << " to "
                                    << c.to.x << "," << c.to.y << "," << c.to.z);
    R4Matrix rotation = R4identity_matrix;
    rotation.Rotate(c.from, c.to);
    // A proper rotation even for opposite directions, not the point reflection -I.
    EXPECT_NEAR(rotation.Determinant(), 1.0, 1e-12);
    // The matrix times its transpose is the identity, so the result is orthogonal as well as
    // having determinant 1.
    EXPECT_LT(MaxDifference(rotation * rotation.Transpose(), R4identity_matrix), 1e-12);
    R3Vector turned = rotation * c.from;
    R3Vector direction = c.to;
    turned.Normalize();
    direction.Normalize();
    ExpectNear(turned, direction, 1e-9);
  }
  // A zero direction gives nothing to turn.
  R4Matrix unchanged = R4identity_matrix;
  unchanged.Rotate(R3null_vector, R3posx_vector);
  EXPECT_TRUE(unchanged.IsIdentity());
}

TEST(R4Matrix, Queries) {
  struct Case {
    const char* what;
    R4Matrix a;
    bool translation, rotation, scale, isotropic, mirror;
  };
  R4Matrix mirrored = R4identity_matrix;
  mirrored.XScale(-1);
  R4Matrix even = R4identity_matrix;
  even.Scale(R3Vector(2, 2, 2));
  R4Matrix uneven = R4identity_matrix;
  uneven.Scale(R3Vector(1, 1, 2));
  R4Matrix turned = R4identity_matrix;
  turned.YRotate(0.5);
  R4Matrix moved = R4identity_matrix;
  moved.Translate(R3Vector(0, 0, 1e-5));
  R4Matrix barely = R4identity_matrix;
  barely.Translate(R3Vector(0, 0, 1e-7));
  // XScale(-1) counts as a mirror but not as a scale. A uniform scale still counts as isotropic;
  // only the uneven (1,1,2) scale does not. The translation threshold lies between 1e-7, which is
  // ignored, and 1e-5, which is detected.
  const Case cases[] = {
      {"identity", R4identity_matrix, false, false, false, true, false},
      {"XScale(-1)", mirrored, false, false, false, true, true},
      {"Scale(2,2,2)", even, false, false, true, true, false},
      {"Scale(1,1,2)", uneven, false, false, true, false, false},
      {"YRotate", turned, false, true, false, true, false},
      {"Translate 1e-5", moved, true, false, false, true, false},
      {"Translate 1e-7", barely, false, false, false, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.a.HasTranslation(), c.translation);
    EXPECT_EQ(c.a.HasRotation(), c.rotation);
    EXPECT_EQ(c.a.HasScale(), c.scale);
    EXPECT_EQ(c.a.IsIsotropic(), c.isotropic);
    EXPECT_EQ(c.a.HasMirror(), c.mirror);
  }
}
