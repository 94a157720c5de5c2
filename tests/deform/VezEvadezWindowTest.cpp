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

TEST(VezEvadezWindow, PickingFindsTheDeformerDrawnUnderThePosition) {
  struct Case {
    int cols, rows, deformers;
    double zoom, panX, panY;
    double x, y;
    int picked;  // -1: nothing drawn there
    double lx, ly;
  };
  // Cell i's square is drawn from ((col + 0.1) / cols + panX, ...) on, zoom
  // times 0.8 of a cell wide and high.
  const Case cases[] = {
      {2, 2, 3, 1, 0, 0, 0.3, 0.8, 2, 0.625, 0.625},
      {2, 2, 3, 1, 0, 0, 0.02, 0.2, 0, -0.075, 0.375},  // in the margin
      {2, 2, 3, 1, 0, 0, 0.75, 0.75, -1, 0, 0},          // the empty cell
      // Zoomed, cell 1 is drawn over cell 0's square, but not its margin.
      {2, 1, 2, 2, 0, 0, 0.45, 0.5, 0, 0.5, 0.25},
      {2, 1, 2, 2, 0, 0, 0.6, 0.5, 1, 0.0625, 0.25},
      {2, 1, 2, 1, 0.3, -0.1, 0.5, 0.5, 0, 0.375, 0.625},
      {2, 1, 2, 1, 0.3, 0, 0.25, 0.5, -1, 0, 0},  // panned away
      {1, 1, 1, 0.5, 0, 0, 0.3, 0.2, 0, 0.5, 0.25},
      {1, 1, 1, 0.5, 0, 0, 0.9, 0.9, -1, 0, 0},
      {1, 1, 1, -1, 0, 0, 0.02, 0.02, 0, 0.1, 0.1},  // mirrored
      {1, 1, 1, 0, 0, 0, 0.1, 0.1, -1, 0, 0},
  };
  R2Image image;
  VezEvadezator d0(image, "0"), d1(image, "1"), d2(image, "2");
  VezEvadezator* all[] = {&d0, &d1, &d2};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.cols << "x" << c.rows << " zoom " << c.zoom << " pan "
                                    << c.panX << "," << c.panY << " at " << c.x << "," << c.y);
    VezEvadezWindow window(800, 400, c.cols, c.rows);
    for (int i = 0; i < c.deformers; i++) window.AddDeformator(all[i]);
    window.m_Zoom = c.zoom;
    window.m_TransX = c.panX;
    window.m_TransY = c.panY;
    double lx = -7, ly = -7;
    EXPECT_EQ(window.PickDeformator(c.x, c.y, lx, ly), c.picked);
    if (c.picked < 0) continue;
    EXPECT_NEAR(lx, c.lx, 1e-12);
    EXPECT_NEAR(ly, c.ly, 1e-12);
    // The frame drawn puts the local position back under the window one.
    double ox, oy, sx, sy;
    window.CellFrame(c.picked, ox, oy, sx, sy);
    EXPECT_NEAR(ox + lx * sx, c.x, 1e-12);
    EXPECT_NEAR(oy + ly * sy, c.y, 1e-12);
  }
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

TEST(VezEvadezWindow, ResizingIsRefusedWithAWarningOncePerSize) {
  VezEvadezWindow window(800, 600, 1, 1);
  testing::internal::CaptureStdout();
  EXPECT_FALSE(window.Resize(800, 600));
  EXPECT_TRUE(window.Resize(1024, 600));
  // Not undone: the same size again neither warns nor asks again.
  EXPECT_FALSE(window.Resize(1024, 600));
  EXPECT_TRUE(window.Resize(640, 480));
  EXPECT_FALSE(window.Resize(800, 600));
  EXPECT_TRUE(window.Resize(640, 480));
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "[WARNING] Cannot resize - not implemented. 1024 x 600\n"
            "[WARNING] Cannot resize - not implemented. 640 x 480\n"
            "[WARNING] Cannot resize - not implemented. 640 x 480\n");
  EXPECT_EQ(window.Width(), 800);
  EXPECT_EQ(window.Height(), 600);
}

TEST(VezEvadezWindowDeathTest, AnEmptyGridStops) {
  EXPECT_EXIT(VezEvadezWindow(800, 600, 0, 1), testing::KilledBySignal(SIGABRT),
              HasSubstr("cols > 0"));
}
