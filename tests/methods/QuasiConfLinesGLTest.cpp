#include "QuasiConfLines.h"

#include "ConsoleCapture.h"
#include "R2Image.h"
#include "VezEvadezWindow.h"
#include "VezEvadezator.h"
#include "VzGLTest.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <iostream>
#include <memory>
#include <sstream>
#include <vector>

namespace {

const int kSize = 100;

// The unit square over the whole window, cleared to white.
class LinesDrawTest : public testing::Test {
 protected:
  static void SetUpTestSuite() { glWindow = new VzGLTestWindow(kSize, kSize); }
  static void TearDownTestSuite() {
    delete glWindow;
    glWindow = nullptr;
  }

  void SetUp() override {
    glWindow->MakeCurrent();
    glClearColor(1, 1, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glDisable(GL_DEPTH_TEST);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, 1, 0, 1, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();

    ConsoleCapture quiet;
    std::vector<LinAlgComplex> corners = {{0.2, 0.2}, {0.8, 0.2}, {0.8, 0.8}, {0.2, 0.8}};
    std::vector<LinAlgComplex> normals = {{0, -1}, {1, 0}, {0, 1}, {-1, 0}};
    LinAlgMatrixComplex identity(2, 2);
    identity(0, 0) = identity(1, 1) = LinAlgComplex(1, 0);
    bool enabled[4] = {true, false, true, false};
    lines = std::make_unique<QuasiConfLines>(corners, normals, 10, 0.01, identity, enabled);
    lines->m_DrawMesh = false;
  }
  void TearDown() override { glWindow->Swap(); }

  // Red, green, blue of a window pixel of the frame drawn so far.
  std::vector<int> Pixel(int x, int y) {
    const std::vector<unsigned char> rgb = glWindow->ReadBackRGB();
    const unsigned char* p = VzGLTestWindow::PixelOf(rgb, kSize, x, y);
    return {p[0], p[1], p[2]};
  }

  static VzGLTestWindow* glWindow;
  VezEvadezWindow window{kSize, kSize, 1, 1};
  std::unique_ptr<QuasiConfLines> lines;
};

VzGLTestWindow* LinesDrawTest::glWindow = nullptr;

const std::vector<int> kWhite = {255, 255, 255}, kBlue = {0, 0, 255}, kDarkBlue = {0, 0, 170};

TEST_F(LinesDrawTest, BlueLinesWithTheSelectedEndDarker) {
  lines->Draw(&window, 3);  // line 1, second end: corner 3
  EXPECT_EQ(Pixel(50, 20), kBlue);
  EXPECT_EQ(Pixel(50, 80), kBlue);
  EXPECT_EQ(Pixel(80, 20), kBlue);
  EXPECT_EQ(Pixel(80, 80), kBlue);
  EXPECT_EQ(Pixel(20, 80), kDarkBlue);
  EXPECT_EQ(Pixel(50, 50), kWhite);
}

TEST_F(LinesDrawTest, HiddenLinesKeepTheirEnds) {
  window.m_ShowLines = false;
  lines->Draw(&window, -1);
  EXPECT_EQ(Pixel(50, 20), kWhite);
  EXPECT_EQ(Pixel(20, 20), kBlue);
  EXPECT_EQ(Pixel(20, 80), kBlue);
}

TEST_F(LinesDrawTest, HiddenControlsDrawNothing) {
  window.m_HideControls = true;
  lines->m_DrawMesh = true;
  lines->Draw(&window, 0);
  EXPECT_EQ(Pixel(50, 20), kWhite);
  EXPECT_EQ(Pixel(20, 20), kWhite);
}

TEST_F(LinesDrawTest, MeshInTheColourOfItsSection) {
  // Lines that cross no face: every face is drawn, in the spline's red.
  R2Image image(8, 8, 3);
  VezEvadezator deformer(image, "mesh");
  deformer.SwitchMeshBasedDeformation(4, 4, false, false, RNRgb(0, 0, 0), -1.0, 0.0, 1.0, 0.0, 1.0);
  ConsoleCapture quiet;
  std::vector<LinAlgComplex> corners = {{2.2, 2.2}, {2.8, 2.3}, {2.8, 2.8}, {2.2, 2.7}};
  std::vector<LinAlgComplex> normals = {{0, -1}, {1, 0}, {0, 1}, {-1, 0}};
  LinAlgMatrixComplex identity(2, 2);
  identity(0, 0) = identity(1, 1) = LinAlgComplex(1, 0);
  bool enabled[4] = {true, false, true, false};
  QuasiConfLines far(corners, normals, 10, 0.01, identity, enabled);
  far.FillVertexToSectionMap(image, &deformer, deformer.m_Faces, deformer.m_Vertices);

  far.m_DrawMesh = false;
  far.Draw(&window, -1);
  EXPECT_EQ(Pixel(50, 62), kWhite);
  far.m_DrawMesh = true;
  far.Draw(&window, -1);
  // The mesh edge x = 0.5 runs down column 49 or 50.
  const std::vector<int> red = {204, 0, 0};
  EXPECT_TRUE(Pixel(49, 62) == red || Pixel(50, 62) == red);
}

}  // namespace
