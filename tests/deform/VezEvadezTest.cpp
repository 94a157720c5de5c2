/*
 * Tests GetDeformator, which builds a deformer for one named module out of parsed parameter text.
 * Each test hands text to Factory, which parses it, calls GetDeformator with one shared image and
 * keeps what was printed. The test then checks the deformer's fields, its concrete class and the
 * printed warnings. Mesh, control point and history settings come from the general section and
 * from a DeformSetting module, and a deformer's own DeformSetting wins over the general one. Death
 * tests check that broken settings abort, printing a message and the failing check's text.
 */
#include "VezEvadez.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "DeformAsRigidAsPossible.h"
#include "DeformMLS.h"
#include "DeformMeanValueCoords.h"
#include "DeformQuasiConf.h"
#include "VezEvadezator.h"
#include "VzTestParams.h"

using testing::ElementsAre;
using testing::HasSubstr;
using testing::KilledBySignal;

namespace {

// Builds deformers from parameter text as the program does from a file.
class Factory {
 public:
  // The parser lives behind a pointer, so Params() and every Make call work on the same parsed
  // text. The same m_Image is passed to each deformer the Factory makes.
  explicit Factory(const std::string& text)
      : m_Params(new ParamParser(vztest::ParamsFromText(text))) {}

  // The deformer of module and everything it printed.
  std::unique_ptr<VezEvadezator> Make(const char* module) {
    // Standard output is captured so that warnings land in printed rather than the console. Each
    // call overwrites printed, so a test must read it before the next Make.
    testing::internal::CaptureStdout();
    VezEvadezator* d = GetDeformator(*m_Params, ZuString(module), m_Image);
    printed = testing::internal::GetCapturedStdout();
    // The caller takes ownership. A null from GetDeformator, as for an unknown type, gives an
    // empty pointer that tests compare with nullptr.
    return std::unique_ptr<VezEvadezator>(d);
  }

  // Death tests call GetDeformator directly inside EXPECT_EXIT, so they need the parser and image
  // without Make's capture.
  ParamParser& Params() { return *m_Params; }
  R2Image& Image() { return m_Image; }

  // Output of the latest Make only.
  std::string printed;

 private:
  std::unique_ptr<ParamParser> m_Params;
  R2Image m_Image;
};

// Smallest rest x over all vertices, used to see where DefaultRect puts the mesh's left edge. With
// no vertices it returns the 1e9 start value.
double MinRestX(const VezEvadezator& d) {
  double m = 1e9;
  for (const auto& v : d.m_Vertices) m = std::min(m, v.m_fRestX);
  return m;
}

}  // namespace

// With no Name the module's own key is the name, whatever Name another module gives.
TEST(GetDeformator, NullDeformatorShowsItsModuleName) {
  Factory f("Deformators [A B]\nA: Type NullDeformator\nB: Type NullDeformator Name [Plain Image]\n");
  std::unique_ptr<VezEvadezator> a = f.Make("A");
  ASSERT_NE(a, nullptr);
  EXPECT_STREQ(a->GetDeformatorName(), "A");
  EXPECT_EQ(a->m_DeformationType, DEFORM_PIXEL);
  // A pixel deformer with no settings prints nothing at all.
  EXPECT_EQ(f.printed, "");
  std::unique_ptr<VezEvadezator> b = f.Make("B");
  EXPECT_STREQ(b->GetDeformatorName(), "B");
}

TEST(GetDeformator, UnknownTypeWarnsAndGivesNothing) {
  Factory f("A: Type DeformNothing\n");
  EXPECT_EQ(f.Make("A"), nullptr);
  EXPECT_EQ(f.printed, "[WARNING] Unknown Deformation type - DeformNothing\n");
}

TEST(GetDeformator, MeshSettingsDefaultWithWarnings) {
  // S is reached through the general DeformSetting and gives neither resolution nor rectangle, so
  // both fall back to defaults with a warning each.
  Factory f("DeformSetting S\nA: Type NullDeformator\nS: DeformType DEFORM_REGULAR_MESH\n");
  std::unique_ptr<VezEvadezator> d = f.Make("A");
  EXPECT_EQ(f.printed,
            "[WARNING] Mesh Resolution is not give. Set to default=10x10\n"
            "[WARNING] Mesh Rectangle is not give. Set to default=[0,1]x[0,1]\n"
            "Mesh Based Deformation\n");
  EXPECT_EQ(d->m_DeformationType, DEFORM_REGULAR_MESH);
  // 10 x 10 cells give 11 x 11 = 121 vertices, and two triangles per cell give 200 faces.
  EXPECT_EQ(d->m_Vertices.size(), 121u);
  EXPECT_EQ(d->m_Faces.size(), 200u);
  EXPECT_TRUE(d->m_DrawMesh);
  EXPECT_TRUE(d->m_WhiteToTransparent);
  // A threshold of -1 keys nothing: even the key colour itself, black, is not transparent.
  EXPECT_EQ(d->m_TransparencyThreshold, -1.0);
  EXPECT_EQ(d->m_TransparentColor, RNRgb(0, 0, 0));
  EXPECT_FALSE(d->IsTransparent(0.0, 0.0, 0.0));
}

TEST(GetDeformator, MeshSettingsAreReadFromTheSettingsModule) {
  struct Case {
    const char* settings;
    size_t vertices;
    double minX;
    bool drawMesh, keyed;
    RNRgb colour;
    double threshold;
    const char* warning;
  };
  // Resolution [3 2] gives 4 x 3 = 12 vertices, and the rectangle starts x at 0.1. A single value
  // and non-positive counts fall back to 10 x 10. A three-value rectangle warns too, with the bad
  // resolution also giving 121 vertices. Flags read true only from the exact text true: both false
  // and True turn them off. A four-value colour is dropped without a warning, while three values
  // and a threshold are kept.
  const Case cases[] = {
      {"MeshResolution [3 2] DefaultRect [0.1 0.9 0.2 0.8]", 12, 0.1, true, true, RNRgb(0, 0, 0),
       -1.0, nullptr},
      {"MeshResolution 20 DefaultRect [0 1 0 1]", 121, 0, true, true, RNRgb(0, 0, 0), -1.0,
       "Mesh Resolution is not give"},
      {"MeshResolution [0 3] DefaultRect [0 1 0 1]", 121, 0, true, true, RNRgb(0, 0, 0), -1.0,
       "Mesh Resolution is not give"},
      {"MeshResolution [4 -1] DefaultRect [0 1 0 1]", 121, 0, true, true, RNRgb(0, 0, 0), -1.0,
       "Mesh Resolution is not give"},
      {"MeshResolution [2 x] DefaultRect [0 1 0]", 121, 0, true, true, RNRgb(0, 0, 0), -1.0,
       "Mesh Rectangle is not give"},
      {"MeshResolution [1 1] DefaultRect [0 1 0 1] DrawMesh false WhiteToTransparent True", 4, 0,
       false, false, RNRgb(0, 0, 0), -1.0, nullptr},
      {"MeshResolution [1 1] DefaultRect [0 1 0 1] DrawMesh True TransparentColor [1 1 1 1]", 4,
       0, false, true, RNRgb(0, 0, 0), -1.0, nullptr},
      {"MeshResolution [1 1] DefaultRect [0 1 0 1] DrawMesh true TransparentColor [1 0.5 0] "
       "TransparencyThreshold 0.25",
       4, 0, true, true, RNRgb(1, 0.5, 0), 0.25, nullptr},
      // Values that are no number or no whole number are named, and the
      // defaults taken.
      {"MeshResolution [1 1] DefaultRect [0 1 0 1] TransparencyThreshold none", 4, 0, true, true,
       RNRgb(0, 0, 0), -1.0,
       "[WARNING] TransparencyThreshold of module S: none is not a number. Set to default=-1 "
       "(nothing transparent)\n"},
      {"MeshResolution [1e308 1e308] DefaultRect [0 1 0 1]", 121, 0, true, true, RNRgb(0, 0, 0),
       -1.0, "[WARNING] MeshResolution of module S: 1e308 does not read as a whole number. Set to "
       "default=10x10\n"},
      {"MeshResolution [3 2.5] DefaultRect [0 1 0 1]", 121, 0, true, true, RNRgb(0, 0, 0), -1.0,
       "MeshResolution of module S: 2.5 does not read as a whole number"},
  };
  // SCOPED_TRACE puts the settings text into any failure message, naming the failing case.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.settings);
    // Here A names S as its own settings module instead of relying on the general one.
    Factory f(std::string("A: Type NullDeformator DeformSetting S\nS: DeformType "
                          "DEFORM_REGULAR_MESH ") + c.settings + "\n");
    std::unique_ptr<VezEvadezator> d = f.Make("A");
    EXPECT_EQ(d->m_Vertices.size(), c.vertices);
    EXPECT_DOUBLE_EQ(MinRestX(*d), c.minX);
    EXPECT_EQ(d->m_DrawMesh, c.drawMesh);
    EXPECT_EQ(d->m_WhiteToTransparent, c.keyed);
    EXPECT_EQ(d->m_TransparentColor, c.colour);
    EXPECT_EQ(d->m_TransparencyThreshold, c.threshold);
    // Without an expected warning the whole output must be the single mesh line, so any stray
    // warning fails the case.
    if (c.warning)
      EXPECT_THAT(f.printed, HasSubstr(c.warning));
    else
      EXPECT_EQ(f.printed, "Mesh Based Deformation\n");
  }
}

// A takes the general Mesh module. B names Pixel as its own, which overrides it, so B stays a
// pixel deformer with no vertices.
TEST(GetDeformator, ADeformersOwnSettingsModuleOverridesGenerals) {
  Factory f("DeformSetting Mesh\nA: Type NullDeformator\nB: Type NullDeformator DeformSetting "
            "Pixel\nMesh: DeformType DEFORM_REGULAR_MESH MeshResolution [1 1] DefaultRect [0 1 0 1]"
            "\nPixel: DeformType DEFORM_PIXEL\n");
  // The temporary deformer is destroyed at the end of this statement.
  EXPECT_EQ(f.Make("A")->m_DeformationType, DEFORM_REGULAR_MESH);
  std::unique_ptr<VezEvadezator> b = f.Make("B");
  EXPECT_EQ(b->m_DeformationType, DEFORM_PIXEL);
  EXPECT_TRUE(b->m_Vertices.empty());
}

// Targets are given for the first point only, so the second keeps its rest position (0.6, 0.7) as
// its target. Selection starts at -1, meaning none.
TEST(GetDeformator, InitialControlPointsAreAppliedWithTheirTargets) {
  Factory f("InitCtrlPnts [0.2 0.3 0.6 0.7] DeformCtrlPnts [0.25 0.35]\nA: Type NullDeformator\n");
  std::unique_ptr<VezEvadezator> d = f.Make("A");
  EXPECT_THAT(d->m_ControlPointsOrigPos, ElementsAre(0.2, 0.3, 0.6, 0.7));
  EXPECT_THAT(d->m_ControlPointsNewPos, ElementsAre(0.25, 0.35, 0.6, 0.7));
  EXPECT_EQ(d->m_SelectedCtrlPnt, -1);
}

// Key p with no control points prints "[]", which reads back as one empty
// value: it must give back no control points, not a stop.
TEST(GetDeformator, PrintedEmptyControlPointsReadBackAsNone) {
  // A fresh deformer has no control points, which gives the empty lists the feedback check needs.
  R2Image image;
  VezEvadezator empty(image, "empty");
  testing::internal::CaptureStdout();
  empty.PrintCtrlPntState();
  const std::string printed = testing::internal::GetCapturedStdout();
  ASSERT_EQ(printed, "\tInitCtrlPnts\t[]\n\tDeformCtrlPnts\t[]\n");

  // The printed state goes in ahead of the module line, as general parameters.
  Factory f(printed + "A: Type NullDeformator\n");
  std::unique_ptr<VezEvadezator> d = f.Make("A");
  ASSERT_NE(d, nullptr);
  EXPECT_TRUE(d->m_ControlPointsOrigPos.empty());
  EXPECT_TRUE(d->m_ControlPointsNewPos.empty());

  // Points given back with no targets printed: they stay at rest.
  Factory g("InitCtrlPnts [0.5 0.25 ] DeformCtrlPnts []\nA: Type NullDeformator\n");
  // Assigning d destroys the previous deformer before the new one is used.
  d = g.Make("A");
  EXPECT_THAT(d->m_ControlPointsOrigPos, ElementsAre(0.5, 0.25));
  EXPECT_THAT(d->m_ControlPointsNewPos, ElementsAre(0.5, 0.25));
}

TEST(GetDeformator, HistoryIsReplayedAndASingleTokenIgnored) {
  const std::string mesh =
      "A: Type NullDeformator DeformSetting S\nS: DeformType DEFORM_REGULAR_MESH MeshResolution "
      "[2 2] DefaultRect [0 1 0 1]\nGeneral: ";
  // A history of a single value is skipped: no "Loading History" line and nothing stored.
  Factory single(mesh + "History [4]\n");
  std::unique_ptr<VezEvadezator> d = single.Make("A");
  EXPECT_EQ(single.printed, "Mesh Based Deformation\n");
  EXPECT_EQ(d->m_History.count(), 0);

  Factory two(mesh + "InitCtrlPnts [0.1 0.1] History [2 0.5 0.5 0.6 0.6 0]\n");
  d = two.Make("A");
  EXPECT_EQ(two.printed,
            "Mesh Based Deformation\nLoading History\n"
            "Deformation History:\n\tHistory [2 0.5 0.5 0.6 0.6 0]\n");
  // All six values of the history are kept.
  EXPECT_EQ(d->m_History.count(), 6);
  // The replay replaces the initial control points.
  EXPECT_TRUE(d->m_ControlPointsOrigPos.empty());
}

// Shared by the build test and the MLS death test. The general DeformSetting gives every module a
// 4 x 4 mesh, and the control points are three pairs with a target for each.
const char* kMethodModules = R"(General:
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

TEST(GetDeformator, BuildsTheMethodsWithTheirNamesAndInitialPoints) {
  Factory f(kMethodModules);
  struct Case {
    const char* module;
    const char* name;
    // A negative fit marks the mean value coordinates case, which has no fit to check.
    int fit;  // -1: mean value coordinates
  };
  const Case cases[] = {{"Plain", "Plain Image", -1},
                        {"Unnamed", "Unnamed", -1},
                        {"Similarity", "Similarity", DeformMLS::MLS_FIT_SIMILARITY},
                        {"Rigid", "Rigid", DeformMLS::MLS_RIGID}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.module);
    std::unique_ptr<VezEvadezator> deformer = f.Make(c.module);
    ASSERT_NE(deformer, nullptr);
    EXPECT_STREQ(deformer->GetDeformatorName(), c.name);
    // A 4 x 4 mesh has 5 x 5 = 25 vertices.
    EXPECT_EQ(deformer->m_Vertices.size(), 25u);
    EXPECT_EQ(deformer->m_ControlPointsNewPos,
              (std::vector<double>{0.3, 0.25, 0.75, 0.3, 0.5, 0.7}));
    if (c.fit < 0) {
      // dynamic_cast checks the concrete class GetDeformator chose for the module's Type.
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

TEST(GetDeformator, BuildsTheQuasiConformalDeformerInTheModeOfInterOp) {
  Factory f(R"(General:
	DeformSetting	Mesh
	InitCtrlPnts	[0.25 0.25 0.75 0.25 0.75 0.75 0.25 0.5]
	DeformCtrlPnts	[0.25 0.25 0.75 0.25 0.75 0.75 0.25 0.5]
Affine:
	Type	DeformQuasiConf
	Name	[Quasi Conformal]
	InterOp	AffineQuad
PerVertex:
	Type	DeformQuasiConf
	InterOp	MovingLeastSquares
LowerCase:
	Type	DeformQuasiConf
	InterOp	affinequad
Missing:
	Type	DeformQuasiConf
Mesh:
	DeformType	DEFORM_REGULAR_MESH
	MeshResolution	[4 4]
	DefaultRect	[0 1 0 1]
)");
  struct Case {
    const char* module;
    const char* name;
    int mode;
  };
  // InterOp is matched with case: affinequad and a missing InterOp both leave mode 0.
  const Case cases[] = {{"Affine", "Quasi Conformal", 1},
                        {"PerVertex", "PerVertex", 4},
                        {"LowerCase", "LowerCase", 0},
                        {"Missing", "Missing", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.module);
    std::unique_ptr<VezEvadezator> deformer = f.Make(c.module);
    DeformQuasiConf* quasiConf = dynamic_cast<DeformQuasiConf*>(deformer.get());
    ASSERT_NE(quasiConf, nullptr);
    EXPECT_STREQ(deformer->GetDeformatorName(), c.name);
    EXPECT_EQ(quasiConf->m_Mode, c.mode);
    EXPECT_EQ(deformer->m_ControlPointsOrigPos.size(), 8u);
    // Nothing moved: every vertex at rest, whatever the mode.
    deformer->m_NeedsDeform = true;
    testing::internal::CaptureStdout();
    deformer->Deform();
    deformer->MapMeshVertices();
    testing::internal::GetCapturedStdout();
    for (const auto& v : deformer->m_Vertices) {
      EXPECT_NEAR(v.m_fX, v.m_fRestX, 1e-9);
      EXPECT_NEAR(v.m_fY, v.m_fRestY, 1e-9);
    }
  }
}

// Rescale and QuasiConf turn on only for the exact text true, so True and yes leave them off.
TEST(GetDeformator, AsRigidAsPossibleTakesItsFlagsOnlyFromTrue) {
  Factory f(R"(General:
	DeformSetting	Mesh
	InitCtrlPnts	[0.25 0.25 0.75 0.25 0.75 0.75 0.25 0.75]
	DeformCtrlPnts	[0.2 0.25]
Rescaled:
	Type	DeformAsRigidAsPossible
	Name	[Rigid Rescaled]
	Rescale	true
	QuasiConf	yes
Capitalised:
	Type	DeformAsRigidAsPossible
	Rescale	True
Plain:
	Type	DeformAsRigidAsPossible
QuasiConformal:
	Type	DeformAsRigidAsPossible
	Name	[Quasi Rigid]
	QuasiConf	true
Mesh:
	DeformType	DEFORM_REGULAR_MESH
	MeshResolution	[4 4]
	DefaultRect	[0 1 0 1]
)");
  struct Case {
    const char* module;
    const char* name;
    bool rescale;
    bool quasiConf;
  };
  const Case cases[] = {{"Rescaled", "Rigid Rescaled", true, false},
                        {"Capitalised", "Capitalised", false, false},
                        {"Plain", "Plain", false, false},
                        {"QuasiConformal", "Quasi Rigid", false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.module);
    std::unique_ptr<VezEvadezator> deformer = f.Make(c.module);
    auto* arap = dynamic_cast<DeformAsRigidAsPossible*>(deformer.get());
    ASSERT_NE(arap, nullptr);
    EXPECT_STREQ(arap->GetDeformatorName(), c.name);
    EXPECT_EQ(arap->m_bRescale, c.rescale);
    EXPECT_EQ(arap->m_bQuasiConf, c.quasiConf);
    if (c.quasiConf) {
      ASSERT_NE(arap->m_pQuasiConf, nullptr);
      // The inner quasi-conformal deformer is named "QuasiConf_" plus the outer name and always
      // uses the affine-quad mode.
      EXPECT_STREQ(arap->m_pQuasiConf->GetDeformatorName(), "QuasiConf_Quasi Rigid");
      EXPECT_EQ(arap->m_pQuasiConf->m_Mode, DeformQuasiConf::INTER_OP_AFFINE_QUAD);
    } else {
      EXPECT_EQ(arap->m_pQuasiConf, nullptr);
    }
    // Every case prints this, whatever its flags.
    EXPECT_THAT(f.printed, HasSubstr("actual=[0.75, 0.75]"));
    // Prepared from the fourth point; the first point's vertex follows it.
    ASSERT_NE(arap->m_pConstrainedParams, nullptr);
    // Only the first point has a target, (0.2, 0.25). Exact equality checks that its vertex, the
    // one resting at (0.25, 0.25), lands on the target itself.
    EXPECT_EQ(arap->m_Vertices[6].m_fX, 0.2);
    EXPECT_EQ(arap->m_Vertices[6].m_fY, 0.25);
  }
}

// A pixel deformer has no vertices, so the history is announced, then refused with a warning, and
// nothing is stored.
TEST(GetDeformator, AHistoryIsNotReplayedOnADeformerWithoutAMesh) {
  Factory f("History [2 0.5 0.5 0.6 0.6]\nA: Type NullDeformator\n");
  std::unique_ptr<VezEvadezator> d = f.Make("A");
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(f.printed, "Loading History\n[WARNING] A has no mesh; its History is not replayed\n");
  EXPECT_EQ(d->m_History.count(), 0);
}

using GetDeformatorDeathTest = testing::Test;

TEST(GetDeformatorDeathTest, BrokenSettingsStop) {
  struct Case {
    const char* text;
    // When message is empty, HasSubstr("") matches any output, so only the check text is tested.
    const char* message;  // what a user reads first; the empty text when the check says it
    const char* check;
  };
  // The cases are a module with a Name but no Type; more targets than rest values; odd counts in
  // either list; and a history shorter than the six-value one that replays, which trips its bound
  // check.
  const Case cases[] = {
      {"A: Name Nameless\n", "", "valid"},
      {"InitCtrlPnts [0.2 0.3] DeformCtrlPnts [0.2 0.3 0.4 0.5]\nA: Type NullDeformator\n",
       "[ERROR] DeformCtrlPnts holds 4 values, more than the 2 of InitCtrlPnts\n", "targetsFit"},
      {"InitCtrlPnts [0.2 0.3 0.4]\nA: Type NullDeformator\n",
       "[ERROR] InitCtrlPnts: 3 values do not make x, y pairs\n", "pairs"},
      {"InitCtrlPnts [0.2 0.3 0.4 0.5] DeformCtrlPnts [0.2]\nA: Type NullDeformator\n",
       "[ERROR] DeformCtrlPnts: 1 values do not make x, y pairs\n", "pairs"},
      {"History [2 0.5 0.5 0.6]\nA: Type NullDeformator DeformSetting S\nS: DeformType "
       "DEFORM_REGULAR_MESH MeshResolution [1 1] DefaultRect [0 1 0 1]\n",
       "", "i + 2*numPnts < historyCopy.count()"},
  };
  for (const Case& c : cases) {
    Factory f(c.text);
    // Each EXPECT_EXIT runs in a child process, which must die of SIGABRT with both texts on its
    // standard error.
    EXPECT_EXIT(GetDeformator(f.Params(), ZuString("A"), f.Image()), KilledBySignal(SIGABRT),
                testing::AllOf(HasSubstr(c.message), HasSubstr(c.check)))
        << c.text;
  }
}

// DEFORM_MESH is not one of the two known settings types, so the build stops.
TEST(GetDeformatorDeathTest, UnknownDeformTypeNamesTheValidOnes) {
  Factory f("A: Type NullDeformator DeformSetting S\nS: DeformType DEFORM_MESH\n");
  // The error line goes to standard output, ahead of the stop's message.
  EXPECT_EXIT(
      {
        dup2(2, 1);
        GetDeformator(f.Params(), ZuString("A"), f.Image());
      },
      KilledBySignal(SIGABRT),
      testing::ContainsRegex("\\[ERROR\\] Unknown Deformation type "
                             "\\(valid=\\[DEFORM_PIXEL, DEFORM_REGULAR_MESH\\]\\)\n.*false"));
}

TEST(GetDeformatorDeathTest, MovingLeastSquaresNeedsAKnownFit) {
  Factory f(kMethodModules);
  const struct {
    const char* module;
    const char* has;
  } cases[] = {{"Untyped", "none"}, {"Misspelt", "MLS_Rigid"}};
  for (const auto& c : cases) {
    const std::string message = std::string("[ERROR] Module ") + c.module +
                                " (Type DeformMLS) needs MLSType MLS_FIT_SIMILARITY or "
                                "MLS_RIGID; it has " + c.has + "\n";
    // The abort text shows the comparison with MLS_RIGID, the last check made before stopping.
    EXPECT_EXIT(GetDeformator(f.Params(), ZuString(c.module), f.Image()), KilledBySignal(SIGABRT),
                testing::AllOf(HasSubstr(message), HasSubstr("mlsType==\"MLS_RIGID\"")))
        << c.module;
  }
}
