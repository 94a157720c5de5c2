#ifndef VZ_DRAW_TEST_H
#define VZ_DRAW_TEST_H

// A fixture and a feedback reader for the tests that draw shapes and look at
// what OpenGL made of them.

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <vector>

#include "VzGLTest.h"

// One Size x Size window serves the whole suite. Every test starts on a black
// frame with the unit square over the whole window, as the viewer's cells set
// it up, drawing in red; every test ends with a buffer swap.
template <int Size>
class VzUnitSquareDrawTest : public testing::Test {
 protected:
  static void SetUpTestSuite() { window = new VzGLTestWindow(Size, Size); }
  static void TearDownTestSuite() {
    delete window;
    window = nullptr;
  }

  void SetUp() override {
    window->MakeCurrent();
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, 1, 0, 1, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glColor3d(1, 0, 0);
  }
  void TearDown() override { window->Swap(); }

  static inline VzGLTestWindow* window = nullptr;
};

// A primitive as OpenGL's feedback hands it back: its token (GL_POLYGON_TOKEN,
// GL_LINE_TOKEN, ...) and the window x, y of its vertices, with their texture
// coordinates s, t when asked for (else 0).
struct VzFeedbackPrimitive {
  struct Vertex {
    double x, y;
    double s = 0, t = 0;
  };
  int token;
  std::vector<Vertex> vertices;

  bool IsLine() const { return token == GL_LINE_TOKEN || token == GL_LINE_RESET_TOKEN; }
};

// Runs the drawing call in feedback mode and returns what it drew.
template <typename DrawCall>
std::vector<VzFeedbackPrimitive> VzFeedback(DrawCall draw, bool textureCoords = false) {
  std::vector<GLfloat> buffer(1 << 16);
  // With texture coordinates a vertex is x, y, z, the colour (RGBA), then s, t, r, q.
  const int stride = textureCoords ? 11 : 3;
  glFeedbackBuffer(static_cast<GLsizei>(buffer.size()), textureCoords ? GL_3D_COLOR_TEXTURE : GL_3D,
                   buffer.data());
  glRenderMode(GL_FEEDBACK);
  draw();
  const GLint n = glRenderMode(GL_RENDER);
  EXPECT_GE(n, 0) << "feedback buffer overflow";
  std::vector<VzFeedbackPrimitive> primitives;
  for (GLint i = 0; i < n;) {
    VzFeedbackPrimitive primitive{static_cast<int>(buffer[i++]), {}};
    int count = 0;
    if (primitive.token == GL_POLYGON_TOKEN)
      count = static_cast<int>(buffer[i++]);
    else if (primitive.IsLine())
      count = 2;
    else if (primitive.token == GL_POINT_TOKEN)
      count = 1;
    for (int k = 0; k < count; k++, i += stride) {
      VzFeedbackPrimitive::Vertex vertex{buffer[i], buffer[i + 1]};
      if (textureCoords) {
        vertex.s = buffer[i + 7];
        vertex.t = buffer[i + 8];
      }
      primitive.vertices.push_back(vertex);
    }
    primitives.push_back(primitive);
  }
  return primitives;
}

#endif
