// The quasi-conformal deformer's drawing, read back from a real window.
#include "DeformQuasiConf.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "R2Image.h"
#include "VezEvadezWindow.h"
#include "VzGLTest.h"

namespace {

// Red lower left, green lower right, blue upper left, yellow upper right.
R2Image QuadrantImage() {
  R2Image image(8, 8, 3);
  for (int y = 0; y < 8; y++) {
    for (int x = 0; x < 8; x++) {
      image.SetPixelRGB(x, y, y < 4 ? (x < 4 ? RNRgb(1, 0, 0) : RNRgb(0, 1, 0))
                                    : (x < 4 ? RNRgb(0, 0, 1) : RNRgb(1, 1, 0)));
    }
  }
  return image;
}

// Four points moved by one translation: every vertex moves by it.
void ExpectImageFollowsTheTargets(DeformQuasiConf::IntermediateOperator mode) {
  SCOPED_TRACE("mode " + std::to_string(mode));
  const int size = 400;
  VzGLTestWindow gl(size, size);
  VezEvadezWindow viewer(size, size, 1, 1);
  R2Image image = QuadrantImage();
  DeformQuasiConf deformer(image, "QC", mode);
  std::ostringstream quiet;
  std::streambuf* console = std::cout.rdbuf(quiet.rdbuf());
  deformer.SwitchMeshBasedDeformation(4, 4, true, false, RNRgb(0, 0, 0), -1.0, 0, 1, 0, 1);
  // Four mesh vertices moved right by 0.1: the whole image moves with them.
  std::vector<double> rest = {0.25, 0.25, 0.75, 0.5, 0.5, 0.75, 0.25, 0.5};
  std::vector<double> targets = rest;
  for (size_t k = 0; k < targets.size(); k += 2) targets[k] += 0.1;
  deformer.InitializeCtrlPntState(rest, targets);
  viewer.AddDeformator(&deformer);
  viewer.m_HideControls = true;
  gl.MakeCurrent();
  viewer.Draw();
  std::cout.rdbuf(console);
  const std::vector<unsigned char> pixels = gl.ReadBackRGB();

  // The colour at cell-local (x, y): the square is the central 0.8 of the cell.
  auto at = [&](double x, double y) {
    const unsigned char* p = VzGLTestWindow::PixelOf(
        pixels, size, int((0.1 + 0.8 * x) * size), int((0.1 + 0.8 * y) * size));
    return std::vector<int>{p[0], p[1], p[2]};
  };
  // Left of the quadrants' boundary, moved from x = 0.5 to 0.6, the image is
  // red below and blue above, right of it green (up to the blend of the
  // texture's linear filtering); unmoved, x = 0.55 would be green.
  auto mostly = [&](std::vector<int> c, std::vector<int> expected) {
    for (int k = 0; k < 3; ++k) {
      if (std::abs(c[k] - expected[k]) > 60) return false;
    }
    return true;
  };
  EXPECT_TRUE(mostly(at(0.55, 0.25), {255, 0, 0}));
  EXPECT_TRUE(mostly(at(0.65, 0.25), {0, 255, 0}));
  EXPECT_TRUE(mostly(at(0.55, 0.75), {0, 0, 255}));
  const std::vector<int> uncovered = at(0.05, 0.4);
  EXPECT_NE(uncovered, (std::vector<int>{255, 0, 0}));
  EXPECT_NE(uncovered, (std::vector<int>{0, 0, 255}));
  // Mesh outlines are never drawn by this deformer, though m_DrawMesh is on.
  EXPECT_TRUE(deformer.m_DrawMesh);
  int red = 0;
  for (double y = 0.3; y < 0.45; y += 0.01) {
    const std::vector<int> c = at(0.95, y);
    red += c == std::vector<int>{255, 0, 0};
  }
  EXPECT_EQ(red, 0);
}

TEST(DeformQuasiConfGL, TheImageFollowsTheTargetsWithoutMeshOutlines) {
  for (DeformQuasiConf::IntermediateOperator mode :
       {DeformQuasiConf::INTER_OP_AFFINE_QUAD, DeformQuasiConf::INTER_OP_MEAN_VAL_COORDS,
        DeformQuasiConf::INTER_OP_THIN_PLATE_SPLINES, DeformQuasiConf::INTER_OP_MOVING_LEAST_SQUARES}) {
    ExpectImageFollowsTheTargets(mode);
  }
}

// A name wider than its 250-pixel cell in the label's largest font: the
// label stays left of the unnamed neighbour (x = 250).
TEST(DeformQuasiConfGL, TheNameLabelStaysWithinItsCell) {
  VzGLTestWindow gl(500, 250);
  VezEvadezWindow viewer(500, 250, 2, 1);
  R2Image image = QuadrantImage();
  DeformQuasiConf deformer(image, "Lines TPS, no Moebius",
                           DeformQuasiConf::INTER_OP_FIXED_LINES_TPS_NO_QUASI_CONF);
  VezEvadezator unnamed(image, "");
  viewer.AddDeformator(&deformer);
  viewer.AddDeformator(&unnamed);
  gl.MakeCurrent();
  viewer.Draw();
  const std::vector<unsigned char> pixels = gl.ReadBackRGB();
  int found = 0, right = -1;
  for (int y = 226; y < 250; y++)
    for (int x = 0; x < 500; x++) {
      const unsigned char* p = VzGLTestWindow::PixelOf(pixels, 500, x, y);
      if (std::abs(p[0] - 128) > 2 || p[1] != 0 || p[2] != 0) continue;
      found++;
      right = std::max(right, x);
    }
  EXPECT_GT(found, 20);
  EXPECT_LT(right, 250);
}

}  // namespace
