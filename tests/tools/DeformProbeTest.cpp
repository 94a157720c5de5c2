// Runs the deform_probe tool on parameter and animation files made here, and
// on the bundled example, and compares every printed vertex with the
// deformation computed independently.
#include "DeformAsRigidAsPossibleReference.h"
#include "DeformReference.h"
#include "ParamParser.h"
#include "QuasiConfReference.h"
#include "VzProcess.h"
#include "VzTestFiles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace {

using deformreference::FloaterMap;
using deformreference::SchaeferMLS;
using deformreference::Vec2;

// One frame as printed by the tool: its vertices in print order.
struct Frame {
  std::vector<Vec2> vertices;
};

// A line starts a frame only if it reads as "frame" and two integers. After that, only lines
// holding two numbers become vertices, and anything before the first header is dropped.
std::vector<Frame> ParseFrames(const std::string& output) {
  std::vector<Frame> frames;
  std::istringstream out(output);
  for (std::string line; std::getline(out, line);) {
    int number, count;
    if (std::sscanf(line.c_str(), "frame %d %d", &number, &count) == 2) {
      frames.emplace_back();
      continue;
    }
    Vec2 v;
    if (!frames.empty() && std::sscanf(line.c_str(), "%lf %lf", &v.x, &v.y) == 2) {
      frames.back().vertices.push_back(v);
    }
  }
  return frames;
}

// Output of the tool, parsed into frames; exit status in `status`.
std::vector<Frame> RunProbe(const std::string& params, const std::string& module,
                            const std::vector<std::vector<double>>& lines, int& status) {
  vztest::TempDir dir;
  const std::string paramPath = dir.Write(module + ".params", params);
  std::ostringstream anim;
  // Seventeen significant digits let every double in the animation read back exactly.
  anim.precision(17);
  for (const std::vector<double>& line : lines) {
    // Each vector becomes one line of space-separated values, with the rest positions first.
    for (double v : line) anim << v << " ";
    anim << "\n";
  }
  const std::string animPath = dir.Write(module + ".anim", anim.str());
  // The tool takes four arguments in order: the parameter file, the module to run, and the
  // animation.
  const VzProcessResult run = VzRunProcess({DEFORM_PROBE, paramPath, module, animPath});
  status = run.status;
  return ParseFrames(run.out);
}

// Four deformer modules share the 10 x 8 regular mesh over the unit square through General's
// DeformSetting.
const char* kParams = R"(General:
	Deformators	[Similarity Rigid MeanValue Null]
	DeformSetting	Mesh
Similarity:
	Type	DeformMLS
	MLSType	MLS_FIT_SIMILARITY
Rigid:
	Type	DeformMLS
	MLSType	MLS_RIGID
MeanValue:
	Type	DeformMeanValueCoords
Null:
	Type	NullDeformator
Mesh:
	DeformType	DEFORM_REGULAR_MESH
	MeshResolution	[10 8]
	DefaultRect	[0 1 0 1]
)";

// Rest positions of the 10 x 8 mesh over the unit square, in vertex order.
std::vector<Vec2> RestMesh() {
  // i runs over 0..10 outside and j over 0..8 inside, so vertex i*9 + j sits at (i/10, j/8). For
  // example, vertex 21 is at (0.2, 0.375).
  std::vector<Vec2> rest;
  for (int i = 0; i <= 10; ++i) {
    for (int j = 0; j <= 8; ++j) rest.push_back({i / 10.0, j / 8.0});
  }
  return rest;
}

// Pairs a module name with its reference map, which takes rest points, target points and a vertex.
struct ProbeCase {
  const char* module;
  std::function<Vec2(const std::vector<double>&, const std::vector<double>&, Vec2)> expected;
};

TEST(DeformProbe, EveryFrameMatchesTheIndependentDeformation) {
  // A convex polygon of mesh vertices, then three animation steps.
  const std::vector<double> rest = {0.2, 0.25, 0.7, 0.125, 0.9, 0.5, 0.6, 0.875, 0.1, 0.625};
  std::vector<std::vector<double>> lines = {rest};
  for (int step = 1; step <= 3; ++step) {
    std::vector<double> targets = rest;
    // Each coordinate k moves by 0.02 * step * sin(3k + step). For step 1 and k 0 that is 0.02 *
    // sin(1), about 0.0168.
    for (size_t k = 0; k < targets.size(); ++k) targets[k] += 0.02 * step * std::sin(3.0 * k + step);
    lines.push_back(targets);
  }
  lines.insert(lines.begin() + 2, std::vector<double>{0.5});  // too short: skipped

  const ProbeCase cases[] = {
      {"Similarity", [](auto& p, auto& q, Vec2 v) { return SchaeferMLS(p, q, v, false); }},
      {"Rigid", [](auto& p, auto& q, Vec2 v) { return SchaeferMLS(p, q, v, true); }},
      {"MeanValue", [](auto& p, auto& q, Vec2 v) { return FloaterMap(p, q, v); }},
      {"Null", [](auto&, auto&, Vec2 v) { return v; }},
  };
  for (const ProbeCase& c : cases) {
    SCOPED_TRACE(c.module);
    int status = 0;
    const std::vector<Frame> frames = RunProbe(kParams, c.module, lines, status);
    EXPECT_EQ(status, 0);
    ASSERT_EQ(frames.size(), 3u);
    const std::vector<Vec2> mesh = RestMesh();
    const std::vector<std::vector<double>> targetLines = {lines[1], lines[3], lines[4]};
    for (size_t f = 0; f < frames.size(); ++f) {
      ASSERT_EQ(frames[f].vertices.size(), mesh.size());
      double worst = 0;
      for (size_t i = 0; i < mesh.size(); ++i) {
        const Vec2 e = c.expected(rest, targetLines[f], mesh[i]);
        // worst keeps the largest Euclidean distance between a printed vertex and its reference.
        worst = std::fmax(worst, std::hypot(frames[f].vertices[i].x - e.x, frames[f].vertices[i].y - e.y));
      }
      EXPECT_LT(worst, 1e-9) << "frame " << f;
    }
  }
}

TEST(DeformProbe, DrivesTheQuasiConformalDeformerInEveryMode) {
  const std::string params = R"(General:
	DeformSetting	Mesh
Affine:
	Type	DeformQuasiConf
	InterOp	AffineQuad
MeanValue:
	Type	DeformQuasiConf
	InterOp	MeanValCoords
Moebius:
	Type	DeformQuasiConf
	InterOp	ThinPlateSplines
PerVertex:
	Type	DeformQuasiConf
	InterOp	MovingLeastSquares
Mesh:
	DeformType	DEFORM_REGULAR_MESH
	MeshResolution	[10 8]
	DefaultRect	[0 1 0 1]
)";
  const std::vector<double> rest = {0.2, 0.25, 0.7, 0.125, 0.9, 0.5, 0.6, 0.875, 0.1, 0.625};
  std::vector<std::vector<double>> lines = {rest};
  for (int step = 1; step <= 2; ++step) {
    std::vector<double> targets = rest;
    for (size_t k = 0; k < targets.size(); ++k) targets[k] += 0.02 * step * std::sin(3.0 * k + step);
    lines.push_back(targets);
  }
  const std::pair<const char*, int> modules[] = {
      {"Affine", 1}, {"MeanValue", 2}, {"Moebius", 3}, {"PerVertex", 4}};
  const std::vector<Vec2> mesh = RestMesh();
  for (const auto& module : modules) {
    SCOPED_TRACE(module.first);
    int status = 0;
    const std::vector<Frame> frames = RunProbe(params, module.first, lines, status);
    EXPECT_EQ(status, 0);
    ASSERT_EQ(frames.size(), 2u);
    for (size_t f = 0; f < frames.size(); ++f) {
      ASSERT_EQ(frames[f].vertices.size(), mesh.size());
      // lines[f + 1] skips the rest line, so frame f is checked against the f-th target line.
      const auto Z = qcreference::Points(rest), W = qcreference::Points(lines[f + 1]);
      double worst = 0;
      for (size_t i = 0; i < mesh.size(); ++i) {
        const qcreference::C e = qcreference::Map(module.second, Z, W, {mesh[i].x, mesh[i].y});
        worst = std::fmax(worst, std::hypot(frames[f].vertices[i].x - e.real(),
                                            frames[f].vertices[i].y - e.imag()));
      }
      EXPECT_LT(worst, 1e-9) << "frame " << f;
    }
  }
}

// As-rigid-as-possible moves the mesh as a whole: every frame against the
// dense least-squares solve of its energies. The first targets are the rest
// positions, so the fitted triangles of the rescale take the rest shapes.
TEST(DeformProbe, AsRigidAsPossibleFramesMatchTheLeastSquaresSolve) {
  const char* params = R"(General:
	DeformSetting	Mesh
Plain:
	Type	DeformAsRigidAsPossible
Rescaled:
	Type	DeformAsRigidAsPossible
	Rescale	true
QuasiConformal:
	Type	DeformAsRigidAsPossible
	QuasiConf	true
Mesh:
	DeformType	DEFORM_REGULAR_MESH
	MeshResolution	[10 8]
	DefaultRect	[0 1 0 1]
)";
  const std::vector<double> rest = {0.2, 0.25, 0.7, 0.125, 0.9, 0.5, 0.6, 0.875, 0.1, 0.625};
  std::vector<std::vector<double>> lines = {rest, rest};
  for (int step = 1; step <= 2; ++step) {
    std::vector<double> targets = rest;
    // The two moved frames use 0.03 * step * sin(2k + step), so each frame moves differently.
    for (size_t k = 0; k < targets.size(); ++k) targets[k] += 0.03 * step * std::sin(2.0 * k + step);
    lines.push_back(targets);
  }
  arapreference::ReferenceMesh mesh;
  for (const Vec2& v : RestMesh()) mesh.rest.emplace_back(v.x, v.y);
  // Each cell with corner p = i*9 + j is split into two triangles, (p, p+9, p+10) and (p, p+10,
  // p+1). p+9 is the next column and p+1 the next row; for i=0, j=0 they are (0, 9, 10) and (0,
  // 10, 1).
  for (int j = 0; j < 8; ++j) {
    for (int i = 0; i < 10; ++i) {
      const int p = i * 9 + j;
      mesh.faces.push_back({p, p + 9, p + 10});
      mesh.faces.push_back({p, p + 10, p + 1});
    }
  }
  for (const char* module : {"Plain", "Rescaled", "QuasiConformal"}) {
    SCOPED_TRACE(module);
    int status = 0;
    const std::vector<Frame> frames = RunProbe(params, module, lines, status);
    EXPECT_EQ(status, 0);
    ASSERT_EQ(frames.size(), 3u);
    for (size_t f = 0; f < frames.size(); ++f) {
      std::map<int, std::complex<double>> targets;
      for (size_t k = 0; k < rest.size(); k += 2) {
        // Recovers the vertex index from its rest position by rounding to the grid. For example,
        // (0.2, 0.25) gives 2*9 + 2 = 20.
        const int vertex = static_cast<int>(std::lround(rest[k] * 10) * 9 + std::lround(rest[k + 1] * 8));
        targets[vertex] = {lines[f + 1][k], lines[f + 1][k + 1]};
      }
      arapreference::Positions expected;
      if (std::string(module) == "QuasiConformal") {
        // Free vertices: the affine-quadruplet quasi-conformal map.
        const auto Z = qcreference::Points(rest), W = qcreference::Points(lines[f + 1]);
        for (size_t v = 0; v < mesh.rest.size(); ++v) {
          // Vertices that hold a control point take their target exactly.
          expected.push_back(targets.count(v) ? targets[v] : qcreference::Map(1, Z, W, mesh.rest[v]));
        }
      } else {
        // The last argument is true only for Rescaled.
        expected = arapreference::ReferenceDeform(mesh, targets, mesh.rest,
                                                  std::string(module) == "Rescaled");
      }
      ASSERT_EQ(frames[f].vertices.size(), expected.size());
      double worst = 0;
      for (size_t i = 0; i < expected.size(); ++i) {
        worst = std::fmax(worst, std::hypot(frames[f].vertices[i].x - expected[i].real(),
                                            frames[f].vertices[i].y - expected[i].imag()));
      }
      EXPECT_LT(worst, 1e-9) << "frame " << f;
    }
  }
}

TEST(DeformProbe, ReportsAModuleWithoutDeformer) {
  int status = 0;
  // The module is not among the Deformators, but it is named on the command line. Its unknown Type
  // must end the run with no frames and a nonzero status.
  const std::vector<Frame> frames =
      RunProbe(std::string(kParams) + "Unknown:\n\tType\tNoSuchMethod\n", "Unknown",
               {{0.5, 0.5}, {0.5, 0.5}}, status);
  EXPECT_TRUE(frames.empty());
  EXPECT_NE(status, 0);
}

// The bundled example: where no point has moved, in the first frame and in
// the last (the animation ends at rest), every cell shows its mesh at rest.
TEST(DeformProbe, TheBundledExampleIsAtRestInItsFirstAndLastFrame) {
  const std::string examples = std::string(VZ_SOURCE_DIR) + "/examples/";
  const std::string paramPath = examples + "example.params";
  ParamParser params(ZuString(paramPath.c_str()), nullptr, 0);
  bool ok = false;
  const ZuStringList modules = params.GetStrValues("General", "Deformators", ok);
  ASSERT_TRUE(ok);
  // The bundled example must list twelve modules.
  ASSERT_EQ(modules.count(), 12);
  for (int m = 0; m < modules.count(); ++m) {
    const std::string module = modules[m].c_str();
    SCOPED_TRACE(module);
    ZuString setting = params.GetStrValue(module.c_str(), "DeformSetting", ok);
    // A module without its own DeformSetting falls back to General's.
    if (!ok) setting = params.GetStrValue("General", "DeformSetting", ok);
    const std::vector<int> resolution = params.GetIntValues(setting, "MeshResolution", ok);
    const std::vector<double> rect = params.GetDoubleValues(setting, "DefaultRect", ok);
    ASSERT_EQ(resolution.size(), 2u);
    ASSERT_EQ(rect.size(), 4u);
    std::vector<Vec2> rest;
    // Positions are rect[0] + (rect[1] - rect[0]) * i / resolution[0] across and the same with
    // rect[2] and rect[3] down. For DefaultRect [0 1 0 1] and [10 8] this gives RestMesh's (i/10,
    // j/8).
    for (int i = 0; i <= resolution[0]; ++i)
      for (int j = 0; j <= resolution[1]; ++j)
        rest.push_back({rect[0] + (rect[1] - rect[0]) * i / resolution[0],
                        rect[2] + (rect[3] - rect[2]) * j / resolution[1]});

    const VzProcessResult run =
        VzRunProcess({DEFORM_PROBE, paramPath, module, examples + "example.anim", "General:",
                      "Image", examples + "testcard.bmp"});
    EXPECT_EQ(run.status, 0);
    const std::vector<Frame> frames = ParseFrames(run.out);
    // The example's animation gives 48 frames. Only the first and the last are checked against
    // rest.
    ASSERT_EQ(frames.size(), 48u);
    for (size_t f : {size_t(0), frames.size() - 1}) {
      ASSERT_EQ(frames[f].vertices.size(), rest.size());
      double worst = 0;
      for (size_t i = 0; i < rest.size(); ++i) {
        worst = std::fmax(worst, std::hypot(frames[f].vertices[i].x - rest[i].x,
                                            frames[f].vertices[i].y - rest[i].y));
      }
      EXPECT_LT(worst, 1e-9) << "frame " << f;
    }
  }
}

}  // namespace
