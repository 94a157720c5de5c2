#include "VezEvadezWindow.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <csignal>
#include <vector>

#include "R2Image.h"
#include "VezEvadezator.h"

using testing::HasSubstr;

TEST(VezEvadezWindow, StartsWithDefaultsAndNoAnimation) {
  VezEvadezWindow window(800, 600, 3, 2);
  EXPECT_EQ(window.Width(), 800);
  EXPECT_EQ(window.Height(), 600);
  EXPECT_TRUE(window.m_ShowLines);
  EXPECT_FALSE(window.m_HideControls);
  EXPECT_DOUBLE_EQ(window.m_CellFill, 0.8);
  EXPECT_EQ(window.m_AnimFrame, -1);
  EXPECT_DOUBLE_EQ(window.m_Zoom, 1.0);
  EXPECT_EQ(window.m_TransX, 0.0);
  EXPECT_EQ(window.m_TransY, 0.0);
  EXPECT_TRUE(window.m_Deformators.empty());
}

TEST(VezEvadezWindow, WindowPositionsMapIntoTheCellUnderThem) {
  struct Case {
    int cols, rows;
    double x, y;
    int cell;
    double lx, ly;
  };
  const Case cases[] = {
      {2, 1, 0.25, 0.5, 0, 0.5, 0.5},
      {2, 1, 0.75, 0.5, 1, 0.5, 0.5},
      {2, 1, 0.04, 0.5, 0, -0.025, 0.5},  // in the margin
      {1, 1, 0.1, 0.9, 0, 0.0, 1.0},      // the square's corners
      {2, 2, 0.3, 0.8, 2, 0.625, 0.625},  // top left is cell 2
      {2, 2, 0.55, 0.45, 1, 0.0, 1.0},
      {3, 2, 0.99, 0.99, 5, 1.0875, 1.1},
      {2, 2, 0.5, 1.0, 5, -0.125, -0.125},  // the top edge is past the last row
  };
  for (const Case& c : cases) {
    VezEvadezWindow window(800, 400, c.cols, c.rows);
    double lx = 0, ly = 0;
    EXPECT_EQ(window.ConvertToVezEvadezatorCoords(c.x, c.y, lx, ly), c.cell) << c.x << "," << c.y;
    EXPECT_NEAR(lx, c.lx, 1e-12) << c.x << "," << c.y;
    EXPECT_NEAR(ly, c.ly, 1e-12) << c.x << "," << c.y;
  }
}

TEST(VezEvadezWindow, ZoomAndPanDoNotEnterPicking) {
  VezEvadezWindow window(800, 400, 2, 1);
  window.m_Zoom = 2.0;
  window.m_TransX = 0.3;
  double lx, ly;
  EXPECT_EQ(window.ConvertToVezEvadezatorCoords(0.25, 0.5, lx, ly), 0);
  EXPECT_DOUBLE_EQ(lx, 0.5);
  EXPECT_DOUBLE_EQ(ly, 0.5);
}

// Past the window's right or top edge the cell formula names cells that do
// not exist, whose local coordinates fall back inside some deformer's square.
TEST(VezEvadezWindow, PositionsOutsideTheWindowNeitherAddNorMovePoints) {
  R2Image image;
  VezEvadezator d0(image, "0"), d1(image, "1"), d2(image, "2"), d3(image, "3");
  VezEvadezator* all[] = {&d0, &d1, &d2, &d3};
  VezEvadezWindow window(400, 400, 2, 2);
  for (VezEvadezator* d : all) window.AddDeformator(d);

  // Right of the window, at the height of the bottom row: column 2 of row 0
  // would be index 2, the top-left deformer, at local (0.375, 0.5).
  window.AddControlPoint(1.2, 0.25);
  window.AddControlPoint(0.25, 1.3);
  window.AddControlPoint(-0.3, 0.25);
  for (VezEvadezator* d : all) EXPECT_TRUE(d->m_ControlPointsOrigPos.empty());

  window.AddControlPoint(0.25, 0.25);  // the middle of deformer 0's square
  for (VezEvadezator* d : all)
    EXPECT_THAT(d->m_ControlPointsOrigPos, testing::ElementsAre(0.5, 0.5));

  window.SelectControlPoint(0.25, 0.25);
  for (VezEvadezator* d : all) ASSERT_EQ(d->m_SelectedCtrlPnt, 0);
  // A drag past the right edge or the top edge leaves the points alone.
  window.MoveSelectedControlPoint(1.15, 0.25);
  window.MoveSelectedControlPoint(0.25, 1.15);
  for (VezEvadezator* d : all)
    EXPECT_THAT(d->m_ControlPointsNewPos, testing::ElementsAre(0.5, 0.5));
  // Inside the window a drag into another cell still moves them there.
  window.MoveSelectedControlPoint(0.7, 0.3);
  for (VezEvadezator* d : all) {
    ASSERT_EQ(d->m_ControlPointsNewPos.size(), 2u);
    EXPECT_NEAR(d->m_ControlPointsNewPos[0], 0.375, 1e-12);
    EXPECT_NEAR(d->m_ControlPointsNewPos[1], 0.625, 1e-12);
  }
}

TEST(VezEvadezWindow, ResizingIsRefusedWithAWarning) {
  VezEvadezWindow window(800, 600, 1, 1);
  testing::internal::CaptureStdout();
  window.Resize(800, 600);
  window.Resize(1024, 600);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "[WARNING] Cannot resize - not implemented. 1024 x 600\n");
  EXPECT_EQ(window.Width(), 800);
}

TEST(VezEvadezWindowDeathTest, AnEmptyGridStops) {
  EXPECT_EXIT(VezEvadezWindow(800, 600, 0, 1), testing::KilledBySignal(SIGABRT),
              HasSubstr("cols > 0"));
}
