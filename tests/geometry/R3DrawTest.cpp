/*
 * These tests check that the R3 geometry classes' Draw methods put the right shapes on screen and
 * hand OpenGL the right primitives. Each test draws into a kSize-by-kSize window through the
 * DrawTest fixture and checks the result in one of two ways. One way reads the frame back and
 * gathers the pure red pixels into a Blob with FindColour. The other captures OpenGL feedback with
 * VzFeedback and compares primitive tokens and vertex counts through Feedback, Tokens or
 * SameFeedback. Most draws are followed by ExpectModelviewUntouched, and tests that change the
 * modelview themselves end with glLoadIdentity.
 */
#include "GeometryTestUtil.h"
#include "R3Affine.h"
#include "R3Box.h"
#include "R3Circle.h"
#include "R3Cone.h"
#include "R3CoordSystem.h"
#include "R3Cylinder.h"
#include "R3Draw.h"
#include "R3Ellipse.h"
#include "R3Ellipsoid.h"
#include "R3Line.h"
#include "R3Point.h"
#include "R3Ray.h"
#include "R3Span.h"
#include "R3Sphere.h"
#include "R3Triad.h"
#include "R3Triangle.h"
#include "R3TriangleArray.h"
#include "R4Matrix.h"
#include "VzDrawTest.h"
#include "VzGLTest.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// Side of the square window in pixels; the tests expect a coordinate c in the unit square to land
// near pixel c * kSize, so 0.3 lands near pixel 300.
constexpr int kSize = 1000;

// Pixels of one colour in a read-back frame: how many, where, how wide.
struct Blob {
  int count = 0;
  // Minima start at kSize and maxima at -1, so the first matching pixel sets both; a blob with no
  // pixels keeps min greater than max.
  int minX = kSize, minY = kSize, maxX = -1, maxY = -1;
  double sumX = 0, sumY = 0;
  // Only meaningful when count is non-zero, which the tests assert first. The 0.5 moves from a
  // pixel index to that pixel's centre: columns 490..509 average 499.5, giving 500.
  double CenterX() const { return sumX / count + 0.5; }
  double CenterY() const { return sumY / count + 0.5; }
};

// Visits every pixel row by row and counts only exact RGB matches, keeping the sums and the
// bounding rows and columns of the matches.
Blob FindColour(const std::vector<unsigned char>& rgb, int r, int g, int b) {
  Blob blob;
  for (int y = 0; y < kSize; y++) {
    for (int x = 0; x < kSize; x++) {
      const unsigned char* p = VzGLTestWindow::PixelOf(rgb, kSize, x, y);
      if (p[0] != r || p[1] != g || p[2] != b) continue;
      blob.count++;
      blob.sumX += x;
      blob.sumY += y;
      blob.minX = std::min(blob.minX, x);
      blob.maxX = std::max(blob.maxX, x);
      blob.minY = std::min(blob.minY, y);
      blob.maxY = std::max(blob.maxY, y);
    }
  }
  return blob;
}

// The blob reaches from column minX to maxX and from row minY to maxY.
void ExpectExtent(const Blob& blob, int minX, int maxX, int minY, int maxY, int tolerance) {
  // Each bound may be off by up to tolerance pixels, which absorbs the rasteriser's choice of
  // pixel at an edge.
  EXPECT_NEAR(blob.minX, minX, tolerance);
  EXPECT_NEAR(blob.maxX, maxX, tolerance);
  EXPECT_NEAR(blob.minY, minY, tolerance);
  EXPECT_NEAR(blob.maxY, maxY, tolerance);
}

// Feedback marks the first segment after a glBegin with GL_LINE_RESET_TOKEN and later segments
// with GL_LINE_TOKEN, so a line counts as a line under either token.
bool IsLine(int token) { return token == GL_LINE_TOKEN || token == GL_LINE_RESET_TOKEN; }

class DrawTest : public VzUnitSquareDrawTest<kSize> {
 protected:
  // A draw call must pop whatever it pushed and leave the identity matrix at stack depth 1.
  // Indices 0, 5, 10 and 15 (i % 5 == 0) are the diagonal of the 4x4 array.
  void ExpectModelviewUntouched() {
    GLint depth = 0;
    glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &depth);
    EXPECT_EQ(depth, 1);
    GLdouble m[16];
    glGetDoublev(GL_MODELVIEW_MATRIX, m);
    for (int i = 0; i < 16; i++) EXPECT_EQ(m[i], (i % 5 == 0) ? 1.0 : 0.0);
  }

  // The primitives OpenGL was given, as tokens followed by their vertex counts.
  template <typename DrawCall>
  std::vector<int> Feedback(DrawCall draw) {
    // Flattens each primitive to a token followed by its vertex count, so two draws can be
    // compared with one EXPECT_EQ; vertex positions are dropped.
    std::vector<int> primitives;
    for (const VzFeedbackPrimitive& p : VzFeedback(draw)) {
      primitives.push_back(p.token);
      primitives.push_back(static_cast<int>(p.vertices.size()));
    }
    return primitives;
  }
};

}  // namespace

TEST_F(DrawTest, ControlPointSphereIsADiscOfTheSetColour) {
  struct Case {
    double x, y;
  };
  // One centred case and two off-centre ones, so a disc that always lands in the middle would
  // fail.
  const Case cases[] = {{0.5, 0.5}, {0.3, 0.6}, {0.85, 0.12}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
    // Cleared per case so the read-back sees only this sphere.
    glClear(GL_COLOR_BUFFER_BIT);
    R3Sphere(R3Point(c.x, c.y, 0), 0.01).Draw(0x332);
    ExpectModelviewUntouched();
    const Blob disc = FindColour(window->ReadBackRGB(), 255, 0, 0);
    // Radius 0.01 of a 1000-pixel square is 10 pixels; the 8x8 sphere's outline
    // is an octagon inscribed in that circle.
    ASSERT_GT(disc.count, 0);
    EXPECT_NEAR(disc.CenterX(), c.x * kSize, 1.0);
    EXPECT_NEAR(disc.CenterY(), c.y * kSize, 1.0);
    // The diameter is 2 * 10 = 20 pixels, with 2 pixels of slack.
    EXPECT_NEAR(disc.maxX - disc.minX + 1, 20, 2);
    EXPECT_NEAR(disc.maxY - disc.minY + 1, 20, 2);
    // With r = 10 pixels the count must lie between 260 and 330, which covers the octagon's 283
    // and stays below the circle's 314.
    EXPECT_GT(disc.count, 2.6 * 100);  // regular octagon: 2.83 r^2
    EXPECT_LT(disc.count, 3.3 * 100);  // circle: 3.14 r^2
    // Everything drawn is inside the disc's square.
    EXPECT_EQ(FindColour(window->ReadBackRGB(), 0, 0, 0).count, kSize * kSize - disc.count);
  }
}

TEST_F(DrawTest, SphereFlagsChooseSurfaceAndSilhouette) {
  const R3Sphere sphere(R3Point(0.5, 0.5, 0), 0.1);
  // With no flags the sphere hands OpenGL nothing.
  EXPECT_TRUE(Feedback([&] { sphere.Draw(0x000); }).empty());
  const std::vector<int> filled = Feedback([&] { sphere.Draw(R3_DRAW_SURFACES); });
  const std::vector<int> outlined = Feedback([&] { sphere.Draw(R3_DRAW_EDGES); });
  const std::vector<int> both = Feedback([&] { sphere.Draw(0x003); });
  ASSERT_FALSE(filled.empty());
  ASSERT_FALSE(outlined.empty());
  for (size_t i = 0; i < filled.size(); i += 2) EXPECT_EQ(filled[i], GL_POLYGON_TOKEN);
  for (size_t i = 0; i < outlined.size(); i += 2) EXPECT_NE(outlined[i], GL_POLYGON_TOKEN);
  std::vector<int> sum = filled;
  sum.insert(sum.end(), outlined.begin(), outlined.end());
  // Both flags together must give exactly the surface primitives followed by the edge primitives,
  // in that order.
  EXPECT_EQ(both, sum);
  ExpectModelviewUntouched();
}

TEST_F(DrawTest, BoxFacesAndEdgesFollowTheFlags) {
  // The corners are (0.2, 0.3, -0.5) and (0.6, 0.7, 0.5). Seen along z this is a square covering
  // columns 200..599 and rows 300..699.
  const R3Box box(0.2, 0.3, -0.5, 0.6, 0.7, 0.5);
  box.Draw(0);
  EXPECT_EQ(FindColour(window->ReadBackRGB(), 255, 0, 0).count, 0);

  box.Draw(R3_DRAW_SURFACES);
  Blob faces = FindColour(window->ReadBackRGB(), 255, 0, 0);
  ExpectExtent(faces, 200, 599, 300, 699, 1);
  // 400 * 400 = 160000 pixels, allowing about one stray row or column on each side.
  EXPECT_NEAR(faces.count, 400 * 400, 2 * 400);

  // Without this clear the filled faces would still be red and hide whether the edges alone draw
  // only an outline.
  glClear(GL_COLOR_BUFFER_BIT);
  box.Draw(R3_DRAW_EDGES);
  const std::vector<unsigned char> rgb = window->ReadBackRGB();
  const Blob edges = FindColour(rgb, 255, 0, 0);
  EXPECT_NEAR(edges.minX, 200, 1);
  // The filled faces stop at column 599, but an edge on x = 0.6 lights column 600.
  EXPECT_NEAR(edges.maxX, 600, 1);
  // Four sides of about 402 pixels bound the count of a one-pixel outline.
  EXPECT_LT(edges.count, 4 * 402);  // the outline only
  // The red channel at a pixel inside the square must stay zero when only edges are drawn.
  EXPECT_EQ(VzGLTestWindow::PixelOf(rgb, kSize, 400, 500)[0], 0);
  ExpectModelviewUntouched();
}

TEST_F(DrawTest, BoxPrimitives) {
  // Tilted about its centre so no face is seen edge-on.
  glTranslated(0.5, 0.5, 0);
  // Turning 30 degrees about the (1, 1, 0) axis between the two translations keeps the box centred
  // on (0.5, 0.5).
  glRotated(30, 1, 1, 0);
  glTranslated(-0.5, -0.5, 0);
  const R3Box box(0.4, 0.4, -0.1, 0.6, 0.6, 0.1);

  // One strip of 16 corners: 15 segments over all 12 edges.
  const std::vector<int> edges = Feedback([&] { box.Draw(R3_DRAW_EDGES); });
  // 30 ints are 15 token/count pairs, one pair per line segment.
  ASSERT_EQ(edges.size(), 30u);
  for (size_t i = 0; i < edges.size(); i += 2) EXPECT_TRUE(IsLine(edges[i]));

  const std::vector<int> faces =
      Feedback([&] { box.Draw(RNFlags(R3_DRAW_SURFACES | R3_DRAW_FACE_NORMALS)); });
  // OpenGL may hand a quad back as two triangles: count triangles, two per face.
  int triangles = 0;
  for (size_t i = 0; i < faces.size(); i += 2) {
    EXPECT_EQ(faces[i], GL_POLYGON_TOKEN);
    // A polygon of n vertices is n - 2 triangles, so each face counts 2 whether it comes back as
    // one quad or as two triangles. Six faces make 12.
    triangles += faces[i + 1] - 2;
  }
  EXPECT_EQ(triangles, 12);
}

TEST_F(DrawTest, MatricesReachOpenGLTransposed) {
  R4Matrix a = R4identity_matrix;
  a.Translate(R3Vector(0.25, 0.5, 0.75));
  a.ZRotate(0.3);
  // Push must add one level to the modelview stack and leave a on top of it.
  a.Push();
  GLint depth = 0;
  glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &depth);
  EXPECT_EQ(depth, 2);
  GLdouble m[16];
  glGetDoublev(GL_MODELVIEW_MATRIX, m);
  // OpenGL keeps its matrices in single precision.
  for (int i = 0; i < 4; i++)
    for (int j = 0; j < 4; j++) EXPECT_NEAR(m[4 * j + i], a[i][j], 1e-6);
  a.Pop();
  ExpectModelviewUntouched();

  // Load replaces the current matrix, so m[12], the x translation, holds a's 0.25.
  a.Load();
  glGetDoublev(GL_MODELVIEW_MATRIX, m);
  EXPECT_NEAR(m[12], 0.25, 1e-6);
  // Draw multiplies a onto the a already loaded, which gives a * a.
  a.Draw();
  glGetDoublev(GL_MODELVIEW_MATRIX, m);
  const R4Matrix squared = a * a;
  for (int i = 0; i < 4; i++)
    for (int j = 0; j < 4; j++) EXPECT_NEAR(m[4 * j + i], squared[i][j], 1e-6);
  // Load and Draw leave a changed modelview; this puts the identity back.
  glLoadIdentity();
}

TEST_F(DrawTest, PointAndVectorAreLineStrips) {
  // A point and a vector each reach OpenGL as a single line primitive.
  const std::vector<int> point = Feedback([] { R3Point(0.5, 0.5, 0).Draw(); });
  ASSERT_EQ(point.size(), 2u);
  EXPECT_TRUE(IsLine(point[0]));
  const std::vector<int> vector = Feedback([] { R3Vector(0.5, 0.5, 0).Draw(); });
  ASSERT_EQ(vector.size(), 2u);
  EXPECT_TRUE(IsLine(vector[0]));
}

TEST_F(DrawTest, LinesRaysSpansAndFramesLandWhereTheyLie) {
  struct Case {
    const char* what;
    void (*draw)();
    int minX, maxX, minY, maxY;
  };
  // Expected extents are the endpoints scaled by kSize. For example, the ray from (0.1, 0.1) along
  // (0.4, 0.4) ends at (0.5, 0.5), giving columns and rows 100..500.
  const Case cases[] = {
      {"span", [] { R3Span(R3Point(0.2, 0.5, 0), R3Point(0.8, 0.5, 0)).Draw(); }, 200, 800, 500,
       500},
      {"line: its point to one direction further",
       [] { R3Line(R3Point(0.3, 0.2, 0), R3Vector(0, 0.5, 0), 1).Draw(); }, 300, 300, 200, 700},
      {"ray", [] { R3Ray(R3Point(0.1, 0.1, 0), R3Vector(0.4, 0.4, 0), 1).Draw(); }, 100, 500, 100,
       500},
      {"coordinate system: three axes from its origin",
       [] {
         // The x axis reaches 0.5 + 0.3 = 0.8 and the y axis 0.5 + 0.2 = 0.7. The z axis projects
         // onto the origin, so the box is 500..800 by 500..700.
         R3CoordSystem(R3Point(0.5, 0.5, 0),
                       R3Triad(R3Vector(0.3, 0, 0), R3Vector(0, 0.2, 0), R3Vector(0, 0, 0.1)))
             .Draw();
       },
       500, 800, 500, 700},
      {"triad: three axes from the origin, moved off the window's edge",
       [] {
         // The push and pop keep the modelview untouched for the check after the draw. The shift
         // of (0.3, 0.2) moves the triad's axes out to 0.7 and 0.8.
         glPushMatrix();
         glTranslated(0.3, 0.2, 0);
         R3Triad(R3Vector(0.4, 0, 0), R3Vector(0, 0.6, 0), R3Vector(0, 0, 0.1)).Draw();
         glPopMatrix();
       },
       300, 700, 200, 800},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    glClear(GL_COLOR_BUFFER_BIT);
    c.draw();
    ExpectModelviewUntouched();
    const Blob drawn = FindColour(window->ReadBackRGB(), 255, 0, 0);
    ASSERT_GT(drawn.count, 0);
    ExpectExtent(drawn, c.minX, c.maxX, c.minY, c.maxY, 1);
  }
}

TEST_F(DrawTest, AffineMapsReachOpenGLAndMirroredOnesTurnTheFrontFaces) {
  R4Matrix shift = R4identity_matrix;
  // The span from x 0.2 to 0.4 at y 0.5 should land at columns 450..650 on row 600.
  shift.Translate(R3Vector(0.25, 0.1, 0));
  const R3Affine moved(shift, 0);
  glClear(GL_COLOR_BUFFER_BIT);
  moved.Push();
  R3Span(R3Point(0.2, 0.5, 0), R3Point(0.4, 0.5, 0)).Draw();
  moved.Pop();
  ExpectModelviewUntouched();
  const Blob drawn = FindColour(window->ReadBackRGB(), 255, 0, 0);
  EXPECT_NEAR(drawn.minX, 450, 1);
  EXPECT_NEAR(drawn.maxX, 650, 1);
  EXPECT_NEAR(drawn.minY, 600, 1);

  R3Affine mirrored(R4identity_matrix, 0);
  // XMirror negates x, so m[0] reads -1 once the mirror is pushed.
  mirrored.XMirror();
  auto frontFace = [] {
    GLint face = 0;
    glGetIntegerv(GL_FRONT_FACE, &face);
    return face;
  };
  // R3draw_mirrored starts at 0. Each mirrored Push flips it and the front face together, so two
  // mirrors cancel back to 0 and GL_CCW.
  EXPECT_EQ(R3draw_mirrored, 0);
  mirrored.Push();
  EXPECT_EQ(R3draw_mirrored, 1);
  EXPECT_EQ(frontFace(), GL_CW);
  GLdouble m[16];
  glGetDoublev(GL_MODELVIEW_MATRIX, m);
  EXPECT_EQ(m[0], -1.0);
  mirrored.Push();
  EXPECT_EQ(R3draw_mirrored, 0);
  EXPECT_EQ(frontFace(), GL_CCW);
  // Pushing a map that is not mirrored leaves the winding as it was.
  moved.Push();  // not mirrored: the winding stays
  EXPECT_EQ(frontFace(), GL_CCW);
  moved.Pop();
  // Pops undo the pushes in reverse order, so each one brings back the winding in force before its
  // Push.
  mirrored.Pop();
  EXPECT_EQ(frontFace(), GL_CW);
  mirrored.Pop();
  EXPECT_EQ(R3draw_mirrored, 0);
  EXPECT_EQ(frontFace(), GL_CCW);
  ExpectModelviewUntouched();

  // Load replaces the matrix, Draw multiplies onto it; both count mirrors.
  mirrored.Load();
  // Load sets both the matrix and the winding for the single mirror.
  glGetDoublev(GL_MODELVIEW_MATRIX, m);
  EXPECT_EQ(m[0], -1.0);
  EXPECT_EQ(frontFace(), GL_CW);
  moved.Draw();
  glGetDoublev(GL_MODELVIEW_MATRIX, m);
  // Mirror times shift moves x by -0.25.
  EXPECT_EQ(m[12], -0.25);  // the shift, seen through the mirror
  // Draw with a second mirror flips the winding back and clears R3draw_mirrored.
  mirrored.Draw();
  EXPECT_EQ(frontFace(), GL_CCW);
  EXPECT_EQ(R3draw_mirrored, 0);
  // Load and Draw leave the modelview changed; this puts the identity back.
  glLoadIdentity();
}

namespace {

// Tokens and vertex counts must match exactly. Window positions may differ by 0.01 at most, which
// allows for rounding between separate draws.
bool SameFeedback(const std::vector<VzFeedbackPrimitive>& a,
                  const std::vector<VzFeedbackPrimitive>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); i++) {
    if (a[i].token != b[i].token || a[i].vertices.size() != b[i].vertices.size()) return false;
    for (size_t k = 0; k < a[i].vertices.size(); k++) {
      const VzFeedbackPrimitive::Vertex &p = a[i].vertices[k], &q = b[i].vertices[k];
      if (std::fabs(p.x - q.x) > 1e-2 || std::fabs(p.y - q.y) > 1e-2) return false;
    }
  }
  return true;
}

}  // namespace

// The rim of a circle is a ring of the circle's radius around its centre, not
// the single point that empty drawing tables would give.
TEST_F(DrawTest, CircleEdgesLieOnTheRing) {
  // The centre (0.5, 0.45) with radius 0.3 is a ring of 300 pixels around pixel (500, 450).
  const R3Circle circle(R3Point(0.5, 0.45, 0), 0.3, R3posz_vector);
  circle.Draw(R3_DRAW_EDGES);
  ExpectModelviewUntouched();
  const std::vector<unsigned char> rgb = window->ReadBackRGB();
  const Blob ring = FindColour(rgb, 255, 0, 0);
  // The 32-gon's sides come within r cos(pi/32) = 0.9952 r of the centre.
  int quadrants[4] = {0, 0, 0, 0};
  for (int y = 0; y < kSize; y++) {
    for (int x = 0; x < kSize; x++) {
      if (VzGLTestWindow::PixelOf(rgb, kSize, x, y)[0] != 255) continue;
      // Offsets are taken from pixel centres, hence the 0.5.
      const double dx = x + 0.5 - 500, dy = y + 0.5 - 450;
      const double r = std::hypot(dx, dy);
      // The inner bound is 0.9952 * 300 ≈ 298.6 minus 1.5 pixels for rasterisation.
      EXPECT_GT(r, 0.9952 * 300 - 1.5);
      EXPECT_LT(r, 300 + 1.5);
      // Index 0..3: twice "right of the centre" plus "below it in row order".
      quadrants[2 * (dx > 0) + (dy > 0)]++;
    }
  }
  // A thin line covers about 4 sqrt(2) r pixels around a circle.
  EXPECT_GT(ring.count, 5.5 * 300);
  // Each quadrant must hold more than a fifth of the ring. A lone point or a partial arc fails
  // this. The count floor of 1650 sits under 4 * 1.414 * 300 ≈ 1697.
  for (int q : quadrants) EXPECT_GT(q, 0.2 * ring.count);
  // Centre plus or minus 300 pixels: columns 200..800 and rows 150..750.
  ExpectExtent(ring, 200, 800, 150, 750, 1);
}

TEST_F(DrawTest, CircleSurfaceFillsTheDiscAndFacesItsNormal) {
  struct Case {
    R3Vector normal;
    double height;  // of the projected disc, as a fraction of its width
  };
  // Each normal turns about x, so the projected height is |normal.z| of the width: 0.8 and 0.6 for
  // the tilted cases, and 1 for either facing.
  const Case cases[] = {{R3posz_vector, 1.0},
                        {R3Vector(0, 0.6, 0.8), 0.8},
                        {R3Vector(0, -0.8, 0.6), 0.6},
                        {R3negz_vector, 1.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.normal.y << "," << c.normal.z);
    glClear(GL_COLOR_BUFFER_BIT);
    R3Circle(R3Point(0.5, 0.5, 0), 0.25, c.normal).Draw(R3_DRAW_SURFACES);
    ExpectModelviewUntouched();
    const Blob disc = FindColour(window->ReadBackRGB(), 255, 0, 0);
    EXPECT_NEAR(disc.minX, 250, 1);
    EXPECT_NEAR(disc.maxX, 749, 1);
    // A width of 500 pixels times the height fraction, for example 400 rows when the normal has z
    // 0.8.
    EXPECT_NEAR(disc.maxY - disc.minY + 1, 500 * c.height, 2);
    EXPECT_NEAR(disc.CenterX(), 500, 1);
    EXPECT_NEAR(disc.CenterY(), 500, 1);
    // A 32-gon has 0.6% less area than its circle.
    EXPECT_NEAR(disc.count, M_PI * 250 * 250 * c.height, 0.015 * M_PI * 250 * 250);
  }

  // The face normal is the drawn +z, turned onto the circle's normal.
  const R3Vector normal(0, 0.6, 0.8);
  // Asked for face normals, the circle leaves (0, 0, 1) as the current normal rather than (0, 0.6,
  // 0.8). OpenGL keeps the current normal in the coordinates it was given in.
  R3Circle(R3Point(0.5, 0.5, 0), 0.25, normal)
      .Draw(RNFlags(R3_DRAW_SURFACES | R3_DRAW_FACE_NORMALS));
  GLdouble current[4];
  glGetDoublev(GL_CURRENT_NORMAL, current);
  // The current normal is kept as given, in the circle's own frame.
  EXPECT_NEAR(current[0], 0, 1e-6);
  EXPECT_NEAR(current[1], 0, 1e-6);
  EXPECT_NEAR(current[2], 1, 1e-6);
}

TEST_F(DrawTest, CircleTextureCoordinatesSpanTheUnitSquare) {
  // The true argument gives vertices whose s and t texture coordinates are checked below.
  const std::vector<VzFeedbackPrimitive> drawn = VzFeedback(
      [] {
        R3Circle(R3Point(0.5, 0.5, 0), 0.25, R3posz_vector)
            .Draw(RNFlags(R3_DRAW_SURFACES | R3_DRAW_TEXTURE_COORDS));
      },
      true);
  ASSERT_FALSE(drawn.empty());
  int vertices = 0;
  for (const VzFeedbackPrimitive& p : drawn) {
    EXPECT_EQ(p.token, GL_POLYGON_TOKEN);
    for (const VzFeedbackPrimitive::Vertex& v : p.vertices) {
      vertices++;
      // Window x 250..750 maps onto s 0..1, y likewise onto t.
      EXPECT_NEAR(v.s, (v.x - 250) / 500, 1e-3);
      EXPECT_NEAR(v.t, (v.y - 250) / 500, 1e-3);
    }
  }
  // At least the 32 corners of the 32-gon.
  EXPECT_GE(vertices, 32);
}

// Every pixel of a tilted ellipse lies inside the ellipse it stands for, and
// together they cover its area.
TEST_F(DrawTest, EllipseFillsItsOutline) {
  R3Triad axes = R3xyz_triad;
  // The ellipse's axes are turned 30 degrees, and its semi-axes 0.3 and 0.1 become 300 and 100
  // pixels.
  axes.Rotate(R3posz_vector, M_PI / 6);
  const R3Ellipse ellipse(R3CoordSystem(R3Point(0.5, 0.5, 0), axes), R2Vector(0.3, 0.1));
  ellipse.Draw(R3_DRAW_SURFACES);
  ExpectModelviewUntouched();
  const std::vector<unsigned char> rgb = window->ReadBackRGB();
  const double c = std::cos(M_PI / 6), s = std::sin(M_PI / 6);
  int count = 0;
  for (int y = 0; y < kSize; y++) {
    for (int x = 0; x < kSize; x++) {
      if (VzGLTestWindow::PixelOf(rgb, kSize, x, y)[0] != 255) continue;
      count++;
      const double dx = x + 0.5 - 500, dy = y + 0.5 - 500;
      // Turns the pixel offset into the ellipse's own axes and scales by the semi-axes, so u² + v²
      // ≤ 1 inside. The 1.03 lets edge pixels through.
      const double u = (c * dx + s * dy) / 300, v = (-s * dx + c * dy) / 100;
      EXPECT_LE(u * u + v * v, 1.03);
    }
  }
  // π * 300 * 100 ≈ 94248 pixels, with 1.5% slack.
  EXPECT_NEAR(count, M_PI * 300 * 100, 0.015 * M_PI * 300 * 100);
}

// The quadric shapes land in the screen box their geometry gives.
TEST_F(DrawTest, ConeCylinderAndEllipsoidLandInTheirBoxes) {
  R3Triad turned = R3xyz_triad;
  // After the quarter turn, the ellipsoid's 0.3 radius runs along y and its 0.1 radius along x,
  // giving columns 400..600 and rows 200..800.
  turned.Rotate(R3posz_vector, M_PI / 2);  // x along y, y along -x
  // The cone spans y 0.2..0.8 with radius 0.2, so x runs 0.3..0.7. The cylinder spans x 0.2..0.8
  // with radius 0.1, so y runs 0.4..0.6.
  const R3Cone cone(R3Point(0.5, 0.2, 0), R3Point(0.5, 0.8, 0), 0.2);
  const R3Cylinder cylinder(R3Point(0.2, 0.5, 0), R3Point(0.8, 0.5, 0), 0.1);
  const R3Ellipsoid ellipsoid(R3CoordSystem(R3Point(0.5, 0.5, 0), turned),
                              R3Vector(0.3, 0.1, 0.05));
  struct Case {
    const char* what;
    const R3Shape& shape;
    int minX, maxX, minY, maxY;
  };
  const Case cases[] = {
      {"cone", cone, 300, 700, 200, 800},
      {"cylinder", cylinder, 200, 800, 400, 600},
      {"ellipsoid", ellipsoid, 400, 600, 200, 800},
  };
  for (const Case& c : cases) {
    // Surfaces, edges and 0x332 must all fill the same screen box within 2 pixels.
    for (RNFlags flags : {R3_DRAW_SURFACES, R3_DRAW_EDGES, RNFlags(0x332)}) {
      SCOPED_TRACE(testing::Message() << c.what << " flags " << static_cast<uint64_t>(flags));
      glClear(GL_COLOR_BUFFER_BIT);
      c.shape.Draw(flags);
      ExpectModelviewUntouched();
      const Blob drawn = FindColour(window->ReadBackRGB(), 255, 0, 0);
      ASSERT_GT(drawn.count, 0);
      ExpectExtent(drawn, c.minX, c.maxX, c.minY, c.maxY, 2);
    }
    glClear(GL_COLOR_BUFFER_BIT);
    // Drawing with no flags must leave no red pixel.
    c.shape.Draw(0);
    EXPECT_EQ(FindColour(window->ReadBackRGB(), 255, 0, 0).count, 0) << c.what;
  }
  // The bounding boxes agree with what is drawn.
  for (const Case& c : cases) {
    // BBox scaled by kSize must give the same box within one pixel.
    const R3Box box = c.shape.BBox();
    EXPECT_NEAR(box.Min().x * kSize, c.minX, 1) << c.what;
    EXPECT_NEAR(box.Max().x * kSize, c.maxX, 1) << c.what;
    EXPECT_NEAR(box.Min().y * kSize, c.minY, 1) << c.what;
    EXPECT_NEAR(box.Max().y * kSize, c.maxY, 1) << c.what;
  }
}

// Surfaces and edges together are the surfaces, then the edges in the same
// place: the cylinder's silhouette is not moved by the top disk's shift.
TEST_F(DrawTest, QuadricSurfacesAndEdgesTogetherAreEachInTurn) {
  glTranslated(0.5, 0.5, 0);
  glRotated(35, 1, 0.5, 0);
  // The tilted view makes the caps and sides overlap on screen, so both kinds of primitives
  // appear.
  glTranslated(-0.5, -0.5, 0);
  const R3Cone cone(R3Point(0.5, 0.3, 0), R3Point(0.5, 0.7, 0.1), 0.15);
  const R3Cylinder cylinder(R3Point(0.3, 0.5, 0), R3Point(0.7, 0.5, 0.1), 0.1);
  const R3Shape* shapes[] = {&cone, &cylinder};
  for (const R3Shape* shape : shapes) {
    const auto surfaces = VzFeedback([&] { shape->Draw(R3_DRAW_SURFACES); });
    const auto edges = VzFeedback([&] { shape->Draw(R3_DRAW_EDGES); });
    // Checked with SameFeedback's position slack rather than exactly, unlike the sphere test.
    const auto both = VzFeedback([&] { shape->Draw(0x003); });
    ASSERT_FALSE(surfaces.empty());
    ASSERT_FALSE(edges.empty());
    auto sum = surfaces;
    sum.insert(sum.end(), edges.begin(), edges.end());
    // The shape's BBox minimum x is streamed so a failure shows which shape it was.
    EXPECT_TRUE(SameFeedback(both, sum)) << shape->BBox().Min().x;
    for (const VzFeedbackPrimitive& p : edges) EXPECT_NE(p.token, GL_POLYGON_TOKEN);
  }
  glLoadIdentity();
}

namespace {

// A triangle with normals and texture coordinates at its corners, facing +z.
struct TriangleFixture {
  // The triangle keeps the addresses of a, b and c. They are declared first, so they are built
  // before triangle uses them.
  R3TriangleVertex a{R3Point(0.2, 0.2, 0), R3Vector(0, 0, 1), R2Point(0, 0)};
  R3TriangleVertex b{R3Point(0.8, 0.2, 0), R3Vector(0, 0.6, 0.8), R2Point(1, 0)};
  R3TriangleVertex c{R3Point(0.5, 0.8, 0), R3Vector(0.6, 0, 0.8), R2Point(0.5, 1)};
  R3Triangle triangle{&a, &b, &c};
};

std::vector<int> Tokens(const std::vector<VzFeedbackPrimitive>& primitives) {
  std::vector<int> tokens;
  for (const VzFeedbackPrimitive& p : primitives) {
    // Folds both line tokens into GL_LINE_TOKEN, so a segment matches whether or not feedback
    // marked it as a reset.
    tokens.push_back(p.IsLine() ? GL_LINE_TOKEN : p.token);
    tokens.push_back(static_cast<int>(p.vertices.size()));
  }
  return tokens;
}

}  // namespace

TEST_F(DrawTest, TriangleFlagsChooseWhatIsDrawn) {
  TriangleFixture fixture;
  const R3Triangle& triangle = fixture.triangle;
  // A triangle whose corners carry normals and texture coordinates reports 0x333; the one with
  // positions only below reports 0x033.
  EXPECT_EQ(static_cast<uint64_t>(triangle.Flags()), 0x333u);
  const std::vector<int> polygon = {GL_POLYGON_TOKEN, 3};
  // The outline comes back as three separate 2-vertex segments.
  const std::vector<int> loop = {GL_LINE_TOKEN, 2, GL_LINE_TOKEN, 2, GL_LINE_TOKEN, 2};
  std::vector<int> polygonAndLoop = polygon;
  polygonAndLoop.insert(polygonAndLoop.end(), loop.begin(), loop.end());
  struct Case {
    uint64_t flags;
    std::vector<int> tokens;
  };
  const Case cases[] = {
      {0x000, {}},      {0x001, loop},    {0x002, polygon},       {0x003, polygonAndLoop},
      {0x012, polygon}, {0x332, polygon}, {0x333, polygonAndLoop}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flags);
    EXPECT_EQ(Tokens(VzFeedback([&] { triangle.Draw(c.flags); })), c.tokens);
  }

  // Drawn, it fills the triangle between its corners.
  glClear(GL_COLOR_BUFFER_BIT);
  triangle.Draw(R3_DRAW_SURFACES);
  const Blob drawn = FindColour(window->ReadBackRGB(), 255, 0, 0);
  EXPECT_NEAR(drawn.minX, 200, 1);
  EXPECT_NEAR(drawn.maxX, 800, 1);
  EXPECT_NEAR(drawn.minY, 200, 1);
  // The apex narrows to a point, so its top row may be missed by up to 3 pixels.
  EXPECT_NEAR(drawn.maxY, 800, 3);  // a thin apex
  // Half of 600 * 600 is 180000 pixels.
  EXPECT_NEAR(drawn.count, 0.5 * 600 * 600, 600 * 3);
  ExpectModelviewUntouched();
}

TEST_F(DrawTest, TriangleTextureCoordinatesAndNormals) {
  TriangleFixture fixture;
  // Corners with the same positions but no normals or texture coordinates.
  R3TriangleVertex plainA(fixture.a.Position()), plainB(fixture.b.Position()),
      plainC(fixture.c.Position());
  const R3Triangle plain(&plainA, &plainB, &plainC);
  EXPECT_EQ(static_cast<uint64_t>(plain.Flags()), 0x033u);
  struct Case {
    const char* what;
    const R3Triangle& triangle;
    uint64_t flags;
    bool vertexTexture;  // else made from the positions: (x, y) for a +z normal
  };
  const Case cases[] = {
      {"own coordinates", fixture.triangle, 0x332, true},
      {"own coordinates with a face normal", fixture.triangle, 0x232, true},
      {"made from positions", fixture.triangle, 0x032, false},
      {"made from positions, vertex normals", fixture.triangle, 0x132, false},
      {"none of its own to give", plain, 0x332, false},
      {"requested texture with edges", fixture.triangle, 0x203, true},
      {"requested texture, none of its own, with edges", plain, 0x203, false},
  };
  const R3TriangleVertex* corners[] = {&fixture.a, &fixture.b, &fixture.c};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto drawn = VzFeedback([&] { c.triangle.Draw(c.flags); }, true);
    ASSERT_FALSE(drawn.empty());
    ASSERT_EQ(drawn[0].token, GL_POLYGON_TOKEN);
    ASSERT_EQ(drawn[0].vertices.size(), 3u);
    // OpenGL may hand the polygon back from another corner: match by position.
    for (const VzFeedbackPrimitive::Vertex& vertex : drawn[0].vertices) {
      int k = 0;
      // Feedback positions are in window pixels, so each corner is scaled by kSize before matching
      // within 0.01.
      while (k < 3 && std::hypot(vertex.x - corners[k]->Position().x * kSize,
                                 vertex.y - corners[k]->Position().y * kSize) > 1e-2)
        k++;
      ASSERT_LT(k, 3);
      const R3Point& p = corners[k]->Position();
      // Corner b, for example, must carry (1, 0) when it uses its own coordinates and (0.8, 0.2)
      // when they are made from its position.
      const double s = c.vertexTexture ? corners[k]->TextureCoords().x : p.x;
      const double t = c.vertexTexture ? corners[k]->TextureCoords().y : p.y;
      EXPECT_NEAR(vertex.s, s, 1e-6) << "corner " << k;
      EXPECT_NEAR(vertex.t, t, 1e-6) << "corner " << k;
    }
  }

  // The last normal given: the face's, or the last corner's.
  struct NormalCase {
    uint64_t flags;
    R3Vector normal;
  };
  // The expected normal is either the face's +z or corner c's (0.6, 0, 0.8), the last corner
  // drawn.
  const NormalCase normals[] = {{0x012, R3posz_vector},      {0x112, fixture.c.Normal()},
                                {0x232, R3posz_vector},      {0x332, fixture.c.Normal()},
                                {0x113, fixture.c.Normal()}, {0x013, R3posz_vector}};
  for (const NormalCase& c : normals) {
    SCOPED_TRACE(c.flags);
    // A normal no draw would give, so a draw that sets no normal fails the check.
    glNormal3d(9, 9, 9);
    fixture.triangle.Draw(c.flags);
    GLdouble current[4];
    glGetDoublev(GL_CURRENT_NORMAL, current);
    EXPECT_NEAR(current[0], c.normal.x, 1e-6);
    EXPECT_NEAR(current[1], c.normal.y, 1e-6);
    EXPECT_NEAR(current[2], c.normal.z, 1e-6);
  }
}

TEST_F(DrawTest, TriangleArrayDrawsEachTriangle) {
  // The square spans 0.1..0.9, so its two triangles fill 800 * 800 = 640000 pixels, allowing 3200
  // pixels for the edges.
  const TwoTriangles square(R3Point(0.1, 0.1, 0), R3Point(0.9, 0.1, 0), R3Point(0.9, 0.9, 0),
                            R3Point(0.1, 0.9, 0));
  const R3TriangleArray array(square.vertices, square.triangles);
  EXPECT_EQ(Tokens(VzFeedback([&] { array.Draw(R3_DRAW_SURFACES); })),
            (std::vector<int>{GL_POLYGON_TOKEN, 3, GL_POLYGON_TOKEN, 3}));
  glClear(GL_COLOR_BUFFER_BIT);
  array.Draw(R3_DRAW_SURFACES);
  const Blob drawn = FindColour(window->ReadBackRGB(), 255, 0, 0);
  EXPECT_NEAR(drawn.count, 800 * 800, 4 * 800);
  ExpectModelviewUntouched();
}
