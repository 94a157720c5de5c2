/*
 * Tests R3Affine, a 4x4-matrix map with a mirror flag, against arithmetic done directly on the
 * matrix. RandomMatrix builds test maps, Through computes their expected images independently, and
 * Mapped and Unmapped wrap the in-place Apply and ApplyInverse so results compare by value. The
 * tests cover the named maps and queries, composition order across the R3Transformation interface,
 * the inverse staying in step after every change, warnings for singular matrices, mirroring, and
 * how points, vectors, planes, spheres and boxes follow the map.
 */
#include "GeometryTestUtil.h"
#include "R3Affine.h"
#include "R3Box.h"
#include "R3Distance.h"
#include "R3Plane.h"
#include "R3Sphere.h"
#include "R3Transformation.h"
#include "RNBasics.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>

namespace {

// Only the top three rows get values in [-1, 1], with 2 added on the diagonal so the linear part
// sits near twice the identity; the bottom row keeps (0, 0, 0, 1) from the identity, so every map
// is affine.
R4Matrix RandomMatrix(std::mt19937& random) {
  std::uniform_real_distribution<double> element(-1.0, 1.0);
  R4Matrix m = R4identity_matrix;
  for (int i = 0; i < 3; i++)
    for (int j = 0; j < 4; j++) m.m[i][j] = element(random) + (i == j ? 2.0 : 0.0);
  return m;
}

// Maps p by the matrix directly: the independent reference.
R3Point Through(const R4Matrix& m, const R3Point& p) {
  double out[3];
  // Each row is dotted with (x, y, z, 1), so the fourth column acts as the translation.
  for (int i = 0; i < 3; i++) out[i] = m[i][0] * p.x + m[i][1] * p.y + m[i][2] * p.z + m[i][3];
  return R3Point(out[0], out[1], out[2]);
}

// p is taken by value, so Apply changes only the copy that is returned.
R3Point Mapped(const R3Transformation& t, R3Point p) {
  t.Apply(p);
  return p;
}

R3Point Unmapped(const R3Transformation& t, R3Point p) {
  t.ApplyInverse(p);
  return p;
}

int Count(const std::string& text, const std::string& line) {
  int n = 0;
  // The search resumes one character past each hit, so overlapping matches count: "aa" occurs
  // twice in "aaa".
  for (size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + 1)) n++;
  return n;
}

}  // namespace

TEST(R3Affine, NamedMapsAndQueries) {
  EXPECT_TRUE(R3identity_affine.IsIdentity());
  // The null map is the zero matrix, so it is not the identity.
  EXPECT_FALSE(R3null_affine.IsIdentity());
  EXPECT_TRUE(R3null_affine.Matrix().IsZero());
  EXPECT_FALSE(R3identity_affine.IsMirrored());
  EXPECT_TRUE(R3identity_affine.IsAffine());
  EXPECT_FALSE(R3identity_affine.IsLinear());
  EXPECT_TRUE(R3identity_affine.IsIsotropic());
  // Mirrored by its flag, the identity matrix is not the identity map.
  EXPECT_FALSE(R3Affine(R4identity_matrix, 1).IsIdentity());
  EXPECT_TRUE(R3Affine(R4identity_matrix, 1).IsMirrored());

  R4Matrix stretch = R4identity_matrix;
  stretch.Scale(R3Vector(1, 1, 2));
  EXPECT_FALSE(R3Affine(stretch, 0).IsIsotropic());
  // Even the identity's scale factor is not exactly 1, so the expected value is that exact double;
  // doubling the matrix doubles it exactly.
  EXPECT_EQ(R3identity_affine.ScaleFactor(), 1.0000000014036095);
  R4Matrix twice = R4identity_matrix;
  twice.Scale(2.0);
  EXPECT_EQ(R3Affine(twice, 0).ScaleFactor(), 2 * 1.0000000014036095);

  // The interface's own answers, for maps that do not override them.
  struct Bare : R3Affine {
    bool IsMirrored() const override { return R3Transformation::IsMirrored(); }
    bool IsAffine() const override { return R3Transformation::IsAffine(); }
    bool IsIsotropic() const override { return R3Transformation::IsIsotropic(); }
    double ScaleFactor() const override { return R3Transformation::ScaleFactor(); }
  } bare;
  EXPECT_FALSE(bare.IsMirrored());
  EXPECT_FALSE(bare.IsAffine());
  EXPECT_FALSE(bare.IsIsotropic());
  EXPECT_EQ(bare.ScaleFactor(), 1.0);
}

TEST(R3Affine, AppliesPointsWithAndVectorsWithoutTranslation) {
  std::mt19937 random(20);
  for (int i = 0; i < 50; i++) {
    const R4Matrix m = RandomMatrix(random);
    const R3Affine map(m, 0);
    const R3Point p = RandomPoint(random);
    ExpectNear(Mapped(map, p), Through(m, p), 1e-15);
    R3Vector v = RandomVector(random);
    // Subtracting the origin's image cancels the translation column, which is how a vector must
    // map.
    const R3Vector expected = Through(m, v.Point()) - Through(m, R3null_point);
    map.Apply(v);
    ExpectNear(v, expected, 1e-14);
    // Transpose: <A v, w> = <v, A^T w>.
    const R3Vector a = RandomVector(random), b = RandomVector(random);
    R3Vector mapped = a, transposed = b;
    map.Apply(mapped);
    map.ApplyTranspose(transposed);
    // The tolerance is looser than for points because the dot products add up rounding from both
    // sides.
    EXPECT_NEAR(mapped.Dot(b), a.Dot(transposed), 1e-13);
    // Inverse transpose: <A v, A^-T w> = <v, w>, which keeps normals normal.
    R3Vector inverseTransposed = b;
    map.ApplyInverseTranspose(inverseTransposed);
    EXPECT_NEAR(mapped.Dot(inverseTransposed), a.Dot(b), 1e-12);
  }
}

TEST(R3Affine, ComposingAppliesTheArgumentFirst) {
  R4Matrix shift = R4identity_matrix;
  shift.Translate(R3Vector(1, 0, 0));
  R4Matrix twice = R4identity_matrix;
  twice.Scale(2.0);
  R3Affine a(shift, 0);
  // a is shift composed after twice: (1, 1, 1) doubles to (2, 2, 2) and then shifts to (3, 2, 2),
  // so the argument is applied first.
  a.Transform(R3Affine(twice, 0));
  EXPECT_EQ(Mapped(a, R3Point(1, 1, 1)), R3Point(3, 2, 2));

  std::mt19937 random(21);
  for (int i = 0; i < 50; i++) {
    const R3Affine first(RandomMatrix(random), 0), second(RandomMatrix(random), 0);
    const R3Point p = RandomPoint(random);
    // Three routes must agree: the concrete Transform, the virtual Transform on base references,
    // and the argument's Apply onto the target.
    const R3Point expected = Mapped(second, Mapped(first, p));

    // Directly, and through the interface, where both sides dispatch.
    R3Affine direct = second;
    direct.Transform(first);
    ExpectNear(Mapped(direct, p), expected, 1e-12);
    R3Affine dispatched = second;
    R3Transformation& target = dispatched;
    const R3Transformation& argument = first;
    target.Transform(argument);
    ExpectNear(Mapped(dispatched, p), expected, 1e-12);
    R3Affine applied = second;
    R3Transformation& appliedTarget = applied;
    argument.Apply(appliedTarget);
    ExpectNear(Mapped(applied, p), expected, 1e-12);

    // With the inverse: second after the inverse of first.
    R3Affine inverse = second;
    // This gives second after the inverse of first, so feeding it first(p) must return second(p).
    inverse.InverseTransform(first);
    ExpectNear(Mapped(inverse, Mapped(first, p)), Mapped(second, p), 1e-12);
    R3Affine inverseDispatched = second;
    R3Transformation& inverseTarget = inverseDispatched;
    inverseTarget.InverseTransform(argument);
    ExpectNear(Mapped(inverseDispatched, Mapped(first, p)), Mapped(second, p), 1e-12);
    R3Affine inverseApplied = second;
    R3Transformation& inverseAppliedTarget = inverseApplied;
    argument.ApplyInverse(inverseAppliedTarget);
    ExpectNear(Mapped(inverseApplied, Mapped(first, p)), Mapped(second, p), 1e-12);

    // Reset to a map: the identity composed with it.
    R3Affine reset(RandomMatrix(random), 1);
    reset.Reset(argument);
    ExpectNear(Mapped(reset, p), Mapped(first, p), 1e-15);
    EXPECT_FALSE(reset.IsMirrored());
    R3Affine self(first.Matrix(), 1);
    // Resetting from itself must keep both the matrix and flag 1, exactly, with zero tolerance.
    self.Reset(static_cast<const R3Transformation&>(self));
    ExpectNear(Mapped(self, p), Mapped(first, p), 0.0);
    EXPECT_TRUE(self.IsMirrored());

    // Composed with itself: the map applied twice, and its own inverse.
    R3Affine square = first;
    // Argument and target alias here, so the composition must read the matrix before overwriting
    // it.
    square.Transform(square);
    ExpectNear(Mapped(square, p), Mapped(first, Mapped(first, p)), 1e-12);
    R3Affine none = first;
    none.InverseTransform(none);
    ExpectNear(Mapped(none, p), p, 1e-12);
  }
}

TEST(R3Affine, InverseFollowsEveryChange) {
  std::mt19937 random(22);
  R3Affine map(RandomMatrix(random), 0);
  const R3Plane plane(RandomPoint(random), RandomUnitVector(random));
  // Run after each mutation below: points and vectors must round-trip and Matrix times
  // InverseMatrix must be the identity, which fails if any change leaves the inverse stale.
  auto expectRoundTrips = [&](const char* after) {
    SCOPED_TRACE(after);
    for (int i = 0; i < 5; i++) {
      const R3Point p = RandomPoint(random);
      ExpectNear(Unmapped(map, Mapped(map, p)), p, 1e-11);
      ExpectNear(Mapped(map, Unmapped(map, p)), p, 1e-11);
      R3Vector v = RandomVector(random);
      const R3Vector original = v;
      map.Apply(v);
      map.ApplyInverse(v);
      ExpectNear(v, original, 1e-11);
    }
    R4Matrix product = map.Matrix() * map.InverseMatrix();
    for (int i = 0; i < 4; i++)
      for (int j = 0; j < 4; j++) EXPECT_NEAR(product[i][j], i == j ? 1.0 : 0.0, 1e-11);
  };
  expectRoundTrips("construction");
  map.Transform(R3Affine(RandomMatrix(random), 0));
  expectRoundTrips("Transform");
  map.InverseTransform(R3Affine(RandomMatrix(random), 0));
  expectRoundTrips("InverseTransform");
  // Here map is the target, changed from the other side through the argument's Apply.
  R3Affine(RandomMatrix(random), 0).Apply(map);
  expectRoundTrips("Apply to it");
  map.XMirror();
  expectRoundTrips("XMirror");
  map.Mirror(1);
  expectRoundTrips("Mirror(1)");
  map.Mirror(plane);
  expectRoundTrips("Mirror(plane)");
  map.Reset(RandomMatrix(random), 0);
  expectRoundTrips("Reset(matrix)");
  map.Reset(R3Affine(RandomMatrix(random), 0));
  expectRoundTrips("Reset(transformation)");
  const R3Affine copy = map;
  map = R3Affine(RandomMatrix(random), 0);
  // Assigning back from the copy must bring the matching inverse along with the matrix.
  map = copy;
  expectRoundTrips("assignment");
}

TEST(R3Affine, SingularMapsWarnOncePerRebuildOfTheInverse) {
  const std::string warning = "Unable to invert matrix with zero determinant";
  R4Matrix flat = R4identity_matrix;
  // Zeroing the z scale makes the determinant zero.
  flat.ZScale(0.0);
  ErrorCapture errors;
  R3Affine map(flat, 0);
  // The inverse falls back to the matrix itself.
  EXPECT_EQ(Unmapped(map, R3Point(1, 2, 3)), R3Point(1, 2, 0));
  R3Vector v(1, 1, 1);
  map.ApplyInverse(v);
  EXPECT_EQ(v, R3Vector(1, 1, 0));
  // Two inverse uses give one warning, so the inverse is computed once and then reused.
  EXPECT_EQ(Count(errors.Text(), warning), 1);
  // Even composing with the identity makes the inverse be rebuilt; the next two uses share that
  // one rebuild, so the count rises by one.
  map.Transform(R3identity_affine);
  Unmapped(map, R3Point(1, 2, 3));
  Unmapped(map, R3Point(1, 2, 3));
  EXPECT_EQ(Count(errors.Text(), warning), 2);
  map.Reset(flat, 0);
  // Reset also forces a rebuild, and asking for InverseMatrix alone triggers it.
  map.InverseMatrix();
  EXPECT_EQ(Count(errors.Text(), warning), 3);
}

TEST(R3Affine, MirroringTwiceIsTheIdentity) {
  R3Affine x(R4identity_matrix, 0);
  x.XMirror();
  EXPECT_TRUE(x.IsMirrored());
  EXPECT_EQ(Mapped(x, R3Point(1, 2, 3)), R3Point(-1, 2, 3));
  x.XMirror();
  EXPECT_FALSE(x.IsMirrored());
  EXPECT_TRUE(x.IsIdentity());

  struct Case {
    void (R3Affine::*mirror)();
    R3Point image;
  };
  // Each case pairs a named mirror, called through a member-function pointer, with the image of
  // (1, 2, 3) that Mirror(axis) must also give.
  const Case cases[] = {{&R3Affine::XMirror, R3Point(-1, 2, 3)},
                        {&R3Affine::YMirror, R3Point(1, -2, 3)},
                        {&R3Affine::ZMirror, R3Point(1, 2, -3)}};
  for (int axis = 0; axis < 3; axis++) {
    R3Affine byName(R4identity_matrix, 0), byIndex(R4identity_matrix, 0);
    (byName.*cases[axis].mirror)();
    byIndex.Mirror(axis);
    EXPECT_EQ(Mapped(byName, R3Point(1, 2, 3)), cases[axis].image);
    EXPECT_EQ(Mapped(byIndex, R3Point(1, 2, 3)), cases[axis].image);
    EXPECT_TRUE(byIndex.Matrix().HasMirror());
    EXPECT_TRUE(byIndex.IsMirrored());
  }

  R3Affine z(R4identity_matrix, 0);
  // This is the plane z = 1: the origin reflects to (0, 0, 2) and a point on the plane stays put.
  z.Mirror(R3Plane(0, 0, 1, -1));
  EXPECT_TRUE(z.IsMirrored());
  ExpectNear(Mapped(z, R3Point(0, 0, 0)), R3Point(0, 0, 2), 1e-15);
  ExpectNear(Mapped(z, R3Point(5, 6, 1)), R3Point(5, 6, 1), 1e-15);

  std::mt19937 random(23);
  // Normal lengths 2 and 0.3 check that the mirror normalizes the plane rather than assuming a
  // unit normal.
  for (const double length : {1.0, 2.0, 0.3}) {
    for (int i = 0; i < 30; i++) {
      SCOPED_TRACE(testing::Message() << "normal length " << length);
      const R3Plane plane(RandomPoint(random), RandomUnitVector(random) * length);
      R3Affine map(R4identity_matrix, 0);
      map.Mirror(plane);
      EXPECT_TRUE(map.IsMirrored());
      EXPECT_TRUE(map.Matrix().HasMirror());
      // The same image as the point's own mirror.
      const R3Point p = RandomPoint(random);
      R3Point image = p;
      image.Mirror(plane);
      ExpectNear(Mapped(map, p), image, 1e-12);
      map.Mirror(plane);
      EXPECT_FALSE(map.IsMirrored());
      ExpectNear(Mapped(map, p), p, 1e-12);
    }
  }

  R3Affine unchanged(R4identity_matrix, 0);
  // A plane with all-zero coefficients leaves the map unchanged.
  unchanged.Mirror(R3Plane(0, 0, 0, 0));
  EXPECT_TRUE(unchanged.IsIdentity());
}

TEST(R3Affine, MirrorAlongAnUndefinedAxisIsRefused) {
  ErrorCapture errors;
  // Only axes 0, 1 and 2 are defined; both sides and far out of range are tried.
  for (const int axis : {3, -1, 64}) {
    R3Affine map(R4identity_matrix, 0);
    map.Mirror(axis);
    // Neither the matrix nor the orientation flag changes.
    EXPECT_TRUE(map.IsIdentity()) << axis;
    EXPECT_FALSE(map.IsMirrored()) << axis;
  }
  // Each refused call writes exactly one line naming the axis.
  EXPECT_EQ(errors.Text(),
            "Affine mirror along undefined axis 3\nAffine mirror along undefined axis -1\n"
            "Affine mirror along undefined axis 64\n");
}

TEST(R3Affine, MirroredMapsComposeIntoTheOrientationFlag) {
  R3Affine mirror(R4identity_matrix, 0);
  mirror.YMirror();
  R3Affine map(R4identity_matrix, 0);
  // The flag composes like a sign: one mirror sets it, undoing it clears it, and Apply onto the
  // map sets it again.
  map.Transform(mirror);
  EXPECT_TRUE(map.IsMirrored());
  map.InverseTransform(mirror);
  EXPECT_FALSE(map.IsMirrored());
  mirror.Apply(map);
  EXPECT_TRUE(map.IsMirrored());
  // The flag must agree with the matrix's own mirror test.
  EXPECT_EQ(map.IsMirrored(), map.Matrix().HasMirror());
}

TEST(R3Affine, PointsVectorsAndPlanesTransformConsistently) {
  std::mt19937 random(24);
  for (int i = 0; i < 100; i++) {
    const R3Affine map(RandomMatrix(random), 0);
    const R3Point p = RandomPoint(random), q = RandomPoint(random);
    // The vector between two points maps to the vector between their images.
    R3Vector v = q - p;
    v.Transform(map);
    ExpectNear(v, Mapped(map, q) - Mapped(map, p), 1e-12);
    // A point on a plane stays on the transformed plane.
    R3Plane plane(p, RandomUnitVector(random));
    // The cross product with the normal is perpendicular to it, so p plus it lies on the plane.
    R3Point onPlane = p + (plane.Normal() % RandomVector(random));
    plane.Transform(map);
    onPlane.Transform(map);
    EXPECT_NEAR(R3SignedDistance(plane, onPlane), 0.0, 1e-11);
    EXPECT_NEAR(R3SignedDistance(plane, Mapped(map, p)), 0.0, 1e-11);
    onPlane.InverseTransform(map);
    // Transforming both forward and back must keep the point on the plane.
    plane.InverseTransform(map);
    EXPECT_NEAR(R3SignedDistance(plane, onPlane), 0.0, 1e-11);
  }
}

TEST(R3Affine, SpheresAndBoxesTransform) {
  std::mt19937 random(25);
  for (int i = 0; i < 20; i++) {
    // Rotation, uniform scale and translation keep a sphere a sphere.
    R4Matrix m = R4identity_matrix;
    m.Translate(RandomVector(random));
    m.Rotate(RandomUnitVector(random), 1.2);
    m.Scale(1.5);
    const R3Affine similarity(m, 0);
    const R3Point center = RandomPoint(random);
    R3Sphere sphere(center, 0.7);
    ErrorCapture errors;
    sphere.Transform(similarity);
    EXPECT_EQ(errors.Text(), "");
    ExpectNear(sphere.Center(), Mapped(similarity, center), 1e-15);
    // The radius tolerance is wider than the centre's because ScaleFactor is not exact.
    EXPECT_NEAR(sphere.Radius(), 0.7 * 1.5, 1e-8);
    // A surface point lands on the transformed sphere.
    const R3Point surface = center + RandomUnitVector(random) * 0.7;
    EXPECT_NEAR(R3Distance(Mapped(similarity, surface), sphere.Center()), sphere.Radius(), 1e-8);
  }
  R4Matrix stretch = R4identity_matrix;
  stretch.Scale(R3Vector(1, 1, 4));
  ErrorCapture errors;
  R3Sphere sphere(R3null_point, 1.0);
  sphere.Transform(R3Affine(stretch, 0));
  EXPECT_EQ(errors.Text(), "Sphere transformed by anisotropic transformation\n");
  // The expected radius sqrt(6) is the root mean square of the axis scales 1, 1 and 4: (1 + 1 +
  // 16) / 3 = 6.
  EXPECT_NEAR(sphere.Radius(), std::sqrt(6.0), 1e-7);

  R4Matrix turn = R4identity_matrix;
  // Turning by 45 degrees about z carries the corner (1, 1) to (0, sqrt 2), which sets the new x
  // and y extent; z stays within ±1.
  turn.ZRotate(RN_PI_OVER_FOUR);
  R3Box box = R3unit_box;
  box.Transform(R3Affine(turn, 0));
  ExpectNear(box.Min(), R3Point(-std::sqrt(2.0), -std::sqrt(2.0), -1), 1e-15);
  ExpectNear(box.Max(), R3Point(std::sqrt(2.0), std::sqrt(2.0), 1), 1e-15);
  R3Box empty = R3null_box;
  // An empty box stays the null box and is not filled in by the map's translation.
  empty.Transform(R3Affine(turn, 0));
  EXPECT_EQ(empty.Min(), R3null_box.Min());
  EXPECT_EQ(empty.Max(), R3null_box.Max());

  // A randomly transformed box holds the images of the box's points, and is
  // tight: a corner's image touches each of its faces.
  std::mt19937 boxes(26);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  for (int i = 0; i < 20; i++) {
    const R3Affine map(RandomMatrix(boxes), 0);
    const R3Box original(-1, 0, 2, 1, 3, 2.5);
    R3Box moved = original;
    moved.Transform(map);
    for (int k = 0; k < 50; k++) {
      const R3Point inside(-1 + 2 * unit(boxes), 3 * unit(boxes), 2 + 0.5 * unit(boxes));
      const R3Point image = Mapped(map, inside);
      for (int axis = 0; axis < 3; axis++) {
        EXPECT_GE(image[axis], moved.Min()[axis] - 1e-12);
        EXPECT_LE(image[axis], moved.Max()[axis] + 1e-12);
      }
    }
    for (int axis = 0; axis < 3; axis++) {
      // low and high hold the smallest distance from any corner image to each face; exact zero
      // means every face passes through some corner's image.
      double low = 1e9, high = 1e9;
      for (int octant = 0; octant < 8; octant++) {
        const double coordinate = Mapped(map, original.Corner(octant))[axis];
        low = std::min(low, std::fabs(coordinate - moved.Min()[axis]));
        high = std::min(high, std::fabs(coordinate - moved.Max()[axis]));
      }
      EXPECT_EQ(low, 0.0);
      EXPECT_EQ(high, 0.0);
    }
  }
}
