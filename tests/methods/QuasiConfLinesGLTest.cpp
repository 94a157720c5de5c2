#include "QuasiConfLines.h"

#include "ConsoleCapture.h"
#include "R2Image.h"
#include "VezEvadezWindow.h"
#include "VezEvadezator.h"
#include "VzDrawTest.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <iostream>
#include <memory>
#include <sstream>
#include <vector>

namespace {

const int kSize = 100;

// Lines on sides 0 and 2 of the quadrilateral, identity frames.
std::unique_ptr<QuasiConfLines> MakeLines(std::vector<LinAlgComplex> corners) {
  ConsoleCapture quiet;
  std::vector<LinAlgComplex> normals = {{0, -1}, {1, 0}, {0, 1}, {-1, 0}};
  LinAlgMatrixComplex identity(2, 2);
  identity(0, 0) = identity(1, 1) = LinAlgComplex(1, 0);
  bool enabled[4] = {true, false, true, false};
  return std::make_unique<QuasiConfLines>(corners, normals, 10, 0.01, identity, enabled);
}

// The unit square over the whole window (the shared fixture), cleared to white.
class LinesDrawTest : public VzUnitSquareDrawTest<kSize> {
 protected:
  void SetUp() override {
    VzUnitSquareDrawTest<kSize>::SetUp();
    glClearColor(1, 1, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glDisable(GL_DEPTH_TEST);

    lines = MakeLines({{0.2, 0.2}, {0.8, 0.2}, {0.8, 0.8}, {0.2, 0.8}});
    lines->m_DrawMesh = false;
  }
  // Red, green, blue of a window pixel of the frame drawn so far.
  std::vector<int> Pixel(int x, int y) {
    const std::vector<unsigned char> rgb = window->ReadBackRGB();
    const unsigned char* p = VzGLTestWindow::PixelOf(rgb, kSize, x, y);
    return {p[0], p[1], p[2]};
  }

  VezEvadezWindow viewer{kSize, kSize, 1, 1};
  std::unique_ptr<QuasiConfLines> lines;
};

const std::vector<int> kWhite = {255, 255, 255}, kBlue = {0, 0, 255}, kDarkBlue = {0, 0, 170};

TEST_F(LinesDrawTest, BlueLinesWithTheSelectedEndDarker) {
  lines->Draw(&viewer, 3);  // line 1, second end: corner 3
  EXPECT_EQ(Pixel(50, 20), kBlue);
  EXPECT_EQ(Pixel(50, 80), kBlue);
  EXPECT_EQ(Pixel(80, 20), kBlue);
  EXPECT_EQ(Pixel(80, 80), kBlue);
  EXPECT_EQ(Pixel(20, 80), kDarkBlue);
  EXPECT_EQ(Pixel(50, 50), kWhite);
}

TEST_F(LinesDrawTest, HiddenLinesKeepTheirEnds) {
  viewer.m_ShowLines = false;
  lines->Draw(&viewer, -1);
  EXPECT_EQ(Pixel(50, 20), kWhite);
  EXPECT_EQ(Pixel(20, 20), kBlue);
  EXPECT_EQ(Pixel(20, 80), kBlue);
}

TEST_F(LinesDrawTest, HiddenControlsDrawNothing) {
  viewer.m_HideControls = true;
  lines->m_DrawMesh = true;
  lines->Draw(&viewer, 0);
  EXPECT_EQ(Pixel(50, 20), kWhite);
  EXPECT_EQ(Pixel(20, 20), kWhite);
}

TEST_F(LinesDrawTest, MeshInTheColourOfItsSection) {
  // Lines that cross no face: every face is drawn, in the spline's red.
  R2Image image(8, 8, 3);
  VezEvadezator deformer(image, "mesh");
  deformer.SwitchMeshBasedDeformation(4, 4, false, false, RNRgb(0, 0, 0), -1.0, 0.0, 1.0, 0.0, 1.0);
  std::unique_ptr<QuasiConfLines> far = MakeLines({{2.2, 2.2}, {2.8, 2.3}, {2.8, 2.8}, {2.2, 2.7}});
  {
    ConsoleCapture quiet;
    far->FillVertexToSectionMap(image, &deformer, deformer.m_Faces, deformer.m_Vertices);
  }
  far->m_DrawMesh = false;
  far->Draw(&viewer, -1);
  EXPECT_EQ(Pixel(50, 62), kWhite);
  far->m_DrawMesh = true;
  far->Draw(&viewer, -1);
  // The mesh edge x = 0.5 runs down column 49 or 50.
  const std::vector<int> red = {204, 0, 0};
  EXPECT_TRUE(Pixel(49, 62) == red || Pixel(50, 62) == red);
}

TEST_F(LinesDrawTest, SectionsInTheirColours) {
  // Two slanted lines across the whole mesh: the faces below the lower one
  // are flooded from line 0, those above the upper one from line 1; the
  // faces between are crossed and not drawn.
  R2Image image(8, 8, 3);
  VezEvadezator deformer(image, "mesh");
  deformer.SwitchMeshBasedDeformation(4, 4, false, false, RNRgb(0, 0, 0), -1.0, 0.0, 1.0, 0.0, 1.0);
  std::unique_ptr<QuasiConfLines> across = MakeLines({{-0.5, 0.3}, {1.5, 0.35}, {1.5, 0.7}, {-0.5, 0.65}});
  {
    ConsoleCapture quiet;
    across->FillVertexToSectionMap(image, &deformer, deformer.m_Faces, deformer.m_Vertices);
  }
  across->m_DrawMesh = true;
  across->Draw(&viewer, -1);
  // The mesh edge x = 0.5 runs down column 49 or 50.
  auto edgeColour = [&](int y, const std::vector<int>& colour) {
    return Pixel(49, y) == colour || Pixel(50, y) == colour;
  };
  EXPECT_TRUE(edgeColour(10, {51, 51, 204}));
  EXPECT_TRUE(edgeColour(90, {51, 204, 51}));
  EXPECT_TRUE(edgeColour(50, kWhite));
}

}  // namespace
