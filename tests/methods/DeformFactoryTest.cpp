// The factory builds the deformation methods from parameter modules.
#include "DeformMLS.h"
#include "DeformMeanValueCoords.h"
#include "DeformTestMesh.h"
#include "ParamParser.h"
#include "VezEvadez.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <string>

#include <unistd.h>

namespace {

// Writes the text to a temporary file and builds a ParamParser from that path. The process id in
// the name keeps test processes running at the same time from sharing a file. The file is removed
// as soon as the parser is built.
std::unique_ptr<ParamParser> ParamsFrom(const std::string& text) {
  const std::string path =
      ::testing::TempDir() + "methods_factory_" + std::to_string(getpid()) + ".params";
  // The temporary ofstream is destroyed at the end of this statement, so the text is flushed and
  // the file closed before the parser opens the path.
  std::ofstream(path) << text;
  std::unique_ptr<ParamParser> params(new ParamParser(ZuString(path.c_str()), nullptr, 0));
  std::remove(path.c_str());
  return params;
}

// General sends DeformSetting to the Mesh module, whose 4 by 4 resolution gives 5 x 5 = 25
// vertices. Untyped has no MLSType and Misspelt uses the wrong letter case, so neither names a fit
// the factory accepts.
const char* kModules = R"(General:
	DeformSetting	Mesh
	InitCtrlPnts	[0.25 0.25 0.75 0.25 0.5 0.75]
	DeformCtrlPnts	[0.3 0.25 0.75 0.3 0.5 0.7]
Plain:
	Type	DeformMeanValueCoords
	Name	[Plain Image]
Unnamed:
	Type	DeformMeanValueCoords
Similarity:
	Type	DeformMLS
	MLSType	MLS_FIT_SIMILARITY
Rigid:
	Type	DeformMLS
	MLSType	MLS_RIGID
Untyped:
	Type	DeformMLS
Misspelt:
	Type	DeformMLS
	MLSType	MLS_Rigid
Mesh:
	DeformType	DEFORM_REGULAR_MESH
	MeshResolution	[4 4]
	DefaultRect	[0 1 0 1]
)";

TEST(DeformFactory, BuildsTheMethodsWithTheirNamesAndInitialPoints) {
  std::unique_ptr<ParamParser> params = ParamsFrom(kModules);
  struct Case {
    const char* module;
    const char* name;
    int fit;  // -1: mean value coordinates
  };
  // Unnamed has no Name key, so the expected name is the module name itself.
  const Case cases[] = {{"Plain", "Plain Image", -1},
                        {"Unnamed", "Unnamed", -1},
                        {"Similarity", "Similarity", DeformMLS::MLS_FIT_SIMILARITY},
                        {"Rigid", "Rigid", DeformMLS::MLS_RIGID}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.module);
    // Captures stdout so that the factory's printing stays out of the test log.
    testing::internal::CaptureStdout();
    std::unique_ptr<VezEvadezator> deformer(GetDeformator(*params, c.module, deformtest::TestImage()));
    testing::internal::GetCapturedStdout();
    ASSERT_NE(deformer, nullptr);
    EXPECT_STREQ(deformer->GetDeformatorName(), c.name);
    EXPECT_EQ(deformer->m_Vertices.size(), 25u);
    EXPECT_EQ(deformer->m_ControlPointsNewPos,
              (std::vector<double>{0.3, 0.25, 0.75, 0.3, 0.5, 0.7}));
    if (c.fit < 0) {
      EXPECT_NE(dynamic_cast<DeformMeanValueCoords*>(deformer.get()), nullptr);
    } else {
      DeformMLS* mls = dynamic_cast<DeformMLS*>(deformer.get());
      ASSERT_NE(mls, nullptr);
      EXPECT_EQ(mls->m_ErrorType, c.fit);
      // The initial targets are applied: the vertex of the first point follows it.
      EXPECT_NEAR(deformer->m_Vertices[6].m_fX, 0.3, 1e-8);
    }
  }
}

// Both an absent fit and a misspelt one end the process. The expected message is the text of the
// failed check, not a fallback to some default fit.
TEST(DeformFactoryDeathTest, MovingLeastSquaresNeedsAKnownFit) {
  std::unique_ptr<ParamParser> params = ParamsFrom(kModules);
  for (const char* module : {"Untyped", "Misspelt"}) {
    EXPECT_DEATH(GetDeformator(*params, module, deformtest::TestImage()),
                 "mlsType==\"MLS_RIGID\"")
        << module;
  }
}

}  // namespace
