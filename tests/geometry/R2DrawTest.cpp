/*
 * Draws shapes with OpenGL into a kSize-pixel window showing the unit square and checks the result
 * two ways. Drawn clears the frame, runs a draw call and reads back the pure red pixels as
 * unit-square points, for checks of shape, area and place. Feedback runs the call in feedback mode
 * and returns each primitive with its vertices scaled to the unit square, for checks of primitive
 * counts, order and exact vertices. Draw calls that load a matrix end with glLoadIdentity, so
 * later draws start untransformed.
 */
#include "R2Affine.h"
#include "R2Arc.h"
#include "R2Box.h"
#include "R2Circle.h"
#include "R2Dist.h"
#include "R2Draw.h"
#include "R2Halfspace.h"
#include "R2Line.h"
#include "R2Polygon.h"
#include "R2Ray.h"
#include "R2Span.h"
#include "R3Matrix.h"
#include "GeometryTestUtil.h"
#include "RNBasics.h"
#include "VzDrawTest.h"
#include "VzGLTest.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <random>
#include <vector>

namespace {

// The unit square over the whole window: one unit is kSize pixels.
constexpr int kSize = 400;

// Centres of the red pixels of a read-back frame, in the unit square.
std::vector<R2Point> RedPixels(const std::vector<unsigned char>& rgb) {
  std::vector<R2Point> pixels;
  for (int y = 0; y < kSize; y++) {
    for (int x = 0; x < kSize; x++) {
      const unsigned char* p = VzGLTestWindow::PixelOf(rgb, kSize, x, y);
      if (p[0] == 255 && p[1] == 0 && p[2] == 0)
        pixels.push_back(R2Point((x + 0.5) / kSize, (y + 0.5) / kSize));
    }
  }
  return pixels;
}

R2Box BoxOf(const std::vector<R2Point>& points) {
  R2Box box = R2null_box;
  for (const R2Point& p : points) box.Union(p);
  return box;
}

// A primitive OpenGL drew, with its vertices in the unit square.
struct Primitive {
  int token;
  std::vector<R2Point> vertices;
  // Feedback marks the first segment of a strip with the reset token and later ones with the line
  // token, so both mean one segment.
  bool IsLine() const { return token == GL_LINE_TOKEN || token == GL_LINE_RESET_TOKEN; }
};

class R2DrawTest : public VzUnitSquareDrawTest<kSize> {
 protected:
  template <typename DrawCall>
  std::vector<R2Point> Drawn(DrawCall draw) {
    // Clearing first keeps pixels from an earlier draw from counting.
    glClear(GL_COLOR_BUFFER_BIT);
    draw();
    return RedPixels(window->ReadBackRGB());
  }

  template <typename DrawCall>
  std::vector<Primitive> Feedback(DrawCall draw) {
    std::vector<Primitive> primitives;
    for (const VzFeedbackPrimitive& p : VzFeedback(draw)) {
      Primitive primitive{p.token, {}};
      for (const VzFeedbackPrimitive::Vertex& v : p.vertices)
        primitive.vertices.push_back(R2Point(v.x / kSize, v.y / kSize));
      primitives.push_back(primitive);
    }
    return primitives;
  }
};

// Triangles that a run of polygon primitives covers, however OpenGL split them.
int Triangles(const std::vector<Primitive>& primitives) {
  int triangles = 0;
  for (const Primitive& p : primitives) {
    EXPECT_EQ(p.token, GL_POLYGON_TOKEN);
    // A polygon of n vertices covers n - 2 triangles, so a quad counts 2 whether OpenGL hands it
    // over whole or as two triangles.
    triangles += static_cast<int>(p.vertices.size()) - 2;
  }
  return triangles;
}

constexpr double kPixel = 1.0 / kSize;

}  // namespace

TEST_F(R2DrawTest, CircleIsRound) {
  const R2Circle circle(R2Point(0.5, 0.45), 0.3);
  const std::vector<R2Point> outline = Drawn([&] { circle.Draw(R2_EDGES_DRAW_FLAG); });
  // All the way round: about one pixel per pixel of circumference.
  EXPECT_GT(outline.size(), 0.8 * RN_TWO_PI * 0.3 * kSize);
  for (const R2Point& p : outline)
    ASSERT_NEAR(R2Distance(p, circle.Center()), 0.3, 1.5 * kPixel) << p.x << "," << p.y;
  const R2Box around = BoxOf(outline);
  EXPECT_NEAR(around.Max().x - around.Min().x, 0.6, 2 * kPixel);
  EXPECT_NEAR(around.Max().y - around.Min().y, 0.6, 2 * kPixel);

  // Filled: the area of the disc, centred on the centre.
  const std::vector<R2Point> disc = Drawn([&] { circle.Draw(R2_SURFACES_DRAW_FLAG); });
  // Pixel count times pixel area should be π · 0.09 ≈ 0.283 of the unit square, about 18100
  // pixels, with 1% leeway.
  const double area = disc.size() * kPixel * kPixel;
  EXPECT_NEAR(area, circle.Area(), 0.01 * circle.Area());
  R2Vector sum(0, 0);
  for (const R2Point& p : disc) {
    sum += p - R2null_point;
    ASSERT_LE(R2Distance(p, circle.Center()), 0.3 + kPixel);
  }
  // The mean of the pixel centres must fall within half a pixel of the circle's centre.
  ExpectNear(R2null_point + sum / disc.size(), circle.Center(), 0.5 * kPixel);
}

TEST_F(R2DrawTest, SpanLandsBetweenItsEnds) {
  const R2Point a(0.1, 0.2), b(0.8, 0.65);
  const R2Span span(a, b);
  const std::vector<R2Point> pixels = Drawn([&] { span.Draw(); });
  // The span is about 0.832 long, or 333 pixels, so at least 233 of them must show.
  ASSERT_GT(pixels.size(), 0.7 * span.Length() * kSize);
  double lo = 1e9, hi = -1e9;
  for (const R2Point& p : pixels) {
    ASSERT_LE(R2Distance(p, span.Line()), kPixel) << p.x << "," << p.y;
    // T places each pixel along the span from its start, so lo and hi show how far the drawing
    // reaches toward each end.
    const double t = span.Ray().T(p);
    lo = std::min(lo, t);
    hi = std::max(hi, t);
  }
  EXPECT_NEAR(lo, 0.0, 1.5 * kPixel);
  EXPECT_NEAR(hi, span.Length(), 1.5 * kPixel);
}

TEST_F(R2DrawTest, LoadedTranslationMovesTheDrawing) {
  const R2Box box(0.2, 0.25, 0.45, 0.4);
  const R2Box still = BoxOf(Drawn([&] { box.Draw(R2_SURFACES_DRAW_FLAG); }));
  // The translation sits in the last row and moves points by (0.1, 0.2). That is 40 and 80 whole
  // pixels, so the pixel box moves exactly.
  const R3Matrix shift(1, 0, 0, 0, 1, 0, 0.1, 0.2, 1);
  for (int affine = 0; affine < 2; affine++) {
    SCOPED_TRACE(affine ? "affine" : "matrix");
    const R2Box moved = BoxOf(Drawn([&] {
      if (affine)
        R2Affine(shift).Load();
      else
        shift.Load();
      box.Draw(R2_SURFACES_DRAW_FLAG);
      glLoadIdentity();
    }));
    ExpectNear(moved.Min(), still.Min() + R2Vector(0.1, 0.2), 1e-9);
    ExpectNear(moved.Max(), still.Max() + R2Vector(0.1, 0.2), 1e-9);
  }
}

TEST_F(R2DrawTest, LoadedMatrixIsTheMapPointsAreMultipliedBy) {
  std::mt19937 random(43);
  for (int i = 0; i < 10; i++) {
    R3Matrix m;
    // All entries of m.m are filled at random.
    for (double& e : m.m) e = RandomUniform(random, -2, 2);
    m.Load();
    GLdouble gl[16];
    glGetDoublev(GL_MODELVIEW_MATRIX, gl);
    for (int k = 0; k < 5; k++) {
      const R2Point p = RandomPoint2(random, 3);
      // p * m is the library's own mapping, and the GL matrix must reproduce it.
      const R2Point expected = p * m;
      // Column-major: x' = gl[0] x + gl[4] y + gl[12], y' = gl[1] x + gl[5] y + gl[13].
      EXPECT_NEAR(gl[0] * p.x + gl[4] * p.y + gl[12], expected.x, 1e-5);
      EXPECT_NEAR(gl[1] * p.x + gl[5] * p.y + gl[13], expected.y, 1e-5);
    }
    // The z and w diagonal entries are 1, so those coordinates pass through unchanged.
    EXPECT_EQ(gl[10], 1.0);
    EXPECT_EQ(gl[15], 1.0);
  }
  const R3Matrix identity(1, 0, 0, 0, 1, 0, 0, 0, 1);
  identity.Load();
  GLdouble gl[16];
  glGetDoublev(GL_MODELVIEW_MATRIX, gl);
  // Indices 0, 5, 10 and 15 are the diagonal of the 4 by 4 matrix.
  for (int k = 0; k < 16; k++) EXPECT_EQ(gl[k], (k % 5 == 0) ? 1.0 : 0.0);

  // A turned, shrunk and moved span is drawn where the multiplication puts it.
  const R3Matrix turn(0.6, 0.3, 0, -0.3, 0.6, 0, 0.55, 0.1, 1);
  const R2Span span(R2Point(0.1, 0.1), R2Point(0.9, 0.5));
  // By the same mapping, (0.1, 0.1) goes to (0.58, 0.19) and (0.9, 0.5) to (0.94, 0.67), both
  // inside the window.
  const R2Span image(span.Start() * turn, span.End() * turn);
  const std::vector<R2Point> pixels = Drawn([&] {
    turn.Load();
    span.Draw();
    glLoadIdentity();
  });
  ASSERT_GT(pixels.size(), 0.7 * image.Length() * kSize);
  for (const R2Point& p : pixels) ASSERT_LE(R2Distance(p, image), 1.5 * kPixel) << p.x << "," << p.y;
  // Each end of the image must lie within 1.5 pixels of the pixels' bounding box, so the drawing
  // neither stops short nor runs past.
  EXPECT_NEAR(R2Distance(image.Start(), BoxOf(pixels)), 0.0, 1.5 * kPixel);
  EXPECT_NEAR(R2Distance(image.End(), BoxOf(pixels)), 0.0, 1.5 * kPixel);

  // Pop takes back what a push saved.
  glPushMatrix();
  turn.Load();
  turn.Pop();
  R2Affine(turn).Load();
  glPushMatrix();
  R2Affine(turn).Pop();
  glLoadIdentity();
  GLint depth = 0;
  glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &depth);
  // Each Pop undoes one glPushMatrix, so the stack is back at its base depth of 1.
  EXPECT_EQ(depth, 1);
}

TEST_F(R2DrawTest, FlagsChooseFillAndOutline) {
  const R2Box box(0.2, 0.2, 0.6, 0.5);
  // With no flags, nothing is drawn.
  EXPECT_TRUE(Feedback([&] { box.Draw(R2_NULL_DRAW_FLAGS); }).empty());
  const std::vector<Primitive> fill = Feedback([&] { box.Draw(R2_SURFACES_DRAW_FLAG); });
  const std::vector<Primitive> edges = Feedback([&] { box.Draw(R2_EDGES_DRAW_FLAG); });
  const std::vector<Primitive> both = Feedback([&] { box.Draw(R2_DEFAULT_DRAW_FLAGS); });
  EXPECT_EQ(Triangles(fill), 2);
  ASSERT_EQ(edges.size(), 4u);
  for (const Primitive& p : edges) EXPECT_TRUE(p.IsLine());
  // The fill first, then the outline.
  ASSERT_EQ(both.size(), fill.size() + edges.size());
  for (size_t i = 0; i < both.size(); i++)
    EXPECT_EQ(both[i].token, (i < fill.size() ? fill[i] : edges[i - fill.size()]).token);
  // The outline runs (min.x, min.y), (max.x, min.y), (max.x, max.y), (min.x, max.y).
  const R2Point corners[4] = {R2Point(0.2, 0.2), R2Point(0.6, 0.2), R2Point(0.6, 0.5), R2Point(0.2, 0.5)};
  for (int k = 0; k < 4; k++) ExpectNear(edges[k].vertices[0], corners[k], 1e-6);

  const R2Circle circle(R2Point(0.5, 0.5), 0.25);
  // Thirty triangles and 32 outline segments are what a 32-sided polygon gives.
  EXPECT_EQ(Triangles(Feedback([&] { circle.Draw(R2_SURFACES_DRAW_FLAG); })), 30);
  EXPECT_EQ(Feedback([&] { circle.Draw(R2_EDGES_DRAW_FLAG); }).size(), 32u);

  const R2Point triangle[3] = {R2Point(0.1, 0.1), R2Point(0.9, 0.1), R2Point(0.5, 0.8)};
  const R2Polygon polygon(triangle, 3);
  EXPECT_EQ(Triangles(Feedback([&] { polygon.Draw(R2_SURFACES_DRAW_FLAG); })), 1);
  // With all flags on, the triangle gives one fill polygon and three edges.
  EXPECT_EQ(Feedback([&] { polygon.Draw(R2_EVERYTHING_DRAW_FLAGS); }).size(), 4u);
}

TEST_F(R2DrawTest, ArcStripFollowsTheCircleTable) {
  const R2Arc quarter(R2Point(0.5, 0.5), 0.3, 0, RN_PI_OVER_TWO);
  // Surfaces draw nothing for a curve.
  EXPECT_TRUE(Feedback([&] { quarter.Draw(R2_SURFACES_DRAW_FLAG); }).empty());
  // The start, table points 1 .. 8 and the stop: ten vertices, nine segments.
  const std::vector<Primitive> strip = Feedback([&] { quarter.Draw(R2_DEFAULT_DRAW_FLAGS); });
  ASSERT_EQ(strip.size(), 9u);
  ExpectNear(strip.front().vertices[0], quarter.Point(0), 1e-6);
  ExpectNear(strip.back().vertices[1], quarter.Point(RN_PI_OVER_TWO), 1e-6);
  for (size_t k = 0; k < strip.size(); k++) {
    EXPECT_TRUE(strip[k].IsLine());
    EXPECT_NEAR(R2Distance(strip[k].vertices[0], quarter.Center()), 0.3, 1e-6);
  }
  // An arc across angle 0 wraps round the table and stays on the circle.
  const R2Arc across(R2Point(0.5, 0.5), 0.3, -1.0, 1.0);
  const std::vector<Primitive> wrapped = Feedback([&] { across.Draw(R2_EDGES_DRAW_FLAG); });
  // Table points 27 .. 37 between the ends.
  ASSERT_EQ(wrapped.size(), 12u);
  for (const Primitive& p : wrapped) {
    for (const R2Point& v : p.vertices) {
      EXPECT_NEAR(R2Distance(v, across.Center()), 0.3, 1e-6);
      // Every vertex must lie right of the ends' x; a strip going the long way round would cross
      // angle π and fail.
      EXPECT_GT(v.x, 0.5 + 0.3 * std::cos(1.0) - 1e-6);
    }
  }
}

TEST_F(R2DrawTest, PrimitivesAreStripsBetweenTheirPoints) {
  struct Case {
    const char* what;
    std::function<void()> draw;
    R2Point from, to;
  };
  const R2Line slanted(3, 4, -2.5);  // through (0.5, 0.25), unnormalised
  // A point draws as a segment from itself to itself, and a vector from the origin to its tip. A
  // ray and a line run one Direction() step from their start or Point(). The horizontal line's
  // Point() is (0, 0.7), not the (0.5, 0.7) it was built from.
  const Case cases[] = {
      {"point", [] { R2Point(0.3, 0.4).Draw(); }, R2Point(0.3, 0.4), R2Point(0.3, 0.4)},
      {"vector", [] { R2Vector(0.3, 0.4).Draw(); }, R2Point(0, 0), R2Point(0.3, 0.4)},
      {"span", [] { R2Span(R2Point(0.1, 0.2), R2Point(0.7, 0.9)).Draw(); }, R2Point(0.1, 0.2),
       R2Point(0.7, 0.9)},
      {"ray", [] { R2Ray(R2Point(0.1, 0.2), R2Vector(0.6, 0.8)).Draw(); }, R2Point(0.1, 0.2),
       R2Point(0.7, 1.0)},
      {"line", [] { R2Line(R2Point(0.5, 0.7), R2Vector(1, 0)).Draw(); }, R2Point(0, 0.7),
       R2Point(1, 0.7)},
      {"half-plane", [] { R2Halfspace(R2Line(R2Point(0.5, 0.7), R2Vector(1, 0))).Draw(); },
       R2Point(0, 0.7), R2Point(1, 0.7)},
      {"line from coefficients", [&] { slanted.Draw(); }, slanted.Point(),
       slanted.Point() + slanted.Direction()},
  };
  // A wider view, so that a whole unit step of every primitive stays in it.
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glOrtho(-5, 5, -5, 5, -1, 1);
  glMatrixMode(GL_MODELVIEW);
  const auto widened = [](std::vector<Primitive> primitives) {
    for (Primitive& p : primitives)
      for (R2Point& v : p.vertices) v = R2Point(-5 + 10 * v.x, -5 + 10 * v.y);
    return primitives;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<Primitive> drawn = widened(Feedback(c.draw));
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_TRUE(drawn[0].IsLine());
    ExpectNear(drawn[0].vertices[0], c.from, 1e-5);
    ExpectNear(drawn[0].vertices[1], c.to, 1e-5);
  }
  // The line from coefficients is drawn on itself.
  const std::vector<Primitive> drawn = widened(Feedback([&] { slanted.Draw(); }));
  ASSERT_EQ(drawn.size(), 1u);
  // The ends must lie on the line itself, not only where Point() and Direction() put them. With
  // normal (3, 4), the signed distance is five times the length, so 1e-5 allows 2e-6 of length.
  for (const R2Point& v : drawn[0].vertices) EXPECT_NEAR(R2SignedDistance(slanted, v), 0.0, 1e-5);
}
