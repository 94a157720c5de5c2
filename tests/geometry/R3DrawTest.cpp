#include "R3Affine.h"
#include "R3Box.h"
#include "R3CoordSystem.h"
#include "R3Draw.h"
#include "R3Line.h"
#include "R3Point.h"
#include "R3Ray.h"
#include "R3Span.h"
#include "R3Sphere.h"
#include "R3Triad.h"
#include "R4Matrix.h"
#include "VzDrawTest.h"
#include "VzGLTest.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

constexpr int kSize = 1000;

// Pixels of one colour in a read-back frame: how many, where, how wide.
struct Blob {
  int count = 0;
  int minX = kSize, minY = kSize, maxX = -1, maxY = -1;
  double sumX = 0, sumY = 0;
  double CenterX() const { return sumX / count + 0.5; }
  double CenterY() const { return sumY / count + 0.5; }
};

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

bool IsLine(int token) { return token == GL_LINE_TOKEN || token == GL_LINE_RESET_TOKEN; }

class DrawTest : public VzUnitSquareDrawTest<kSize> {
 protected:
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
  const Case cases[] = {{0.5, 0.5}, {0.3, 0.6}, {0.85, 0.12}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
    glClear(GL_COLOR_BUFFER_BIT);
    R3Sphere(R3Point(c.x, c.y, 0), 0.01).Draw(0x332);
    ExpectModelviewUntouched();
    const Blob disc = FindColour(window->ReadBackRGB(), 255, 0, 0);
    // Radius 0.01 of a 1000-pixel square is 10 pixels; the 8x8 sphere's outline
    // is an octagon inscribed in that circle.
    ASSERT_GT(disc.count, 0);
    EXPECT_NEAR(disc.CenterX(), c.x * kSize, 1.0);
    EXPECT_NEAR(disc.CenterY(), c.y * kSize, 1.0);
    EXPECT_NEAR(disc.maxX - disc.minX + 1, 20, 2);
    EXPECT_NEAR(disc.maxY - disc.minY + 1, 20, 2);
    EXPECT_GT(disc.count, 2.6 * 100);  // regular octagon: 2.83 r^2
    EXPECT_LT(disc.count, 3.3 * 100);  // circle: 3.14 r^2
    // Everything drawn is inside the disc's square.
    EXPECT_EQ(FindColour(window->ReadBackRGB(), 0, 0, 0).count, kSize * kSize - disc.count);
  }
}

TEST_F(DrawTest, SphereFlagsChooseSurfaceAndSilhouette) {
  const R3Sphere sphere(R3Point(0.5, 0.5, 0), 0.1);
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
  EXPECT_EQ(both, sum);
  ExpectModelviewUntouched();
}

TEST_F(DrawTest, BoxFacesAndEdgesFollowTheFlags) {
  const R3Box box(0.2, 0.3, -0.5, 0.6, 0.7, 0.5);
  box.Draw(0);
  EXPECT_EQ(FindColour(window->ReadBackRGB(), 255, 0, 0).count, 0);

  box.Draw(R3_DRAW_SURFACES);
  Blob faces = FindColour(window->ReadBackRGB(), 255, 0, 0);
  EXPECT_NEAR(faces.minX, 200, 1);
  EXPECT_NEAR(faces.maxX, 599, 1);
  EXPECT_NEAR(faces.minY, 300, 1);
  EXPECT_NEAR(faces.maxY, 699, 1);
  EXPECT_NEAR(faces.count, 400 * 400, 2 * 400);

  glClear(GL_COLOR_BUFFER_BIT);
  box.Draw(R3_DRAW_EDGES);
  const std::vector<unsigned char> rgb = window->ReadBackRGB();
  const Blob edges = FindColour(rgb, 255, 0, 0);
  EXPECT_NEAR(edges.minX, 200, 1);
  EXPECT_NEAR(edges.maxX, 600, 1);
  EXPECT_LT(edges.count, 4 * 402);  // the outline only
  EXPECT_EQ(VzGLTestWindow::PixelOf(rgb, kSize, 400, 500)[0], 0);
  ExpectModelviewUntouched();
}

TEST_F(DrawTest, BoxPrimitives) {
  // Tilted about its centre so no face is seen edge-on.
  glTranslated(0.5, 0.5, 0);
  glRotated(30, 1, 1, 0);
  glTranslated(-0.5, -0.5, 0);
  const R3Box box(0.4, 0.4, -0.1, 0.6, 0.6, 0.1);

  // One strip of 16 corners: 15 segments over all 12 edges.
  const std::vector<int> edges = Feedback([&] { box.Draw(R3_DRAW_EDGES); });
  ASSERT_EQ(edges.size(), 30u);
  for (size_t i = 0; i < edges.size(); i += 2) EXPECT_TRUE(IsLine(edges[i]));

  const std::vector<int> faces =
      Feedback([&] { box.Draw(RNFlags(R3_DRAW_SURFACES | R3_DRAW_FACE_NORMALS)); });
  // OpenGL may hand a quad back as two triangles: count triangles, two per face.
  int triangles = 0;
  for (size_t i = 0; i < faces.size(); i += 2) {
    EXPECT_EQ(faces[i], GL_POLYGON_TOKEN);
    triangles += faces[i + 1] - 2;
  }
  EXPECT_EQ(triangles, 12);
}

TEST_F(DrawTest, MatricesReachOpenGLTransposed) {
  R4Matrix a = R4identity_matrix;
  a.Translate(R3Vector(0.25, 0.5, 0.75));
  a.ZRotate(0.3);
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

  a.Load();
  glGetDoublev(GL_MODELVIEW_MATRIX, m);
  EXPECT_NEAR(m[12], 0.25, 1e-6);
  a.Draw();
  glGetDoublev(GL_MODELVIEW_MATRIX, m);
  const R4Matrix squared = a * a;
  for (int i = 0; i < 4; i++)
    for (int j = 0; j < 4; j++) EXPECT_NEAR(m[4 * j + i], squared[i][j], 1e-6);
  glLoadIdentity();
}

TEST_F(DrawTest, PointAndVectorAreLineStrips) {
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
  const Case cases[] = {
      {"span", [] { R3Span(R3Point(0.2, 0.5, 0), R3Point(0.8, 0.5, 0)).Draw(); }, 200, 800, 500,
       500},
      {"line: its point to one direction further",
       [] { R3Line(R3Point(0.3, 0.2, 0), R3Vector(0, 0.5, 0), 1).Draw(); }, 300, 300, 200, 700},
      {"ray", [] { R3Ray(R3Point(0.1, 0.1, 0), R3Vector(0.4, 0.4, 0), 1).Draw(); }, 100, 500, 100,
       500},
      {"coordinate system: three axes from its origin",
       [] {
         R3CoordSystem(R3Point(0.5, 0.5, 0),
                       R3Triad(R3Vector(0.3, 0, 0), R3Vector(0, 0.2, 0), R3Vector(0, 0, 0.1)))
             .Draw();
       },
       500, 800, 500, 700},
      {"triad: three axes from the origin, moved off the window's edge",
       [] {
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
    EXPECT_NEAR(drawn.minX, c.minX, 1);
    EXPECT_NEAR(drawn.maxX, c.maxX, 1);
    EXPECT_NEAR(drawn.minY, c.minY, 1);
    EXPECT_NEAR(drawn.maxY, c.maxY, 1);
  }
}

TEST_F(DrawTest, AffineMapsReachOpenGLAndMirroredOnesTurnTheFrontFaces) {
  R4Matrix shift = R4identity_matrix;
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
  mirrored.XMirror();
  auto frontFace = [] {
    GLint face = 0;
    glGetIntegerv(GL_FRONT_FACE, &face);
    return face;
  };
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
  moved.Push();  // not mirrored: the winding stays
  EXPECT_EQ(frontFace(), GL_CCW);
  moved.Pop();
  mirrored.Pop();
  EXPECT_EQ(frontFace(), GL_CW);
  mirrored.Pop();
  EXPECT_EQ(R3draw_mirrored, 0);
  EXPECT_EQ(frontFace(), GL_CCW);
  ExpectModelviewUntouched();

  // Load replaces the matrix, Draw multiplies onto it; both count mirrors.
  mirrored.Load();
  glGetDoublev(GL_MODELVIEW_MATRIX, m);
  EXPECT_EQ(m[0], -1.0);
  EXPECT_EQ(frontFace(), GL_CW);
  moved.Draw();
  glGetDoublev(GL_MODELVIEW_MATRIX, m);
  EXPECT_EQ(m[12], -0.25);  // the shift, seen through the mirror
  mirrored.Draw();
  EXPECT_EQ(frontFace(), GL_CCW);
  EXPECT_EQ(R3draw_mirrored, 0);
  glLoadIdentity();
}
