/*
 * Checks the 2D line, ray, span and affine-map types against geometric facts, mostly on seeded
 * random inputs. A line holds a normal and an offset c, and its direction is the normal turned a
 * quarter turn. Its signed distance is measured along the normal, so the helpers here rescale it
 * to plane units; that lets lines built from coefficients, whose normals need not be unit, be
 * checked the same way. Maps act on row vectors, with points transformed as p * matrix. Each move
 * of a line, ray or span must carry its points along and keep length and line consistent with the
 * ends. Several projection and drawing calls are expected to abort.
 */
#include "R2Affine.h"
#include "R2Box.h"
#include "R2Circle.h"
#include "R2Dist.h"
#include "R2Halfspace.h"
#include "R2Line.h"
#include "R2Ray.h"
#include "R2Span.h"
#include "GeometryTestUtil.h"
#include "RNBasics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <csignal>
#include <string>
#include <random>
#include <vector>

namespace {

// Lines made from points (unit normal) and from coefficients (normal as given).
std::vector<R2Line> RandomLines(std::mt19937& random, int count) {
  // Each round adds two lines, so a count of 20 gives 40.
  std::vector<R2Line> lines;
  for (int i = 0; i < count; i++) {
    lines.push_back(R2Line(RandomPoint2(random, 3), RandomPoint2(random, 3)));
    lines.push_back(R2Line(RandomUniform(random, -4, 4), RandomUniform(random, -4, 4), RandomUniform(random, -4, 4)));
  }
  return lines;
}

// The distance of the point from the line measured geometrically, whatever
// the length of the line's normal.
double TrueSignedDistance(const R2Line& line, const R2Point& p) {
  // For R2Line(3, 4, 5) the raw value at the origin is 5, and dividing by the normal's length of 5
  // gives the true distance 1.
  return R2SignedDistance(line, p) / line.Normal().Length();
}

void ExpectOnLine(const R2Line& line, const R2Point& p, double tolerance) {
  EXPECT_NEAR(TrueSignedDistance(line, p), 0.0, tolerance) << p.x << "," << p.y;
}

// The moved line runs through the moved points a and b, from a towards b.
template <typename Move>
void ExpectLineCarries(const R2Line& moved, R2Point a, R2Point b, Move move) {
  // a and b are copies, so moving them leaves the caller's points unchanged. The dot product then
  // checks that the moved line kept its orientation.
  move(a);
  move(b);
  ExpectOnLine(moved, a, 1e-9);
  ExpectOnLine(moved, b, 1e-9);
  EXPECT_GT(moved.Direction().Dot(b - a), 0.0);
}

// A rotation by angle, a scale and a translation, as a row-vector matrix.
R3Matrix Similarity(double angle, double scale, double tx, double ty) {
  // Multiplying the row vector (x, y, 1) by this matrix gives (c x - s y + tx, s x + c y + ty): a
  // scaled turn by angle, then the shift held in the last row.
  const double c = scale * std::cos(angle), s = scale * std::sin(angle);
  return R3Matrix(c, s, 0, -s, c, 0, tx, ty, 1);
}

}  // namespace

TEST(R2Line, ConstructionAndConstants) {
  // Direction (1, 0) gives the normal (0, -1), a quarter turn clockwise, so the point (0, 1) lies
  // at signed distance -1.
  const R2Line flat(R2Point(0, 0), R2Point(2, 0));
  EXPECT_EQ(flat.Direction(), R2Vector(1, 0));
  EXPECT_EQ(flat.Normal(), R2Vector(0, -1));
  EXPECT_EQ(flat.C(), 0.0);
  EXPECT_EQ(R2SignedDistance(flat, R2Point(0, 1)), -1.0);
  EXPECT_EQ(R2Line(0.0, 0.0, 2.0, 0.0), flat);

  const double abc[3] = {3, 4, 5};
  // From coefficients, the normal is (a, b) as given and the direction is (-b, a), here (-4, 3).
  for (const R2Line& line : {R2Line(3, 4, 5), R2Line(abc)}) {
    EXPECT_EQ(line.Normal(), R2Vector(3, 4));
    EXPECT_EQ(line.Direction(), R2Vector(-4, 3));
    EXPECT_EQ(line.C(), 5.0);
  }

  // A declared-normalised vector is kept as given; otherwise it is normalised.
  EXPECT_EQ(R2Line(R2Point(1, 1), R2Vector(0, 2), 1).Direction(), R2Vector(0, 2));
  // This is the line x - 1 = 0: normal (1, 0) with c = -1 puts (1, 1) at distance 0.
  const R2Line up(R2Point(1, 1), R2Vector(0, 2));
  EXPECT_EQ(up.Direction(), R2Vector(0, 1));
  EXPECT_EQ(up.Normal(), R2Vector(1, 0));
  EXPECT_EQ(up.C(), -1.0);

  struct Case {
    const R2Line& line;
    R2Vector direction, normal;
  };
  // All five constants have c = 0, and for the four axis lines the normal is the direction turned
  // a quarter clockwise.
  const Case cases[] = {
      {R2null_line, R2Vector(0, 0), R2Vector(0, 0)},  {R2posx_line, R2Vector(1, 0), R2Vector(0, -1)},
      {R2posy_line, R2Vector(0, 1), R2Vector(1, 0)},  {R2negx_line, R2Vector(-1, 0), R2Vector(0, 1)},
      {R2negy_line, R2Vector(0, -1), R2Vector(-1, 0)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.line.Direction(), c.direction);
    EXPECT_EQ(c.line.Normal(), c.normal);
    EXPECT_EQ(c.line.C(), 0.0);
  }
  // Equality ignores the direction.
  EXPECT_EQ(R2Line(R2Point(0, 0), R2Vector(1, 0), 1), R2Line(R2Point(5, 0), R2Vector(1, 0), 1));
  // The same line through another point compares equal, but opposite orientations have opposite
  // normals and compare unequal.
  EXPECT_NE(R2posx_line, R2negx_line);
}

TEST(R2Line, SignedDistanceChangesSignAcrossTheLine) {
  std::mt19937 random(7);
  // Offsets of t along the unit normal must give signed distance t, positive on the side the
  // normal points to, wherever the point sits along the direction.
  for (const R2Line& line : RandomLines(random, 20)) {
    const R2Point on = line.Point();
    ExpectOnLine(line, on, 1e-12);
    ExpectOnLine(line, on + line.Direction() * 3.0, 1e-12);
    R2Vector unitNormal = line.Normal();
    unitNormal.Normalize();
    for (double t : {-2.0, -1e-3, 1e-3, 0.5, 4.0}) {
      const R2Point p = on + unitNormal * t + line.Direction() * RandomUniform(random, -2, 2);
      EXPECT_NEAR(TrueSignedDistance(line, p), t, 1e-12);
      // With zero tolerance, R2Distance is exactly the magnitude of the raw signed distance,
      // unscaled for coefficient lines too.
      EXPECT_NEAR(R2Distance(p, line), std::fabs(R2SignedDistance(line, p)), 0.0);
    }
  }
}

TEST(R2Line, MirroringIsAReflectionAndTwiceIsIdentity) {
  std::mt19937 random(11);
  const std::vector<R2Line> mirrors = RandomLines(random, 15);
  for (const R2Line& mirror : mirrors) {
    const R2Point p = RandomPoint2(random, 5);
    R2Point q = p;
    q.Mirror(mirror);
    // The midpoint lies on the mirror and the move is along its normal.
    ExpectOnLine(mirror, p + (q - p) * 0.5, 1e-12);
    // A zero cross product means that q - p is parallel to the normal.
    EXPECT_NEAR((q - p).Cross(mirror.Normal()), 0.0, 1e-12);
    EXPECT_NEAR(TrueSignedDistance(mirror, q), -TrueSignedDistance(mirror, p), 1e-12);
    q.Mirror(mirror);
    ExpectNear(q, p, 1e-12);

    const R2Vector v(RandomUniform(random, -2, 2), RandomUniform(random, -2, 2));
    R2Vector w = v;
    w.Mirror(mirror);
    // Mirroring a vector keeps its length and its part along the mirror's direction.
    EXPECT_NEAR(w.Length(), v.Length(), 1e-12);
    EXPECT_NEAR(w.Dot(mirror.Direction()), v.Dot(mirror.Direction()), 1e-12);
    w.Mirror(mirror);
    ExpectNear(w, v, 1e-12);

    // A mirrored line holds the mirror images of its points.
    const R2Point a = RandomPoint2(random, 3), b = RandomPoint2(random, 3);
    R2Line line(a, b);
    line.Mirror(mirror);
    ExpectLineCarries(line, a, b, [&](R2Point& p) { p.Mirror(mirror); });
  }
  // A line made from coefficients mirrors as a line, too.
  R2Line slanted(3, 4, 5);
  // 3x + 4y + 5 = 0 mirrored in the y axis becomes -3x + 4y + 5 = 0. At (5/3, 0) that gives -5 + 5
  // = 0, and at (17/3, 3) it gives -17 + 12 + 5 = 0.
  slanted.Mirror(R2posy_line);
  ExpectOnLine(slanted, R2Point(5.0 / 3.0, 0.0), 1e-12);
  ExpectOnLine(slanted, R2Point(5.0 / 3.0 + 4.0, 3.0), 1e-12);
  // A line without a normal mirrors nothing.
  R2Point p(1, 2);
  p.Mirror(R2null_line);
  EXPECT_EQ(p, R2Point(1, 2));
}

TEST(R2Line, ProjectKeepsThisLinesOrientation) {
  // The line y = 3, running towards -x, is projected onto the x axis and lands on y = 0 with c =
  // 0. It keeps its own direction (-1, 0), so its normal is (0, 1) rather than the axis's (0, -1).
  R2Line backwards(R2Point(0, 3), R2Vector(-1, 0));
  backwards.Project(R2posx_line);
  EXPECT_EQ(backwards.Direction(), R2Vector(-1, 0));
  EXPECT_EQ(backwards.Normal(), R2Vector(0, 1));
  EXPECT_EQ(backwards.C(), 0.0);
  R2Line forwards(R2Point(0, 3), R2Point(2, 5));
  const R2Line onto(R2Point(1, 1), R2Point(0, 0));
  forwards.Project(onto);
  // onto runs from (1, 1) to (0, 0), so keeping the projected line's own orientation makes its
  // direction the opposite of onto's.
  EXPECT_EQ(forwards.Direction(), -onto.Direction());
  ExpectOnLine(forwards, R2Point(1, 1), 1e-15);
}

TEST(R2Line, AlignAndReposition) {
  // Normal (0, -1) and c = 2 give -y + 2 = 0. Reposition keeps the normal and sets c = -1 so that
  // (7, -1) lies on the line, which is y = -1.
  R2Line line(R2Point(0, 2), R2Vector(1, 0));  // y = 2
  line.Reposition(R2Point(7, -1));
  ExpectOnLine(line, R2Point(0, -1), 1e-15);
  EXPECT_EQ(line.Direction(), R2Vector(1, 0));
  // Turning keeps c: the point nearest the origin turns with the line.
  line.Align(R2Vector(0, 3));
  EXPECT_EQ(line.Direction(), R2Vector(0, 1));
  EXPECT_EQ(line.C(), -1.0);
  ExpectOnLine(line, R2Point(1, 50), 1e-15);
}

TEST(R2Line, TransformCarriesPointsAlong) {
  std::mt19937 random(3);
  // The maps are a similarity, a shear and a reflection in x. For each one, the moved line must
  // keep a unit direction and run from the moved a towards the moved b.
  const R2Affine maps[] = {
      R2Affine(Similarity(0.7, 2.0, 1.5, -3.0)),
      R2Affine(R3Matrix(1.5, 0.2, 0, -0.4, 0.8, 0, 2, 1, 1)),  // sheared
      R2Affine(R3Matrix(-1, 0, 0, 0, 1, 0, 0.5, 0, 1)),        // mirrored
  };
  for (const R2Affine& map : maps) {
    for (const R2Line& original : RandomLines(random, 5)) {
      const R2Point a = original.Point();
      const R2Point b = a + original.Direction() * 2.0;
      R2Line line = original;
      line.Transform(map);
      ExpectLineCarries(line, a, b, [&](R2Point& p) { p.Transform(map); });
      EXPECT_NEAR(line.Direction().Length(), 1.0, 1e-12);
      line.InverseTransform(map);
      ExpectOnLine(line, a, 1e-9);
      ExpectOnLine(line, b, 1e-9);
    }
  }
}

TEST(R2Affine, AppliesTheMatrixAndItsInverse) {
  std::mt19937 random(5);
  const R3Matrix m(1.5, 0.2, 0, -0.4, 0.8, 0, 2, 1, 1);
  const R2Affine map(m);
  for (int i = 0; i < 20; i++) {
    const R2Point p = RandomPoint2(random, 10);
    R2Point q = p;
    q.Transform(map);
    // Points and vectors act as row vectors, so Transform is exactly p * m; the inverse only has
    // to match to within 1e-12.
    EXPECT_EQ(q, p * m);
    q.InverseTransform(map);
    ExpectNear(q, p, 1e-12);
    R2Vector v = RandomUnitVector2(random);
    const R2Vector original = v;
    v.Transform(map);
    EXPECT_EQ(v, original * m);
    v.InverseTransform(map);
    ExpectNear(v, original, 1e-12);
  }
  struct Case {
    R3Matrix matrix;
    bool mirrored, isotropic;
  };
  // The second matrix swaps the axes and scales by 2, and its 2 x 2 part has determinant 0 * 0 - 2
  // * 2 = -4. In the last matrix the columns (1, -1) and (1, 1.0001) have dot product -0.0001, and
  // even that near-right angle is not isotropic.
  const Case cases[] = {
      {Similarity(0.3, 2.5, 1, 1), false, true},
      {R3Matrix(0, 2, 0, 2, 0, 0, 0, 0, 1), true, true},  // swaps the axes
      {R3Matrix(2, 0, 0, 0, 1, 0, 0, 0, 1), false, false},
      {R3Matrix(1, 1, 0, -1, 1.0001, 0, 0, 0, 1), false, false},  // columns not at right angles
  };
  for (const Case& c : cases) {
    EXPECT_EQ(R2Affine(c.matrix).IsMirrored(), c.mirrored);
    EXPECT_EQ(R2Affine(c.matrix).IsIsotropic(), c.isotropic);
  }
}

TEST(R2Affine, SingularMapWarnsAndLeavesPointsAlone) {
  // The 2 x 2 part (1, 0; 2, 0) has determinant 1 * 0 - 0 * 2 = 0. The inverse maps therefore
  // leave the point and the vector unchanged and print a warning.
  const R2Affine flat(R3Matrix(1, 0, 0, 2, 0, 0, 3, 4, 1));
  R2Point p(1, 2);
  R2Vector v(3, 4);
  testing::internal::CaptureStderr();
  p.InverseTransform(flat);
  v.InverseTransform(flat);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(p, R2Point(1, 2));
  EXPECT_EQ(v, R2Vector(3, 4));
  EXPECT_NE(err.find("Unable to invert affine map with zero determinant"), std::string::npos) << err;
}

TEST(R2Ray, ParameterAndPoints) {
  // Without the flag, (2, 0) becomes the unit vector (1, 0), so T of (4, 5) is its x offset from
  // the start, 4 - 1 = 3.
  EXPECT_EQ(R2Ray(R2Point(1, 1), R2Vector(2, 0), 0).T(R2Point(4, 5)), 3.0);
  // A declared-normalised direction of length 2 counts in its own units.
  EXPECT_EQ(R2Ray(R2Point(1, 1), R2Vector(2, 0), 1).T(R2Point(4, 5)), 1.5);
  EXPECT_EQ(R2null_ray.T(R2Point(4, 5)), 0.0);
  std::mt19937 random(13);
  for (int i = 0; i < 20; i++) {
    const R2Ray ray(RandomPoint2(random, 3), RandomPoint2(random, 3));
    const R2Point p = RandomPoint2(random, 5);
    // ray.Point(ray.T(p)) is the foot of the perpendicular from p: p - foot is orthogonal to the
    // direction, and the foot lies on the ray's line.
    const R2Point foot = ray.Point(ray.T(p));
    EXPECT_NEAR((p - foot).Dot(ray.Direction()), 0.0, 1e-12);
    ExpectOnLine(ray.Line(), foot, 1e-12);
  }
  // The four numbers are two points, (0, 1) and (0, 5), and the direction is normalised to (0, 1).
  const R2Ray fromPoints(0.0, 1.0, 0.0, 5.0);
  EXPECT_EQ(fromPoints.Start(), R2Point(0, 1));
  EXPECT_EQ(fromPoints.Direction(), R2Vector(0, 1));
  struct Case {
    const R2Ray& ray;
    R2Vector direction;
  };
  const Case cases[] = {{R2null_ray, R2Vector(0, 0)},  {R2posx_ray, R2Vector(1, 0)},
                        {R2posy_ray, R2Vector(0, 1)},  {R2negx_ray, R2Vector(-1, 0)},
                        {R2negy_ray, R2Vector(0, -1)}};
  for (const Case& c : cases) {
    EXPECT_EQ(c.ray.Start(), R2null_point);
    EXPECT_EQ(c.ray.Direction(), c.direction);
  }
}

TEST(R2Ray, MirrorAndTransformMoveStartAndLine) {
  const R2Affine map(Similarity(1.1, 0.5, -2, 3));
  R2Ray ray(R2Point(1, 2), R2Point(4, -1));
  // ahead is two units along the ray, and after the map it must still lie on the moved ray's line.
  const R2Point ahead = ray.Point(2.0);
  ray.Transform(map);
  EXPECT_EQ(ray.Start(), R2Point(1, 2) * map.Matrix());
  ExpectOnLine(ray.Line(), ahead * map.Matrix(), 1e-12);
  ray.InverseTransform(map);
  ExpectNear(ray.Start(), R2Point(1, 2), 1e-12);
  // Mirroring in the y axis, x = 0, takes the start (1, 2) to (-1, 2). Mirroring twice restores
  // both the start and the direction, so Point(2.0) is ahead again.
  ray.Mirror(R2posy_line);
  ExpectNear(ray.Start(), R2Point(-1, 2), 1e-12);
  ray.Mirror(R2posy_line);
  ExpectNear(ray.Start(), R2Point(1, 2), 1e-15);
  ExpectNear(ray.Point(2.0), ahead, 1e-12);
}

TEST(R2Span, ConstructionAndQueries) {
  // The span from (3, 4) to (0, 0) has length 5, direction (-3, -4) / 5 and midpoint (1.5, 2). Its
  // bounding circle has radius 5 / 2 about the midpoint, and Point(5) reaches the end.
  const R2Span span(R2Point(3, 4), R2Point(0, 0));
  EXPECT_EQ(span.Length(), 5.0);
  EXPECT_EQ(span.Direction(), R2Vector(-0.6, -0.8));
  EXPECT_FALSE(span.IsPoint());
  EXPECT_EQ(span.Midpoint(), R2Point(1.5, 2));
  EXPECT_EQ(span.Point(5.0), R2Point(0, 0));
  // The box is ordered whichever way the span runs.
  EXPECT_EQ(span.BBox().Min(), R2Point(0, 0));
  EXPECT_EQ(span.BBox().Max(), R2Point(3, 4));
  EXPECT_EQ(span.BCircle().Center(), R2Point(1.5, 2));
  EXPECT_EQ(span.BCircle().Radius(), 2.5);
  EXPECT_EQ(R2Span(3.0, 4.0, 0.0, 0.0), span);
  // A point and a vector give the span from the point to point + vector. The reversed span is not
  // equal, so equality takes orientation into account.
  EXPECT_EQ(R2Span(R2Point(3, 4), R2Vector(-3, -4)), span);
  EXPECT_NE(R2Span(R2Point(0, 0), R2Point(3, 4)), span);

  const R2Span dot(R2Point(0, 0), R2Point(0, 0));
  EXPECT_EQ(dot.Length(), 0.0);
  EXPECT_TRUE(dot.IsPoint());
  EXPECT_EQ(dot.Direction(), R2Vector(0, 0));
  // Too short to divide by its length: the direction is the difference itself.
  const R2Span tiny(R2Point(1, 1), R2Point(1 + 3e-7, 1 + 4e-7));
  EXPECT_FALSE(tiny.IsPoint());
  EXPECT_NEAR(tiny.Direction().x, 3e-7, 1e-15);
  EXPECT_NEAR(tiny.Point(1.0).y, 1 + 4e-7, 1e-15);
}

TEST(R2Span, MovesKeepTheLineThroughBothEnds) {
  std::mt19937 random(17);
  struct Move {
    const char* name;
    void (*apply)(R2Span&, std::mt19937&);
  };
  // Each move is applied to a fresh random span, so the checks below need no knowledge of which
  // move ran.
  const Move moves[] = {
      {"Translate", [](R2Span& s, std::mt19937& r) { s.Translate(R2Vector(RandomUniform(r, -3, 3), RandomUniform(r, -3, 3))); }},
      {"Flip", [](R2Span& s, std::mt19937&) { s.Flip(); }},
      {"Align", [](R2Span& s, std::mt19937& r) { s.Align(RandomUnitVector2(r) * RandomUniform(r, 0.5, 3)); }},
      {"Reposition end", [](R2Span& s, std::mt19937& r) { s.Reposition(1, RandomPoint2(r, 4)); }},
      {"Reposition start", [](R2Span& s, std::mt19937& r) { s.Reposition(0, RandomPoint2(r, 4)); }},
      {"Reset", [](R2Span& s, std::mt19937& r) { s.Reset(RandomPoint2(r, 4), RandomPoint2(r, 4)); }},
      {"Mirror", [](R2Span& s, std::mt19937& r) { s.Mirror(R2Line(RandomPoint2(r, 2), RandomPoint2(r, 2))); }},
      {"Transform", [](R2Span& s, std::mt19937& r) {
         s.Transform(R2Affine(R3Matrix(1.5, RandomUniform(r, -1, 1), 0, -0.4, 0.8, 0, 2, 1, 1)));
       }},
      {"InverseTransform", [](R2Span& s, std::mt19937& r) {
         s.InverseTransform(R2Affine(R3Matrix(1.5, RandomUniform(r, -1, 1), 0, -0.4, 0.8, 0, 2, 1, 1)));
       }},
  };
  for (const Move& move : moves) {
    SCOPED_TRACE(move.name);
    for (int i = 0; i < 10; i++) {
      R2Span span(RandomPoint2(random, 3), RandomPoint2(random, 3));
      move.apply(span, random);
      // Every part of the span is consistent with its ends.
      EXPECT_NEAR(span.Length(), R2Distance(span.Start(), span.End()), 1e-12);
      ExpectOnLine(span.Line(), span.Start(), 1e-9);
      ExpectOnLine(span.Line(), span.End(), 1e-9);
      ExpectNear(span.Point(span.Length()), span.End(), 1e-9);
      // So distances to the moved span are those to the segment between its ends.
      const R2Point p = RandomPoint2(random, 4);
      // fresh is rebuilt from the ends alone, so equal distances show that the moved span carries
      // nothing out of step with its ends.
      const R2Span fresh(span.Start(), span.End());
      EXPECT_NEAR(R2Distance(p, span), R2Distance(p, fresh), 1e-9);
    }
  }
}

TEST(R2Span, FlipAlignAndRepositionWorkedCases) {
  R2Span span(R2Point(0, 0), R2Point(4, 0));
  // Flipping swaps the ends, and the direction (-1, 0) gives the normal (0, 1).
  span.Flip();
  EXPECT_EQ(span.Start(), R2Point(4, 0));
  EXPECT_EQ(span.End(), R2Point(0, 0));
  EXPECT_EQ(span.Normal(), R2Vector(0, 1));
  // Aligning turns the span about its start and keeps its length.
  span.Align(R2Vector(0, 5));
  EXPECT_EQ(span.Start(), R2Point(4, 0));
  // Length 4 from (4, 0) along (0, 1) ends at (4, 4), and the point (0, 2) lies 4 to the side of
  // that segment.
  EXPECT_EQ(span.End(), R2Point(4, 4));
  EXPECT_EQ(span.Length(), 4.0);
  EXPECT_NEAR(R2Distance(R2Point(0, 2), span), 4.0, 1e-15);
  // Moving the end to (7, 4) makes a 3-4-5 span from (4, 0). The point (7, 0) projects 1.8 along
  // it, inside the span, at perpendicular distance |3 * 0.8 - 0 * 0.6| = 2.4.
  span.Reposition(1, R2Point(7, 4));
  EXPECT_EQ(span.Length(), 5.0);
  EXPECT_NEAR(R2Distance(R2Point(7, 0), span), 2.4, 1e-15);
  // Moving the start to (7, 0) leaves the end at (7, 4), straight up.
  span.Reposition(0, R2Point(7, 0));
  EXPECT_EQ(span.Start(), R2Point(7, 0));
  EXPECT_EQ(span.Direction(), R2Vector(0, 1));
}

TEST(R2Span, ClipTable) {
  // The clipping line y = 0 with its normal up: the kept side is y > 0.
  const R2Line clip(0, 1, 0);
  const double e = 1e-8;  // inside the tolerance
  struct Case {
    R2Point start, end;
    int result;
    R2Point keptStart, keptEnd;
  };
  // Three results appear. 0 means the whole span is below, and it collapses onto its start. 1
  // means it only touches the line within tolerance, and it collapses onto the touching end. 4
  // means part or all of it is kept. From (0, -1) to (2, 3), y reaches 0 a quarter of the way
  // along, at x = 0.5. In the case from (0, e) to (2, -e), the end at -e is within tolerance, so
  // nothing is cut.
  const Case cases[] = {
      {R2Point(0, -1), R2Point(2, -3), 0, R2Point(0, -1), R2Point(0, -1)},
      {R2Point(0, -1), R2Point(2, e), 1, R2Point(2, e), R2Point(2, e)},
      {R2Point(0, -1), R2Point(2, 3), 4, R2Point(0.5, 0), R2Point(2, 3)},
      {R2Point(0, e), R2Point(2, -3), 1, R2Point(0, e), R2Point(0, e)},
      {R2Point(0, 1), R2Point(2, -3), 4, R2Point(0, 1), R2Point(0.5, 0)},
      {R2Point(0, 1), R2Point(2, 3), 4, R2Point(0, 1), R2Point(2, 3)},
      {R2Point(0, e), R2Point(2, -e), 4, R2Point(0, e), R2Point(2, -e)},
      {R2Point(0, 1), R2Point(2, 0), 4, R2Point(0, 1), R2Point(2, 0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.start.x << "," << c.start.y << " - " << c.end.x << ","
                                    << c.end.y);
    R2Span span(c.start, c.end);
    EXPECT_EQ(span.Clip(clip), c.result);
    ExpectNear(span.Start(), c.keptStart, 1e-15);
    ExpectNear(span.End(), c.keptEnd, 1e-15);
    EXPECT_NEAR(span.Length(), R2Distance(c.keptStart, c.keptEnd), 1e-15);
  }
  // The worked case: R2posx_line keeps the lower half.
  R2Span vertical(R2Point(0, -1), R2Point(0, 1));
  // R2posx_line has the normal (0, -1), so its kept side is y < 0.
  EXPECT_EQ(vertical.Clip(R2posx_line), 4);
  EXPECT_EQ(vertical.Start(), R2Point(0, -1));
  EXPECT_EQ(vertical.End(), R2Point(0, 0));
}

TEST(R2Span, ClippedSpanEndsOnTheClippingLine) {
  std::mt19937 random(19);
  int crossings = 0;
  for (int i = 0; i < 200; i++) {
    const R2Span original(RandomPoint2(random, 3), RandomPoint2(random, 3));
    const R2Line clip(RandomPoint2(random, 2), RandomPoint2(random, 2));
    const double d1 = R2SignedDistance(clip, original.Start());
    const double d2 = R2SignedDistance(clip, original.End());
    R2Span span = original;
    span.Clip(clip);
    // Clip has already run on every span. Only clean crossings are checked: ends on opposite
    // sides, each more than 1e-6 from the line.
    if (d1 * d2 >= 0 || std::fabs(d1) < 1e-6 || std::fabs(d2) < 1e-6) continue;
    crossings++;
    // One end is an old end on the kept side, the other on the line and on the old span.
    const R2Point& kept = (d1 > 0) ? original.Start() : original.End();
    const R2Point& cut = (d1 > 0) ? span.End() : span.Start();
    EXPECT_EQ((d1 > 0) ? span.Start() : span.End(), kept);
    EXPECT_NEAR(R2SignedDistance(clip, cut), 0.0, 1e-12);
    EXPECT_NEAR(R2Distance(cut, original), 0.0, 1e-12);
    ExpectOnLine(span.Line(), cut, 1e-12);
    // A midpoint on the positive side confirms that the kept half lies on the normal's side.
    EXPECT_GT(R2SignedDistance(clip, span.Midpoint()), 0.0);
  }
  // At least 51 of the 200 spans must cross, so that the checks above really run.
  EXPECT_GT(crossings, 50);
}

TEST(R2LineDeathTest, UnavailableProjections) {
  R2Point p(1, 2);
  EXPECT_DEATH(p.Project(R2posx_line), "Not Implemented");
  R2Ray ray(R2Point(0, 0), R2Point(1, 1));
  // The ray's projection is checked for SIGABRT in particular, and the others only for the message
  // in their death output.
  EXPECT_EXIT(ray.Project(R2posx_line), testing::KilledBySignal(SIGABRT), "Not Implemented");
  R2Span span(R2Point(0, 0), R2Point(1, 1));
  EXPECT_DEATH(span.Project(R2posx_line), "Not Implemented");
  const R3Matrix m(1, 0, 0, 0, 1, 0, 0, 0, 1);
  EXPECT_DEATH(m.Push(), "Not Implemented");
  EXPECT_DEATH(m.Draw(), "Not Implemented");
  EXPECT_DEATH(R2Affine(m).Push(), "Not Implemented");
  EXPECT_DEATH(R2Affine(m).Draw(), "Not Implemented");
}
