/*
 * Exercises triangle vertices, single triangles and triangle arrays, checking each cached property
 * (flags, plane, normal, area, centroid, bounding box and sphere) against a value the test
 * computes independently. Vertices are stack objects passed by pointer. After moving a vertex, the
 * tests call Update on the triangle and then on the array before reading cached values. A
 * randomized test with a fixed seed compares the area to Heron's formula. A death test pins down
 * that unsupported distance and transform requests abort with a message.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <csignal>
#include <random>

#include "GeometryTestUtil.h"
#include "R3Affine.h"
#include "R3Draw.h"
#include "R3Sphere.h"
#include "R3Triangle.h"
#include "R3TriangleArray.h"

namespace {

// Area from the three side lengths alone, independent of how the triangle computes it: for sides
// 3, 4, 5 the half-perimeter is 6 and sqrt(6*3*2*1) gives 6. The max with zero keeps rounding on
// nearly flat triangles from taking the square root of a tiny negative.
double Heron(const R3Point& a, const R3Point& b, const R3Point& c) {
  const double x = (b - a).Length(), y = (c - b).Length(), z = (a - c).Length();
  const double s = (x + y + z) / 2;
  return std::sqrt(std::max(0.0, s * (s - x) * (s - y) * (s - z)));
}

}  // namespace

TEST(R3TriangleVertex, FlagsSayWhatItCarries) {
  struct Case {
    R3TriangleVertex vertex;
    uint64_t flags;
  };
  const R3Point p(1, 2, 3);
  // Each constructor form sets only the attribute bits it receives; the loop below ties bit 0x100
  // to HasNormal and 0x200 to HasTextureCoords.
  const Case cases[] = {
      {R3TriangleVertex(p), 0},
      {R3TriangleVertex(p, R3posz_vector), 0x100},
      {R3TriangleVertex(p, R2Point(0.5, 0.25)), 0x200},
      {R3TriangleVertex(p, R3posz_vector, R2Point(0.5, 0.25)), 0x300},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.vertex.Position(), p);
    EXPECT_EQ(static_cast<uint64_t>(c.vertex.Flags()), c.flags);
    EXPECT_EQ(c.vertex.HasNormal(), (c.flags & 0x100) != 0);
    EXPECT_EQ(c.vertex.HasTextureCoords(), (c.flags & 0x200) != 0);
  }
  // Setters add their bits to a vertex built with a position only, reaching the same 0x300 as the
  // fully specified constructor.
  R3TriangleVertex vertex(p);
  vertex.SetNormal(R3negx_vector);
  EXPECT_EQ(vertex.Normal(), R3negx_vector);
  vertex.SetTextureCoords(R2Point(1, 1));
  EXPECT_EQ(vertex.TextureCoords(), R2Point(1, 1));
  EXPECT_EQ(static_cast<uint64_t>(vertex.Flags()), 0x300u);
}

TEST(R3Triangle, PlaneBoxAreaAndCentroid) {
  // Fixed seed so failures reproduce; RandomPoint comes from the shared test utilities.
  std::mt19937 random(9);
  for (int trial = 0; trial < 20; trial++) {
    R3TriangleVertex a(RandomPoint(random)), b(RandomPoint(random)), c(RandomPoint(random));
    const R3Triangle triangle(&a, &b, &c);
    EXPECT_EQ(triangle.V0(), &a);
    EXPECT_EQ(triangle.Vertex(2), &c);
    EXPECT_NEAR(triangle.Area(), Heron(a.Position(), b.Position(), c.Position()), 1e-12);
    // The plane holds the corners; its unit normal sees them counter-clockwise.
    EXPECT_NEAR(triangle.Normal().Length(), 1.0, 1e-12);
    // Each corner satisfies n·p + D = 0, with p taken as the vector from the origin.
    for (const R3TriangleVertex* v : {&a, &b, &c})
      EXPECT_NEAR(triangle.Normal().Dot(v->Position() - R3null_point) + triangle.Plane().D(), 0.0,
                  1e-12);
    // The cross product of the edges from a, in the order a, b, c, points the way a
    // counter-clockwise winding is seen, so its dot with the stored normal must be positive; a
    // reversed normal fails here.
    const R3Vector winding = (b.Position() - a.Position()) % (c.Position() - a.Position());
    EXPECT_GT(winding.Dot(triangle.Normal()), 0.0);
    const R3Point centroid = triangle.Centroid();
    for (int i = 0; i < 3; i++) {
      EXPECT_NEAR(centroid[i], (a.Position()[i] + b.Position()[i] + c.Position()[i]) / 3, 1e-15);
      // Box limits are compared exactly because min and max only pick existing coordinates.
      EXPECT_EQ(triangle.BBox().Min()[i],
                std::min({a.Position()[i], b.Position()[i], c.Position()[i]}));
      EXPECT_EQ(triangle.BBox().Max()[i],
                std::max({a.Position()[i], b.Position()[i], c.Position()[i]}));
    }
  }
}

TEST(R3Triangle, Queries) {
  R3TriangleVertex a(R3Point(0, 0, 0)), b(R3Point(2, 0, 0)), c(R3Point(0, 2, 0));
  const R3Triangle triangle(&a, &b, &c);
  EXPECT_TRUE(triangle.IsSurface());
  EXPECT_TRUE(triangle.IsPlanar());
  EXPECT_TRUE(triangle.IsConvex());
  EXPECT_EQ(triangle.NFacets().max, 1);
  // Right triangle with legs 2 and 2: area 2*2/2 = 2, and (b-a)%(c-a) = (2,0,0)%(0,2,0) = (0,0,4)
  // gives the normal +z.
  EXPECT_EQ(triangle.Area(), 2.0);
  EXPECT_EQ(triangle.Normal(), R3posz_vector);
  // BShape is cast to R3Box, so the test expects the triangle's bounding shape to be its box, with
  // max corner (2,2,0).
  EXPECT_EQ(static_cast<const R3Box&>(triangle.BShape()).Max(), R3Point(2, 2, 0));
  // (1,1,0) is both the middle of that box and the midpoint of the hypotenuse from (2,0,0) to
  // (0,2,0).
  EXPECT_EQ(triangle.BSphere().Center(), R3Point(1, 1, 0));
}

// The flag word holds an attribute only when every corner carries it, and
// follows the corners through Update.
TEST(R3Triangle, UpdateFollowsTheVertices) {
  R3TriangleVertex a(R3Point(0, 0, 0), R3posz_vector, R2Point(0, 0));
  R3TriangleVertex b(R3Point(1, 0, 0), R3posz_vector);
  R3TriangleVertex c(R3Point(0, 1, 0), R3posz_vector, R2Point(0, 1));
  R3Triangle triangle(&a, &b, &c);
  EXPECT_EQ(static_cast<uint64_t>(triangle.Flags()), 0x133u);
  b.SetTextureCoords(R2Point(1, 0));
  triangle.Update();
  EXPECT_EQ(static_cast<uint64_t>(triangle.Flags()), 0x333u);

  // Lifting c to (0,0,1) puts the triangle in the xz-plane: (1,0,0)%(0,0,1) = (0,-1,0). The legs
  // stay 1 and 1, so the area stays 0.5 while the normal and box change.
  c.SetPosition(R3Point(0, 0, 1));
  triangle.Update();
  EXPECT_EQ(triangle.Normal(), R3negy_vector);
  EXPECT_EQ(triangle.BBox().Max(), R3Point(1, 0, 1));
  EXPECT_DOUBLE_EQ(triangle.Area(), 0.5);
}

TEST(R3TriangleArray, CollectsItsTriangles) {
  // TwoTriangles, from the shared utilities, holds four corners, the lower and upper triangles
  // over them, and the vertex and triangle lists the array is built from.
  TwoTriangles parts(R3Point(0, 0, 0), R3Point(2, 0, 0), R3Point(2, 1, 0), R3Point(0, 1, 3));
  R3TriangleVertex* corners = parts.corners;
  R3Triangle &lower = parts.lower, &upper = parts.upper;
  R3TriangleArray array(parts.vertices, parts.triangles);
  EXPECT_EQ(array.NVertices(), 4);
  EXPECT_EQ(array.NTriangles(), 2);
  EXPECT_EQ(array.Triangle(1), &upper);
  EXPECT_EQ(array.Vertex(3), &corners[3]);
  EXPECT_EQ(array.NFacets().min, 2);
  EXPECT_EQ(array.NFacets().max, 2);
  // The array's area is the sum of its triangles' areas. Its box spans all four corners, reaching
  // z = 3 from the last one.
  EXPECT_DOUBLE_EQ(array.Area(), lower.Area() + upper.Area());
  EXPECT_EQ(array.BBox().Min(), R3Point(0, 0, 0));
  EXPECT_EQ(array.BBox().Max(), R3Point(2, 1, 3));
  EXPECT_TRUE(array.IsSurface());

  // After a corner moves, the triangle is updated before the array, and the array box then reaches
  // the moved corner's x of 5 and y of -1.
  corners[1].SetPosition(R3Point(5, -1, 0));
  lower.Update();
  array.Update();
  EXPECT_EQ(array.BBox().Min(), R3Point(0, -1, 0));
  EXPECT_EQ(array.BBox().Max(), R3Point(5, 1, 3));

  // An array with no vertices or triangles yields an empty box and zero area rather than failing.
  const R3TriangleArray empty{RNArray<R3TriangleVertex*>(), RNArray<R3Triangle*>()};
  EXPECT_TRUE(empty.BBox().IsEmpty());
  EXPECT_EQ(empty.Area(), 0.0);
}

// No rule gives a triangle its distance from a point: it stops rather than
// asking itself again through the shape dispatcher.
TEST(R3TriangleDeathTest, PairsWithoutARuleStop) {
  R3TriangleVertex a(R3Point(0, 0, 0)), b(R3Point(1, 0, 0)), c(R3Point(0, 1, 0));
  const R3Triangle triangle(&a, &b, &c);
  // Calls go through the R3Shape base reference, the path the shape dispatcher takes.
  const R3Shape& shape = triangle;
  EXPECT_EXIT(shape.Distance(R3null_point), testing::KilledBySignal(SIGABRT), "Not implemented");
  EXPECT_EXIT(shape.Distance(R3Sphere(R3null_point, 1)), testing::KilledBySignal(SIGABRT),
              "Not implemented");
  // Transform needs a non-const triangle, so it is called on a copy; its expected message differs
  // from the distance case in the capital I.
  R3Triangle moved = triangle;
  EXPECT_EXIT(moved.Transform(R3identity_affine), testing::KilledBySignal(SIGABRT),
              "Not Implemented");
}
