// The quasi-conformal deformer's line-constraint modes: 5 (Moebius frames of
// the control quadrilateral) and 6 (no Moebius maps).
#include "DeformQuasiConf.h"

#include "ConsoleCapture.h"
#include "DeformTestMesh.h"
#include "LineConstraintReference.h"
#include "QuasiConfLines.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using linereference::Cx;
typedef DeformQuasiConf::IntermediateOperator Mode;

const Mode kModes[] = {DeformQuasiConf::INTER_OP_FIXED_LINES_TPS,
                       DeformQuasiConf::INTER_OP_FIXED_LINES_TPS_NO_QUASI_CONF};

// A deformer on a 10 x 10 mesh over the unit square.
struct Fixture {
  explicit Fixture(Mode mode) : deformer(deformtest::TestImage(), "Lines", mode) {
    ConsoleCapture quiet;
    deformtest::MakeMesh(deformer, 10, 10);
  }
  // Adds the points as the window does, one SPACE at a time; returns the console.
  std::string Add(const std::vector<double>& points) {
    ConsoleCapture console;
    for (size_t k = 0; k + 1 < points.size(); k += 2) {
      double x = 0, y = 0;
      deformer.AddControlPoint(points[k], points[k + 1], &x, &y);
    }
    return console.Text();
  }
  std::string MoveTo(const std::vector<double>& targets) {
    ConsoleCapture console;
    std::vector<double> t = targets;
    deformer.MoveAllControlPoints(t);
    deformer.m_NeedsDeform = true;
    deformer.Deform();
    deformer.MapMeshVertices();
    return console.Text();
  }
  bool AtRest() const {
    for (const VezEvadezator::ImgVertex& v : deformer.m_Vertices)
      if (v.m_fX != v.m_fRestX || v.m_fY != v.m_fRestY) return false;
    return true;
  }
  DeformQuasiConf deformer;
};

// Mesh vertices of a skewed quadrilateral: no side runs along a mesh edge.
const std::vector<double> kRest = {0.2, 0.2, 0.8, 0.3, 0.7, 0.8, 0.3, 0.7};
const std::vector<double> kMoved = {0.18, 0.24, 0.83, 0.27, 0.74, 0.85, 0.31, 0.66};

// Rest and moved corners. On the opaque test image the floods of the skewed
// quadrilateral pass around the ends of line 0 and take in every vertex, so
// only the lines' similarities move it. Lines along mesh rows (here on a
// trapezoid, which the Moebius maps do not take affinely) wall every face:
// only the rows up to line 0 follow it, and the rest follows the spline.
struct Quad {
  const char* name;
  std::vector<double> rest, moved;
  bool splineVertices;  // some vertices follow the spline
};
const Quad kQuads[] = {
    {"skewed", kRest, kMoved, false},
    {"trapezoid on mesh rows", {0.2, 0.2, 0.8, 0.2, 0.7, 0.8, 0.3, 0.8},
     {0.17, 0.23, 0.82, 0.18, 0.66, 0.86, 0.32, 0.77}, true},
};

TEST(DeformQuasiConfLines, ConsoleWhenTheFourthPointPrepares) {
  for (Mode mode : kModes) {
    Fixture f(mode);
    const std::string text = f.Add({0, 0, 1, 0, 1, 1, 0, 1});
    EXPECT_NE(text.find("actual=[1, 1]\nactual=[0, 1]\ndelta=0.01\nCreated Line pair: 43\n"
                        "[WARNING] Number of double-crossed faces "),
              std::string::npos)
        << text;
    ASSERT_EQ(f.deformer.m_LineConstraints.size(), 1u);
    EXPECT_EQ(f.deformer.m_LineConstraints[0]->m_aLines.size(), 2u);
  }
}

TEST(DeformQuasiConfLines, TogglesAndOffsetKeysPrepareAnew) {
  Fixture f(DeformQuasiConf::INTER_OP_FIXED_LINES_TPS_NO_QUASI_CONF);
  f.Add(kRest);
  struct Step {
    int key;  // a mode key, or 0 with a tweak
    double tweak;
    const char* console;
  } steps[] = {
      {7, 0, "Line constraints: 0 1 0 0\ndelta=0.01\nCreated Line pair: 25\n"},
      {0, 0, "Line constraints: 1 1 0 0\ndelta=0.01\nCreated Line pair: 43\n"},
      {8, 0, "Line constraints: 1 1 1 0\ndelta=0.01\nCreated Line pair: 61\n"},
      {-1, 0.1, "delta=0.1\nNew Delta=[0.011, 0.011] \ndelta=0.011\nCreated Line pair: 61\n"},
      {-1, -0.01, "delta=-0.01\nNew Delta=[0.01, 0.01] \ndelta=0.01\nCreated Line pair: 61\n"},
  };
  for (const Step& s : steps) {
    ConsoleCapture console;
    if (s.key >= 0)
      f.deformer.ChangeMode(s.key);
    else
      f.deformer.TweakParameter(s.tweak);
    EXPECT_EQ(console.Text().rfind(s.console, 0), 0u) << console.Text();
  }
  EXPECT_EQ(f.deformer.m_LineConstraints[0]->m_DeltaP1, f.deformer.m_DeltaP1);
}

TEST(DeformQuasiConfLines, MoreThanFourPointsLeaveTheMeshAtRest) {
  for (Mode mode : kModes) {
    Fixture f(mode);
    const std::string text = f.Add({0.2, 0.2, 0.8, 0.3, 0.7, 0.8, 0.3, 0.7, 0.5, 0.5});
    EXPECT_NE(text.find("[ERROR] Did not implement more than 8-point system... \n"), std::string::npos);
    EXPECT_TRUE(f.deformer.m_LineConstraints.empty());
    f.MoveTo({0.1, 0.2, 0.8, 0.3, 0.7, 0.9, 0.3, 0.7, 0.6, 0.5});
    EXPECT_TRUE(f.AtRest());
  }
}

// Mapped vertices against the published formulas recomputed in the test,
// with the deformer's own Moebius frames (identity in mode 6).
TEST(DeformQuasiConfLines, MapsTheMeshAsTheFormulasSay) {
  for (Mode mode : kModes) {
    for (const Quad& quad : kQuads) {
      SCOPED_TRACE(std::string(quad.name) + ", mode " + std::to_string(mode));
      Fixture f(mode);
      f.Add(quad.rest);
      f.MoveTo(quad.moved);
      ASSERT_EQ(f.deformer.m_LineConstraints.size(), 1u);
      QuasiConfLines& lines = *f.deformer.m_LineConstraints[0];

      linereference::Problem p;
      for (int k = 0; k < 4; ++k) {
        p.rest[k] = Cx(quad.rest[2 * k], quad.rest[2 * k + 1]);
        p.moved[k] = Cx(quad.moved[2 * k], quad.moved[2 * k + 1]);
        p.enabled[k] = f.deformer.m_LineEnabled[k];
      }
      const Cx centre = (p.rest[0] + p.rest[1] + p.rest[2] + p.rest[3]) / 4.0;
      for (int k = 0; k < 4; ++k) {
        const Cx d = p.rest[(k + 1) % 4] - p.rest[k];
        const Cx n = Cx(-d.imag(), d.real()) / std::abs(d);
        p.normals[k] = ((p.rest[k] - centre) * std::conj(n)).real() < 0 ? -n : n;
      }
      p.e1 = p.e2 = 0.01;
      p.samples = 10;
      LinAlgMatrixComplex Z(2, 2), W(2, 2);
      Z(0, 0) = Z(1, 1) = W(0, 0) = W(1, 1) = LinAlgComplex(1, 0);
      if (mode == DeformQuasiConf::INTER_OP_FIXED_LINES_TPS) {
        std::vector<double> rest = quad.rest, moved = quad.moved;
        f.deformer.MapQuadrupletToParallelogram(rest, Z);
        f.deformer.MapQuadrupletToParallelogram(moved, W);
        // A real Moebius normalisation, not the identity.
        EXPECT_GT((Z(1, 0)).Power(), 1e-6);
      }
      for (int i = 0; i < 2; ++i) {
        for (int j = 0; j < 2; ++j) {
          p.mobiusRest[2 * i + j] = Cx(Z(i, j).re, Z(i, j).im);
          p.mobiusMoved[2 * i + j] = Cx(W(i, j).re, W(i, j).im);
        }
      }
      linereference::Reference reference(p);
      int inSections = 0, bySpline = 0;
      for (const VezEvadezator::ImgVertex& v : f.deformer.m_Vertices) {
        const Cx rest(v.m_fRestX, v.m_fRestY);
        const int section = lines.m_VertexToSection[v.id];
        inSections += section >= 0;
        bySpline += section < 0;
        const Cx expected = section >= 0 ? reference.Similarity(section, rest) : reference.Spline(rest);
        EXPECT_LT(std::abs(Cx(v.m_fX, v.m_fY) - expected), 1e-9) << "vertex " << v.id;
      }
      EXPECT_GT(inSections, 0);
      if (quad.splineVertices) {
        // Every row above line 0.
        EXPECT_EQ(bySpline, 11 * 8);
      }
    }
  }
}

TEST(DeformQuasiConfLines, UnmovedAndRigidlyMovedQuadrilaterals) {
  const Cx turn = std::polar(1.0, -0.2), shift(0.04, 0.03);
  for (Mode mode : kModes) {
    for (const Quad& quad : kQuads) {
      for (bool rigid : {false, true}) {
        SCOPED_TRACE(std::string(quad.name) + (rigid ? ", rigid" : ", unmoved") + ", mode " +
                     std::to_string(mode));
        Fixture f(mode);
        f.Add(quad.rest);
        std::vector<double> moved;
        for (int k = 0; k < 4; ++k) {
          const Cx corner(quad.rest[2 * k], quad.rest[2 * k + 1]);
          const Cx z = rigid ? turn * corner + shift : corner;
          moved.push_back(z.real());
          moved.push_back(z.imag());
        }
        f.MoveTo(moved);
        for (const VezEvadezator::ImgVertex& v : f.deformer.m_Vertices) {
          const Cx rest(v.m_fRestX, v.m_fRestY);
          const Cx expected = rigid ? turn * rest + shift : rest;
          EXPECT_LT(std::abs(Cx(v.m_fX, v.m_fY) - expected), 1e-9) << "vertex " << v.id;
        }
      }
    }
  }
}

TEST(DeformQuasiConfLines, DegenerateQuadrilateralsAreRefused) {
  struct Case {
    const char* name;
    std::vector<double> points;
  } cases[] = {
      {"two points on one vertex", {0.2, 0.2, 0.2, 0.2, 0.7, 0.8, 0.3, 0.7}},
      {"opposite corners on one vertex", {0.2, 0.2, 0.8, 0.3, 0.2, 0.2, 0.3, 0.7}},
  };
  for (Mode mode : kModes) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      Fixture f(mode);
      const std::string text = f.Add(c.points);
      EXPECT_NE(text.find("[WARNING] Line constraints need four distinct control points; the mesh stays "
                          "at rest\n"),
                std::string::npos)
          << text;
      EXPECT_TRUE(f.deformer.m_LineConstraints.empty());
      f.MoveTo({0.25, 0.2, 0.2, 0.25, 0.7, 0.85, 0.3, 0.7});
      EXPECT_TRUE(f.AtRest());
    }
  }
}

// A history record places its points where it says, off the mesh vertices:
// two corners closer than any distance a double can hold are one spot.
TEST(DeformQuasiConfLines, HistoryCornersTooCloseToMeasureAreRefused) {
  for (Mode mode : kModes) {
    SCOPED_TRACE(mode);
    Fixture f(mode);
    const char* record[] = {"8", "0.2", "0", "0.2", "1e-320", "0.8", "0.8", "0.2", "0.8",
                            "0.25", "0", "0.2", "1e-320", "0.8", "0.8", "0.2", "0.8"};
    for (const char* token : record) f.deformer.m_History.push_back(ZuString(token));
    ConsoleCapture console;
    f.deformer.DeformUsingHistory();
    EXPECT_NE(console.Text().find("[WARNING] Line constraints need four distinct control points; the mesh "
                                  "stays at rest\n"),
              std::string::npos)
        << console.Text();
    EXPECT_TRUE(f.deformer.m_LineConstraints.empty());
    EXPECT_TRUE(f.AtRest());
  }
}

TEST(DeformQuasiConfLines, TargetsOnOneSpotKeepTheMeshFinite) {
  for (Mode mode : kModes) {
    SCOPED_TRACE(mode);
    Fixture f(mode);
    f.Add(kRest);
    f.MoveTo(kMoved);
    const std::vector<VezEvadezator::ImgVertex> good = f.deformer.m_Vertices;
    // Two targets on one spot; then all four.
    std::string text = f.MoveTo({0.5, 0.5, 0.5, 0.5, 0.74, 0.85, 0.31, 0.66});
    EXPECT_TRUE(deformtest::AllFinite(f.deformer));
    text += f.MoveTo({0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5});
    EXPECT_TRUE(deformtest::AllFinite(f.deformer));
    if (mode == DeformQuasiConf::INTER_OP_FIXED_LINES_TPS) {
      // The targets' Moebius normalisation is singular: the last good state stays.
      EXPECT_NE(text.find("[WARNING] Lines: no map follows these targets; the last good mesh is kept\n"),
                std::string::npos);
    }
    // Back to sound targets, back to their deformation.
    f.MoveTo(kMoved);
    for (size_t i = 0; i < good.size(); ++i) {
      EXPECT_NEAR(f.deformer.m_Vertices[i].m_fX, good[i].m_fX, 1e-12);
      EXPECT_NEAR(f.deformer.m_Vertices[i].m_fY, good[i].m_fY, 1e-12);
    }
  }
}

}  // namespace

namespace {

// The widest offset band of a rectangle reaches the opposite line: the
// spline's centres coincide, so the lines are refused and the mesh rests.
TEST(DeformQuasiConfLines, AnOffsetBandAcrossTheQuadrilateralIsRefused) {
  Fixture f(DeformQuasiConf::INTER_OP_FIXED_LINES_TPS_NO_QUASI_CONF);
  f.Add({0.2, 0.2, 0.8, 0.2, 0.8, 0.8, 0.2, 0.8});
  ConsoleCapture console;
  f.deformer.m_DeltaP1 = f.deformer.m_DeltaP2 = 0.9995;
  f.deformer.TweakParameter(0.1);
  EXPECT_EQ(f.deformer.m_DeltaP1, 1.0);
  EXPECT_NE(console.Text().find("[WARNING] Line constraints: the control points give a singular spline; "
                                "the mesh stays at rest\n"),
            std::string::npos);
  EXPECT_TRUE(f.deformer.m_LineConstraints.empty());
  f.MoveTo({0.2, 0.25, 0.8, 0.2, 0.8, 0.8, 0.2, 0.8});
  EXPECT_TRUE(f.AtRest());
}

// Without a mesh (the image drawn as one quad) there is nothing to map.
TEST(DeformQuasiConfLines, PerPixelDrawingHasNoVerticesToMove) {
  for (Mode mode : kModes) {
    DeformQuasiConf deformer(deformtest::TestImage(), "Lines", mode);
    ConsoleCapture quiet;
    std::vector<double> rest = kRest, moved = kMoved;
    deformer.InitializeCtrlPntState(rest, rest);
    deformer.MoveAllControlPoints(moved);
    deformer.m_NeedsDeform = true;
    deformer.Deform();
    deformer.MapMeshVertices();
    EXPECT_TRUE(deformer.m_Vertices.empty());
  }
}

}  // namespace
