// Cones, cylinders and ellipsoids.
#include <gtest/gtest.h>

#include <cmath>
#include <csignal>
#include <random>

#include "GeometryTestUtil.h"
#include "R3Box.h"
#include "R3Cone.h"
#include "R3Cylinder.h"
#include "R3Ellipsoid.h"
#include "R3Line.h"
#include "R3Sphere.h"
#include "RNBasics.h"

namespace {

// The box of dense samples of a circle's rim.
void UnionRim(R3Box* box, const R3Point& center, const R3Vector& normal, double radius) {
  // u and v from PlaneBasis span the plane of the rim. Each of the 3600 samples lies 0.1° from the
  // next, so the sampled box falls short of the true one by at most about radius·(1 − cos 0.05°) ≈
  // 3.8e-7·radius, far inside the 1e-5·radius tolerance used below.
  R3Vector u, v;
  PlaneBasis(normal, &u, &v);
  for (int j = 0; j < 3600; j++) {
    const double a = RN_TWO_PI * j / 3600;
    box->Union(center + (u * std::cos(a) + v * std::sin(a)) * radius);
  }
}

void ExpectBoxNear(const R3Box& actual, const R3Box& expected, double tolerance) {
  // Comparing both corners checks that the box holds the shape and reaches no farther than it
  // does.
  ExpectNear(actual.Min(), expected.Min(), tolerance);
  ExpectNear(actual.Max(), expected.Max(), tolerance);
}

}  // namespace

TEST(R3Cone, MeasuresAndParts) {
  // Base centre (1,1,1), apex (1,1,4) and radius 2. Volume πr²h/3 = π·4·3/3. The slant height is
  // √(2² + 3²) = √13, so the area, base disc plus side, is π·2·(2 + √13). The centroid sits a
  // quarter of the height above the base, z = 1 + 3/4 = 1.75.
  const R3Cone cone(R3Point(1, 1, 1), R3Point(1, 1, 4), 2.0);
  EXPECT_TRUE(cone.IsSolid());
  EXPECT_TRUE(cone.IsConvex());
  EXPECT_EQ(cone.Apex(), R3Point(1, 1, 4));
  EXPECT_EQ(cone.Axis().Start(), R3Point(1, 1, 1));
  EXPECT_EQ(cone.Height(), 3.0);
  EXPECT_EQ(cone.Radius(), 2.0);
  // The base faces away from the apex, through the base centre.
  EXPECT_EQ(cone.Base().Normal(), R3negz_vector);
  EXPECT_EQ(cone.Base().Center(), R3Point(1, 1, 1));
  EXPECT_DOUBLE_EQ(cone.Volume(), M_PI * 4 * 3 / 3);
  EXPECT_DOUBLE_EQ(cone.Area(), M_PI * 2 * (2 + std::sqrt(13.0)));
  ExpectNear(cone.Centroid(), R3Point(1, 1, 1.75), 1e-15);
  // x and y come from the base rim, 1 ± 2; z runs from the base at 1 up to the apex at 4.
  ExpectBoxNear(cone.BBox(), R3Box(-1, -1, 1, 3, 3, 4), 1e-15);
  EXPECT_EQ(cone.BSphere().Center(), cone.BBox().Centroid());
}

TEST(R3Cylinder, MeasuresAndParts) {
  // Along x with height 4 and radius 1, the volume is πr²h = 4π and the area is 2πr² + 2πrh = 2π +
  // 8π = 2π·5.
  const R3Cylinder cylinder(R3Point(0, 0, 0), R3Point(4, 0, 0), 1.0);
  EXPECT_TRUE(cylinder.IsSolid());
  EXPECT_TRUE(cylinder.IsConvex());
  EXPECT_EQ(cylinder.Height(), 4.0);
  EXPECT_EQ(cylinder.Radius(), 1.0);
  EXPECT_EQ(cylinder.Top().Radius(), 1.0);
  // Both ends face outward, so their planes bound the cylinder.
  EXPECT_EQ(cylinder.Base().Normal(), R3negx_vector);
  EXPECT_EQ(cylinder.Top().Normal(), R3posx_vector);
  EXPECT_EQ(cylinder.Top().Center(), R3Point(4, 0, 0));
  EXPECT_DOUBLE_EQ(cylinder.Volume(), M_PI * 4);
  EXPECT_DOUBLE_EQ(cylinder.Area(), 2 * M_PI * 5);
  EXPECT_EQ(cylinder.Centroid(), R3Point(2, 0, 0));
  ExpectBoxNear(cylinder.BBox(), R3Box(0, -1, -1, 4, 1, 1), 1e-15);
}

TEST(R3Ellipsoid, MeasuresAndParts) {
  // Radii 3, 2 and 1 along the standard axes, so the volume is 4/3·π·3·2·1. The box is the centre
  // ± the radii, from (−2,0,2) to (4,4,4), and the bounding sphere's radius is the largest radius,
  // 3.
  const R3Ellipsoid ellipsoid(R3CoordSystem(R3Point(1, 2, 3), R3xyz_triad), R3Vector(3, 2, 1));
  EXPECT_TRUE(ellipsoid.IsSolid());
  EXPECT_TRUE(ellipsoid.IsConvex());
  EXPECT_EQ(ellipsoid.Center(), R3Point(1, 2, 3));
  EXPECT_EQ(ellipsoid.Radii(), R3Vector(3, 2, 1));
  EXPECT_DOUBLE_EQ(ellipsoid.Volume(), 4.0 / 3 * M_PI * 6);
  EXPECT_EQ(ellipsoid.Centroid(), R3Point(1, 2, 3));
  ExpectBoxNear(ellipsoid.BBox(), R3Box(-2, 0, 2, 4, 4, 4), 1e-15);
  EXPECT_EQ(ellipsoid.BSphere().Radius(), 3.0);
}

// Turned any way, each box holds the shape and touches it: against the box of
// dense samples of the rims that reach farthest.
TEST(R3QuadricShapes, BoundingBoxesAreTightWhateverTheTilt) {
  std::mt19937 random(14);
  for (int trial = 0; trial < 10; trial++) {
    const R3Point start = RandomPoint(random);
    // Each trial grows the axis (0.5 + 0.2·trial) and the radius (0.3 + 0.1·trial) and tilts the
    // axis at random, so the boxes are tested away from axis-aligned cases.
    const R3Point end = start + RandomUnitVector(random) * (0.5 + trial * 0.2);
    const double radius = 0.3 + 0.1 * trial;
    const R3Vector axis = (end - start) / (end - start).Length();

    R3Box coneSamples = R3null_box;
    // A cone's box is spanned by its base rim and its apex, and a cylinder's by its two rims.
    UnionRim(&coneSamples, start, axis, radius);
    coneSamples.Union(end);
    ExpectBoxNear(R3Cone(start, end, radius).BBox(), coneSamples, 1e-5 * radius);

    R3Box cylinderSamples = R3null_box;
    UnionRim(&cylinderSamples, start, axis, radius);
    UnionRim(&cylinderSamples, end, axis, radius);
    ExpectBoxNear(R3Cylinder(start, end, radius).BBox(), cylinderSamples, 1e-5 * radius);

    const R3Triad axes = RandomTriad(random);
    const R3Vector radii(0.5 + trial * 0.1, 0.3, 1.2 - trial * 0.05);
    const R3Ellipsoid ellipsoid(R3CoordSystem(start, axes), radii);
    R3Box ellipsoidSamples = R3null_box;
    // Samples are taken on a grid of 301 polar by 600 azimuth angles, about 0.0105 rad apart. With
    // radii up to 1.4, the farthest miss from a grid this coarse is around 2e-5, within the
    // absolute 1e-4 used below.
    for (int i = 0; i <= 300; i++) {
      const double polar = M_PI * i / 300;
      for (int j = 0; j < 600; j++) {
        const double azimuth = RN_TWO_PI * j / 600;
        ellipsoidSamples.Union(start + axes[0] * (radii.x * std::sin(polar) * std::cos(azimuth)) +
                               axes[1] * (radii.y * std::sin(polar) * std::sin(azimuth)) +
                               axes[2] * (radii.z * std::cos(polar)));
      }
    }
    ExpectBoxNear(ellipsoid.BBox(), ellipsoidSamples, 1e-4);
  }
}

// Pairs with no rule anywhere stop instead of asking back and forth.
TEST(R3QuadricShapesDeathTest, PairsWithoutARuleStop) {
  const R3Cone cone(R3Point(0, 0, 0), R3Point(0, 0, 1), 1);
  const R3Cylinder cylinder(R3Point(0, 0, 0), R3Point(0, 0, 1), 1);
  const R3Ellipsoid ellipsoid(R3xyz_coordinate_system, R3Vector(1, 2, 3));
  const R3Line line(R3null_point, R3posx_vector);
  // Calling through const R3Shape* checks each call as it is reached from the shared base type.
  const R3Shape* shapes[] = {&cone, &cylinder, &ellipsoid};
  for (const R3Shape* shape : shapes) {
    EXPECT_EXIT(shape->Distance(line), testing::KilledBySignal(SIGABRT), "Not implemented");
    EXPECT_EXIT(shape->Contains(*shape), testing::KilledBySignal(SIGABRT), "Not implemented");
  }
  EXPECT_EXIT(cylinder.Distance(R3null_point), testing::KilledBySignal(SIGABRT), "Not implemented");
  EXPECT_EXIT(ellipsoid.Intersects(R3posxy_plane), testing::KilledBySignal(SIGABRT),
              "Not implemented");
}
