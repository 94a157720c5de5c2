/*
 * Checks the OpenGL side of R2Image in a test window. Drawing an image and capturing it back gives
 * the same colours. Draw puts the lower-left corner where asked and restores the matrix mode,
 * modelview matrix and unpack alignment. Capture reads the bottom row first and leaves the pack
 * alignment and row padding alone. Grey images show as equal red, green and blue, and a component
 * count Draw does not know draws nothing.
 */
#include <GL/gl.h>
#include <gtest/gtest.h>

#include "R2Image.h"
#include "VzGLTest.h"

namespace {

// An odd-width image with a distinct colour in every pixel.
R2Image ColourRamp(int width, int height, int ncomponents) {
  R2Image image(width, height, ncomponents);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      unsigned char* p = image.Pixel(x, y);
      // The fourth value is alpha, used only by 4-component images; x and y stay small enough that
      // no sum wraps.
      unsigned char values[4] = {static_cast<unsigned char>(10 + 20 * x),
                                 static_cast<unsigned char>(30 + 40 * y),
                                 static_cast<unsigned char>(250 - 10 * (x + y)), 255};
      for (int k = 0; k < ncomponents; ++k) p[k] = values[k];
    }
  return image;
}

void ClearTo(float r, float g, float b) {
  glClearColor(r, g, b, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

}  // namespace

TEST(R2ImageGL, DrawThenCaptureGivesTheImageBack) {
  VzGLTestWindow window(40, 30);
  for (int ncomponents : {3, 4}) {
    ClearTo(0, 0, 0);
    R2Image image = ColourRamp(7, 5, ncomponents);
    image.Draw(0, 0);
    R2Image captured(7, 5, ncomponents);
    captured.Capture();
    // Only the three colour channels are compared, for 4-component images too.
    for (int y = 0; y < 5; ++y)
      for (int x = 0; x < 7; ++x)
        for (int k = 0; k < 3; ++k)
          ASSERT_EQ(captured.Pixel(x, y)[k], image.Pixel(x, y)[k])
              << ncomponents << " components at " << x << "," << y;
  }
}

TEST(R2ImageGL, DrawPlacesTheLowerLeftCornerAndKeepsMatrices) {
  VzGLTestWindow window(40, 30);
  ClearTo(0, 0, 0);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  // Draw must leave this translation in place; comparing the matrix before and after shows it was
  // restored.
  glTranslatef(0.25f, 0.0f, 0.0f);
  GLfloat before[16];
  glGetFloatv(GL_MODELVIEW_MATRIX, before);

  R2Image image = ColourRamp(5, 3, 3);
  // A texture upload elsewhere leaves the unpack alignment at 1; the padded
  // rows must still come out straight.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  // Draw's frame spans the viewport (40 x 30) with the image's own size
  // (5 x 3), so its position (2, 1) lands on window pixel (16, 10).
  image.Draw(2, 1);

  GLint mode = 0, alignment = 0;
  glGetIntegerv(GL_MATRIX_MODE, &mode);
  glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
  EXPECT_EQ(mode, GL_MODELVIEW);
  EXPECT_EQ(alignment, 1);
  GLfloat after[16];
  glGetFloatv(GL_MODELVIEW_MATRIX, after);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(after[i], before[i]);

  std::vector<unsigned char> rgb = window.ReadBackRGB();
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 5; ++x) {
      const unsigned char* drawn = VzGLTestWindow::PixelOf(rgb, 40, x + 16, y + 10);
      for (int k = 0; k < 3; ++k)
        ASSERT_EQ(drawn[k], image.Pixel(x, y)[k]) << "at " << x << "," << y;
    }
  // Every drawn pixel has red of at least 10. A 0 there means the pixel left of the corner, the
  // one below it and the one past the fifth column (columns 16 to 20) were not drawn.
  EXPECT_EQ(VzGLTestWindow::PixelOf(rgb, 40, 15, 10)[0], 0);
  EXPECT_EQ(VzGLTestWindow::PixelOf(rgb, 40, 16, 9)[0], 0);
  EXPECT_EQ(VzGLTestWindow::PixelOf(rgb, 40, 21, 10)[0], 0);
}

TEST(R2ImageGL, CaptureReadsTheWindowBottomRowFirst) {
  VzGLTestWindow window(33, 17);
  ClearTo(0, 0, 1);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  // One unit per window pixel, so the red band covers rows 0 to 3 exactly.
  glOrtho(0, 33, 0, 17, -1, 1);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glColor3f(1, 0, 0);
  glRectf(0, 0, 33, 4);  // red bottom band
  // The window's capture: its own size, 3 components (33 x 3 is not a multiple of 4).
  R2Image captured(33, 17, 3);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  captured.Capture();
  // Row 3 is still red and row 4 already blue, which pins window row 0 to captured row 0.
  EXPECT_EQ(captured.PixelRGB(0, 0), RNred_rgb);
  EXPECT_EQ(captured.PixelRGB(32, 3), RNred_rgb);
  EXPECT_EQ(captured.PixelRGB(32, 4), RNblue_rgb);
  EXPECT_EQ(captured.PixelRGB(0, 16), RNblue_rgb);
  for (int y = 0; y < 17; ++y)  // the padding byte of every row is left alone
    EXPECT_EQ(captured.Pixels()[y * captured.RowSize() + 99], 0);
  GLint alignment = 0;
  glGetIntegerv(GL_PACK_ALIGNMENT, &alignment);
  EXPECT_EQ(alignment, 1);
  window.Swap();
}

TEST(R2ImageGL, GreyImagesDrawAsLuminance) {
  VzGLTestWindow window(16, 16);
  ClearTo(0, 0, 0);
  R2Image grey(3, 2, 1);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) grey.Pixel(x, y)[0] = static_cast<unsigned char>(40 * (x + 3 * y));
  grey.Draw(0, 0);
  std::vector<unsigned char> rgb = window.ReadBackRGB();
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x)
      for (int k = 0; k < 3; ++k)
        EXPECT_EQ(VzGLTestWindow::PixelOf(rgb, 16, x, y)[k], 40 * (x + 3 * y));
}

TEST(R2ImageGL, UnknownComponentCountDrawsNothing) {
  VzGLTestWindow window(16, 16);
  ClearTo(0, 1, 0);
  R2Image odd(2, 2, 0);
  testing::internal::CaptureStderr();
  odd.Draw(0, 0);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "Unrecognized number of components in image: 0\n");
  GLint mode = 0;
  glGetIntegerv(GL_MATRIX_MODE, &mode);
  // Even when it refuses, Draw must leave the matrix mode at modelview and raise no GL error.
  EXPECT_EQ(mode, GL_MODELVIEW);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  std::vector<unsigned char> rgb = window.ReadBackRGB();
  // The pixel keeps the green clear colour, so nothing was drawn.
  EXPECT_EQ(VzGLTestWindow::PixelOf(rgb, 16, 0, 0)[1], 255);
}
