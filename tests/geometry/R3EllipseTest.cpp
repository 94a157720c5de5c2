#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <random>

#include "GeometryTestUtil.h"
#include "R3Affine.h"
#include "R3Ellipse.h"
#include "R3Plane.h"
#include "R3Ray.h"
#include "R3Sphere.h"
#include "RNBasics.h"

namespace {

// A right-handed orthonormal frame turned by a random rotation.
R3CoordSystem RandomFrame(std::mt19937& random) {
  const R3Triad axes = RandomTriad(random);
  return R3CoordSystem(RandomPoint(random), axes);
}

// The point at fraction s of the way out along angle a.
R3Point EllipsePoint(const R3Ellipse& e, double s, double a) {
  const R3Triad& axes = e.CoordSystem().Axes();
  return e.Center() + axes[0] * (s * e.Radius(0) * std::cos(a)) +
         axes[1] * (s * e.Radius(1) * std::sin(a));
}

// The distance to the filled ellipse by dense samples of it.
double SampledDistance(const R3Ellipse& e, const R3Point& p) {
  double best = INFINITY;
  const int rings = 200, spokes = 2000;
  for (int i = 0; i <= rings; i++)
    for (int j = 0; j < spokes; j++)
      best =
          std::min(best, (p - EllipsePoint(e, double(i) / rings, RN_TWO_PI * j / spokes)).Length());
  return best;
}

}  // namespace

TEST(R3Ellipse, Measures) {
  const R3Ellipse ellipse(R3CoordSystem(R3Point(1, 2, 3), R3xyz_triad), R2Vector(3, 2));
  EXPECT_TRUE(ellipse.IsSurface());
  EXPECT_TRUE(ellipse.IsPlanar());
  EXPECT_TRUE(ellipse.IsConvex());
  EXPECT_FALSE(ellipse.IsPoint());
  EXPECT_FALSE(ellipse.IsLinear());
  EXPECT_EQ(ellipse.NFacets().min, 1);
  EXPECT_EQ(ellipse.NFacets().max, 1);
  EXPECT_DOUBLE_EQ(ellipse.Area(), 6 * M_PI);
  EXPECT_EQ(ellipse.Length(), 0.0);
  EXPECT_EQ(ellipse.Volume(), 0.0);
  EXPECT_EQ(ellipse.Centroid(), R3Point(1, 2, 3));
  EXPECT_EQ(ellipse.Normal(), R3posz_vector);
  EXPECT_EQ(ellipse.BSphere().Center(), R3Point(1, 2, 3));
  EXPECT_EQ(ellipse.BSphere().Radius(), 3.0);
  EXPECT_EQ(R3Ellipse(R3xyz_coordinate_system, R2Vector(1, 4)).BSphere().Radius(), 4.0);
  // A cube around the centre with the larger radius.
  EXPECT_EQ(ellipse.BBox().Min(), R3Point(-2, -1, 0));
  EXPECT_EQ(ellipse.BBox().Max(), R3Point(4, 5, 6));
  EXPECT_EQ(static_cast<const R3Box&>(ellipse.BShape()).Max(), R3Point(4, 5, 6));
}

TEST(R3Ellipse, DimensionsFollowTheRadii) {
  struct Case {
    double rx, ry;
    int alongX, alongY, dimensions;
    bool point, linear;
  };
  const Case cases[] = {
      {3, 2, 1, 1, 2, false, false},       {3, 0, 1, 0, 1, false, true},
      {0, 2, 0, 1, 1, false, true},        {0, 0, 0, 0, 0, true, true},
      {1e-9, 1e-9, 1, 1, 2, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.rx << "," << c.ry);
    const R3Ellipse ellipse(R3xyz_coordinate_system, R2Vector(c.rx, c.ry));
    EXPECT_EQ(ellipse.NDimensionsAlongAxis(0), c.alongX);
    EXPECT_EQ(ellipse.NDimensionsAlongAxis(1), c.alongY);
    EXPECT_EQ(ellipse.NDimensionsAlongAxis(2), 0);  // across the plane
    EXPECT_EQ(ellipse.NDimensions(), c.dimensions);
    EXPECT_EQ(ellipse.IsPoint(), c.point);
    EXPECT_EQ(ellipse.IsLinear(), c.linear);
    EXPECT_TRUE(ellipse.IsPlanar());
  }
}

// Whatever way the ellipse faces, its box holds all of it.
TEST(R3Ellipse, BoundingBoxHoldsATiltedEllipse) {
  std::mt19937 random(4);
  for (int trial = 0; trial < 20; trial++) {
    const R3Ellipse ellipse(RandomFrame(random), R2Vector(0.2 + 0.1 * trial, 1.0));
    const R3Box box = ellipse.BBox();
    for (int j = 0; j < 360; j++) {
      const R3Point p = EllipsePoint(ellipse, 1.0, RN_TWO_PI * j / 360);
      for (int i = 0; i < 3; i++) {
        EXPECT_GE(p[i], box.Min()[i] - 1e-12);
        EXPECT_LE(p[i], box.Max()[i] + 1e-12);
      }
    }
  }
}

TEST(R3Ellipse, ClassRecord) {
  const R3Ellipse ellipse(R3xyz_coordinate_system, R2Vector(1, 1));
  const R3Shape& shape = ellipse;
  EXPECT_STREQ(R3Ellipse::CLASS_NAME(), "R3Ellipse");
  EXPECT_STREQ(shape.ClassName(), "R3Ellipse");
  EXPECT_EQ(&shape.ClassType(), &R3Ellipse::CLASS_TYPE());
  EXPECT_EQ(shape.ClassID(), R3Ellipse::CLASS_ID());
  EXPECT_NE(R3Ellipse::CLASS_ID(), R3Shape::CLASS_ID());
  EXPECT_NE(R3Ellipse::CLASS_ID(), R3Sphere::CLASS_ID());
}

TEST(R3Ellipse, Modifiers) {
  R3Ellipse ellipse(R3CoordSystem(R3Point(1, 2, 3), R3xyz_triad), R2Vector(3, 2));
  ellipse.Flip();
  EXPECT_EQ(ellipse.CoordSystem().Axes()[0], R3posx_vector);
  EXPECT_EQ(ellipse.CoordSystem().Axes()[1], R3posy_vector);
  EXPECT_EQ(ellipse.Normal(), R3negz_vector);

  ellipse.Translate(R3Vector(1, 1, 1));
  EXPECT_EQ(ellipse.Center(), R3Point(2, 3, 4));
  EXPECT_EQ(ellipse.BBox().Min(), R3Point(-1, 0, 1));

  ellipse.Reposition(R3Point(0, 0, 0));
  EXPECT_EQ(ellipse.Center(), R3null_point);
  EXPECT_EQ(ellipse.BBox().Max(), R3Point(3, 3, 3));

  ellipse.Resize(R2Vector(1, 5));
  EXPECT_EQ(ellipse.Radii(), R2Vector(1, 5));
  EXPECT_EQ(ellipse.BBox().Max(), R3Point(5, 5, 5));

  ellipse.Empty();
  EXPECT_EQ(ellipse.Center(), R3null_point);
  EXPECT_EQ(ellipse.Normal(), R3posz_vector);
  EXPECT_EQ(ellipse.Radii(), R2null_vector);
  EXPECT_TRUE(ellipse.BBox().IsEmpty());
  EXPECT_TRUE(ellipse.IsPoint());
}

// Points of the ellipse map onto the transformed ellipse.
TEST(R3Ellipse, TransformMatchesTheTransformedPoints) {
  std::mt19937 random(12);
  for (int trial = 0; trial < 10; trial++) {
    R4Matrix matrix = R4identity_matrix;
    matrix.Translate(RandomVector(random));
    matrix.Rotate(RandomUnitVector(random), 0.2 + trial);
    matrix.Scale(0.5 + 0.3 * trial);
    const R3Affine map(matrix);
    const R3Ellipse ellipse(RandomFrame(random), R2Vector(2.0, 0.5));
    R3Ellipse moved = ellipse;
    moved.Transform(map);
    // The map's scale factor is measured on a vector of length 1 + 1.4e-9.
    EXPECT_NEAR(moved.Radius(0), 2.0 * (0.5 + 0.3 * trial), 1e-8);
    EXPECT_NEAR(moved.Radius(1), 0.5 * (0.5 + 0.3 * trial), 1e-8);
    EXPECT_EQ(moved.BBox().Max(), moved.BSphere().BBox().Max());
    for (int j = 0; j < 16; j++) {
      R3Point p = EllipsePoint(ellipse, 1.0, RN_TWO_PI * j / 16);
      p.Transform(map);
      EXPECT_NEAR(moved.Distance(p), 0.0, 1e-8);
      // On the rim, not inside: in the frame, (x/rx)^2 + (y/ry)^2 = 1.
      const R3Vector offset = p - moved.Center();
      const double x = offset.Dot(moved.CoordSystem().Axes()[0]) / moved.Radius(0);
      const double y = offset.Dot(moved.CoordSystem().Axes()[1]) / moved.Radius(1);
      EXPECT_NEAR(x * x + y * y, 1.0, 1e-8);
    }
  }
}

// An uneven stretch gives the ellipse through the stretched points, whose
// area is pi times the area spanned by the two stretched half axes.
TEST(R3Ellipse, UnevenStretchGivesTheImageEllipse) {
  std::mt19937 random(19);
  for (int trial = 0; trial < 10; trial++) {
    SCOPED_TRACE(trial);
    R4Matrix matrix = R4identity_matrix;
    matrix.Translate(RandomVector(random));
    matrix.Rotate(RandomUnitVector(random), 0.5 + trial);
    matrix.Scale(R3Vector(0.5 + 0.3 * trial, 1.5, (trial % 2) ? -0.7 : 2.5));
    const R3Affine map(matrix);
    ASSERT_FALSE(map.IsIsotropic());
    const R3Ellipse ellipse(RandomFrame(random), R2Vector(1.5, 0.4 + 0.1 * trial));
    R3Ellipse moved = ellipse;
    {
      ErrorCapture errors;
      moved.Transform(map);
      EXPECT_EQ(errors.Text(), "");
    }
    R3Vector a = ellipse.CoordSystem().Axes()[0] * ellipse.Radius(0);
    R3Vector b = ellipse.CoordSystem().Axes()[1] * ellipse.Radius(1);
    a.Transform(map);
    b.Transform(map);
    EXPECT_NEAR(moved.Area(), M_PI * (a % b).Length(), 1e-10);
    R3Point center = ellipse.Center();
    center.Transform(map);
    ExpectNear(moved.Center(), center, 1e-12);
    // A right-handed orthonormal frame facing the way the mapped normal does.
    const R3Triad& axes = moved.CoordSystem().Axes();
    for (int i = 0; i < 3; i++) {
      EXPECT_NEAR(axes[i].Length(), 1.0, 1e-12);
      EXPECT_NEAR(axes[i].Dot(axes[(i + 1) % 3]), 0.0, 1e-12);
    }
    ExpectNear(axes[0] % axes[1], axes[2], 1e-12);
    // The frame was right-handed: the new normal follows the stretched half
    // axes' cross product, turned over by a mirroring map.
    EXPECT_GT((a % b).Dot(axes[2]) * matrix.Determinant(), 0.0);
    for (int j = 0; j < 16; j++) {
      R3Point p = EllipsePoint(ellipse, 1.0, RN_TWO_PI * j / 16);
      p.Transform(map);
      EXPECT_NEAR(moved.Distance(p), 0.0, 1e-10);
      const R3Vector offset = p - moved.Center();
      const double x = offset.Dot(axes[0]) / moved.Radius(0);
      const double y = offset.Dot(axes[1]) / moved.Radius(1);
      EXPECT_NEAR(x * x + y * y, 1.0, 1e-10);
    }
    // The box still holds it.
    for (int j = 0; j < 64; j++) {
      R3Point p = EllipsePoint(ellipse, 1.0, RN_TWO_PI * j / 64);
      p.Transform(map);
      for (int i = 0; i < 3; i++) {
        EXPECT_GE(p[i], moved.BBox().Min()[i] - 1e-12);
        EXPECT_LE(p[i], moved.BBox().Max()[i] + 1e-12);
      }
    }
  }

  // A point stays a point at the mapped centre.
  R4Matrix stretch = R4identity_matrix;
  stretch.Scale(R3Vector(3, 1, 1));
  R3Ellipse point(R3CoordSystem(R3Point(1, 1, 1), R3xyz_triad), R2null_vector);
  point.Transform(R3Affine(stretch));
  EXPECT_EQ(point.Center(), R3Point(3, 1, 1));
  EXPECT_TRUE(point.IsPoint());
}

// Maps that pass the matrix's isotropy test without being similarities: equal
// column lengths at an angle (a shear), and an uneven scale small enough that
// its squared column lengths differ by less than the library tolerance.
TEST(R3Ellipse, ShearsAndSmallUnevenScalesGiveTheImageEllipse) {
  const double c = 0.5, s = std::sqrt(0.75);
  struct Case {
    const char* name;
    R4Matrix matrix;
  };
  const Case cases[] = {
      {"shear with unit columns", R4Matrix(1, c, 0, 0, 0, s, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1)},
      {"small uneven scale", R4Matrix(1e-4, 0, 0, 0, 0, 2e-4, 0, 0, 0, 0, 1e-4, 0, 0, 0, 0, 1)},
  };
  std::mt19937 random(29);
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    const R3Affine map(test.matrix);
    ASSERT_TRUE(map.IsIsotropic());
    for (int trial = 0; trial < 5; trial++) {
      const R3Ellipse ellipse(RandomFrame(random), R2Vector(1.5, 0.7));
      R3Ellipse moved = ellipse;
      moved.Transform(map);
      double size = 0.0;
      for (int j = 0; j < 32; j++) {
        R3Point p = EllipsePoint(ellipse, 1.0, RN_TWO_PI * j / 32);
        R3Point q = ellipse.Center();
        p.Transform(map);
        q.Transform(map);
        size = std::max(size, (p - q).Length());
      }
      for (int j = 0; j < 32; j++) {
        R3Point p = EllipsePoint(ellipse, 1.0, RN_TWO_PI * j / 32);
        p.Transform(map);
        EXPECT_NEAR(moved.Distance(p), 0.0, 1e-10 * size) << "rim point " << j;
        // On the rim, not inside.
        const R3Vector offset = p - moved.Center();
        const double x = offset.Dot(moved.CoordSystem().Axes()[0]) / moved.Radius(0);
        const double y = offset.Dot(moved.CoordSystem().Axes()[1]) / moved.Radius(1);
        EXPECT_NEAR(x * x + y * y, 1.0, 1e-9) << "rim point " << j;
      }
    }
  }
}

TEST(R3Ellipse, DistanceFromAPoint) {
  const R3Ellipse ellipse(R3CoordSystem(R3Point(1, 1, 1), R3xyz_triad), R2Vector(3, 1));
  struct Case {
    R3Point point;
    double distance;
  };
  const Case cases[] = {
      {R3Point(1, 1, 1), 0.0},    // centre
      {R3Point(3.9, 1, 1), 0.0},  // inside along the long axis
      {R3Point(1, 1.9, 1), 0.0},  // inside along the short axis
      {R3Point(7, 1, 1), 3.0},    // beyond the long axis' end
      {R3Point(1, 4, 1), 2.0},    // beyond the short axis' end
      {R3Point(1, 1, -2), 3.0},   // below the centre
      {R3Point(1, 6, 4), 5.0},    // 3 up and 4 beyond the short axis' end
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.point.x << "," << c.point.y << "," << c.point.z);
    EXPECT_NEAR(ellipse.Distance(c.point), c.distance, 1e-12);
  }

  // Against dense samples, on random frames, points, and shapes from round to
  // needle-thin and flat.
  std::mt19937 random(30);
  const R2Vector radii[] = {R2Vector(1, 1), R2Vector(2, 0.5), R2Vector(3, 0.02), R2Vector(0.05, 2),
                            R2Vector(1.5, 0)};
  for (const R2Vector& r : radii) {
    for (int trial = 0; trial < 6; trial++) {
      const R3Ellipse e(RandomFrame(random), r);
      const R3Point p = RandomPoint(random, 3.0);
      SCOPED_TRACE(testing::Message() << r.x << "," << r.y << " trial " << trial);
      EXPECT_NEAR(e.Distance(p), SampledDistance(e, p), 2e-3 * std::max(r.x, r.y));
      // Never farther than the nearest sample, which is a point of the ellipse.
      EXPECT_LE(e.Distance(p), SampledDistance(e, p) + 1e-12);
    }
  }

  // A point of an ellipse: the distance from its centre.
  EXPECT_DOUBLE_EQ(R3Ellipse(R3xyz_coordinate_system, R2null_vector).Distance(R3Point(0, 3, 4)),
                   5.0);
}

TEST(R3Ellipse, DistanceFromASphere) {
  const R3Ellipse ellipse(R3xyz_coordinate_system, R2Vector(2, 1));
  EXPECT_DOUBLE_EQ(ellipse.Distance(R3Sphere(R3Point(5, 0, 0), 1)), 2.0);
  EXPECT_DOUBLE_EQ(ellipse.Distance(R3Sphere(R3Point(0, 0, 0.5), 1)), 0.0);
  const R3Shape& shape = ellipse;
  EXPECT_DOUBLE_EQ(shape.Distance(R3Sphere(R3Point(0, 3, 0), 0.5)), 1.5);
}

TEST(R3EllipseDeathTest, PairsWithoutARuleStop) {
  const R3Ellipse ellipse(R3xyz_coordinate_system, R2Vector(2, 1));
  const R3Shape& shape = ellipse;
  const R3Ray ray(R3Point(0, 0, 5), R3negz_vector);
  EXPECT_EXIT(ellipse.Intersects(ray, nullptr, nullptr, nullptr), testing::KilledBySignal(SIGABRT),
              "Not implemented");
  EXPECT_EXIT(ellipse.Contains(R3null_point), testing::KilledBySignal(SIGABRT), "Not implemented");
  EXPECT_EXIT(shape.Distance(shape), testing::KilledBySignal(SIGABRT), "Not implemented");
  EXPECT_EXIT(shape.Inside(R3posxy_plane), testing::KilledBySignal(SIGABRT), "Not implemented");
}
