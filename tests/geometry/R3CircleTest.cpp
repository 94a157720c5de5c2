/*
 * Tests R3Circle, a disc set by centre, radius and normal with a plane kept through its centre. It
 * checks measures and bounds, the named circles, the drawing tables, the class record, the
 * modifiers, transformation by affine maps, distances from points and spheres, and the shape pairs
 * that abort. SampledDistance is the reference for point distance: the minimum over a polar grid
 * of 201 rings by 720 spokes spread across the filled disc, so it can only exceed the true
 * distance, by about one grid step.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <csignal>
#include <random>

#include "GeometryTestUtil.h"
#include "R3Affine.h"
#include "R3Box.h"
#include "R3Circle.h"
#include "R3Line.h"
#include "R3Sphere.h"
#include "RNBasics.h"

namespace {

// The distance to the filled circle by dense polar samples of the disc.
double SampledDistance(const R3Circle& circle, const R3Point& p) {
  R3Vector u, v;
  // u and v span the circle's plane, so centre plus their combinations stays on the disc.
  PlaneBasis(circle.Normal(), &u, &v);
  double best = INFINITY;
  const int rings = 200, spokes = 720;
  for (int i = 0; i <= rings; i++) {
    // Ring 0 has radius zero and is the centre itself; ring 200 is the rim.
    const double r = circle.Radius() * i / rings;
    for (int j = 0; j < spokes; j++) {
      const double angle = RN_TWO_PI * j / spokes;
      const R3Point q = circle.Center() + u * (r * std::cos(angle)) + v * (r * std::sin(angle));
      best = std::min(best, (p - q).Length());
    }
  }
  return best;
}

}  // namespace

TEST(R3Circle, Measures) {
  // The normal (0, 0.6, 0.8) has unit length.
  const R3Circle circle(R3Point(1, 2, 3), 2.0, R3Vector(0, 0.6, 0.8));
  EXPECT_TRUE(circle.IsSurface());
  EXPECT_FALSE(circle.IsSolid());
  EXPECT_TRUE(circle.IsPlanar());
  EXPECT_TRUE(circle.IsConvex());
  EXPECT_FALSE(circle.IsPoint());
  EXPECT_FALSE(circle.IsLinear());
  EXPECT_EQ(circle.NFacets().min, 1);
  EXPECT_EQ(circle.NFacets().max, 1);
  // Radius 2 makes the rim length 2πr and the area πr² both equal 4π.
  EXPECT_DOUBLE_EQ(circle.Length(), 4 * M_PI);
  EXPECT_DOUBLE_EQ(circle.Area(), 4 * M_PI);
  EXPECT_EQ(circle.Volume(), 0.0);
  EXPECT_EQ(circle.Centroid(), R3Point(1, 2, 3));
  EXPECT_EQ(&circle.BShape(), &circle);
  EXPECT_EQ(circle.BSphere().Center(), R3Point(1, 2, 3));
  EXPECT_EQ(circle.BSphere().Radius(), 2.0);
  // The box of the bounding sphere, whatever the tilt.
  EXPECT_EQ(circle.BBox().Min(), R3Point(-1, 0, 1));
  EXPECT_EQ(circle.BBox().Max(), R3Point(3, 4, 5));
  // The plane runs through the centre.
  EXPECT_NEAR(circle.Plane().Normal().Dot(circle.Center() - R3null_point) + circle.Plane().D(), 0.0,
              1e-15);

  // Only an exact zero radius is a point.
  EXPECT_TRUE(R3Circle(R3null_point, 0.0, R3posz_vector).IsPoint());
  EXPECT_TRUE(R3Circle(R3null_point, 0.0, R3posz_vector).IsLinear());
  // A radius of 1e-7 is still a circle, not a point.
  EXPECT_FALSE(R3Circle(R3null_point, 1e-7, R3posz_vector).IsPoint());
}

TEST(R3Circle, TightBoxHoldsTheRimAndTouchesIt) {
  std::mt19937 random(3);
  for (int trial = 0; trial < 20; trial++) {
    const R3Circle circle(RandomPoint(random), 0.5 + trial * 0.1, RandomUnitVector(random));
    const R3Box box = circle.TightBBox();
    R3Vector u, v;
    PlaneBasis(circle.Normal(), &u, &v);
    R3Box rim = R3null_box;
    // 3600 rim samples give a box that can fall slightly inside the true one, hence the tolerance
    // of 1e-5 of the radius.
    for (int j = 0; j < 3600; j++) {
      const double angle = RN_TWO_PI * j / 3600;
      rim.Union(circle.Center() + (u * std::cos(angle) + v * std::sin(angle)) * circle.Radius());
    }
    ExpectNear(box.Min(), rim.Min(), 1e-5 * circle.Radius());
    ExpectNear(box.Max(), rim.Max(), 1e-5 * circle.Radius());
  }
  // The null circle, with negative radius, has an empty tight box.
  EXPECT_TRUE(R3null_circle.TightBBox().IsEmpty());
}

TEST(R3Circle, NamedCircles) {
  struct Case {
    const R3Circle& circle;
    double radius;
    R3Vector normal;
  };
  // The null circle alone has radius -1 and a null normal; every case lies at the origin on a
  // plane with D zero.
  const Case cases[] = {{R3null_circle, -1.0, R3null_vector},
                        {R3zero_circle, 0.0, R3posz_vector},
                        {R3unit_circle, 1.0, R3posz_vector},
                        {R3infinite_circle, 1e6, R3posz_vector}};
  for (const Case& c : cases) {
    EXPECT_EQ(c.circle.Center(), R3null_point);
    EXPECT_EQ(c.circle.Radius(), c.radius);
    EXPECT_EQ(c.circle.Normal(), c.normal);
    EXPECT_EQ(c.circle.Plane().D(), 0.0);
  }
}

// Filled by static initialisation, so they are ready before any test runs.
TEST(R3Circle, DrawingTablesAreFilledBeforeMain) {
  for (int i = 0; i < R3circle_npoints; i++) {
    // The angle step is 2π/32, so the table entries are evenly spaced round the unit circle in the
    // xy plane.
    const double angle = i * 2 * M_PI / 32;
    EXPECT_DOUBLE_EQ(R3circle_angles[i], angle);
    EXPECT_NEAR(R3circle_points[i].x, std::cos(angle), 1e-15);
    EXPECT_NEAR(R3circle_points[i].y, std::sin(angle), 1e-15);
    EXPECT_EQ(R3circle_points[i].z, 0.0);
    // Texture coordinates map each unit-circle coordinate from [-1, 1] into [0, 1].
    EXPECT_DOUBLE_EQ(R3circle_texcoords[i].x, (R3circle_points[i].x + 1) / 2);
    EXPECT_DOUBLE_EQ(R3circle_texcoords[i].y, (R3circle_points[i].y + 1) / 2);
  }
  // Calling the initializer again after static initialization must still report success.
  EXPECT_EQ(R3InitCircle(), 1);
}

TEST(R3Circle, ClassRecord) {
  const R3Circle circle(R3null_point, 1, R3posz_vector);
  const R3Shape& shape = circle;
  EXPECT_STREQ(R3Circle::CLASS_NAME(), "R3Circle");
  EXPECT_STREQ(shape.ClassName(), "R3Circle");
  // The type object is shared, so its address is the same through a base reference and the static
  // accessor.
  EXPECT_EQ(&shape.ClassType(), &R3Circle::CLASS_TYPE());
  EXPECT_EQ(shape.ClassID(), R3Circle::CLASS_ID());
  EXPECT_NE(R3Circle::CLASS_ID(), R3Sphere::CLASS_ID());
  EXPECT_NE(R3Circle::CLASS_ID(), R3Shape::CLASS_ID());
}

TEST(R3Circle, Modifiers) {
  const R3Vector n(0, 0.6, 0.8);
  // The plane's value at p; it is zero when the plane runs through p, which each modifier must
  // keep for the centre.
  auto onPlane = [](const R3Circle& c, const R3Point& p) {
    return c.Plane().Normal().Dot(p - R3null_point) + c.Plane().D();
  };

  R3Circle circle(R3Point(1, 2, 3), 2.0, n);
  circle.Flip();
  ExpectNear(circle.Normal(), -n, 0);
  EXPECT_NEAR(onPlane(circle, circle.Center()), 0.0, 1e-15);

  circle.Reposition(R3Point(-1, 0, 5));
  EXPECT_EQ(circle.Center(), R3Point(-1, 0, 5));
  EXPECT_NEAR(onPlane(circle, circle.Center()), 0.0, 1e-15);

  circle.Translate(R3Vector(0.5, 1, -2));
  EXPECT_EQ(circle.Center(), R3Point(-0.5, 1, 3));
  EXPECT_NEAR(onPlane(circle, circle.Center()), 0.0, 1e-14);

  // Align replaces the normal but keeps the centre where it was.
  circle.Align(R3posx_vector);
  EXPECT_EQ(circle.Normal(), R3posx_vector);
  EXPECT_NEAR(onPlane(circle, circle.Center()), 0.0, 1e-15);
  EXPECT_EQ(circle.Center(), R3Point(-0.5, 1, 3));

  circle.Resize(7);
  EXPECT_EQ(circle.Radius(), 7.0);

  circle.Reset(R3Point(4, 4, 4), 0.25, R3negy_vector);
  EXPECT_EQ(circle.Center(), R3Point(4, 4, 4));
  EXPECT_EQ(circle.Radius(), 0.25);
  EXPECT_EQ(circle.Normal(), R3negy_vector);
  EXPECT_NEAR(onPlane(circle, circle.Center()), 0.0, 1e-15);
}

// The transformed circle is the circle through the transformed rim points.
TEST(R3Circle, TransformMatchesTheTransformedRim) {
  std::mt19937 random(8);
  for (int trial = 0; trial < 10; trial++) {
    R4Matrix matrix = R4identity_matrix;
    matrix.Translate(RandomVector(random));
    matrix.Rotate(RandomUnitVector(random), 0.3 + trial);
    matrix.Scale(0.5 + 0.25 * trial);
    const R3Affine map(matrix);
    const R3Circle circle(RandomPoint(random), 1.5, RandomUnitVector(random));

    R3Circle moved = circle;
    {
      ErrorCapture errors;
      moved.Transform(map);
      EXPECT_EQ(errors.Text(), "");
    }
    R3Point center = circle.Center();
    center.Transform(map);
    ExpectNear(moved.Center(), center, 1e-12);
    // The map's scale factor is measured on a vector of length 1 + 1.4e-9.
    EXPECT_NEAR(moved.Radius(), circle.Radius() * (0.5 + 0.25 * trial), 1e-8);
    EXPECT_NEAR(moved.Normal().Length(), 1.0, 1e-12);

    R3Vector u, v;
    PlaneBasis(circle.Normal(), &u, &v);
    for (int j = 0; j < 12; j++) {
      const double angle = RN_TWO_PI * j / 12;
      R3Point rim = circle.Center() + (u * std::cos(angle) + v * std::sin(angle)) * 1.5;
      rim.Transform(map);
      EXPECT_NEAR((rim - moved.Center()).Length(), moved.Radius(), 1e-8);
      // Every transformed rim point must lie on the moved rim, at zero distance from the disc and
      // square to its normal.
      EXPECT_NEAR(moved.Distance(rim), 0.0, 1e-8);
      EXPECT_NEAR(moved.Normal().Dot(rim - moved.Center()), 0.0, 1e-12);
    }
  }

  // A stretch along one axis: warned about, and the radius follows the mean scale.
  R4Matrix stretch = R4identity_matrix;
  stretch.Scale(R3Vector(2, 1, 1));
  const R3Affine anisotropic(stretch);
  R3Circle circle(R3null_point, 1, R3posz_vector);
  ErrorCapture errors;
  circle.Transform(anisotropic);
  EXPECT_NE(errors.Text().find("Circle transformed by anisotropic transformation"),
            std::string::npos);
  // Under a stretch the radius takes the map's ScaleFactor, here for scales 2, 1 and 1.
  EXPECT_DOUBLE_EQ(circle.Radius(), anisotropic.ScaleFactor());
}

TEST(R3Circle, DistanceFromAPoint) {
  const R3Circle circle(R3Point(1, 1, 1), 2.0, R3Vector(0, 0, 3));  // normal not unit
  struct Case {
    R3Point point;
    double distance;
  };
  // For (1, 6, 5) the offset is (0, 5, 4): 5 from the centre in the plane is 3 past the rim, and 4
  // above it gives 5; (2, 2, -1) lies over the disc, so only its height 2 counts.
  const Case cases[] = {
      {R3Point(1, 1, 1), 0.0},   // centre
      {R3Point(2, 1, 1), 0.0},   // inside the disc
      {R3Point(3, 1, 1), 0.0},   // on the rim
      {R3Point(1, 1, 4), 3.0},   // above the centre
      {R3Point(2, 2, -1), 2.0},  // below the disc
      {R3Point(6, 1, 1), 3.0},   // in the plane, outside
      {R3Point(1, 6, 5), 5.0},   // 3 out, 4 up
  };
  // The normal (0, 0, 3) is not unit, so exact answers here show that distances do not scale with
  // its length.
  for (const Case& c : cases) EXPECT_NEAR(circle.Distance(c.point), c.distance, 1e-15);

  // Against dense samples of the disc on random circles and points.
  std::mt19937 random(21);
  for (int trial = 0; trial < 30; trial++) {
    const R3Circle random_circle(RandomPoint(random), 0.2 + trial * 0.05, RandomUnitVector(random));
    const R3Point p = RandomPoint(random, 3.0);
    // The tolerance allows for the grid step of the sampled reference.
    EXPECT_NEAR(random_circle.Distance(p), SampledDistance(random_circle, p),
                1e-4 * random_circle.Radius());
  }

  // A point is a point: the distance from the centre.
  EXPECT_DOUBLE_EQ(R3zero_circle.Distance(R3Point(3, 4, 0)), 5.0);
  // The null circle holds no point.
  EXPECT_EQ(R3null_circle.Distance(R3null_point), RN_INFINITY);
}

TEST(R3Circle, DistanceFromASphere) {
  const R3Circle circle(R3null_point, 1.0, R3posz_vector);
  // Each answer is the distance to the sphere's centre less its radius, floored at 0: 5 - 1 = 4,
  // 0.5 - 1 gives 0, and 3 - 1 = 2.
  EXPECT_DOUBLE_EQ(circle.Distance(R3Sphere(R3Point(0, 0, 5), 1)), 4.0);
  EXPECT_DOUBLE_EQ(circle.Distance(R3Sphere(R3Point(0, 0, 0.5), 1)), 0.0);
  EXPECT_DOUBLE_EQ(circle.Distance(R3Sphere(R3Point(4, 0, 0), 1)), 2.0);
  // The shape dispatcher answers through the point distance.
  const R3Shape& shape = circle;
  // The centre (0, 4, 0) is 3 from the rim, less the radius 0.5, giving 2.5.
  EXPECT_DOUBLE_EQ(shape.Distance(R3Sphere(R3Point(0, 4, 0), 0.5)), 2.5);
}

// The pairs with no rule stop instead of asking back and forth without end.
TEST(R3CircleDeathTest, PairsWithoutARuleStop) {
  const R3Circle circle(R3null_point, 1.0, R3posz_vector);
  const R3Shape& shape = circle;
  const R3Box box(0, 0, 0, 1, 1, 1);
  const R3Line line(R3null_point, R3posx_vector);
  // Each unsupported query must abort with "Not implemented" rather than return a value.
  EXPECT_EXIT(circle.Contains(R3null_point), testing::KilledBySignal(SIGABRT), "Not implemented");
  EXPECT_EXIT(circle.Distance(line), testing::KilledBySignal(SIGABRT), "Not implemented");
  EXPECT_EXIT(circle.Distance(shape), testing::KilledBySignal(SIGABRT), "Not implemented");
  EXPECT_EXIT(shape.Intersects(box), testing::KilledBySignal(SIGABRT), "Not implemented");
  EXPECT_EXIT(shape.Inside(box), testing::KilledBySignal(SIGABRT), "Not implemented");
  EXPECT_EXIT(shape.Distance(R3posxy_plane), testing::KilledBySignal(SIGABRT), "Not implemented");
}

TEST(R3CircleDeathTest, ThreePointConstructorIsNotAvailable) {
  // This constructor aborts on construction; its message is spelled "Not Implemented".
  EXPECT_EXIT(R3Circle(R3null_point, R3posx_point, R3posy_point), testing::KilledBySignal(SIGABRT),
              "Not Implemented");
}
