/*
 * Checks the line constraints of the quasi-conformal deformer against linereference::Reference,
 * which recomputes the expected offsets, similarities and spline separately. Most tests build a
 * problem on a skewed quadrilateral and set up QuasiConfLines in the deformer's order: construct,
 * map mesh vertices to sections, set offsets, then PrepareFit. They then call Update with moved
 * corners and a moved Moebius frame, and transform the mesh or single points. Console output is
 * captured so tests can check exact messages, or check that accepted steps print nothing. Death
 * tests match the asserted preconditions by their message text.
 */
#include "QuasiConfLines.h"

#include "ConsoleCapture.h"
#include "DeformTestMesh.h"
#include "LineConstraintReference.h"
#include "R2Image.h"
#include "VezEvadezator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

using linereference::Cx;

// Converters between std::complex and the library's complex type, so the reference's results and
// the class's results can be compared directly.
LinAlgComplex ToLinAlg(Cx z) { return LinAlgComplex(z.real(), z.imag()); }
Cx ToCx(LinAlgComplex z) { return Cx(z.re, z.im); }

// Packs four coefficients in row order into the 2x2 matrix of a Moebius map; kIdentity gives the
// identity matrix.
LinAlgMatrixComplex MobiusMatrix(const Cx m[4]) {
  LinAlgMatrixComplex M(2, 2);
  M(0, 0) = ToLinAlg(m[0]);
  M(0, 1) = ToLinAlg(m[1]);
  M(1, 0) = ToLinAlg(m[2]);
  M(1, 1) = ToLinAlg(m[3]);
  return M;
}

// Outward unit normals of the quadrilateral's sides, as the deformer makes them.
void OutwardNormals(const Cx corners[4], Cx normals[4]) {
  // The centre of the four corners decides which of the two perpendiculars of a side points
  // outward.
  const Cx centre = (corners[0] + corners[1] + corners[2] + corners[3]) / 4.0;
  for (int k = 0; k < 4; ++k) {
    const Cx d = corners[(k + 1) % 4] - corners[k];
    // A quarter turn of the side direction, scaled to unit length; d must be nonzero, so two
    // corners in a row must differ.
    Cx n = Cx(-d.imag(), d.real()) / std::abs(d);
    // A negative dot product of (corner minus centre) with n means n points inward, so it is
    // flipped. For the unit square, side 0 runs along (1,0) and n starts as (0,1). Corner 0 minus
    // the centre is (-0.5,-0.5), so the dot product is -0.5 and n becomes (0,-1), as in the
    // normals the other tests use.
    if (((corners[k] - centre) * std::conj(n)).real() < 0) n = -n;
    normals[k] = n;
  }
}

// Moebius coefficients: the identity, plus two non-trivial frames used as the rest frame and the
// moved frame.
const Cx kIdentity[4] = {1.0, 0.0, 0.0, 1.0};
const Cx kRestMobius[4] = {Cx(1, 0), Cx(0.05, 0.02), Cx(0.1, -0.2), Cx(1.1, 0)};
const Cx kMovedMobius[4] = {Cx(0.9, 0.1), Cx(-0.1, 0), Cx(0, 0.05), Cx(1, 0)};

// A problem on a skewed quadrilateral: no side runs along a mesh edge.
linereference::Problem MakeProblem(const bool enabled[4], const Cx restMobius[4],
                                   const Cx movedMobius[4]) {
  linereference::Problem p;
  // Rest and moved corners differ by small, uneven shifts, so every side changes both length and
  // direction.
  const Cx rest[4] = {Cx(0.3, 0.3), Cx(0.7, 0.32), Cx(0.68, 0.7), Cx(0.31, 0.66)};
  const Cx moved[4] = {Cx(0.27, 0.33), Cx(0.72, 0.28), Cx(0.75, 0.74), Cx(0.33, 0.62)};
  for (int k = 0; k < 4; ++k) {
    p.rest[k] = rest[k];
    p.moved[k] = moved[k];
    p.enabled[k] = enabled[k];
    p.mobiusRest[k] = restMobius[k];
    p.mobiusMoved[k] = movedMobius[k];
  }
  OutwardNormals(p.rest, p.normals);
  // Both ends start with the same offset; a test that needs to tell the ends apart changes e2
  // afterwards.
  p.e1 = p.e2 = 0.01;
  // Passed to the constructor as the sample count of each discretized line.
  p.samples = 10;
  return p;
}

// The constraints of a problem, as the deformer sets them up: constructed,
// sections mapped on the mesh, offsets set, the fit prepared.
struct LinesSetup {
  std::unique_ptr<QuasiConfLines> lines;
  // Everything printed during setup, kept for tests that check messages.
  std::string console;
};

// Passing a null deformer skips the vertex-to-section map; tests that only look at offsets or at
// point transforms do this. The constructor gets only e1, and both end offsets are set by
// SetNewDelta. A failing PrepareFit fails the calling test without stopping it.
LinesSetup MakeLines(const linereference::Problem& p, VezEvadezator* deformer) {
  ConsoleCapture capture;
  std::vector<LinAlgComplex> corners, normals;
  for (int k = 0; k < 4; ++k) {
    corners.push_back(ToLinAlg(p.rest[k]));
    normals.push_back(ToLinAlg(p.normals[k]));
  }
  LinAlgMatrixComplex mobius = MobiusMatrix(p.mobiusRest);
  bool enabled[4] = {p.enabled[0], p.enabled[1], p.enabled[2], p.enabled[3]};
  LinesSetup setup;
  setup.lines = std::make_unique<QuasiConfLines>(corners, normals, p.samples, p.e1, mobius, enabled);
  if (deformer != nullptr)
    setup.lines->FillVertexToSectionMap(*deformer->m_pImage, deformer, deformer->m_Faces,
                                        deformer->m_Vertices);
  setup.lines->SetNewDelta(p.e1, p.e2);
  EXPECT_TRUE(setup.lines->PrepareFit());
  setup.console = capture.Text();
  return setup;
}

// Returns the class's verdict; false means the targets were refused and the previous state is
// kept, as UnusableTargetsKeepTheLastGoodState checks.
bool Update(QuasiConfLines& lines, const Cx corners[4], const Cx mobius[4]) {
  std::vector<LinAlgComplex> moved;
  for (int k = 0; k < 4; ++k) moved.push_back(ToLinAlg(corners[k]));
  LinAlgMatrixComplex M = MobiusMatrix(mobius);
  return lines.Update(moved, M);
}

struct Sides {
  const char* name;
  bool enabled[4];
};

// The sets give 0, 1, 2, 3 and 4 constrained sides, with every single side and both opposite
// pairs.
const Sides kSideSets[] = {
    {"none", {false, false, false, false}}, {"0", {true, false, false, false}},
    {"1", {false, true, false, false}},     {"2", {false, false, true, false}},
    {"3", {false, false, false, true}},     {"0 and 2", {true, false, true, false}},
    {"1 and 3", {false, true, false, true}}, {"0, 1 and 2", {true, true, true, false}},
    {"all", {true, true, true, true}},
};

TEST(QuasiConfLines, ConsoleNamesOffsetAndCoefficientCount) {
  struct Case {
    bool enabled[4];
    double delta;
    int coefficients;
  } cases[] = {
      {{true, false, true, false}, 0.01, 43},  // 18 per line and the 4 corners + 3
      {{true, true, true, true}, 0.01, 79},
      {{false, false, false, false}, 0.01, 7},
      {{false, true, false, false}, 0.5, 25},
      {{true, false, true, false}, 0.0, 23},  // no offset lines: 8 per line
  };
  // At 18 coefficients per line plus 7, two lines give 43, four give 79, one gives 25 and none
  // gives 7. With delta 0 a line adds 8, so two lines give 23. The unit square with outward
  // normals is used throughout.
  for (const Case& c : cases) {
    ConsoleCapture capture;
    std::vector<LinAlgComplex> corners = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    std::vector<LinAlgComplex> normals = {{0, -1}, {1, 0}, {0, 1}, {-1, 0}};
    LinAlgMatrixComplex identity = MobiusMatrix(kIdentity);
    bool enabled[4] = {c.enabled[0], c.enabled[1], c.enabled[2], c.enabled[3]};
    QuasiConfLines lines(corners, normals, 10, c.delta, identity, enabled);
    std::ostringstream expected;
    // The constructor must print exactly these two lines and nothing else.
    expected << "delta=" << c.delta << "\nCreated Line pair: " << c.coefficients << "\n";
    EXPECT_EQ(capture.Text(), expected.str());
    EXPECT_EQ(lines.m_pTPSCoeffs->Rows(), c.coefficients);
  }
}

// For every side set, both end offsets of each line must match the reference to rounding, with
// useNew both 0 and 1.
TEST(QuasiConfLines, OffsetsComeFromTheNeighbouringSides) {
  for (const Sides& sides : kSideSets) {
    SCOPED_TRACE(sides.name);
    linereference::Problem p = MakeProblem(sides.enabled, kIdentity, kIdentity);
    p.e2 = 0.03;  // unequal ends show which neighbour and which end each offset takes
    LinesSetup setup = MakeLines(p, nullptr);
    ASSERT_TRUE(Update(*setup.lines, p.moved, kIdentity));
    linereference::Reference reference(p);
    // The class must make one line per enabled side, the same count as the reference.
    ASSERT_EQ(setup.lines->m_aLines.size(), reference.Lines());
    for (size_t i = 0; i < reference.Lines(); ++i) {
      for (int useNew : {0, 1}) {
        double d1 = 0, d2 = 0;
        setup.lines->GetDelta((int)i, useNew, d1, d2);
        const std::pair<double, double> expected = reference.Offsets((int)i, useNew != 0);
        EXPECT_NEAR(d1, expected.first, 1e-15) << "line " << i << " useNew " << useNew;
        EXPECT_NEAR(d2, expected.second, 1e-15) << "line " << i << " useNew " << useNew;
      }
    }
  }
}

// Before any Update, Transform returns its input unchanged. This holds with no vertex (-1), for a
// vertex id when no section map was built, and for a point far outside the quadrilateral.
TEST(QuasiConfLines, TransformIsTheIdentityBeforeTheFirstUpdate) {
  const bool enabled[4] = {true, false, true, false};
  LinesSetup setup = MakeLines(MakeProblem(enabled, kRestMobius, kMovedMobius), nullptr);
  for (LinAlgComplex z : {LinAlgComplex(0.5, 0.5), LinAlgComplex(0.5, 0.0), LinAlgComplex(3, -2)}) {
    EXPECT_EQ(setup.lines->Transform(z, -1), z);
    EXPECT_EQ(setup.lines->Transform(z, 7), z);
  }
}

// Mapped mesh vertices against the published formulas, recomputed in the
// test: each vertex in a line's section by that line's similarity, every
// other one by the spline between the Moebius frames.
TEST(QuasiConfLines, MapsTheMeshAsTheFormulasSay) {
  // Each case runs once with identity frames and once with distinct rest and moved frames.
  struct Frames {
    const char* name;
    const Cx* rest;
    const Cx* moved;
  } frames[] = {{"identity maps", kIdentity, kIdentity}, {"Moebius maps", kRestMobius, kMovedMobius}};
  for (const Frames& f : frames) {
    for (const Sides& sides : kSideSets) {
      SCOPED_TRACE(std::string(f.name) + ", sides " + sides.name);
      VezEvadezator deformer(deformtest::TestImage(), "lines");
      deformtest::MakeMesh(deformer, 12, 12);
      linereference::Problem p = MakeProblem(sides.enabled, f.rest, f.moved);
      LinesSetup setup = MakeLines(p, &deformer);
      ASSERT_TRUE(Update(*setup.lines, p.moved, f.moved));
      setup.lines->TransformVertices(deformer.m_Vertices);
      linereference::Reference reference(p);

      int inSections = 0;
      for (const VezEvadezator::ImgVertex& v : deformer.m_Vertices) {
        const Cx rest(v.m_fRestX, v.m_fRestY);
        // A section of 0 or more means the vertex lies in that line's section and follows its
        // similarity; a negative value means the spline moves it.
        const int section = setup.lines->m_VertexToSection[v.id];
        const Cx expected = section >= 0 ? reference.Similarity(section, rest) : reference.Spline(rest);
        inSections += section >= 0;
        EXPECT_LT(std::abs(Cx(v.m_fX, v.m_fY) - expected), 1e-9) << "vertex " << v.id;
        // The single-point operation agrees with the whole-mesh one.
        const LinAlgComplex single = setup.lines->Transform(LinAlgComplex(rest.real(), rest.imag()), v.id);
        EXPECT_LT(std::abs(ToCx(single) - expected), 1e-9) << "vertex " << v.id;
      }
      // With at least one line, some vertex must fall in a section, so the similarity branch
      // really runs.
      if (reference.Lines() > 0) {
        EXPECT_GT(inSections, 0);
      }

      // Without a vertex the first line whose outer side holds the point moves it.
      for (Cx z : {Cx(0.5, 0.5), Cx(0.5, 0.1), Cx(0.9, 0.5), Cx(0.5, 0.9), Cx(0.1, 0.45)}) {
        Cx expected = reference.Spline(z);
        for (size_t i = 0; i < reference.Lines(); ++i) {
          const linereference::Line& l = reference.LineAt(i);
          // A positive dot product with the outward normal, measured from r1, puts z strictly on
          // the outer side. Points on the line itself stay with the spline, and the first such
          // line in order wins.
          if (((z - l.r1) * std::conj(l.normal)).real() > 0) {
            expected = reference.Similarity((int)i, z);
            break;
          }
        }
        EXPECT_LT(std::abs(ToCx(setup.lines->Transform(ToLinAlg(z), -1)) - expected), 1e-9) << z;
      }
    }
  }
}

// A target quadrilateral equal to the rest one leaves every vertex in place;
// moving all four targets rigidly moves every vertex by the same motion.
TEST(QuasiConfLines, IdentityAndRigidMotionsCarryOver) {
  // A turn of 0.3 radians plus a small shift gives the rigid map z to a z + b; the unmoved case is
  // a = 1, b = 0.
  const Cx turn = std::polar(1.0, 0.3), shift(0.05, -0.02);
  struct Motion {
    const char* name;
    Cx a, b;
  } motions[] = {{"unmoved", 1.0, 0.0}, {"rigid", turn, shift}};
  for (const Motion& motion : motions) {
    for (bool withMobius : {false, true}) {
      for (const Sides& sides : kSideSets) {
        SCOPED_TRACE(std::string(motion.name) + (withMobius ? ", Moebius" : ", identity") + ", sides " +
                     sides.name);
        VezEvadezator deformer(deformtest::TestImage(), "lines");
        deformtest::MakeMesh(deformer, 10, 10);
        // The moved frame starts as the identity and is replaced below when the rest frame is
        // non-trivial.
        linereference::Problem p = MakeProblem(sides.enabled, withMobius ? kRestMobius : kIdentity, kIdentity);
        LinesSetup setup = MakeLines(p, &deformer);
        Cx moved[4];
        for (int k = 0; k < 4; ++k) moved[k] = motion.a * p.rest[k] + motion.b;
        // The moved frame is the rest frame after undoing the motion, as a
        // normalisation of the moved corners would give it.
        Cx mobius[4] = {1.0, 0.0, 0.0, 1.0};
        if (withMobius) {
          const Cx* z = kRestMobius;
          // These entries are the rest matrix times [[1/a, -b/a], [0, 1]], the matrix of w = (u -
          // b)/a. For example, entry 1 is z0·(-b/a) + z1·1.
          mobius[0] = z[0] / motion.a;
          mobius[1] = z[1] - z[0] * motion.b / motion.a;
          mobius[2] = z[2] / motion.a;
          mobius[3] = z[3] - z[2] * motion.b / motion.a;
        }
        ASSERT_TRUE(Update(*setup.lines, moved, mobius));
        setup.lines->TransformVertices(deformer.m_Vertices);
        for (const VezEvadezator::ImgVertex& v : deformer.m_Vertices) {
          // Every vertex, in a section or not, must follow the same rigid motion.
          const Cx expected = motion.a * Cx(v.m_fRestX, v.m_fRestY) + motion.b;
          EXPECT_LT(std::abs(Cx(v.m_fX, v.m_fY) - expected), 1e-9) << "vertex " << v.id;
        }
      }
    }
  }
}

TEST(QuasiConfLines, DegenerateTargetsNeverPutNaNInTheMesh) {
  for (const Sides& sides : kSideSets) {
    SCOPED_TRACE(sides.name);
    VezEvadezator deformer(deformtest::TestImage(), "lines");
    deformtest::MakeMesh(deformer, 8, 8);
    linereference::Problem p = MakeProblem(sides.enabled, kIdentity, kIdentity);
    LinesSetup setup = MakeLines(p, &deformer);

    // Two targets on one spot: a side of length 0 has no direction for its normal.
    const Cx twoOnOne[4] = {p.moved[0], p.moved[0], p.moved[2], p.moved[3]};
    // Degenerate but finite targets must be accepted without any console message.
    ConsoleCapture capture;
    EXPECT_TRUE(Update(*setup.lines, twoOnOne, kIdentity));
    setup.lines->TransformVertices(deformer.m_Vertices);
    EXPECT_TRUE(deformtest::AllFinite(deformer));

    // All four on one spot. With offsets taken from the neighbouring sides
    // (pairs of lines, one line) they shrink to 0 too and everything goes
    // to the spot; the offsets for three or four lines do not shrink.
    const Cx spot(0.4, 0.6);
    const Cx allOnOne[4] = {spot, spot, spot, spot};
    EXPECT_TRUE(Update(*setup.lines, allOnOne, kIdentity));
    setup.lines->TransformVertices(deformer.m_Vertices);
    EXPECT_TRUE(deformtest::AllFinite(deformer));
    // With up to two lines, the offsets shrink with the collapsed sides, so every vertex must land
    // on the spot.
    if (setup.lines->m_aLines.size() <= 2) {
      for (const VezEvadezator::ImgVertex& v : deformer.m_Vertices)
        EXPECT_LT(std::abs(Cx(v.m_fX, v.m_fY) - spot), 1e-9) << "vertex " << v.id;
    }
    EXPECT_EQ(capture.Text(), "");
  }
}

TEST(QuasiConfLines, UnusableTargetsKeepTheLastGoodState) {
  const bool enabled[4] = {true, false, true, false};
  VezEvadezator deformer(deformtest::TestImage(), "lines");
  deformtest::MakeMesh(deformer, 8, 8);
  linereference::Problem p = MakeProblem(enabled, kRestMobius, kMovedMobius);
  LinesSetup setup = MakeLines(p, &deformer);
  ASSERT_TRUE(Update(*setup.lines, p.moved, kMovedMobius));
  setup.lines->TransformVertices(deformer.m_Vertices);
  // Copies the positions after the last accepted update for an exact comparison later.
  const std::vector<VezEvadezator::ImgVertex> good = deformer.m_Vertices;

  ConsoleCapture capture;
  const Cx singular[4] = {Cx(1, 1), Cx(2, 2), Cx(1, 1), Cx(2, 2)};  // ad - bc = 0
  // A frame with zero determinant is refused.
  EXPECT_FALSE(Update(*setup.lines, p.moved, singular));
  const Cx nan(std::nan(""), 0.0);
  const Cx notANumber[4] = {p.moved[0], nan, p.moved[2], p.moved[3]};
  // A corner with a NaN coordinate is also refused; only the first refusal of the run was
  // reported, so this one adds no text.
  EXPECT_FALSE(Update(*setup.lines, notANumber, kMovedMobius));
  // Transforming after the refusals must reproduce the good positions bit for bit, not just
  // nearly.
  setup.lines->TransformVertices(deformer.m_Vertices);
  for (size_t i = 0; i < good.size(); ++i) {
    EXPECT_EQ(deformer.m_Vertices[i].m_fX, good[i].m_fX);
    EXPECT_EQ(deformer.m_Vertices[i].m_fY, good[i].m_fY);
  }
  // One line for a run of refusals, and again after a good update.
  EXPECT_EQ(capture.Text(),
            "[WARNING] Line constraints keep their last state: the corners' Moebius map is singular\n");
  // An accepted update ends the run of refusals, so the next refusal prints again, this time
  // naming the NaN corner.
  EXPECT_TRUE(Update(*setup.lines, p.moved, kMovedMobius));
  EXPECT_FALSE(Update(*setup.lines, notANumber, kMovedMobius));
  EXPECT_NE(capture.Text().find("a corner is no number"), std::string::npos);
}

TEST(QuasiConfLines, CoincidentCornersMakeTheFitUnusable) {
  // Sides 0 and 2 are lines; corners 1 and 2 coincide on the open side 1, so
  // two centres of the spline do too.
  ConsoleCapture capture;
  std::vector<LinAlgComplex> corners = {{0.2, 0.2}, {0.8, 0.2}, {0.8, 0.2}, {0.2, 0.8}};
  std::vector<LinAlgComplex> normals = {{0, -1}, {1, 0}, {0, 1}, {-1, 0}};
  LinAlgMatrixComplex identity = MobiusMatrix(kIdentity);
  bool enabled[4] = {true, false, true, false};
  QuasiConfLines lines(corners, normals, 10, 0.01, identity, enabled);
  // The coincident spline centres make PrepareFit fail.
  EXPECT_FALSE(lines.PrepareFit());
  std::vector<LinAlgComplex> moved = corners;
  // Update then refuses, and Transform stays the identity.
  EXPECT_FALSE(lines.Update(moved, identity));
  EXPECT_EQ(lines.Transform(LinAlgComplex(0.5, 0.5), -1), LinAlgComplex(0.5, 0.5));
}

TEST(QuasiConfDiscretizedLine, FollowsItsEndsAndKeepsItsOffsets) {
  LinAlgMatrixComplex identity = MobiusMatrix(kIdentity);
  // Segment from (0,0) to (1,0) with outward normal (0,-1), 5 samples and offset 0.1. The expected
  // value puts sample 2 at x = 0.5, moved 0.1 against the normal, which gives (0.5, 0.1).
  QuasiConfDiscretizedLine line(LinAlgComplex(0, 0), LinAlgComplex(1, 0), LinAlgComplex(0, -1), 5, 0.1,
                                identity);
  // Rest offset line lies inside (against the outward normal).
  EXPECT_EQ(line.m_DiscretizedLinesAfterMobius[1]->GetValue(2), LinAlgComplex(0.5, 0.1));
  // At rest the factor m_SimA is 1.
  EXPECT_EQ(line.m_SimA, LinAlgComplex(1, 0));

  const LinAlgComplex q1(1, 1), q2(1, 3);  // turned a quarter, stretched twice
  // The targets turn the unit segment into one of direction (0,2), so the similarity is z to 2i z
  // + (1 + i): 0 goes to (1,1) and 1 goes to (1,3).
  line.UpdateLine(q1, q2, identity);
  EXPECT_LT((line.TransformBySimilarity(LinAlgComplex(0, 0)) - q1).Power(), 1e-15);
  EXPECT_LT((line.TransformBySimilarity(LinAlgComplex(1, 0)) - q2).Power(), 1e-15);
  // The outward normal (0, -1) turned a quarter is (1, 0); the offset lies
  // against it.
  EXPECT_LT((line.m_DiscretizedLinesAfterMobius[3]->GetValue(0) - LinAlgComplex(0.9, 1)).Power(), 1e-15);

  // Snapshot of all four discretized lines, 5 samples each.
  std::vector<LinAlgComplex> before;
  for (int k = 0; k < 4; ++k)
    for (int j = 0; j < 5; ++j) before.push_back(line.m_DiscretizedLinesAfterMobius[k]->GetValue(j));
  // With both current offsets 0, the call changes no sample, even with rest offsets of 0.3.
  line.UpdateDelta(0, 0, 0.3, 0.3);
  for (int k = 0, n = 0; k < 4; ++k)
    for (int j = 0; j < 5; ++j) EXPECT_EQ(line.m_DiscretizedLinesAfterMobius[k]->GetValue(j), before[n++]);

  // New current offsets 0.2 and 0.4 lie against the turned normal (1,0): (1,1) becomes (0.8,1) and
  // (1,3) becomes (0.6,3). The rest offset 0.3 moves (1,0) against (0,-1) to (1,0.3).
  line.UpdateDelta(0.2, 0.4, 0.1, 0.3);
  EXPECT_LT((line.m_CurOffsetP1 - LinAlgComplex(0.8, 1)).Power(), 1e-15);
  EXPECT_LT((line.m_CurOffsetP2 - LinAlgComplex(0.6, 3)).Power(), 1e-15);
  EXPECT_LT((line.m_RestOffsetP2 - LinAlgComplex(1, 0.3)).Power(), 1e-15);
  // InNormalDir tests against the rest segment: (0.5,-0.1) lies on its outer side, and a point on
  // the segment is not counted. Against the moved segment x = 1, x = 0.5 would lie inside.
  EXPECT_TRUE(line.InNormalDir(LinAlgComplex(0.5, -0.1)));
  EXPECT_FALSE(line.InNormalDir(LinAlgComplex(0.5, 0.0)));
}

TEST(QuasiConfLinesDeathTest, StopsOnBrokenPreconditions) {
  LinAlgMatrixComplex identity = MobiusMatrix(kIdentity);
  EXPECT_DEATH(QuasiConfDiscretizedLine(LinAlgComplex(0.5, 0.5), LinAlgComplex(0.5, 0.5),
                                        LinAlgComplex(0, 1), 10, 0.01, identity),
               "p1!=p2");
  QuasiConfDiscretizedLine line(LinAlgComplex(0, 0), LinAlgComplex(1, 0), LinAlgComplex(0, -1), 10, 0.01,
                                identity);
  // The two current offsets must be zero together or nonzero together; each mismatch fails its own
  // assertion.
  EXPECT_DEATH(line.UpdateDelta(0, 0.1, 0, 0), "newDeltaP2==0");
  EXPECT_DEATH(line.UpdateDelta(0.1, 0, 0, 0), "newDeltaP1==0");

  std::vector<LinAlgComplex> corners = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  std::vector<LinAlgComplex> normals = {{0, -1}, {1, 0}, {0, 1}, {-1, 0}};
  std::vector<LinAlgComplex> three = {{0, 0}, {1, 0}, {1, 1}};
  bool one[4] = {false, true, false, false}, pair[4] = {true, false, true, false};
  // Three corners against four normals break the size check.
  EXPECT_DEATH(QuasiConfLines(three, normals, 10, 0.01, identity, pair), "\\(int\\)oldLines.size\\(\\)==m_PntsOld.Rows\\(\\)");
  std::ostringstream quiet;
  // The constructors print, so std::cout is sent to a string while they run and restored
  // afterwards.
  std::streambuf* console = std::cout.rdbuf(quiet.rdbuf());
  QuasiConfLines single(corners, normals, 10, 0.01, identity, one);
  QuasiConfLines twoLines(corners, normals, 10, 0.01, identity, pair);
  std::cout.rdbuf(console);
  double d1 = 0, d2 = 0;
  // With one line, only id 0 is accepted.
  EXPECT_DEATH(single.GetDelta(1, 0, d1, d2), "lineID==0");
  // With two lines, id 2 reaches an assertion of false.
  EXPECT_DEATH(twoLines.GetDelta(2, 0, d1, d2), "false");
  EXPECT_DEATH(twoLines.TransformBySimilarity(LinAlgComplex(0, 0), 2),
               "lineID>=0 && lineID < \\(int\\)m_aLines.size\\(\\)");
  std::vector<LinAlgComplex> moved = {{0, 0}, {1, 0}, {1, 1}};
  // Update needs exactly four moved corners.
  EXPECT_DEATH(twoLines.Update(moved, identity), "newLines.size\\(\\)==4");
}

}  // namespace
