// The bundled parameter file reads to exactly the modules, keys and values it
// means: its prose must stay in modules the parser skips.
#include "ParamParser.h"

#include <gtest/gtest.h>

#include <string>

TEST(ExampleParams, ReadsToExactlyItsModulesAndKeys) {
  const std::string path = std::string(VZ_SOURCE_DIR) + "/examples/example.params";
  ParamParser params(ZuString(path.c_str()), nullptr, 0);
  testing::internal::CaptureStdout();
  params.PrintParams();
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
            "\t'InterOp' = [FixedLinesTPS]\n"
            "\t'Name' = [Lines, TPS]\n"
            "\t'Type' = [DeformQuasiConf]\n"
            "Module = LinesNoMoebius\n"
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
