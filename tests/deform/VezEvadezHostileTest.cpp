// Hostile settings given to the deformer factory: meshes and rectangles
// beyond any sane size stop with a message naming the key; control-point
// values that are not positions and settings modules that do not exist are
// reported rather than taken silently.
#include "VezEvadez.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <csignal>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "VezEvadezator.h"

using testing::HasSubstr;
using testing::KilledBySignal;
using testing::Not;

namespace {

// A parameter store from command-line tokens alone (no file), as the
// program reads the tokens that follow its parameter file.
class Tokens {
 public:
  // The text is split on single spaces. The strings must sit in m_Texts before any c_str() pointer
  // is taken, because growing that vector can move the strings. The file path names nothing, so
  // only the tokens count. Every member lives as long as the parser.
  explicit Tokens(const std::string& text) {
    const ZuStringList split = ZuString(text.c_str()).split(" ");
    for (int i = 0; i < split.count(); i++) m_Texts.push_back(split[i].toStdString());
    for (const std::string& t : m_Texts) m_Args.push_back(t.c_str());
    m_Params.reset(new ParamParser(ZuString("/nonexistent/vz_no_params"), m_Args.data(),
                                   (int)m_Args.size()));
  }

  // The deformer of module A and everything it printed.
  std::unique_ptr<VezEvadezator> Make() {
    // Standard output is captured around the factory call so tests can check its warnings. The
    // caller owns the returned deformer.
    testing::internal::CaptureStdout();
    VezEvadezator* d = GetDeformator(*m_Params, ZuString("A"), m_Image);
    printed = testing::internal::GetCapturedStdout();
    return std::unique_ptr<VezEvadezator>(d);
  }

  // Holds only the output of the latest Make.
  std::string printed;

 private:
  std::vector<std::string> m_Texts;
  std::vector<const char*> m_Args;
  std::unique_ptr<ParamParser> m_Params;
  R2Image m_Image{4, 4, 3};
};

// Module A is an MLS similarity deformer whose DeformSetting names module S. Each test appends S's
// settings and, where needed, General's.
const std::string kMeshDeformer = "A: Type DeformMLS MLSType MLS_FIT_SIMILARITY DeformSetting S ";

// Checks the current position of every vertex; an empty vertex list counts as finite.
bool AllFinite(const VezEvadezator& d) {
  for (const VezEvadezator::ImgVertex& v : d.m_Vertices) {
    if (!std::isfinite(v.m_fX) || !std::isfinite(v.m_fY)) return false;
  }
  return true;
}

}  // namespace

TEST(HostileSettings, MeshesBeyondTheLargestStopNamingTheKey) {
  struct Case {
    const char* resolution;
    const char* message;
  };
  // Each side is capped at 1000, so either side alone can fail, as 1 x 1001 shows.
  const Case cases[] = {
      {"[46341 46341]", "MeshResolution of module S: 46341 x 46341 is beyond the largest mesh, "
                        "1000 x 1000"},
      {"[100000 100000]", "100000 x 100000 is beyond"},
      {"[2147483647 1]", "2147483647 x 1 is beyond"},
      {"[1 1001]", "1 x 1001 is beyond"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.resolution);
    Tokens params(kMeshDeformer + "S: DeformType DEFORM_REGULAR_MESH DefaultRect [0 1 0 1] "
                                  "MeshResolution " + c.resolution);
    // EXPECT_EXIT runs Make in a child process, which must die by SIGABRT with the message on its
    // error stream.
    EXPECT_EXIT(params.Make(), KilledBySignal(SIGABRT), HasSubstr(c.message));
  }
  // The largest side itself is accepted.
  Tokens largest(kMeshDeformer +
                 "S: DeformType DEFORM_REGULAR_MESH DefaultRect [0 1 0 1] MeshResolution [1000 1]");
  // A 1000 x 1 mesh has (1000 + 1) x (1 + 1) = 2002 vertices, so 1000 itself is within the cap.
  EXPECT_EQ(largest.Make()->m_Vertices.size(), 1001u * 2u);
}

TEST(HostileSettings, MeshRectanglesFarOutsideTheSquareStop) {
  struct Case {
    const char* rect;
    const char* message;  // null: accepted
  };
  // Values are counted from 1 in bracket order. The last case lies exactly on the ±1e6 bound and
  // is accepted, so the bound is inclusive.
  const Case cases[] = {
      {"[-1e308 1e308 0 1]", "DefaultRect of module S: value 1 (-1e+308) is outside [-1e6, 1e6]"},
      {"[0 1 0 1e7]", "value 4 (1e+07) is outside"},
      {"[0 1 -2e6 1]", "value 3 (-2e+06) is outside"},
      {"[-1e6 1e6 -1e6 1e6]", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rect);
    Tokens params(kMeshDeformer + "S: DeformType DEFORM_REGULAR_MESH MeshResolution [4 4] "
                                  "DefaultRect " + c.rect +
                  " General: InitCtrlPnts [0.5 0.5 0.25 0.25] DeformCtrlPnts [0.6 0.5 0.2 0.3]");
    if (c.message) {
      EXPECT_EXIT(params.Make(), KilledBySignal(SIGABRT), HasSubstr(c.message));
    } else {
      std::unique_ptr<VezEvadezator> d = params.Make();
      EXPECT_TRUE(AllFinite(*d));
      // The last vertex rests on the rectangle's right edge, 1e6.
      EXPECT_EQ(d->m_Vertices.back().m_fRestX, 1e6);
    }
  }
}

TEST(HostileSettings, ControlPointValuesThatAreNoPositionsAreReported) {
  struct Case {
    const char* entries;
    const char* warning;  // null: the points are applied
  };
  // A bad value in either list only warns and drops the initial points. The last case is valid and
  // its new positions are taken as given.
  const Case cases[] = {
      {"InitCtrlPnts [0.5 abc] DeformCtrlPnts [0.6 0.5]",
       "[WARNING] InitCtrlPnts value 2 (abc) is not a number; the initial control points are "
       "ignored"},
      {"InitCtrlPnts [nan 0.5]", "InitCtrlPnts value 1 (nan) is not a number"},
      {"InitCtrlPnts [0.5 0.5] DeformCtrlPnts [inf 0.5]", "DeformCtrlPnts value 1 (inf) is not"},
      {"InitCtrlPnts [0.5 0.5] DeformCtrlPnts [0.5 1e308]",
       "DeformCtrlPnts value 2 (1e308) is outside [-1e6, 1e6]"},
      {"InitCtrlPnts [0.5 0.5] DeformCtrlPnts [0.6 0.5]", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entries);
    Tokens params(kMeshDeformer +
                  "S: DeformType DEFORM_REGULAR_MESH MeshResolution [4 4] DefaultRect [0 1 0 1] "
                  "General: " + c.entries);
    // Nothing here aborts, so Make runs in this process and the vertices must stay finite in every
    // case.
    std::unique_ptr<VezEvadezator> d = params.Make();
    EXPECT_TRUE(AllFinite(*d));
    if (c.warning) {
      EXPECT_THAT(params.printed, HasSubstr(c.warning));
      EXPECT_TRUE(d->m_ControlPointsOrigPos.empty());
    } else {
      EXPECT_THAT(params.printed, Not(HasSubstr("[WARNING]")));
      EXPECT_EQ(d->m_ControlPointsNewPos, (std::vector<double>{0.6, 0.5}));
    }
  }
}

TEST(HostileSettings, ADeformSettingWithoutItsModuleIsReported) {
  struct Case {
    const char* text;
    bool warned;
  };
  // A missing module named by DeformSetting warns whether it is set in A or in General. S with
  // DEFORM_PIXEL, or no setting at all, stays silent.
  const Case cases[] = {
      {"A: Type NullDeformator DeformSetting Missing S: DeformType DEFORM_REGULAR_MESH", true},
      {"General: DeformSetting Missing A: Type NullDeformator", true},
      {"A: Type NullDeformator DeformSetting S S: DeformType DEFORM_PIXEL", false},
      {"A: Type NullDeformator", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Tokens params(c.text);
    std::unique_ptr<VezEvadezator> d = params.Make();
    // Every case ends as a pixel deformer, whether from the fallback or from S's own type.
    EXPECT_EQ(d->m_DeformationType, DEFORM_PIXEL);
    if (c.warned) {
      EXPECT_THAT(params.printed, HasSubstr("[WARNING] DeformSetting names the module Missing, "
                                            "which the parameters do not have; A shows the "
                                            "image as one quad\n"));
    } else {
      EXPECT_THAT(params.printed, Not(HasSubstr("[WARNING]")));
    }
  }
}
