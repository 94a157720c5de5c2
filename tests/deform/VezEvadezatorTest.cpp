/*
 * Exercises the VezEvadezator base alone and through VzShiftDeformator, whose counters and
 * recorded shift show when the deformer is prepared or deformed. The tests follow a deformer's
 * life: construction, the regular mesh SwitchMeshBasedDeformation builds, and control points
 * added, picked and moved inside the open unit square. ClearControls either drops the points or
 * bakes them into the rest mesh and appends a record to m_History, and DeformUsingHistory replays
 * those records onto a fresh mesh. The printed point lists and history read back through
 * ParamParser, and the tests close with transparency keys, the nearest-vertex search and the
 * checks that abort on broken input.
 */
#include "VezEvadezator.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "DeformTestMesh.h"
#include "ParamParser.h"
#include "R2Image.h"
#include "VzDeathCases.h"
#include "VzShiftDeformator.h"
#include "VzTestParams.h"

using testing::ElementsAre;
using testing::HasSubstr;
using testing::KilledBySignal;

namespace {

using ShiftDeformator = VzShiftDeformator;

// Flattens each vertex's rest x and y in vertex order, so two meshes compare as one list.
std::vector<double> RestPositions(const VezEvadezator& d) {
  std::vector<double> xy;
  for (const VezEvadezator::ImgVertex& v : d.m_Vertices) {
    xy.push_back(v.m_fRestX);
    xy.push_back(v.m_fRestY);
  }
  return xy;
}

using deformtest::MakeMesh;

// The shared image is default-constructed; the death test expects a pixel lookup on it to stop at
// the width check.
class VezEvadezatorTest : public testing::Test {
 protected:
  R2Image image;
};

}  // namespace

// Without a mesh the deformer maps a point to itself, so (0.3, 0.7) comes back unchanged.
TEST_F(VezEvadezatorTest, ConstructedAsAPixelDeformerWithoutControlPoints) {
  VezEvadezator d(image, "Plain");
  EXPECT_STREQ(d.GetDeformatorName(), "Plain");
  EXPECT_EQ(d.m_DeformationType, DEFORM_PIXEL);
  EXPECT_TRUE(d.m_Vertices.empty());
  EXPECT_TRUE(d.m_ControlPointsOrigPos.empty());
  EXPECT_EQ(d.m_SelectedCtrlPnt, -1);
  EXPECT_DOUBLE_EQ(d.m_SelectRadius, 0.01);
  EXPECT_FALSE(d.m_SnapToNonWhite);
  EXPECT_TRUE(d.m_ReloadTexture);
  EXPECT_EQ(d.m_pImage, &image);
  double x, y;
  d.MapPoint(0.3, 0.7, x, y);
  EXPECT_EQ(x, 0.3);
  EXPECT_EQ(y, 0.7);
}

// Each construction takes the current value of the class-wide counter and advances it, so three
// deformers made in a row hold first, first + 1 and first + 2.
TEST_F(VezEvadezatorTest, TextureNamesCountUpFromTheClassCounter) {
  const int first = VezEvadezator::s_GlobalTextureID;
  VezEvadezator a(image, "a"), b(image, "b"), c(image, "c");
  EXPECT_EQ(a.m_TextureID, first);
  EXPECT_EQ(b.m_TextureID, first + 1);
  EXPECT_EQ(c.m_TextureID, first + 2);
}

// The deformer's image shares the source's pixels, and destroying the deformer leaves the source
// writable.
TEST_F(VezEvadezatorTest, HeaderCopySharesTheSourcePixels) {
  R2Image source(3, 2, 3);
  {
    VezEvadezator d(source, "d");
    EXPECT_TRUE(d.m_Image.SharesPixelsWith(source));
    EXPECT_EQ(d.m_Image.Width(), 3);
    EXPECT_EQ(d.m_Image.Height(), 2);
  }
  // The deformer is gone; the source still has its pixels.
  source.SetPixelRGB(2, 1, RNRgb(1, 1, 1));
  EXPECT_EQ(source.PixelRGB(2, 1), RNRgb(1, 1, 1));
}

// Vertex (i, j) has index i * (resY + 1) + j, so the corners come out (0,0), (0,1), (1,0), (1,1),
// and the cell splits along the 0-3 diagonal into faces 0-2-3 and 0-3-1.
TEST_F(VezEvadezatorTest, OneByOneMeshHasFourCornersAndTwoFaces) {
  VezEvadezator d(image, "d");
  MakeMesh(d, 1, 1);
  EXPECT_EQ(d.m_DeformationType, DEFORM_REGULAR_MESH);
  ASSERT_EQ(d.m_Vertices.size(), 4u);
  EXPECT_THAT(RestPositions(d), ElementsAre(0, 0, 0, 1, 1, 0, 1, 1));
  for (int i = 0; i < 4; i++) EXPECT_EQ(d.m_Vertices[i].id, i);
  ASSERT_EQ(d.m_Faces.size(), 2u);
  EXPECT_THAT((std::vector<int>{d.m_Faces[0].m_iV1, d.m_Faces[0].m_iV2, d.m_Faces[0].m_iV3,
                                d.m_Faces[1].m_iV1, d.m_Faces[1].m_iV2, d.m_Faces[1].m_iV3}),
              ElementsAre(0, 2, 3, 0, 3, 1));
}

// A resX x resY mesh has (resX + 1)(resY + 1) vertices and two triangles per cell; u and v run
// from 0 to 1 along i and j, scale into the given rectangle, and each vertex starts at its rest
// position.
TEST_F(VezEvadezatorTest, MeshTilesItsRectangleWithCounterClockwiseTriangles) {
  struct Case {
    int resX, resY;
    double xmin, xmax, ymin, ymax;
  };
  const Case cases[] = {{3, 2, 0, 1, 0, 1}, {10, 10, 0, 1, 0, 1}, {4, 7, 0.1, 0.9, 0.2, 0.8}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.resX << "x" << c.resY);
    VezEvadezator d(image, "d");
    testing::internal::CaptureStdout();
    d.SwitchMeshBasedDeformation(c.resX, c.resY, false, false, RNRgb(0, 0, 0), -1.0, c.xmin,
                                 c.xmax, c.ymin, c.ymax);
    // Switching prints one line naming the mode, and the third argument false leaves m_DrawMesh
    // off.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Mesh Based Deformation\n");
    EXPECT_FALSE(d.m_DrawMesh);
    ASSERT_EQ(d.m_Vertices.size(), size_t((c.resX + 1) * (c.resY + 1)));
    ASSERT_EQ(d.m_Faces.size(), size_t(2 * c.resX * c.resY));
    for (int i = 0; i <= c.resX; i++) {
      for (int j = 0; j <= c.resY; j++) {
        const VezEvadezator::ImgVertex& v = d.m_Vertices[i * (c.resY + 1) + j];
        EXPECT_DOUBLE_EQ(v.m_fU, double(i) / c.resX);
        EXPECT_DOUBLE_EQ(v.m_fV, double(j) / c.resY);
        EXPECT_DOUBLE_EQ(v.m_fRestX, c.xmin + v.m_fU * (c.xmax - c.xmin));
        EXPECT_DOUBLE_EQ(v.m_fRestY, c.ymin + v.m_fV * (c.ymax - c.ymin));
        EXPECT_EQ(v.m_fX, v.m_fRestX);
        EXPECT_EQ(v.m_fY, v.m_fRestY);
      }
    }
    // Positive areas that add up to the rectangle: no gap, no overlap.
    double area = 0;
    for (const VezEvadezator::ImgFace& f : d.m_Faces) {
      const auto& a = d.m_Vertices[f.m_iV1];
      const auto& b = d.m_Vertices[f.m_iV2];
      const auto& e = d.m_Vertices[f.m_iV3];
      // Twice the signed area is the cross product of edges a to b and a to e, positive only for
      // counterclockwise vertex order.
      const double twice = (b.m_fX - a.m_fX) * (e.m_fY - a.m_fY) -
                           (e.m_fX - a.m_fX) * (b.m_fY - a.m_fY);
      EXPECT_GT(twice, 0);
      area += twice / 2;
    }
    // Positive areas that sum to the rectangle, such as 0.8 x 0.6 = 0.48 in the 4 x 7 case, mean
    // the triangles cover it with no gap or overlap.
    EXPECT_NEAR(area, (c.xmax - c.xmin) * (c.ymax - c.ymin), 1e-12);
  }
  VezEvadezator d(image, "d");
  MakeMesh(d, 3, 2);
  const auto& f = d.m_Faces;
  // In a 3 x 2 mesh, cell (0, 0) has corners 0, 1, 3, 4, and the next pair, 3-6-7 and 3-7-4,
  // belongs to cell (1, 0), so faces run along i before j.
  EXPECT_THAT((std::vector<int>{f[0].m_iV1, f[0].m_iV2, f[0].m_iV3, f[1].m_iV1, f[1].m_iV2,
                                f[1].m_iV3, f[2].m_iV1, f[2].m_iV2, f[2].m_iV3, f[3].m_iV1,
                                f[3].m_iV2, f[3].m_iV3}),
              ElementsAre(0, 3, 4, 0, 4, 1, 3, 6, 7, 3, 7, 4));
}

// Without a mesh the added point is reported exactly where it was given; adding prepares the
// deformer once and does not deform it.
TEST_F(VezEvadezatorTest, AddedPointsStayWhereGivenAndPrepareTheDeformer) {
  ShiftDeformator d(image, "d");
  double x = -1, y = -1;
  d.AddControlPoint(0.25, 0.5, &x, &y);
  EXPECT_EQ(x, 0.25);
  EXPECT_EQ(y, 0.5);
  EXPECT_THAT(d.m_ControlPointsOrigPos, ElementsAre(0.25, 0.5));
  EXPECT_THAT(d.m_ControlPointsNewPos, ElementsAre(0.25, 0.5));
  EXPECT_EQ(d.prepares, 1);
  EXPECT_EQ(d.deforms, 0);
}

// Points 0 and 1 sit 0.0078125 apart, and both values are exact binary fractions, so the click at
// 0.50390625 is exactly 0.00390625 from each and the tie is real.
TEST_F(VezEvadezatorTest, SelectionPicksTheNearestTargetWithinThePickRadius) {
  VezEvadezator d(image, "d");
  double x, y;
  d.AddControlPoint(0.5, 0.5, &x, &y);
  d.AddControlPoint(0.5078125, 0.5, &x, &y);
  d.AddControlPoint(0.01, 0.75, &x, &y);
  struct Case {
    double x, y;
    int selected;
  };
  const Case cases[] = {
      {0.5, 0.5, 0},
      {0.507, 0.5, 1},
      {0.50390625, 0.5, 0},  // a tie keeps the earlier point
      {0.0, 0.75, 2},        // exactly at the pick radius; one negative coordinate searches
      {-0.0001, 0.75, -1},   // just beyond it
      {-1, -1, -1},
      {0.9, 0.9, -1},
  };
  // The click at (0, 0.75) lies exactly the radius 0.01 from point 2 and is picked, so the bound
  // is inclusive; -0.0001 lies 0.0101 away.
  for (const Case& c : cases) {
    // Selection is preset to 1 so that each miss shows it is reset to -1 rather than kept.
    d.m_SelectedCtrlPnt = 1;
    d.SelectControlPoint(c.x, c.y);
    EXPECT_EQ(d.m_SelectedCtrlPnt, c.selected) << c.x << "," << c.y;
  }
}

// Picking compares the click with targets only: the rest at (0.2, 0.2) is not found, but the
// target at (0.6, 0.6) is.
TEST_F(VezEvadezatorTest, OnlyTargetPositionsArePicked) {
  VezEvadezator d(image, "d");
  std::vector<double> rest = {0.2, 0.2}, target = {0.6, 0.6};
  d.InitializeCtrlPntState(rest, target);
  d.SelectControlPoint(0.2, 0.2);
  EXPECT_EQ(d.m_SelectedCtrlPnt, -1);
  d.SelectControlPoint(0.6, 0.6);
  EXPECT_EQ(d.m_SelectedCtrlPnt, 0);
}

// A move with nothing selected is ignored, and so is a target with a coordinate at or beyond 0 or
// 1; only the move to (0.7, 0.3) changes the target and deforms, while the rest stays.
TEST_F(VezEvadezatorTest, MovesStayInsideTheOpenUnitSquare) {
  ShiftDeformator d(image, "d");
  double x, y;
  d.AddControlPoint(0.5, 0.5, &x, &y);
  d.MoveSelectedControlPoint(0.6, 0.6);  // nothing selected
  EXPECT_THAT(d.m_ControlPointsNewPos, ElementsAre(0.5, 0.5));
  d.SelectControlPoint(0.5, 0.5);
  const double outside[][2] = {{1.0, 0.5}, {0.5, 0.0}, {0.0, 0.5}, {0.5, 1.0}, {-0.1, 0.5}};
  for (const auto& p : outside) d.MoveSelectedControlPoint(p[0], p[1]);
  EXPECT_THAT(d.m_ControlPointsNewPos, ElementsAre(0.5, 0.5));
  EXPECT_EQ(d.deforms, 0);
  d.MoveSelectedControlPoint(0.7, 0.3);
  EXPECT_THAT(d.m_ControlPointsNewPos, ElementsAre(0.7, 0.3));
  EXPECT_THAT(d.m_ControlPointsOrigPos, ElementsAre(0.5, 0.5));
  EXPECT_EQ(d.deforms, 1);
}

// Each target is its rest plus 0.1 in both coordinates, so after the one deform the shift deformer
// holds 0.1 in x.
TEST_F(VezEvadezatorTest, MoveAllReplacesEveryTargetAndDeforms) {
  ShiftDeformator d(image, "d");
  std::vector<double> rest = {0.1, 0.2, 0.3, 0.4}, none;
  d.InitializeCtrlPntState(rest, none);
  const int before = d.deforms;
  std::vector<double> targets = {0.2, 0.3, 0.4, 0.5};
  d.MoveAllControlPoints(targets);
  EXPECT_EQ(d.m_ControlPointsNewPos, targets);
  EXPECT_EQ(d.deforms, before + 1);
  EXPECT_NEAR(d.shiftX, 0.1, 1e-12);
}

// Targets may be shorter than the rest list: only point 0 gets one here, and points 1 and 2 keep
// their rest as target.
TEST_F(VezEvadezatorTest, InitialStateAddsEveryPointAndMovesThoseWithTargets) {
  ShiftDeformator d(image, "d");
  std::vector<double> rest = {0.1, 0.1, 0.2, 0.2, 0.3, 0.3}, targets = {0.15, 0.12};
  d.InitializeCtrlPntState(rest, targets);
  EXPECT_EQ(d.m_ControlPointsOrigPos, rest);
  EXPECT_THAT(d.m_ControlPointsNewPos, ElementsAre(0.15, 0.12, 0.2, 0.2, 0.3, 0.3));
  EXPECT_EQ(d.m_SelectedCtrlPnt, -1);
  EXPECT_TRUE(d.m_NeedsDeform);
  // The points are set up as one batch: one deform, after the last.
  EXPECT_EQ(d.deforms, 1);

  // A target outside the open square leaves that point at rest.
  VezEvadezator e(image, "e");
  // Point 0's target x of 1.5 is outside, so it stays at (0.1, 0.1), yet point 1 still moves to
  // (0.25, 0.3).
  std::vector<double> rest2 = {0.1, 0.1, 0.2, 0.2}, targets2 = {1.5, 0.1, 0.25, 0.3};
  e.InitializeCtrlPntState(rest2, targets2);
  EXPECT_THAT(e.m_ControlPointsNewPos, ElementsAre(0.1, 0.1, 0.25, 0.3));
}

// Clearing without saving prints nothing, drops both lists and the selection, records no history
// and leaves the rest mesh as it was built.
TEST_F(VezEvadezatorTest, ClearingWithoutSaveDropsThePointsAndKeepsTheMesh) {
  VezEvadezator d(image, "d");
  MakeMesh(d);
  const std::vector<double> rest = RestPositions(d);
  std::vector<double> init = {0.2, 0.2}, targets = {0.3, 0.3};
  d.InitializeCtrlPntState(init, targets);
  d.m_SelectedCtrlPnt = 0;
  testing::internal::CaptureStdout();
  d.ClearControls(false);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_TRUE(d.m_ControlPointsOrigPos.empty());
  EXPECT_TRUE(d.m_ControlPointsNewPos.empty());
  EXPECT_EQ(d.m_SelectedCtrlPnt, -1);
  EXPECT_EQ(d.m_History.count(), 0);
  EXPECT_EQ(RestPositions(d), rest);
}

TEST_F(VezEvadezatorTest, SavingWithoutAMeshWarnsAndOnlyClears) {
  // The window sends s to every cell; one without a mesh must not end the
  // session, and keeps the same (no) points as the others.
  ShiftDeformator d(image, "plain");
  std::vector<double> init = {0.25, 0.5}, targets = {0.3, 0.5};
  d.InitializeCtrlPntState(init, targets);
  d.m_SelectedCtrlPnt = 0;
  testing::internal::CaptureStdout();
  d.ClearControls(true);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "[WARNING] plain has no mesh to save the deformation into; its control points are "
            "cleared\n");
  EXPECT_TRUE(d.m_ControlPointsOrigPos.empty());
  EXPECT_TRUE(d.m_ControlPointsNewPos.empty());
  EXPECT_EQ(d.m_SelectedCtrlPnt, -1);
  EXPECT_EQ(d.m_History.count(), 0);

  // A history given to it is read, not replayed, with one warning.
  for (const char* t : {"2", "0.25", "0.5", "0.3", "0.5", "0"}) d.m_History.push_back(t);
  testing::internal::CaptureStdout();
  d.DeformUsingHistory();
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "[WARNING] plain has no mesh; its History is not replayed\n");
  EXPECT_EQ(d.m_History.count(), 0);
  EXPECT_TRUE(d.m_ControlPointsOrigPos.empty());
}

// The first record shifts x by 0.3 - 0.25 = 0.05, so vertex 0 rests at 0.05 and vertex 3 at 1.05;
// the second shifts y by 0.1, taking vertex 3 from 1 to 1.1.
TEST_F(VezEvadezatorTest, BakesMoveTheRestMeshAndGrowTheHistory) {
  ShiftDeformator d(image, "d");
  MakeMesh(d, 1, 1);
  std::vector<double> init = {0.25, 0.5}, targets = {0.3, 0.5};
  d.InitializeCtrlPntState(init, targets);
  testing::internal::CaptureStdout();
  d.ClearControls(true);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "Deformation History:\n\tHistory [2 0.25 0.5 0.3 0.5]\n");
  EXPECT_NEAR(d.m_Vertices[0].m_fRestX, 0.05, 1e-12);
  EXPECT_NEAR(d.m_Vertices[3].m_fRestX, 1.05, 1e-12);
  EXPECT_TRUE(d.m_ControlPointsOrigPos.empty());

  std::vector<double> init2 = {0.5, 0.5}, targets2 = {0.5, 0.6};
  d.InitializeCtrlPntState(init2, targets2);
  // Each bake appends its five tokens and prints the whole history, not just the new record.
  testing::internal::CaptureStdout();
  d.ClearControls(true);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "Deformation History:\n\tHistory [2 0.25 0.5 0.3 0.5 2 0.5 0.5 0.5 0.6]\n");
  EXPECT_EQ(d.m_History.count(), 10);
  EXPECT_NEAR(d.m_Vertices[3].m_fRestY, 1.1, 1e-12);
}

// Two bakes onto one mesh, then that history alone replayed onto another, must give rest positions
// within 1e-12 and an identical history.
TEST_F(VezEvadezatorTest, ReplayingAHistoryRebuildsTheMeshAndTheHistory) {
  ShiftDeformator baked(image, "baked");
  MakeMesh(baked);
  std::vector<double> init = {0.25, 0.5, 0.75, 0.5}, targets = {0.3, 0.55, 0.7, 0.6};
  baked.InitializeCtrlPntState(init, targets);
  testing::internal::CaptureStdout();
  baked.ClearControls(true);
  std::vector<double> init2 = {0.5, 0.5}, targets2 = {0.45, 0.4};
  baked.InitializeCtrlPntState(init2, targets2);
  baked.ClearControls(true);
  testing::internal::GetCapturedStdout();

  ShiftDeformator replayed(image, "replayed");
  MakeMesh(replayed);
  replayed.m_History = baked.m_History;
  testing::internal::CaptureStdout();
  replayed.DeformUsingHistory();
  const std::string printed = testing::internal::GetCapturedStdout();
  // The record is printed once, when the replay ends.
  EXPECT_EQ(printed, "Deformation History:\n\tHistory [" + baked.m_History.join(" ").toStdString() +
                         "]\n");
  // The replay rebuilds the history to the same tokens instead of adding to the ones it started
  // from.
  EXPECT_EQ(replayed.m_History.count(), baked.m_History.count());
  EXPECT_EQ(replayed.m_History.join(" "), baked.m_History.join(" "));
  const std::vector<double> a = RestPositions(baked), b = RestPositions(replayed);
  ASSERT_EQ(a.size(), b.size());
  for (size_t i = 0; i < a.size(); i++) EXPECT_NEAR(a[i], b[i], 1e-12);
  EXPECT_TRUE(replayed.m_ControlPointsOrigPos.empty());

  // A further bake prints all three records.
  testing::internal::CaptureStdout();
  // A bake with no points appends the record 0, which ends the printed history.
  replayed.ClearControls(true);
  EXPECT_THAT(testing::internal::GetCapturedStdout(),
              HasSubstr("0.5 0.5 0.45 0.4 0]\n"));
}

// A record with count 0 carries no values, so the two tokens are two empty bakes, and both stay in
// the history.
TEST_F(VezEvadezatorTest, ARecordOfNoPointsReplaysAsAnEmptyBake) {
  VezEvadezator d(image, "d");
  MakeMesh(d);
  d.m_History.push_back("0");
  d.m_History.push_back("0");
  testing::internal::CaptureStdout();
  d.DeformUsingHistory();
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "Deformation History:\n\tHistory [0 0]\n");
  EXPECT_EQ(d.m_History.count(), 2);
}

// Points print with six significant digits and a trailing space: 1/3 becomes 0.333333 and
// 0.123456789 becomes 0.123457, and point 2, which has no target, prints its rest in both lists.
TEST_F(VezEvadezatorTest, PrintedControlPointsReadBackAsParameters) {
  VezEvadezator d(image, "d");
  std::vector<double> init = {0.25, 0.5, 1.0 / 3, 1e-7, 0.75, 0.125},
                      targets = {0.3, 0.5, 0.123456789, 0.9};
  d.InitializeCtrlPntState(init, targets);
  testing::internal::CaptureStdout();
  d.PrintCtrlPntState();
  const std::string printed = testing::internal::GetCapturedStdout();
  EXPECT_EQ(printed,
            "\tInitCtrlPnts\t[0.25 0.5 0.333333 1e-07 0.75 0.125 ]\n"
            "\tDeformCtrlPnts\t[0.3 0.5 0.123457 0.9 0.75 0.125 ]\n");

  // ParamsFromText reads the printed lines as entries of the General section.
  ParamParser params = vztest::ParamsFromText(printed);
  bool ok = false;
  std::vector<double> rest = params.GetDoubleValues("General", "InitCtrlPnts", ok);
  ASSERT_TRUE(ok);
  std::vector<double> moved = params.GetDoubleValues("General", "DeformCtrlPnts", ok);
  ASSERT_TRUE(ok);

  VezEvadezator again(image, "again");
  again.InitializeCtrlPntState(rest, moved);
  ASSERT_EQ(again.m_ControlPointsOrigPos.size(), d.m_ControlPointsOrigPos.size());
  ASSERT_EQ(again.m_ControlPointsNewPos.size(), d.m_ControlPointsNewPos.size());
  for (size_t i = 0; i < rest.size(); i++) {
    // Six significant digits survive the text.
    EXPECT_NEAR(again.m_ControlPointsOrigPos[i], d.m_ControlPointsOrigPos[i], 1e-6);
    EXPECT_NEAR(again.m_ControlPointsNewPos[i], d.m_ControlPointsNewPos[i], 1e-6);
  }
}

// 0.3125 and 0.4375 are exact binary fractions printed in full, so the history read back rebakes
// to exactly the same rest positions.
TEST_F(VezEvadezatorTest, PrintedHistoryReadsBackAsParameters) {
  ShiftDeformator d(image, "d");
  MakeMesh(d);
  std::vector<double> init = {0.25, 0.5}, targets = {0.3125, 0.4375};
  d.InitializeCtrlPntState(init, targets);
  testing::internal::CaptureStdout();
  d.ClearControls(true);
  const std::string printed = testing::internal::GetCapturedStdout();
  // The second line is the parameter entry.
  ParamParser params = vztest::ParamsFromText(printed.substr(printed.find('\n') + 1));
  bool ok = false;
  ZuStringList history = params.GetStrValues("General", "History", ok);
  ASSERT_TRUE(ok);

  ShiftDeformator again(image, "again");
  MakeMesh(again);
  again.m_History = history;
  testing::internal::CaptureStdout();
  again.DeformUsingHistory();
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(again.m_History.join(" "), d.m_History.join(" "));
  EXPECT_EQ(RestPositions(again), RestPositions(d));
}

// The key colour given to the mesh switch counts only while the white-to-transparent flag is on
// and the threshold is not negative; a threshold of 0 accepts only the exact colour.
TEST_F(VezEvadezatorTest, TransparencyIsADistanceToTheKeyedColour) {
  VezEvadezator d(image, "d");
  EXPECT_FALSE(d.IsTransparent(0.0, 0.0, 0.0));  // no key before the mesh switch
  testing::internal::CaptureStdout();
  d.SwitchMeshBasedDeformation(1, 1, true, true, RNRgb(1, 1, 1), 0.1, 0, 1, 0, 1);
  testing::internal::GetCapturedStdout();
  // 250/255 is 5/255 (about 0.02) from white in each channel and falls within 0.1; 200/255 is
  // 55/255 (about 0.22) off and does not.
  EXPECT_TRUE(d.IsTransparent(250 / 255.0, 250 / 255.0, 250 / 255.0));
  EXPECT_FALSE(d.IsTransparent(200 / 255.0, 200 / 255.0, 200 / 255.0));
  d.m_TransparencyThreshold = 0.0;
  EXPECT_TRUE(d.IsTransparent(1.0, 1.0, 1.0));
  EXPECT_FALSE(d.IsTransparent(1.0, 1.0, 0.999));
  d.m_TransparencyThreshold = -1.0;
  EXPECT_FALSE(d.IsTransparent(1.0, 1.0, 1.0));
  d.m_TransparencyThreshold = 0.1;
  d.m_WhiteToTransparent = false;
  EXPECT_FALSE(d.IsTransparent(1.0, 1.0, 1.0));
}

// The pixel form reads the source image: pixel (1, 0) is set to the white key, while pixel (0, 0)
// is left unset and is not transparent.
TEST_F(VezEvadezatorTest, PixelTransparencyReadsTheSourceImage) {
  R2Image source(2, 1, 3);
  source.SetPixelRGB(1, 0, RNRgb(1, 1, 1));
  VezEvadezator d(source, "d");
  testing::internal::CaptureStdout();
  d.SwitchMeshBasedDeformation(1, 1, true, true, RNRgb(1, 1, 1), 0.1, 0, 1, 0, 1);
  testing::internal::GetCapturedStdout();
  EXPECT_FALSE(d.IsTransparent(0, 0));
  EXPECT_TRUE(d.IsTransparent(1, 0));
}

// Control points snap to mesh vertices through the base's nearest-vertex
// search. Fixture: a 4 x 1 mesh over the unit square, vertex (i, j) at
// (i / 4, j) with index 2 i + j, on an 8 x 1 image keyed white; vertex
// column i reads pixel 2 i (the last one the edge pixel).
TEST_F(VezEvadezatorTest, NearestVertexSnapsByDistanceThenByTransparency) {
  // The using-declarations make the inherited constructor and the protected NearestVertex
  // reachable from the test.
  struct Probe : VezEvadezator {
    using VezEvadezator::VezEvadezator;
    using VezEvadezator::NearestVertex;
  };
  // The largest float, reported as the distance when no vertex is found.
  const double kNone = 3.40282347e+38F;
  // DRAGGED: LEFT_HALF_WHITE with vertex 4 dragged from (0.5, 0) onto (0.1, 0).
  enum Fixture { NO_MESH, LEFT_HALF_WHITE, ALL_WHITE, DRAGGED };
  struct Case {
    const char* name;
    Fixture fixture;
    double x, y;
    bool atRest, nonWhite;
    int nearest;
    double minDist;
  } cases[] = {
      {"on a vertex", LEFT_HALF_WHITE, 0.5, 1.0, false, false, 5, 0.0},
      {"between two vertices the lower index", LEFT_HALF_WHITE, 0.125, 0.0, false, false, 0, 0.015625},
      {"among four equals the lowest index", LEFT_HALF_WHITE, 0.125, 0.5, false, false, 0, 0.265625},
      {"far outside the mesh", LEFT_HALF_WHITE, 3.0, -1.0, false, false, 8, 5.0},
      {"no mesh", NO_MESH, 0.5, 0.5, false, false, -1, kNone},
      {"no mesh, non-white", NO_MESH, 0.5, 0.5, false, true, -1, kNone},
      {"not a number", LEFT_HALF_WHITE, std::nan(""), 0.5, false, false, -1, kNone},
      {"current positions", DRAGGED, 0.1, 0.0, false, false, 4, 0.0},
      {"rest positions", DRAGGED, 0.1, 0.0, true, false, 0, 0.01},
      // Columns 0 and 1 are white. The opaque vertex 4 at (0.5, 0) is found
      // first; a white vertex nearer to it than the click was takes over.
      {"white ignored without the rule", LEFT_HALF_WHITE, 0.05, 0.0, false, false, 0, 0.0025},
      {"white click moves to white beside the opaque vertex", LEFT_HALF_WHITE, 0.05, 0.0, false,
       true, 2, 0.0625},
      {"click by the opaque vertex stays", LEFT_HALF_WHITE, 0.45, 0.0, false, true, 4, 0.0025},
      {"click on the opaque vertex stays", LEFT_HALF_WHITE, 0.5, 1.0, false, true, 5, 0.0},
      {"all white: nearest white from the click", ALL_WHITE, 0.3, 0.9, false, true, 3, 0.0125},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    R2Image source(8, 1, 3);
    for (int x = 0; x < 8; ++x) {
      // Pixels 0 to 3 are white, so vertex columns 0 and 1 (pixels 0 and 2) are white and columns
      // 2 to 4 are not.
      const bool white = c.fixture == ALL_WHITE || x < 4;
      source.SetPixelRGB(x, 0, white ? RNRgb(1, 1, 1) : RNRgb(0, 0, 0));
    }
    // Under the non-white rule, from (0.05, 0) the opaque vertex 4 lies 0.2025 away, but white
    // vertex 2 at (0.25, 0) lies only 0.0625 from vertex 4 and is returned with that distance;
    // from (0.45, 0) vertex 4 lies 0.0025 away, nearer than vertex 2 is to it, and stays.
    Probe d(source, "d");
    if (c.fixture != NO_MESH) {
      testing::internal::CaptureStdout();
      d.SwitchMeshBasedDeformation(4, 1, false, true, RNRgb(1, 1, 1), 0.1, 0, 1, 0, 1);
      testing::internal::GetCapturedStdout();
      // Only vertex 4's current x moves and its rest stays at 0.5, so the at-rest search from
      // (0.1, 0) finds vertex 0 at 0.01.
      if (c.fixture == DRAGGED) d.m_Vertices[4].m_fX = 0.1;
    }
    double minDist = -1;
    // Distances are squared: (0.125, 0.5) lies 0.125 and 0.5 from vertex 0, giving 0.015625 + 0.25
    // = 0.265625, and (3, -1) lies 2 and 1 from vertex 8 at (1, 0), giving 5.
    EXPECT_EQ(d.NearestVertex(c.x, c.y, minDist, c.atRest, c.nonWhite), c.nearest);
    // The tolerance scales with the expected distance, so the very large kNone is compared on a
    // relative scale.
    EXPECT_NEAR(minDist, c.minDist, 1e-15 * (1 + c.minDist));
  }
}

using VezEvadezatorDeathTest = VezEvadezatorTest;

// ExpectEachStops runs each call and expects it to abort with the named check in its message.
TEST_F(VezEvadezatorDeathTest, BrokenPreconditionsStopWithTheFailedCheck) {
  VezEvadezator d(image, "d");
  std::vector<double> two = {0.5, 0.5}, four = {0.1, 0.1, 0.2, 0.2}, odd = {0.1, 0.2, 0.3};
  d.InitializeCtrlPntState(two, two);
  vztest::ExpectEachStops({
      {"moving all points with too many values", [&] { d.MoveAllControlPoints(four); },
       "ctrlpnts.size()==m_ControlPointsNewPos.size()"},
      {"more targets than rest values", [&] { d.InitializeCtrlPntState(two, four); },
       "newVals.size() <= origVals.size()"},
      {"an odd list of rest values", [&] { d.InitializeCtrlPntState(odd, two); },
       "origVals.size() % 2 == 0"},
      {"transparency of a pixel of no image", [&] { d.IsTransparent(0, 0); }, "m_pImage->Width()"},
      {"a mesh of no columns", [&] { MakeMesh(d, 0, 3); }, "resX >= 1 && resY >= 1"},
  });
  // A subclass that left half a point in the list.
  d.m_ControlPointsNewPos.push_back(0.3);
  // Three target values make one and a half points, and selection checks for an even count before
  // it searches.
  EXPECT_EXIT(d.SelectControlPoint(0.5, 0.5), KilledBySignal(SIGABRT),
              HasSubstr("m_ControlPointsNewPos.size() % 2 == 0"));
  d.m_ControlPointsNewPos.resize(2);
  // Point 3 needs values 6 and 7, beyond the two the list holds, so the move aborts at the index
  // check.
  d.m_SelectedCtrlPnt = 3;
  EXPECT_EXIT(d.MoveSelectedControlPoint(0.5, 0.5), KilledBySignal(SIGABRT),
              HasSubstr("2 * m_SelectedCtrlPnt + 1"));
}

// Each history breaks one rule of a record: four values where 2 * 2 must follow the count, a count
// or value that is not a number, a negative or odd count, or a count larger than the whole list.
TEST_F(VezEvadezatorDeathTest, MalformedHistoriesStopBeforeReadingPastTheRecord) {
  struct Case {
    std::vector<const char*> tokens;
    const char* check;
  };
  const Case cases[] = {
      {{"2", "0.1", "0.2", "0.3"}, "i + 2*numPnts < historyCopy.count()"},
      {{"x", "0.1"}, "ok"},
      {{"2", "0.1", "0.2", "0.3", "y"}, "ok"},
      {{"-2", "0.1", "0.2"}, "numPnts >= 0"},
      {{"1", "0.1", "0.2"}, "numPnts % 2 == 0"},
      {{"2000000000", "0.1", "0.2"}, "numPnts <= historyCopy.count()"},
  };
  for (const Case& c : cases) {
    VezEvadezator d(image, "d");
    MakeMesh(d);
    for (const char* t : c.tokens) d.m_History.push_back(t);
    EXPECT_EXIT(d.DeformUsingHistory(), KilledBySignal(SIGABRT), HasSubstr(c.check)) << c.check;
  }
}
