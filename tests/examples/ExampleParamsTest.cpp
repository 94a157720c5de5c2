// The bundled parameter file reads to exactly the modules, keys and values it
// means: its prose must stay in modules the parser skips.
#include "ParamParser.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

TEST(ExampleParams, ReadsToExactlyItsModulesAndKeys) {
  // The path is built from VZ_SOURCE_DIR, so the test reads the file in the source tree whatever
  // directory it runs from.
  const std::string path = std::string(VZ_SOURCE_DIR) + "/examples/example.params";
  ParamParser params(ZuString(path.c_str()), nullptr, 0);
  // PrintParams writes to standard output, so capture starts before the call. The whole text then
  // comes back in one piece for an exact comparison: an added, dropped or changed key anywhere
  // fails it.
  testing::internal::CaptureStdout();
  params.PrintParams();
  // Modules and keys come out in byte order, so uppercase sorts before lowercase and QCMLS
  // precedes QCMeanValue. Each bracketed value is one token, and a comma can be part of a token,
  // as "TPS," shows.
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "Module = ARAP\n"
            "\t'Name' = [As, Rigid, As, Possible]\n"
            "\t'Type' = [DeformAsRigidAsPossible]\n"
            "Module = ARAPRescale\n"
            "\t'Name' = [ARAP, Rescale]\n"
            "\t'Rescale' = [true]\n"
            "\t'Type' = [DeformAsRigidAsPossible]\n"
            "Module = General\n"
            "\t'AnimationFile' = [none]\n"
            "\t'AnimationOutput' = [out/]\n"
            "\t'ColsRows' = [4, 3]\n"
            "\t'DeformSetting' = [Mesh]\n"
            "\t'Deformators' = [Null, MeanValue, Similarity, Rigid, QCAffine, QCMeanValue, "
            "QCMoebius, QCMLS, Lines, LinesNoMoebius, ARAP, ARAPRescale]\n"
            "\t'Image' = [examples/testcard.bmp]\n"
            "\t'WindowDims' = [1000, 750]\n"
            "Module = Lines\n"
            "\t'DeformSetting' = [LinesMesh]\n"
            "\t'InterOp' = [FixedLinesTPS]\n"
            "\t'Name' = [Lines, TPS]\n"
            "\t'Type' = [DeformQuasiConf]\n"
            "Module = LinesMesh\n"
            "\t'DefaultRect' = [0.2, 0.75, 0.2, 0.8]\n"
            "\t'DeformType' = [DEFORM_REGULAR_MESH]\n"
            "\t'DrawMesh' = [false]\n"
            "\t'MeshResolution' = [22, 24]\n"
            "\t'WhiteToTransparent' = [false]\n"
            "Module = LinesNoMoebius\n"
            "\t'DeformSetting' = [LinesMesh]\n"
            "\t'InterOp' = [FixedLinesTPSNoQuasiConf]\n"
            "\t'Name' = [Lines, TPS,, no, Moebius]\n"
            "\t'Type' = [DeformQuasiConf]\n"
            "Module = MeanValue\n"
            "\t'Name' = [Mean, Value]\n"
            "\t'Type' = [DeformMeanValueCoords]\n"
            "Module = Mesh\n"
            "\t'DefaultRect' = [0, 1, 0, 1]\n"
            "\t'DeformType' = [DEFORM_REGULAR_MESH]\n"
            "\t'DrawMesh' = [false]\n"
            "\t'MeshResolution' = [20, 20]\n"
            "\t'WhiteToTransparent' = [false]\n"
            "Module = Null\n"
            "\t'Type' = [NullDeformator]\n"
            "Module = QCAffine\n"
            "\t'InterOp' = [AffineQuad]\n"
            "\t'Name' = [QC, Affine]\n"
            "\t'Type' = [DeformQuasiConf]\n"
            "Module = QCMLS\n"
            "\t'InterOp' = [MovingLeastSquares]\n"
            "\t'Name' = [QC, MLS]\n"
            "\t'Type' = [DeformQuasiConf]\n"
            "Module = QCMeanValue\n"
            "\t'InterOp' = [MeanValCoords]\n"
            "\t'Name' = [QC, Mean, Value]\n"
            "\t'Type' = [DeformQuasiConf]\n"
            "Module = QCMoebius\n"
            "\t'InterOp' = [ThinPlateSplines]\n"
            "\t'Name' = [QC, Moebius]\n"
            "\t'Type' = [DeformQuasiConf]\n"
            "Module = Rigid\n"
            "\t'MLSType' = [MLS_RIGID]\n"
            "\t'Name' = [MLS, Rigid]\n"
            "\t'Type' = [DeformMLS]\n"
            "Module = Similarity\n"
            "\t'MLSType' = [MLS_FIT_SIMILARITY]\n"
            "\t'Name' = [MLS, Similarity]\n"
            "\t'Type' = [DeformMLS]\n");
}

// The animation's points where they rest (its first line) lie on a vertex of
// every cell's mesh, so no cell snaps them elsewhere; in the line cells the
// constrained sides (points 0-1 and 2-3) end on the edge of the mesh. The
// animation starts and ends at rest, so its first and last frames are.
TEST(ExampleParams, AnimationPointsRestOnAVertexOfEveryCell) {
  const std::string examples = std::string(VZ_SOURCE_DIR) + "/examples/";
  ParamParser params(ZuString((examples + "example.params").c_str()), nullptr, 0);
  std::ifstream animation(examples + "example.anim");
  std::vector<std::vector<double>> lines;
  // Each text line becomes one row of numbers. Reading stops at the first token that is not a
  // number, and a blank line gives an empty row.
  for (std::string text; std::getline(animation, text);) {
    std::istringstream values(text);
    lines.emplace_back();
    for (double v; values >> v;) lines.back().push_back(v);
  }
  // At least three rows are needed: the resting points, the first frame and a last frame.
  ASSERT_GE(lines.size(), 3u);
  const std::vector<double>& rest = lines[0];
  // Eight numbers are four points, each given as x then y.
  ASSERT_EQ(rest.size(), 8u);
  EXPECT_EQ(lines[1], rest);
  EXPECT_EQ(lines.back(), rest);

  bool ok = false;
  // Every module named in General's Deformators list is checked, so a deformator added there is
  // covered without touching the test.
  const ZuStringList modules = params.GetStrValues("General", "Deformators", ok);
  ASSERT_TRUE(ok);
  for (int m = 0; m < modules.count(); m++) {
    SCOPED_TRACE(modules[m].c_str());
    ZuString setting = params.GetStrValue(modules[m], "DeformSetting", ok);
    // A module without its own DeformSetting falls back to General's. For example, ARAP takes Mesh
    // while Lines takes LinesMesh.
    if (!ok) setting = params.GetStrValue("General", "DeformSetting", ok);
    const std::vector<int> resolution = params.GetIntValues(setting, "MeshResolution", ok);
    const std::vector<double> rect = params.GetDoubleValues(setting, "DefaultRect", ok);
    // The ok flags from the two reads above go unchecked; these size assertions fail instead when
    // the setting lacks either key.
    ASSERT_EQ(resolution.size(), 2u);
    ASSERT_EQ(rect.size(), 4u);
    // Both Lines (FixedLinesTPS) and LinesNoMoebius (FixedLinesTPSNoQuasiConf) match this prefix.
    const bool lineCell =
        params.GetStrValue(modules[m], "InterOp", ok).startsWith("FixedLinesTPS");
    for (int k = 0; k < 4; k++) {
      const double x = rest[2 * k], y = rest[2 * k + 1];
      // DefaultRect is read as x from, x to, y from, y to, and the point's place in it is scaled
      // to mesh cells. For LinesMesh, [0.2, 0.75, 0.2, 0.8] over 22 by 24 cells is 0.025 a cell
      // each way, so (0.2, 0.5) is column 0, row 12. Under Mesh, at 0.05 a cell, the same point is
      // column 4, row 10.
      const double column = (x - rect[0]) / (rect[1] - rect[0]) * resolution[0];
      const double row = (y - rect[2]) / (rect[3] - rect[2]) * resolution[1];
      // A whole column and a whole row mean the point sits on a vertex; 1e-9 absorbs rounding in
      // the division.
      EXPECT_NEAR(column, std::round(column), 1e-9) << "point " << k;
      EXPECT_NEAR(row, std::round(row), 1e-9) << "point " << k;
      // Both ends count, with the same slack, since the mesh edge is a valid place for a point
      // and, in line cells, the required one.
      EXPECT_TRUE(column > -1e-9 && column < resolution[0] + 1e-9) << "point " << k;
      EXPECT_TRUE(row > -1e-9 && row < resolution[1] + 1e-9) << "point " << k;
      if (lineCell) {
        // This is the distance to the nearest of the rectangle's four sides, which must be zero.
        const double toEdge = std::min({std::fabs(x - rect[0]), std::fabs(x - rect[1]),
                                        std::fabs(y - rect[2]), std::fabs(y - rect[3])});
        EXPECT_LT(toEdge, 1e-9) << "point " << k;
      }
    }
  }
}
