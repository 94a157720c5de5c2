/*
 * Tests for orthonormal axis triples and for coordinate systems that pair an origin with such a
 * triple. Frames are built from a viewing direction and an up vector, then rotated, mirrored and
 * transformed. A helper checks unit length, pairwise orthogonality and handedness after each step.
 * Matrix tests check that the forward matrix maps frame coordinates to world and the inverse maps
 * back. Random frames come from seeded generators, so failures repeat.
 */
#include "GeometryTestUtil.h"
#include "R3Affine.h"
#include "R3CoordSystem.h"
#include "R3Plane.h"
#include "R3Triad.h"
#include "RNBasics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace {

// Orthonormal, and right-handed (x cross y is z) or left-handed.
void ExpectOrthonormal(const R3Triad& triad, bool rightHanded = true, double tolerance = 1e-12) {
  for (int i = 0; i < 3; i++) {
    EXPECT_NEAR(triad[i].Length(), 1.0, tolerance) << "axis " << i;
    // Comparing each axis with the next one cyclically covers all three pairs: (0,1), (1,2) and
    // (2,0).
    EXPECT_NEAR(triad[i].Dot(triad[(i + 1) % 3]), 0.0, tolerance) << "axes " << i;
  }
  // Here operator% is the cross product, and a mirrored frame gives -z instead of z.
  ExpectNear(triad[0] % triad[1], rightHanded ? triad[2] : -triad[2], tolerance);
}

R3Triad RandomFrame(std::mt19937& random) {
  // The viewing constructor turns random towards and up vectors into an orthonormal frame.
  return R3Triad(RandomVector(random), RandomVector(random));
}

}  // namespace

TEST(R3Triad, ViewingFrames) {
  // Looking along -z with +y up yields exactly the world axes, so z is set to the negated viewing
  // direction.
  const R3Triad standard(R3Vector(0, 0, -1), R3Vector(0, 1, 0));
  for (int i = 0; i < 3; i++) EXPECT_EQ(standard[i], R3xyz_triad[i]);
  EXPECT_EQ(R3xyz_triad.Axis(0), R3posx_vector);
  EXPECT_EQ(R3xyz_triad.Axis(1), R3posy_vector);
  EXPECT_EQ(R3xyz_triad.Axis(2), R3posz_vector);

  std::mt19937 random(14);
  for (int i = 0; i < 200; i++) {
    const R3Vector towards = RandomVector(random), up = RandomVector(random);
    const R3Triad triad(towards, up);
    ExpectOrthonormal(triad);
    // z is the normalized opposite of the viewing direction.
    ExpectNear(triad[2], -towards / towards.Length(), 1e-12);
    // y is the up vector with its part along the viewing direction removed.
    EXPECT_NEAR(triad[1].Dot(up), (up - triad[2] * up.Dot(triad[2])).Length(), 1e-12);
  }
}

TEST(R3Triad, DegenerateViewingFramesStayOrthonormal) {
  // An up vector along the viewing direction used to leave x and y zero.
  const R3Vector directions[] = {R3Vector(0, 0, -1), R3Vector(0, 2, 0), R3Vector(1, 1, 1)};
  for (const R3Vector& towards : directions) {
    for (const double along : {1.0, -3.0, 0.0}) {
      SCOPED_TRACE(testing::Message() << towards.x << towards.y << towards.z << " " << along);
      // The up vector is a multiple of the direction here, including zero for along = 0, so
      // nothing of it survives projection. The constructor must still pick some perpendicular
      // pair.
      const R3Triad triad(towards, towards * along);
      ExpectOrthonormal(triad);
      ExpectNear(triad[2], -towards / towards.Length(), 1e-12);
    }
  }
  ErrorCapture errors;
  // A zero viewing direction falls back to the world axes and writes the pinned warning.
  const R3Triad blind(R3null_vector, R3posy_vector);
  for (int i = 0; i < 3; i++) EXPECT_EQ(blind[i], R3xyz_triad[i]);
  EXPECT_EQ(errors.Text(), "Triad towards a zero vector\n");
}

TEST(R3Triad, RotationsKeepTheFrameOrthonormalAndRightHanded) {
  std::mt19937 random(15);
  for (int i = 0; i < 100; i++) {
    R3Triad triad = RandomFrame(random);
    const double angle = std::uniform_real_distribution<double>(-4, 4)(random);
    // Rotate takes an arbitrary unit axis with an angle here, and an axis index from 0 to 2 in the
    // next step.
    triad.Rotate(RandomUnitVector(random), angle);
    ExpectOrthonormal(triad);
    triad.Rotate(i % 3, angle);
    ExpectOrthonormal(triad);

    // Rotate(from, to) turns a frame whose z axis is along from onto to.
    const R3Vector from = RandomVector(random), to = RandomVector(random);
    // Built looking along -from, so its z axis is from normalized. Rotate(from, to) must then
    // carry z onto to normalized.
    R3Triad aligned(-from, RandomVector(random));
    aligned.Rotate(from, to);
    ExpectOrthonormal(aligned);
    ExpectNear(aligned[2], to / to.Length(), 1e-12);
  }
  // About +z by a quarter turn.
  R3Triad turned = R3xyz_triad;
  // A quarter turn about z sends x to +y and y to -x, checked to 1e-15.
  turned.Rotate(2, RN_PI_OVER_TWO);
  ExpectNear(turned[0], R3posy_vector, 1e-15);
  ExpectNear(turned[1], R3negx_vector, 1e-15);
  ExpectNear(turned[2], R3posz_vector, 1e-15);
}

TEST(R3Triad, RotationBetweenParallelDirectionsIsAProperRotation) {
  // A half turn about a zero axis would be the point reflection, which makes
  // the frame left-handed.
  const R3Vector directions[] = {R3Vector(0, 0, 1), R3Vector(1, 2, 3), R3Vector(-4, 0, 0.5)};
  for (const R3Vector& v : directions) {
    R3Triad opposite = R3xyz_triad;
    // For opposite directions the rotation must be a half turn that maps v to -v and keeps the
    // frame right-handed. For equal directions it must be the identity.
    opposite.Rotate(v, -v * 2.0);
    ExpectOrthonormal(opposite);
    ExpectNear(opposite.Matrix() * v, -v, 1e-12);
    R3Triad same = R3xyz_triad;
    same.Rotate(v, v * 3.0);
    for (int i = 0; i < 3; i++) ExpectNear(same[i], R3xyz_triad[i], 1e-15);
  }
}

TEST(R3Triad, RotationAboutAnUndefinedAxisWarnsAndChangesNothing) {
  ErrorCapture errors;
  R3Triad triad = R3xyz_triad;
  // Only indices 0, 1 and 2 name an axis. Both 3 and -1 write one warning line each and leave the
  // frame unchanged.
  triad.Rotate(3, 1.0);
  triad.Rotate(-1, 1.0);
  for (int i = 0; i < 3; i++) EXPECT_EQ(triad[i], R3xyz_triad[i]);
  EXPECT_EQ(errors.Text(),
            "Triad rotation around undefined axis\nTriad rotation around undefined axis\n");
}

TEST(R3Triad, MatricesMapBetweenFrameAndWorld) {
  std::mt19937 random(16);
  for (int i = 0; i < 50; i++) {
    const R3Triad triad = RandomFrame(random);
    for (int k = 0; k < 3; k++) {
      R3Vector e = R3null_vector;
      e[k] = 1.0;
      // Matrix maps the k-th unit vector to axis k, so the axes are its columns, and InverseMatrix
      // undoes it.
      ExpectNear(triad.Matrix() * e, triad[k], 1e-15);
      ExpectNear(triad.InverseMatrix() * triad[k], e, 1e-12);
    }
    ExpectMatrixNear(triad.Matrix() * triad.InverseMatrix(), R4identity_matrix, 1e-12);
  }
  // The three-vector constructor stores the axes as given. Normalize then scales each one to unit
  // length, and only the lengths are checked.
  const R3Triad stored(R3Vector(1, 2, 3), R3Vector(4, 5, 6), R3Vector(7, 8, 9));
  EXPECT_EQ(stored[1], R3Vector(4, 5, 6));
  R3Triad normalized = stored;
  normalized.Normalize();
  for (int i = 0; i < 3; i++) EXPECT_NEAR(normalized[i].Length(), 1.0, 1e-15);
}

TEST(R3Triad, MirrorAndTransform) {
  std::mt19937 random(17);
  for (int i = 0; i < 50; i++) {
    const R3Triad original = RandomFrame(random);
    const R3Plane plane(RandomPoint(random), RandomUnitVector(random));
    R3Triad mirrored = original;
    // A reflection reverses handedness, and reflecting twice in the same plane restores the frame.
    mirrored.Mirror(plane);
    ExpectOrthonormal(mirrored, false);
    mirrored.Mirror(plane);
    for (int k = 0; k < 3; k++) ExpectNear(mirrored[k], original[k], 1e-12);

    R4Matrix m = R4identity_matrix;
    m.Scale(R3Vector(2, 3, 0.5));
    m.Rotate(RandomUnitVector(random), 1.0);
    const R3Affine map(m, 0);
    R3Triad transformed = original;
    // Transform applies the matrix to each axis without renormalizing. With scales 2, 3 and 0.5
    // the axes match m times the originals and need not be unit length.
    transformed.Transform(map);
    for (int k = 0; k < 3; k++) ExpectNear(transformed[k], m * original[k], 1e-15);
    transformed.InverseTransform(map);
    for (int k = 0; k < 3; k++) ExpectNear(transformed[k], original[k], 1e-12);
  }
}

TEST(R3CoordSystem, MatricesMapFrameCoordinatesToWorldAndBack) {
  const R3CoordSystem shifted(R3Point(1, 2, 3), R3xyz_triad);
  // For an identity frame shifted to (1,2,3) both matrices are pure translations, so the results
  // must be exact.
  ExpectNear(shifted.Matrix() * R3Point(0, 0, 0), R3Point(1, 2, 3), 0.0);
  ExpectNear(shifted.InverseMatrix() * R3Point(1, 2, 3), R3Point(0, 0, 0), 0.0);
  EXPECT_EQ(R3xyz_coordinate_system.Origin(), R3null_point);

  std::mt19937 random(18);
  for (int i = 0; i < 50; i++) {
    const R3CoordSystem cs(RandomPoint(random), RandomFrame(random));
    const R3Point local = RandomPoint(random);
    // A local point maps to the origin plus the axes weighted by its coordinates.
    const R3Point world = cs.Origin() + cs.Axes()[0] * local.x + cs.Axes()[1] * local.y +
                          cs.Axes()[2] * local.z;
    ExpectNear(cs.Matrix() * local, world, 1e-12);
    ExpectNear(cs.InverseMatrix() * world, local, 1e-12);
    ExpectMatrixNear(cs.InverseMatrix() * cs.Matrix(), R4identity_matrix, 1e-12);
  }
}

TEST(R3CoordSystem, ModifiersMoveTheFrameAsAWhole) {
  std::mt19937 random(19);
  for (int i = 0; i < 50; i++) {
    const R3CoordSystem original(RandomPoint(random), RandomFrame(random));
    R3CoordSystem cs = original;
    const R3Vector v = RandomVector(random);
    // Translate moves only the origin. The rotations below turn the axes and leave the origin
    // where Translate put it.
    cs.Translate(v);
    ExpectNear(cs.Origin(), original.Origin() + v, 1e-15);
    cs.Rotate(RandomUnitVector(random), 0.3);
    ExpectOrthonormal(cs.Axes());
    cs.Rotate(RandomVector(random), RandomVector(random));
    ExpectOrthonormal(cs.Axes());
    cs.Rotate(1, -2.0);
    ExpectOrthonormal(cs.Axes());
    ExpectNear(cs.Origin(), original.Origin() + v, 1e-15);
    cs.SetOrigin(R3Point(1, 1, 1));
    cs.SetAxes(R3xyz_triad);
    // After the reset to origin (1,1,1) and the world axes, local (1,0,0) is exactly world
    // (2,1,1).
    ExpectNear(cs.Matrix() * R3Point(1, 0, 0), R3Point(2, 1, 1), 0.0);

    // A frame point of a rigidly moved frame is the moved frame point.
    R4Matrix m = R4identity_matrix;
    m.Translate(RandomVector(random));
    m.Rotate(RandomUnitVector(random), 0.8);
    m.Scale(1.5);
    const R3Affine map(m, 0);
    R3CoordSystem moved = original;
    // Unlike the bare triad, a coordinate system renormalizes its axes after a transform, and its
    // origin moves as a point. Under the uniform scale of 1.5, each axis is the transformed
    // original divided by its length.
    moved.Transform(map);
    ExpectOrthonormal(moved.Axes());
    R3Point origin = original.Origin();
    origin.Transform(map);
    ExpectNear(moved.Origin(), origin, 1e-12);
    R3Vector x = original.Axes()[0];
    x.Transform(map);
    ExpectNear(moved.Axes()[0], x / x.Length(), 1e-12);
    moved.InverseTransform(map);
    ExpectNear(moved.Origin(), original.Origin(), 1e-12);
    for (int k = 0; k < 3; k++) ExpectNear(moved.Axes()[k], original.Axes()[k], 1e-12);

    const R3Plane plane(RandomPoint(random), RandomUnitVector(random));
    R3CoordSystem mirrored = original;
    // Mirror reflects the origin as a point and reverses the handedness of the axes.
    mirrored.Mirror(plane);
    ExpectOrthonormal(mirrored.Axes(), false);
    R3Point image = original.Origin();
    image.Mirror(plane);
    ExpectNear(mirrored.Origin(), image, 1e-15);
  }
}
