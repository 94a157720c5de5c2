/*
 * Checks that VzGLTestWindow reads back what was drawn into its back buffer. One test checks each
 * corner of an odd-sized window, and the other checks that rows come bottom row first.
 */
#include <GL/gl.h>
#include <gtest/gtest.h>

#include "VzGLTest.h"

namespace {

void ExpectPixel(const std::vector<unsigned char>& rgb, int width, int x, int y, int r, int g,
                 int b) {
  const unsigned char* p = VzGLTestWindow::PixelOf(rgb, width, x, y);
  EXPECT_EQ(p[0], r) << "at " << x << "," << y;
  EXPECT_EQ(p[1], g) << "at " << x << "," << y;
  EXPECT_EQ(p[2], b) << "at " << x << "," << y;
}

}  // namespace

TEST(VzGLTestWindow, ClearColourReadsBackFromEveryCorner) {
  VzGLTestWindow window(37, 21);
  glClearColor(0.0f, 1.0f, 0.0f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  std::vector<unsigned char> rgb = window.ReadBackRGB();
  // 37 by 21 pixels at 3 bytes each is 2331 bytes, with no row padding.
  ASSERT_EQ(rgb.size(), 37u * 21u * 3u);
  ExpectPixel(rgb, 37, 0, 0, 0, 255, 0);
  ExpectPixel(rgb, 37, 36, 0, 0, 255, 0);
  ExpectPixel(rgb, 37, 0, 20, 0, 255, 0);
  ExpectPixel(rgb, 37, 36, 20, 0, 255, 0);
  window.Swap();
}

TEST(VzGLTestWindow, BottomRowComesFirst) {
  VzGLTestWindow window(16, 16);
  glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  // One unit per pixel, so the rectangle from 0 to 8 in y covers rows 0 to 7 exactly.
  glOrtho(0, 16, 0, 16, -1, 1);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  // Red over the lower half of the window.
  glColor3f(1.0f, 0.0f, 0.0f);
  glRectf(0.0f, 0.0f, 16.0f, 8.0f);
  std::vector<unsigned char> rgb = window.ReadBackRGB();
  // Rows 0 and 7 should be red and rows 8 and 15 black. Reading top row first would swap them.
  ExpectPixel(rgb, 16, 3, 0, 255, 0, 0);
  ExpectPixel(rgb, 16, 15, 7, 255, 0, 0);
  ExpectPixel(rgb, 16, 3, 8, 0, 0, 0);
  ExpectPixel(rgb, 16, 15, 15, 0, 0, 0);
}
