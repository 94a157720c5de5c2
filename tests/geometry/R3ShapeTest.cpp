/*
 * Unit tests for spheres, axis-aligned boxes and the shape base class, run under GoogleTest. Value
 * tests build shapes, call their measures, predicates and modifiers, and compare the results with
 * hand-computed numbers or named constants. Death tests run each call in a child process. They
 * check that base-class operations with no concrete rule abort with a pinned message, and that
 * every relation between the shown shapes and primitives either returns or aborts instead of
 * crashing. Two local helpers support them: a surface that logs the flags it is asked to draw, and
 * a shape that overrides nothing.
 */
#include "R3Affine.h"
#include "R3Box.h"
#include "R3Circle.h"
#include "R3Cone.h"
#include "R3Cylinder.h"
#include "R3Draw.h"
#include "R3Ellipse.h"
#include "R3Ellipsoid.h"
#include "R3Halfspace.h"
#include "R3Line.h"
#include "R3Plane.h"
#include "R3Ray.h"
#include "R3Shape.h"
#include "R3Solid.h"
#include "R3Span.h"
#include "R3Sphere.h"
#include "R3Surface.h"
#include "R3Triangle.h"
#include "R3TriangleArray.h"
#include "RNBasics.h"
#include "VzDeathCases.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cmath>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

// Compares both corners exactly with EXPECT_EQ, so callers must pass values the box code produces
// without rounding, such as the integer and half-integer corners used below.
void ExpectBox(const R3Box& box, const R3Point& min, const R3Point& max) {
  EXPECT_EQ(box.Min(), min);
  EXPECT_EQ(box.Max(), max);
}

// A shape that only records what it is asked to draw.
class DrawRecorder : public R3Surface {
 public:
  // Draw is const in the base interface, so the log below is mutable. Each call appends its flags
  // in call order, which lets a test count and inspect what Outline forwards.
  void Draw(RNFlags flags) const override { drawn.push_back(flags); }
  mutable std::vector<uint64_t> drawn;
};

// A shape that provides nothing beyond the base.
class BareShape : public R3Shape {};

}  // namespace

// Each named sphere is centred at the null point. Only the radius tells them apart: -1 marks the
// empty sphere and 1e6 the one used as infinite.
TEST(R3Sphere, NamedSpheres) {
  struct Case {
    const R3Sphere& sphere;
    double radius;
  };
  const Case cases[] = {
      {R3null_sphere, -1}, {R3zero_sphere, 0}, {R3unit_sphere, 1}, {R3infinite_sphere, 1e6}};
  for (const Case& c : cases) {
    EXPECT_EQ(c.sphere.Center(), R3null_point);
    EXPECT_EQ(c.sphere.Radius(), c.radius);
  }
}

TEST(R3Sphere, Measures) {
  const R3Sphere unit(R3Point(0, 0, 0), 1);
  // The volume keeps its thirteen-digit 4/3.
  EXPECT_EQ(unit.Volume(), 4.188790204786286);
  EXPECT_NE(unit.Volume(), 4.0 * RN_PI / 3.0);
  // For radius 2 the area is 4*pi*4 = 16*pi. The volume is built from the same truncated 4/3
  // factor times 2^3 = 8, so the comparison stays within a few ulps.
  const R3Sphere sphere(R3Point(1, 2, 3), 2);
  EXPECT_DOUBLE_EQ(sphere.Area(), 16 * RN_PI);
  EXPECT_DOUBLE_EQ(sphere.Volume(), 8 * 1.3333333333333 * RN_PI);
  EXPECT_EQ(sphere.Length(), 0.0);
  // The facet count is fixed at 128 for both bounds, whatever the radius.
  EXPECT_EQ(sphere.NFacets().min, 128);
  EXPECT_EQ(sphere.NFacets().max, 128);
  EXPECT_EQ(sphere.Centroid(), R3Point(1, 2, 3));
  // A sphere is its own bounding shape, so BShape returns the same object. BBox is the centre plus
  // and minus the radius: (1,2,3) +/- 2 gives (-1,0,1) to (3,4,5).
  EXPECT_EQ(&sphere.BShape(), &sphere);
  ExpectBox(sphere.BBox(), R3Point(-1, 0, 1), R3Point(3, 4, 5));
  EXPECT_EQ(sphere.BSphere().Center(), sphere.Center());
  EXPECT_EQ(sphere.BSphere().Radius(), sphere.Radius());
}

TEST(R3Sphere, Predicates) {
  const R3Point p(1, 1, 1);
  struct Case {
    double radius;
    bool point;
  };
  // Radii within a small tolerance of zero, on either side, count as a point, while 1e-5 already
  // has extent. The empty radius -1 is not a point. The table pins only these values, so the
  // tolerance lies somewhere between 1e-7 and 1e-5.
  const Case cases[] = {{0.0, true}, {1e-7, true}, {-1e-7, true}, {1e-5, false}, {-1, false}};
  for (const Case& c : cases) {
    const R3Sphere sphere(p, c.radius);
    EXPECT_EQ(sphere.IsPoint(), c.point) << c.radius;
    // A point sphere is also linear and planar, so all three predicates move together.
    EXPECT_EQ(sphere.IsLinear(), c.point) << c.radius;
    EXPECT_EQ(sphere.IsPlanar(), c.point) << c.radius;
    // Convex and solid hold for every radius in the table, including the empty -1.
    EXPECT_TRUE(sphere.IsConvex());
    EXPECT_TRUE(sphere.IsSolid());
    EXPECT_FALSE(sphere.IsSurface());
    EXPECT_FALSE(sphere.IsCurve());
  }
}

TEST(R3Sphere, Modifiers) {
  R3Sphere sphere(R3Point(1, 2, 3), 4);
  sphere.Translate(R3Vector(1, 1, 1));
  EXPECT_EQ(sphere.Center(), R3Point(2, 3, 4));
  // Reposition replaces the centre and Resize replaces the radius outright: 0.5 here is the new
  // radius, not a factor on the old 4.
  sphere.Reposition(R3Point(-1, 0, 0));
  sphere.Resize(0.5);
  EXPECT_EQ(sphere.Center(), R3Point(-1, 0, 0));
  EXPECT_EQ(sphere.Radius(), 0.5);
  // Empty restores the null sphere's centre and its -1 radius.
  sphere.Empty();
  EXPECT_EQ(sphere.Center(), R3null_point);
  EXPECT_EQ(sphere.Radius(), -1);
}

TEST(R3Box, NamedBoxes) {
  // The null box stores its minimum at this large positive value and its maximum at the negation.
  // It is therefore inverted on every axis, and any later Union replaces both corners.
  const double f = 3.4028234663852886e38;
  ExpectBox(R3zero_box, R3Point(0, 0, 0), R3Point(0, 0, 0));
  ExpectBox(R3unit_box, R3Point(-1, -1, -1), R3Point(1, 1, 1));
  ExpectBox(R3infinite_box, R3Point(-1e6, -1e6, -1e6), R3Point(1e6, 1e6, 1e6));
  ExpectBox(R3null_box, R3Point(f, f, f), R3Point(-f, -f, -f));
  // Emptiness is judged by inversion, so the zero box is a single point yet not empty.
  EXPECT_TRUE(R3null_box.IsEmpty());
  EXPECT_FALSE(R3zero_box.IsEmpty());
}

TEST(R3Box, Measures) {
  const R3Box box(0, 0, 0, 1, 2, 3);
  // For a 1 by 2 by 3 box the area is 2*(1*2 + 1*3 + 2*3) = 22 and the volume is 6.
  EXPECT_EQ(box.Area(), 2 * (2 + 3 + 6));
  EXPECT_EQ(box.Volume(), 6);
  EXPECT_EQ(box.Centroid(), R3Point(0.5, 1, 1.5));
  EXPECT_EQ(box.NFacets().min, 6);
  EXPECT_EQ(box.NFacets().max, 6);
  EXPECT_EQ(&box.BShape(), &box);
  // The diagonal is sqrt(1+4+9) = sqrt(14). The bounding sphere sits at the centroid with half
  // that length as its radius.
  EXPECT_DOUBLE_EQ(box.DiagonalLength(), std::sqrt(14.0));
  const R3Sphere bound = box.BSphere();
  EXPECT_EQ(bound.Center(), box.Centroid());
  EXPECT_DOUBLE_EQ(bound.Radius(), 0.5 * std::sqrt(14.0));
  // Every corner lies on the bounding sphere.
  for (int octant = 0; octant < 8; octant++)
    EXPECT_DOUBLE_EQ((box.Corner(octant) - bound.Center()).Length(), bound.Radius());
  EXPECT_EQ(box.LongestAxisLength(), 3);
  EXPECT_EQ(box.ShortestAxisLength(), 1);
}

TEST(R3Box, DimensionsAndAxes) {
  struct Case {
    R3Box box;
    int dimensions;
    bool point, linear, planar;
    int longest, shortest;
  };
  // Each row gives the expected dimension count, the point, linear and planar predicates, and the
  // longest and shortest axis indices. Ties go to the later axis: the cube reports 2 for both,
  // (2,2,1) picks y as longest, and the flat (1,1,0) box picks z as shortest. The null box reports
  // -1 dimensions yet still answers linear and planar.
  const Case cases[] = {
      {R3Box(0, 0, 0, 1, 1, 0), 2, false, false, true, 1, 2},
      {R3Box(0, 0, 0, 2, 2, 1), 3, false, false, false, 1, 2},
      {R3Box(0, 0, 0, 1, 1, 1), 3, false, false, false, 2, 2},
      {R3Box(0, 0, 0, 3, 1, 2), 3, false, false, false, 0, 1},
      {R3Box(0, 0, 0, 1, 2, 3), 3, false, false, false, 2, 0},
      {R3Box(1, 1, 1, 1, 1, 1), 0, true, true, true, 2, 2},
      {R3Box(0, 5, 0, 0, 6, 0), 1, false, true, true, 1, 2},
      {R3null_box, -1, false, true, true, 2, 2},
  };
  for (size_t i = 0; i < sizeof(cases) / sizeof(cases[0]); i++) {
    const Case& c = cases[i];
    SCOPED_TRACE(i);
    EXPECT_EQ(c.box.NDimensions(), c.dimensions);
    // The per-axis sum is only checked for boxes that are not inverted, because the null box
    // reports -1 overall.
    if (c.dimensions >= 0) {
      EXPECT_EQ(c.box.NDimensionsAlongAxis(0) + c.box.NDimensionsAlongAxis(1) +
                    c.box.NDimensionsAlongAxis(2),
                c.dimensions);
    }
    EXPECT_EQ(c.box.IsPoint(), c.point);
    EXPECT_EQ(c.box.IsLinear(), c.linear);
    EXPECT_EQ(c.box.IsPlanar(), c.planar);
    EXPECT_EQ(c.box.LongestAxis(), c.longest);
    EXPECT_EQ(c.box.ShortestAxis(), c.shortest);
    EXPECT_TRUE(c.box.IsConvex());
    EXPECT_TRUE(c.box.IsSolid());
  }
  const R3Box flat(0, 0, 0, 1, 1, 0);
  // An inverted axis does not count as an extent.
  EXPECT_EQ(R3Box(0, 0, 1, 1, 1, 0).NDimensionsAlongAxis(2), 0);
  // The table pins these side results only for the flat box. A first argument of 7 does not stop
  // the call.
  EXPECT_EQ(flat.NDimensionsAlongSide(0, 2), 2);
  EXPECT_EQ(flat.NDimensionsAlongSide(1, 0), 1);
  EXPECT_EQ(flat.NDimensionsAlongSide(7, 1), 1);
}

TEST(R3Box, Finiteness) {
  // A box counts as finite only strictly inside the 1e6 bound. Coordinates of 999999 pass, while
  // the infinite box at exactly 1e6 fails, and so do the null box's huge corners.
  EXPECT_TRUE(R3unit_box.IsFinite());
  EXPECT_FALSE(R3infinite_box.IsFinite());
  EXPECT_FALSE(R3null_box.IsFinite());
  EXPECT_TRUE(R3Box(-999999, 0, 0, 0, 0, 999999).IsFinite());
}

TEST(R3Box, CornersOctantsAndSides) {
  const R3Box box(0, 0, 0, 1, 1, 1);
  // Octant bits select the maximum on an axis: bit 4 for x, bit 2 for y and bit 1 for z. Octant 5,
  // binary 101, is therefore (1,0,1).
  EXPECT_EQ(box.Corner(0), R3Point(0, 0, 0));
  EXPECT_EQ(box.Corner(5), R3Point(1, 0, 1));
  EXPECT_EQ(box.Corner(7), R3Point(1, 1, 1));
  // A corner and the direction from the centre to it share an octant.
  const R3Box offset(-3, 2, 5, 1, 4, 6);
  for (int octant = 0; octant < 8; octant++) {
    EXPECT_EQ((offset.Corner(octant) - offset.Centroid()).Octant(), octant);
    // The three-argument form treats any nonzero value as the maximum, so the masked bits 4, 2 and
    // 1 select the same corner as the packed octant.
    EXPECT_EQ(offset.Corner(octant), offset.Corner(octant & 4, octant & 2, octant & 1));
  }
  // Here -3 and 2 both count as nonzero, giving (max x, min y, max z) = (1,0,1).
  EXPECT_EQ(box.Corner(-3, 0, 2), R3Point(1, 0, 1));
  // Octant splits the box at its centre, and 1 selects the upper half of an axis. In the next line
  // both 2 and -1 select the lower half.
  ExpectBox(R3Box(0, 0, 0, 2, 2, 2).Octant(1, 0, 1), R3Point(1, 0, 1), R3Point(2, 1, 2));
  ExpectBox(R3Box(0, 0, 0, 2, 2, 2).Octant(2, -1, 1), R3Point(0, 0, 1), R3Point(1, 1, 2));
  // Side takes an end (0 for the minimum, 1 for the maximum) and an axis, and collapses that axis:
  // Side(0,1) flattens y to 2 and Side(1,0) flattens x to 1. An end of 2 returns the whole box.
  ExpectBox(offset.Side(0, 1), R3Point(-3, 2, 5), R3Point(1, 2, 6));
  ExpectBox(offset.Side(1, 0), R3Point(1, 2, 5), R3Point(1, 4, 6));
  ExpectBox(offset.Side(2, 0), offset.Min(), offset.Max());
  // ClosestPoint clamps each coordinate into the box, so (0,0,10) becomes (0,2,6). A point already
  // inside comes back unchanged.
  EXPECT_EQ(offset.ClosestPoint(R3Point(0, 0, 10)), R3Point(0, 2, 6));
  EXPECT_EQ(offset.ClosestPoint(R3Point(-1, 3, 5.5)), R3Point(-1, 3, 5.5));
}

TEST(R3BoxDeathTest, CornerOutsideTheOctantsAborts) {
  const R3Box box(0, 0, 0, 1, 1, 1);
  // The abort message has a fixed header line before the specific text, hence the newline in the
  // first pattern. Both an index past 7 and a negative index stop.
  EXPECT_DEATH(box.Corner(8), "MORV FATAL ERROR\\.  ABORTING:.*\n.*Invalid octant for box corner");
  EXPECT_DEATH(box.Corner(-1), "Invalid octant for box corner");
}

TEST(R3Box, UnionIntersectInflateTranslate) {
  // Starting from the null box, the first Union collapses the box onto the point, because both
  // inverted corners are replaced.
  R3Box box = R3null_box;
  box.Union(R3Point(1, 2, 3));
  ExpectBox(box, R3Point(1, 2, 3), R3Point(1, 2, 3));
  box.Union(R3Point(-1, 5, 3));
  ExpectBox(box, R3Point(-1, 2, 3), R3Point(1, 5, 3));
  // A Union with an empty box leaves the box unchanged.
  box.Union(R3null_box);
  ExpectBox(box, R3Point(-1, 2, 3), R3Point(1, 5, 3));
  box.Union(R3Box(0, 0, 0, 0.5, 0.5, 4));
  ExpectBox(box, R3Point(-1, 0, 0), R3Point(1, 5, 4));
  // A sphere contributes its bounding box, (-1,-1,9) to (1,1,11), which widens y down to -1 and z
  // up to 11.
  box.Union(R3Sphere(R3Point(0, 0, 10), 1));
  ExpectBox(box, R3Point(-1, -1, 0), R3Point(1, 5, 11));
  box.Intersect(R3Box(0, 0, 0, 3, 3, 3));
  ExpectBox(box, R3Point(0, 0, 0), R3Point(1, 3, 3));
  // Intersecting with a disjoint box leaves an inverted, empty result rather than aborting.
  box.Intersect(R3Box(2, 2, 2, 3, 3, 3));
  EXPECT_TRUE(box.IsEmpty());

  R3Box inflated(0, 0, 0, 1, 2, 3);
  // Inflate scales the box about its centre by the factor. Centre (0.5,1,1.5) with half extents
  // (0.5,1,1.5) doubled gives (-0.5,-1,-1.5) to (1.5,3,4.5).
  inflated.Inflate(2);
  ExpectBox(inflated, R3Point(-0.5, -1, -1.5), R3Point(1.5, 3, 4.5));
  R3Box empty = R3null_box;
  // An empty box stays exactly the null box under Inflate.
  empty.Inflate(2);
  ExpectBox(empty, R3null_box.Min(), R3null_box.Max());

  inflated.Translate(R3Vector(0.5, 1, 1.5));
  ExpectBox(inflated, R3Point(0, 0, 0), R3Point(2, 4, 6));
  inflated.Reset(R3Point(1, 1, 1), R3Point(2, 2, 2));
  ExpectBox(inflated, R3Point(1, 1, 1), R3Point(2, 2, 2));
  inflated.Empty();
  ExpectBox(inflated, R3null_box.Min(), R3null_box.Max());
}

TEST(R3Shape, ClassRecords) {
  // Each class exposes a static name and a positive id, and the ids of the three classes differ
  // pairwise.
  EXPECT_STREQ(R3Shape::CLASS_NAME(), "R3Shape");
  EXPECT_STREQ(R3Sphere::CLASS_NAME(), "R3Sphere");
  EXPECT_STREQ(R3Box::CLASS_NAME(), "R3Box");
  const int ids[] = {R3Shape::CLASS_ID(), R3Sphere::CLASS_ID(), R3Box::CLASS_ID()};
  for (int a = 0; a < 3; a++) {
    EXPECT_GT(ids[a], 0);
    for (int b = a + 1; b < 3; b++) EXPECT_NE(ids[a], ids[b]);
  }
  const R3Sphere sphere(R3null_point, 1);
  const R3Box box(0, 0, 0, 1, 1, 1);
  // The recorder is a surface subclass, yet the loop below expects it to report the base shape's
  // name.
  const DrawRecorder surface;
  const R3Shape* shapes[] = {&sphere, &box, &surface};
  const char* names[] = {"R3Sphere", "R3Box", "R3Shape"};
  for (int i = 0; i < 3; i++) {
    EXPECT_STREQ(shapes[i]->ClassName(), names[i]);
    EXPECT_STREQ(shapes[i]->ClassType().Name(), names[i]);
    // The virtual ClassID must agree with the id held by the type record the object returns.
    EXPECT_EQ(shapes[i]->ClassID(), shapes[i]->ClassType().Id());
  }
  EXPECT_EQ(&sphere.ClassType(), &R3Sphere::CLASS_TYPE());
  // Solids and surfaces have no record of their own.
  EXPECT_EQ(&surface.ClassType(), &R3Shape::CLASS_TYPE());
  EXPECT_TRUE(surface.IsSurface());
  EXPECT_FALSE(surface.IsSolid());
}

TEST(R3Shape, BaseAnswers) {
  // With only Draw overridden, every predicate is false and every measure and facet bound is zero.
  const DrawRecorder shape;
  EXPECT_FALSE(shape.IsPoint());
  EXPECT_FALSE(shape.IsCurve());
  EXPECT_FALSE(shape.IsLinear());
  EXPECT_FALSE(shape.IsPlanar());
  EXPECT_FALSE(shape.IsConvex());
  EXPECT_EQ(shape.NFacets().min, 0);
  EXPECT_EQ(shape.NFacets().max, 0);
  EXPECT_EQ(shape.Length(), 0);
  EXPECT_EQ(shape.Area(), 0);
  EXPECT_EQ(shape.Volume(), 0);
}

TEST(R3Shape, OutlineDrawsOnlyTheEdges) {
  const DrawRecorder shape;
  // Outline forwards to Draw only when edges are requested, so with surfaces alone nothing is
  // recorded.
  shape.Outline(R3_DRAW_SURFACES);
  EXPECT_TRUE(shape.drawn.empty());
  // Exactly one Draw call results, and the flags it receives are pinned to a single raw value.
  shape.Outline(RNFlags(R3_DRAW_EDGES | R3_DRAW_SURFACES | R3_DRAW_VERTEX_NORMALS));
  ASSERT_EQ(shape.drawn.size(), 1u);
  EXPECT_EQ(shape.drawn[0], 0x001u);
}

TEST(R3ShapeDeathTest, BaseOperationsThatNeedAConcreteShapeAbort) {
  const BareShape shape;
  const R3Sphere sphere(R3null_point, 1);
  const R3Box box(0, 0, 0, 1, 1, 1);
  // ExpectEachStops takes rows of a label, a call and a message pattern, and expects each call to
  // stop with its message. The base uses 'Not Implemented' for drawing, bounds and centroid but
  // 'Not implemented' for relations. Patterns are case-sensitive, so each row names the matching
  // spelling.
  vztest::ExpectEachStops({
      {"Draw", [&] { shape.Draw(R3_DRAW_SURFACES); }, "Not Implemented"},
      {"BShape", [&] { shape.BShape(); }, "Not Implemented"},
      {"BBox", [&] { shape.BBox(); }, "Not Implemented"},
      {"Centroid", [&] { shape.Centroid(); }, "Not Implemented"},
      {"Distance", [&] { shape.Distance(R3null_point); }, "Not implemented"},
      {"Contains", [&] { shape.Contains(box); }, "Not implemented"},
      {"Inside", [&] { shape.Inside(sphere); }, "Not implemented"},
      {"Intersects", [&] { shape.Intersects(shape); }, "Not implemented"},
      // A box has no distance from a half-space of its own.
      {"box Distance half-space", [&] { box.Distance(R3Halfspace(R3posxy_plane)); },
       "Not implemented"},
  });
}

TEST(R3ShapeDeathTest, RelationsWithLinesRaysSpansAndPlanesAreNotImplementedYet) {
  const BareShape shape;
  const R3Line line(R3null_point, R3posx_vector);
  const R3Ray ray(R3null_point, R3posx_vector);
  const R3Span span(R3null_point, R3posx_point);
  EXPECT_DEATH(shape.Distance(line), "Not implemented");
  EXPECT_DEATH(shape.Distance(span), "Not implemented");
  EXPECT_DEATH(shape.SignedDistance(R3posxy_plane), "Not implemented");
  EXPECT_DEATH(shape.Contains(ray), "Not implemented");
  EXPECT_DEATH(shape.Inside(R3posxy_plane), "Not implemented");
  EXPECT_DEATH(shape.Intersects(ray, nullptr, nullptr, nullptr), "Not implemented");
  // This row also pins that the stop is a SIGABRT rather than any death, and that a box paired
  // with a line falls through to the base.
  EXPECT_EXIT(R3Box(0, 0, 0, 1, 1, 1).Distance(line), testing::KilledBySignal(SIGABRT),
              "Not implemented");
  // Transform is non-const, so a mutable shape is needed here.
  BareShape moved;
  EXPECT_DEATH(moved.Transform(R3identity_affine), "Not Implemented");
}

// The members hand their pair to a free function, and the free functions of
// general shapes ask the shape back: a member that forwards a pair with no
// rule of its own would ask itself without end. Every member of every shape
// either answers or stops as the base does.
TEST(R3ShapeDeathTest, EveryRelationMemberAnswersOrStops) {
  // The triangle holds the addresses of these local vertices, and the arrays hold the addresses of
  // the vertices and the triangle. All of them must stay in scope for the whole test.
  R3TriangleVertex a(R3Point(0, 0, 0)), b(R3Point(1, 0, 0)), c(R3Point(0, 1, 0));
  R3Triangle triangle(&a, &b, &c);
  RNArray<R3TriangleVertex*> vertices;
  RNArray<R3Triangle*> triangles;
  for (R3TriangleVertex* v : {&a, &b, &c}) vertices.Insert(v);
  triangles.Insert(&triangle);
  const R3TriangleArray array(vertices, triangles);
  const R3Circle circle(R3null_point, 1, R3posz_vector);
  const R3Ellipse ellipse(R3xyz_coordinate_system, R2Vector(1, 2));
  const R3Cone cone(R3Point(0, 0, 0), R3Point(0, 0, 1), 1);
  const R3Cylinder cylinder(R3Point(0, 0, 0), R3Point(0, 0, 1), 1);
  const R3Ellipsoid ellipsoid(R3xyz_coordinate_system, R3Vector(1, 2, 3));
  const R3Sphere sphere(R3null_point, 1);
  const R3Box box(0, 0, 0, 1, 1, 1);
  // Nine concrete shapes, each paired with a label used in failure messages.
  const std::pair<const char*, const R3Shape*> shapes[] = {
      {"triangle", &triangle}, {"triangle array", &array}, {"circle", &circle},
      {"ellipse", &ellipse},   {"cone", &cone},            {"cylinder", &cylinder},
      {"ellipsoid", &ellipsoid}, {"sphere", &sphere},      {"box", &box}};

  const R3Point point(2, 2, 2);
  const R3Line line(R3Point(2, 2, 2), R3posx_vector);
  // The ray and span run along z through (0.2,0.2), which lies inside the triangle and the unit
  // box. The other box and sphere sit between 2 and 4 on each axis, apart from the unit box.
  const R3Ray ray(R3Point(0.2, 0.2, 5), R3negz_vector);
  const R3Span span(R3Point(0.2, 0.2, 5), R3Point(0.2, 0.2, -5));
  // The coefficients (0,0,1,-0.5) describe z = 0.5, which cuts the cone, the cylinder and the box
  // between their ends.
  const R3Plane plane(0, 0, 1, -0.5);
  const R3Halfspace halfspace(plane);
  const R3Box otherBox(2, 2, 2, 3, 3, 3);
  const R3Sphere otherSphere(R3Point(3, 3, 3), 1);
  using Member = std::function<void(const R3Shape&)>;
  // There are 33 calls: eight argument kinds for each of Distance, Contains, Inside and
  // Intersects, plus SignedDistance with the plane.
  const std::pair<const char*, Member> members[] = {
      {"Distance point", [&](const R3Shape& s) { s.Distance(point); }},
      {"Distance line", [&](const R3Shape& s) { s.Distance(line); }},
      {"Distance ray", [&](const R3Shape& s) { s.Distance(ray); }},
      {"Distance span", [&](const R3Shape& s) { s.Distance(span); }},
      {"Distance plane", [&](const R3Shape& s) { s.Distance(plane); }},
      {"Distance halfspace", [&](const R3Shape& s) { s.Distance(halfspace); }},
      {"Distance box", [&](const R3Shape& s) { s.Distance(otherBox); }},
      {"Distance sphere", [&](const R3Shape& s) { s.Distance(otherSphere); }},
      {"SignedDistance plane", [&](const R3Shape& s) { s.SignedDistance(plane); }},
      {"Contains point", [&](const R3Shape& s) { s.Contains(point); }},
      {"Contains line", [&](const R3Shape& s) { s.Contains(line); }},
      {"Contains ray", [&](const R3Shape& s) { s.Contains(ray); }},
      {"Contains span", [&](const R3Shape& s) { s.Contains(span); }},
      {"Contains plane", [&](const R3Shape& s) { s.Contains(plane); }},
      {"Contains halfspace", [&](const R3Shape& s) { s.Contains(halfspace); }},
      {"Contains box", [&](const R3Shape& s) { s.Contains(otherBox); }},
      {"Contains sphere", [&](const R3Shape& s) { s.Contains(otherSphere); }},
      {"Inside point", [&](const R3Shape& s) { s.Inside(point); }},
      {"Inside line", [&](const R3Shape& s) { s.Inside(line); }},
      {"Inside ray", [&](const R3Shape& s) { s.Inside(ray); }},
      {"Inside span", [&](const R3Shape& s) { s.Inside(span); }},
      {"Inside plane", [&](const R3Shape& s) { s.Inside(plane); }},
      {"Inside halfspace", [&](const R3Shape& s) { s.Inside(halfspace); }},
      {"Inside box", [&](const R3Shape& s) { s.Inside(otherBox); }},
      {"Inside sphere", [&](const R3Shape& s) { s.Inside(otherSphere); }},
      {"Intersects point", [&](const R3Shape& s) { s.Intersects(point); }},
      {"Intersects line", [&](const R3Shape& s) { s.Intersects(line); }},
      {"Intersects ray", [&](const R3Shape& s) { s.Intersects(ray, nullptr, nullptr, nullptr); }},
      {"Intersects span", [&](const R3Shape& s) { s.Intersects(span); }},
      {"Intersects plane", [&](const R3Shape& s) { s.Intersects(plane); }},
      {"Intersects halfspace", [&](const R3Shape& s) { s.Intersects(halfspace); }},
      {"Intersects box", [&](const R3Shape& s) { s.Intersects(otherBox); }},
      {"Intersects sphere", [&](const R3Shape& s) { s.Intersects(otherSphere); }},
  };
  // Answered (the child ends normally) or stopped by the base's abort.
  const auto answeredOrStopped = [](int status) {
    // Any other end, such as a segmentation fault from a stack that overflows, fails the row.
    return (WIFEXITED(status) && WEXITSTATUS(status) == 0) ||
           (WIFSIGNALED(status) && WTERMSIG(status) == SIGABRT);
  };
  for (const auto& [shapeName, shape] : shapes) {
    for (const auto& member : members) {
      // Each call runs in its own child, which exits with status 0 once the call returns. Stderr
      // must be empty or carry the relation abort message. Nine shapes times 33 calls gives 297
      // children here.
      EXPECT_EXIT(
          {
            member.second(*shape);
            std::exit(0);
          },
          answeredOrStopped, "^$|Not implemented")
          << shapeName << " " << member.first;
    }
    // Every ordered pair of the nine shapes, including a shape with itself, is tried under four
    // relations: 81 * 4 = 324 more children.
    for (const auto& [otherName, other] : shapes) {
      for (const char* relation : {"Distance", "Contains", "Inside", "Intersects"}) {
        // Each child runs one relation, so an abort in one relation cannot hide the outcome of the
        // others.
        EXPECT_EXIT(
            {
              const std::string name = relation;
              if (name == "Distance") shape->Distance(*other);
              if (name == "Contains") shape->Contains(*other);
              if (name == "Inside") shape->Inside(*other);
              if (name == "Intersects") shape->Intersects(*other);
              std::exit(0);
            },
            answeredOrStopped, "^$|Not implemented")
            << shapeName << " " << relation << " " << otherName;
      }
    }
  }
}

TEST(R3Shape, BoundingBoxCallback) {
  const R3Sphere sphere(R3Point(1, 1, 1), 1);
  const R3Shape* entry = &sphere;
  // R3ShapeBBox takes the address of a shape pointer, here with nullptr as its second argument,
  // and returns that shape's box. A sphere at (1,1,1) with radius 1 gives (0,0,0) to (2,2,2).
  ExpectBox(R3ShapeBBox(&entry, nullptr), R3Point(0, 0, 0), R3Point(2, 2, 2));
}
