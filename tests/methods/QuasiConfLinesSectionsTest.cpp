#include "QuasiConfLines.h"

#include "ConsoleCapture.h"
#include "R2Image.h"
#include "RNRgb.h"
#include "VezEvadezator.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

// A hand-drawn mesh: positions and counter-clockwise triangles; texture
// coordinates span its bounding box.
struct HandMesh {
  std::vector<LinAlgComplex> positions;
  std::vector<std::array<int, 3>> faces;
};

// nx x ny vertices at integer positions, vertex (i, j) at index j * nx + i;
// each cell split along its rising diagonal.
HandMesh Grid(int nx, int ny) {
  HandMesh mesh;
  for (int j = 0; j < ny; ++j)
    for (int i = 0; i < nx; ++i) mesh.positions.emplace_back(i, j);
  for (int j = 0; j + 1 < ny; ++j) {
    for (int i = 0; i + 1 < nx; ++i) {
      const int v00 = j * nx + i, v10 = v00 + 1, v01 = v00 + nx, v11 = v01 + 1;
      mesh.faces.push_back({v00, v10, v11});
      mesh.faces.push_back({v00, v11, v01});
    }
  }
  return mesh;
}

HandMesh OneFace() { return {{{0, 0}, {2, 0}, {0, 2}}, {{0, 1, 2}}}; }

// A deformer over an 8 x 8 image whose columns from transparentFrom on are
// white, the transparent colour.
struct Scene {
  R2Image image{8, 8, 3};
  VezEvadezator deformer{image, "sections"};
  std::vector<VezEvadezator::ImgVertex> vertices;
  std::vector<VezEvadezator::ImgFace> faces;

  Scene(const HandMesh& mesh, int transparentFrom) {
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 8; ++x)
        image.SetPixelRGB(x, y, x >= transparentFrom ? RNRgb(1, 1, 1) : RNRgb(0.2, 0.3, 0.4));
    deformer.m_WhiteToTransparent = true;
    deformer.m_TransparentColor = RNRgb(1, 1, 1);
    deformer.m_TransparencyThreshold = 0.1;
    double maxX = 0, maxY = 0;
    for (const LinAlgComplex& p : mesh.positions) {
      maxX = std::fmax(maxX, p.re);
      maxY = std::fmax(maxY, p.im);
    }
    for (size_t k = 0; k < mesh.positions.size(); ++k) {
      const LinAlgComplex& p = mesh.positions[k];
      vertices.push_back({p.re, p.im, p.re / maxX, p.im / maxY, p.re, p.im, (int)k});
    }
    for (const std::array<int, 3>& f : mesh.faces) faces.push_back({f[0], f[1], f[2]});
  }
};

// Line constraints on the given sides of the quadrilateral.
std::unique_ptr<QuasiConfLines> MakeLines(std::vector<LinAlgComplex> corners,
                                          std::vector<LinAlgComplex> normals, std::vector<bool> sides) {
  ConsoleCapture quiet;
  LinAlgMatrixComplex identity(2, 2);
  identity(0, 0) = identity(1, 1) = LinAlgComplex(1, 0);
  bool enabled[4] = {sides[0], sides[1], sides[2], sides[3]};
  return std::make_unique<QuasiConfLines>(corners, normals, 10, 0.01, identity, enabled);
}

// One line from p1 to p2 with the given outward normal.
std::unique_ptr<QuasiConfLines> OneLine(LinAlgComplex p1, LinAlgComplex p2, LinAlgComplex normal) {
  const LinAlgComplex up(0, 5);
  return MakeLines({p1, p2, p2 + up, p1 + up}, {normal, {1, 0}, {0, 1}, {-1, 0}},
                   {true, false, false, false});
}

LinAlgComplex Unit(LinAlgComplex v) { return v / v.Power(); }

std::string Fill(QuasiConfLines& lines, Scene& scene) {
  ConsoleCapture console;
  lines.FillVertexToSectionMap(scene.image, &scene.deformer, scene.faces, scene.vertices);
  return console.Text();
}

TEST(QuasiConfLinesSections, HandDrawnMeshes) {
  const double s5 = std::sqrt(5.0);
  struct Case {
    const char* name;
    HandMesh mesh;
    LinAlgComplex p1, p2, normal;
    int transparentFrom;  // first transparent pixel column
    std::vector<int> expected;
  } cases[] = {
      // Every face of the bottom row is crossed: its lower vertices are seeds,
      // and no face without a line leads away from them.
      {"seeds beyond a wall", Grid(3, 3), {-0.5, 0.45}, {2.5, 0.55}, Unit({0.1, -3}), 8,
       {0, 0, 0, -1, -1, -1, -1, -1, -1}},
      // The line ends inside the mesh: the flood passes around its end.
      {"flood around the end", Grid(4, 3), {-0.5, 0.45}, {1.5, 0.55}, Unit({0.1, -2}), 8,
       std::vector<int>(12, 0)},
      // The same, with the faces around the end transparent: walls too.
      {"transparent faces are walls", Grid(4, 3), {-0.5, 0.45}, {1.5, 0.55}, Unit({0.1, -2}), 1,
       {0, 0, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1}},
      // A vertex on the line (dot product 0) is a seed on either side.
      {"vertex on the line, normal one way", OneFace(), {-0.5, 3}, {1.5, -1}, {2 / s5, 1 / s5}, 8,
       {-1, 0, 0}},
      {"vertex on the line, normal the other way", OneFace(), {-0.5, 3}, {1.5, -1}, {-2 / s5, -1 / s5}, 8,
       {0, -1, 0}},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    Scene scene(c.mesh, c.transparentFrom);
    std::unique_ptr<QuasiConfLines> lines = OneLine(c.p1, c.p2, c.normal);
    EXPECT_EQ(Fill(*lines, scene), "[WARNING] Number of double-crossed faces 0\n");
    EXPECT_EQ(lines->m_VertexToSection, c.expected);
    EXPECT_EQ(lines->m_pVertices, &scene.vertices);
  }
}

TEST(QuasiConfLinesSections, OneFaceCrossedByThreeLinesCountsTwice) {
  Scene scene({{{0, 0}, {10, 0}, {0, 10}}, {{0, 1, 2}}}, 8);
  std::unique_ptr<QuasiConfLines> lines =
      MakeLines({{-1, 1}, {9, 2}, {3, 3}, {-1, 4}}, {Unit({0.1, -1}), {1, 0}, {0, 1}, {-1, 0}},
                {true, true, true, false});
  EXPECT_EQ(Fill(*lines, scene), "[WARNING] Number of double-crossed faces 2\n");
  EXPECT_EQ(lines->DoubleCrossedFaces(), 2);
  EXPECT_TRUE(lines->m_SectionFaces.empty());
}

// A convex quadrilateral turned against the mesh: its inside is walled off
// while all four sides carry lines, and flooded through the open side.
TEST(QuasiConfLinesSections, InsideOfAClosedQuadrilateralStaysWithTheSpline) {
  std::vector<LinAlgComplex> corners, normals;
  const LinAlgComplex centre(4, 4);
  for (int k = 0; k < 4; ++k) {
    const double angle = (20 + 90 * k) * M_PI / 180;
    corners.push_back(centre + LinAlgComplex(std::cos(angle), std::sin(angle)) * 2.5);
  }
  for (int k = 0; k < 4; ++k) {
    const LinAlgComplex d = corners[(k + 1) % 4] - corners[k];
    normals.push_back(Unit({d.im, -d.re}));  // outward for counter-clockwise corners
  }
  auto inside = [&](const LinAlgComplex& p) {
    for (int k = 0; k < 4; ++k) {
      const LinAlgComplex d = p - corners[k];
      if (d.re * normals[k].re + d.im * normals[k].im >= 0) return false;
    }
    return true;
  };
  for (bool closed : {true, false}) {
    SCOPED_TRACE(closed ? "closed" : "side 3 open");
    Scene scene(Grid(9, 9), 8);
    std::unique_ptr<QuasiConfLines> lines = MakeLines(corners, normals, {true, true, true, closed});
    Fill(*lines, scene);
    int insideCount = 0;
    for (const VezEvadezator::ImgVertex& v : scene.vertices) {
      if (!inside(LinAlgComplex(v.m_fX, v.m_fY))) continue;
      ++insideCount;
      // Open, the middle is flooded; a vertex whose faces lines all cross
      // (next to a corner) stays walled in either way.
      const bool middle = (LinAlgComplex(v.m_fX, v.m_fY) - centre).Power() < 1.5;
      if (closed || middle) {
        EXPECT_EQ(lines->m_VertexToSection[v.id], closed ? -1 : 0) << "vertex " << v.id;
      }
    }
    EXPECT_GT(insideCount, 8);
  }
}

TEST(QuasiConfLinesSections, LinesThatMissTheMeshLeaveItToTheSpline) {
  Scene scene(Grid(4, 4), 8);
  std::unique_ptr<QuasiConfLines> far = OneLine({10, 10}, {12, 11}, Unit({1, -2}));
  Fill(*far, scene);
  EXPECT_EQ(far->m_VertexToSection, std::vector<int>(16, -1));
  // Nothing is transparent and nothing crossed: every face joins the flood.
  EXPECT_EQ(far->m_SectionFaces.size(), scene.faces.size());
}

TEST(QuasiConfLinesSections, CollapsedFacesAndNaNPositionsAreSkipped) {
  HandMesh mesh = Grid(3, 3);
  mesh.positions[4] = mesh.positions[0];  // the two faces of the first cell collapse
  Scene scene(mesh, 8);
  scene.vertices[8].m_fX = std::nan("");  // and the two of the last cell are no number
  std::unique_ptr<QuasiConfLines> lines = OneLine({-0.5, 1.45}, {2.5, 1.55}, Unit({0.1, -3}));
  Fill(*lines, scene);
  ASSERT_EQ(lines->m_VertexToSection.size(), 9u);
  // Of the four usable faces the line crosses the two of the upper left cell.
  ASSERT_EQ(lines->m_SectionFaces.size(), 2u);
  for (const VezEvadezator::ImgFace& f : lines->m_SectionFaces) {
    EXPECT_NE(f.m_iV1, 0);
    EXPECT_NE(f.m_iV3, 8);
    EXPECT_NE(f.m_iV2, 8);
  }
}

// An edge whose length underflows to 0 is no edge for the segment test.
TEST(QuasiConfLinesSections, FacesWithAnEdgeTooShortToMeasureAreSkipped) {
  Scene scene({{{0, 0}, {1e-320, 0}, {0, 2}, {2, 2}}, {{0, 1, 2}, {1, 3, 2}}}, 8);
  std::unique_ptr<QuasiConfLines> lines = OneLine({-1, 1}, {3, 1.1}, Unit({0.025, -1}));
  EXPECT_EQ(Fill(*lines, scene), "[WARNING] Number of double-crossed faces 0\n");
  // The usable face is crossed, so no face joins the flood; its vertices
  // below the line are seeds.
  EXPECT_TRUE(lines->m_SectionFaces.empty());
  EXPECT_EQ(lines->m_VertexToSection, std::vector<int>({-1, 0, -1, -1}));
}

TEST(QuasiConfLinesSections, SegmentTest) {
  struct Case {
    const char* name;
    LinAlgComplex p1, p2, q1, q2;
    bool meet;
  } cases[] = {
      {"crossing", {0, 0}, {2, 2}, {0, 2}, {2, 0}, true},
      {"shared end", {0, 0}, {1, 0}, {1, 0}, {3, 5}, true},
      {"end on the other's inside", {0, 0}, {2, 0}, {1, 0}, {1, 3}, true},
      {"apart", {0, 0}, {1, 0}, {2, -1}, {2, 1}, false},
      {"would cross beyond an end", {0, 0}, {1, 1}, {0, 3}, {3, 0}, false},
      {"parallel and apart", {0, 0}, {1, 0}, {0, 1}, {1, 1}, true},
      {"collinear and apart", {0, 0}, {1, 0}, {2, 0}, {3, 0}, true},
      {"collinear overlapping", {0, 0}, {2, 0}, {1, 0}, {3, 0}, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(QuasiConfLines::Intersection(c.p1, c.p2, c.q1, c.q2), c.meet) << c.name;
    EXPECT_EQ(QuasiConfLines::Intersection(c.q1, c.q2, c.p1, c.p2), c.meet) << c.name << ", swapped";
  }
  EXPECT_DEATH(QuasiConfLines::Intersection({0, 0}, {0, 0}, {1, 0}, {1, 1}), "dp>0 && dq>0");
}

}  // namespace
