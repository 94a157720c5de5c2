// Hostile parameters and animation files thrown at deform_probe: each ends in
// a stop with a message and a failure status, or in a warning and finite
// meshes; none crashes, hangs or prints a vertex that is not a number.
#include "DeformReference.h"
#include "VzProcess.h"
#include "VzTestFiles.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <csignal>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

using testing::HasSubstr;
using testing::Not;

namespace {

using deformreference::SchaeferMLS;
using deformreference::Vec2;

struct ProbeRun {
  int status;       // exit status, or -signal
  std::string out;  // the meshes
  std::string err;  // the deformer's console and the messages
  std::vector<std::vector<Vec2>> frames;
  bool allFinite = true;
};

// Runs the probe on a module of the parameters given as tokens (no parameter
// file) and an animation at animationPath.
ProbeRun Probe(const std::string& tokens, const std::string& animationPath,
               const char* module = "Similarity") {
  // The parameter-file path does not exist, so every setting comes from the tokens. Splitting on
  // whitespace turns each word into its own argument: "MeshResolution [10 8]" becomes
  // "MeshResolution", "[10" and "8]".
  std::vector<std::string> args = {DEFORM_PROBE, "/nonexistent/vz_no_params", module,
                                   animationPath};
  std::istringstream split(tokens);
  for (std::string t; split >> t;) args.push_back(t);
  const VzProcessResult result = VzRunProcess(args);
  ProbeRun run;
  run.status = result.status;
  run.out = result.out;
  run.err = result.err;
  std::istringstream lines(run.out);
  for (std::string line; std::getline(lines, line);) {
    // A line that starts with "frame " opens a new frame. The numbers that follow it are not read.
    if (line.compare(0, 6, "frame ") == 0) {
      run.frames.emplace_back();
      continue;
    }
    // Lines before the first frame are the parser's own messages.
    if (run.frames.empty()) continue;
    // Both coordinates start as NaN. A line that sscanf cannot read keeps them, and a line with
    // one number keeps y. Either clears allFinite, so text such as "nan" or a word in the output
    // fails the check. Every line after the first header, blank ones included, is counted as a
    // vertex.
    Vec2 v{NAN, NAN};
    std::sscanf(line.c_str(), "%lf %lf", &v.x, &v.y);
    run.allFinite = run.allFinite && std::isfinite(v.x) && std::isfinite(v.y);
    run.frames.back().push_back(v);
  }
  return run;
}

// The animation file, in a temporary folder of this test program.
std::string WriteAnimation(const std::string& text) {
  // The folder is made once and lives for the whole program. Every call passes the same name,
  // "anim".
  static const vztest::TempDir folder;
  return folder.Write("anim", text);
}

// Similarity is the listed deformator, and each module takes its mesh from Mesh through General's
// DeformSetting. The 10 x 8 regular mesh over the unit square has 11 x 9 = 99 vertices, the count
// the later tests check. The cases expect tokens appended after this string, such as "Mesh:
// MeshResolution [46341 46341]", to take effect over the values here.
const std::string kParams =
    "General: Deformators [Similarity] DeformSetting Mesh "
    "Similarity: Type DeformMLS MLSType MLS_FIT_SIMILARITY "
    "Rigid: Type DeformMLS MLSType MLS_RIGID "
    "MeanValue: Type DeformMeanValueCoords "
    "QCAffine: Type DeformQuasiConf InterOp AffineQuad "
    "QCMeanValue: Type DeformQuasiConf InterOp MeanValCoords "
    "QCMoebius: Type DeformQuasiConf InterOp ThinPlateSplines "
    "QCMLS: Type DeformQuasiConf InterOp MovingLeastSquares "
    "ARAP: Type DeformAsRigidAsPossible "
    "ARAPRescale: Type DeformAsRigidAsPossible Rescale true QuasiConf true "
    "Mesh: DeformType DEFORM_REGULAR_MESH MeshResolution [10 8] DefaultRect [0 1 0 1] ";

// Each line holds x y pairs for three points. The first line is the rest positions, and each later
// accepted line gives one frame. Here the second line moves the third point from (0.5, 0.5) to
// (0.6, 0.5).
const std::string kAnimation = "0.2 0.25 0.8 0.75 0.5 0.5\n0.2 0.25 0.8 0.75 0.6 0.5\n";

}  // namespace

TEST(DeformProbeHostile, EachInputStopsWithAMessageOrWarnsAndStaysFinite) {
  // stops selects a SIGABRT stop with [ERROR] over a normal exit with [WARNING]. message must
  // appear in stderr either way, and frames is the exact number of frames printed.
  struct Case {
    const char* name;
    std::string tokens;     // after kParams
    std::string animation;  // null text: the animation path is a folder
    bool folder;
    bool stops;
    const char* message;
    size_t frames;
  };
  // A third line makes later give two frames. The cases splice its last line after a bad line to
  // show that reading goes on past a skipped line.
  const std::string later = kAnimation + "0.2 0.25 0.8 0.75 0.55 0.45\n";
  // 46341 squared is 2,147,488,281, just above the largest int 2,147,483,647, while 46340 squared
  // still fits. In "absurd later line" the lines are rest, moved, bad and the last line of later,
  // so one line is skipped and two frames remain.
  const Case cases[] = {
      {"huge mesh", "Mesh: MeshResolution [46341 46341]", kAnimation, false, true,
       "MeshResolution of module Mesh: 46341 x 46341 is beyond the largest mesh", 0},
      {"huge mesh side", "Mesh: MeshResolution [2147483647 1]", kAnimation, false, true,
       "2147483647 x 1 is beyond", 0},
      {"huge rectangle", "Mesh: DefaultRect [-1e308 1e308 0 1]", kAnimation, false, true,
       "DefaultRect of module Mesh: value 1 (-1e+308) is outside", 0},
      {"folder", "", "", true, true, "is a folder", 0},
      {"absurd start", "", "0.5 0.5\n1e308 0.5\n", false, true,
       "line 2: value 1 (1e308) is outside", 0},
      {"word at start", "", "0.5 nan\n0.5 0.5\n", false, true, "line 1: value 2 (nan) is not", 0},
      {"absurd later line", "", kAnimation + "0.2 0.25 0.8 0.75 1e308 0.5\n" + later.substr(kAnimation.size()),
       false, false, "Animation line 3: value 5 (1e308) is outside [-1e6, 1e6]; skipped", 2},
      {"not a number later", "", kAnimation + "inf 0.25 0.8 0.75 0.5 nan\n", false, false,
       "Animation line 3: value 1 (inf) is not a number; skipped", 1},
      {"longer later line", "", kAnimation + "0.2 0.25 0.8 0.75 0.5 0.5 0.1 0.1\n", false, false,
       "Animation line 3 holds 8 values, more than the 6 of line 1; skipped", 1},
      {"control point word", "General: InitCtrlPnts [0.5 abc]", later, false, false,
       "InitCtrlPnts value 2 (abc) is not a number; the initial control points are ignored", 2},
      {"control point infinity", "General: InitCtrlPnts [0.5 0.5] DeformCtrlPnts [inf 0.5]",
       later, false, false, "DeformCtrlPnts value 1 (inf) is not a number", 2},
      {"absurd history", "General: History [2 0.5 0.5 1e308 0.5 2 0.5 0.5 0.6 0.5]", later,
       false, false, "History record 1: value 3 (1e308) is outside [-1e6, 1e6]; record skipped",
       2},
      {"missing settings", "Similarity: DeformSetting Missing", later, false, false,
       "DeformSetting names the module Missing", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The folder case hands over gtest's own temporary folder as the animation path, so the probe
    // is asked to read a folder.
    const std::string path = c.folder ? ::testing::TempDir() : WriteAnimation(c.animation);
    const ProbeRun run = Probe(kParams + c.tokens, path);
    // Every case, stopped or not, must also show its message, no sanitizer report, its exact frame
    // count and only finite vertices.
    if (c.stops) {
      EXPECT_EQ(run.status, -SIGABRT);
      EXPECT_THAT(run.err, HasSubstr("[ERROR] "));
    } else {
      EXPECT_EQ(run.status, 0) << run.err;
      EXPECT_THAT(run.err, HasSubstr("[WARNING] "));
    }
    EXPECT_THAT(run.err, HasSubstr(c.message));
    EXPECT_THAT(run.err, Not(HasSubstr("Sanitizer")));
    EXPECT_EQ(run.frames.size(), c.frames);
    EXPECT_TRUE(run.allFinite);
  }
}

// 9 x 7 = 63 interior vertices, each repeated 30 times, give 1890 control points. The targets
// shift each point slightly by sin(i*j). The mesh must equal a similarity MLS fit over all of
// them.
TEST(DeformProbeHostile, ManyInitialPointsGiveTheMeshOfTheirFit) {
  // Every vertex inside the 10 x 8 mesh, each given 30 times over, as a long
  // recorded set-up would: set up as one batch.
  std::vector<double> rest, targets;
  for (int copy = 0; copy < 30; copy++) {
    for (int i = 1; i < 10; i++) {
      for (int j = 1; j < 8; j++) {
        rest.insert(rest.end(), {i / 10.0, j / 8.0});
        targets.insert(targets.end(), {i / 10.0 + 0.01 * std::sin(i * j), j / 8.0 + 0.005});
      }
    }
  }
  std::ostringstream tokens;
  // Seventeen significant digits let each double read back exactly, which keeps the reference
  // within the 1e-9 tolerance.
  tokens.precision(17);
  tokens << "General: InitCtrlPnts [";
  for (double v : rest) tokens << " " << v;
  tokens << " ] DeformCtrlPnts [";
  for (double v : targets) tokens << " " << v;
  tokens << " ]";
  // An animation of no points leaves the initial ones as they are.
  const std::string path = WriteAnimation("\n\n");
  const ProbeRun run = Probe(kParams + tokens.str(), path);
  EXPECT_EQ(run.status, 0) << run.err.substr(0, 2000);
  ASSERT_EQ(run.frames.size(), 1u);
  // The frame has one vertex for each of the 11 x 9 mesh vertices.
  ASSERT_EQ(run.frames[0].size(), 99u);
  double worst = 0;
  for (int i = 0; i <= 10; i++) {
    for (int j = 0; j <= 8; j++) {
      const Vec2 e = SchaeferMLS(rest, targets, Vec2{i / 10.0, j / 8.0}, false);
      // Vertices are printed column by column with 9 per column, so (i, j) is at index i*9 + j;
      // for example, i=2, j=3 gives 21.
      const Vec2 got = run.frames[0][i * 9 + j];
      worst = std::fmax(worst, std::hypot(got.x - e.x, got.y - e.y));
    }
  }
  EXPECT_LT(worst, 1e-9);
}

TEST(DeformProbeHostile, ALongHistoryIsPrintedOnce) {
  std::string history = "General: History [";
  // Each record is the number 2 followed by four values, as in the absurd history case.
  for (int r = 0; r < 500; r++) history += " 2 0.5 0.5 0.5 0.5";
  const std::string path = WriteAnimation("\n\n");
  const ProbeRun run = Probe(kParams + history + " ]", path);
  EXPECT_EQ(run.status, 0) << run.err.substr(0, 2000);
  size_t histories = 0;
  // Each search starts one past the previous hit, so every occurrence of the heading is counted
  // once.
  for (size_t at = run.err.find("Deformation History:"); at != std::string::npos;
       at = run.err.find("Deformation History:", at + 1)) {
    histories++;
  }
  EXPECT_EQ(histories, 1u);
  // The one record lists every replayed record once.
  EXPECT_LT(run.err.size(), 500u * 20u + 1000u);
  EXPECT_EQ(run.frames.size(), 1u);
}

TEST(DeformProbeHostile, AnAnimationOnInitialPointsMovesItsOwnPoints) {
  // Two initial points held where they are; the animation's one point moves.
  const std::string path = WriteAnimation(
      "0.5 0.5\n0.6 0.5\n0.55 0.4\n");
  // With no expected warning, the two initial points must join the animation's point as control
  // points and not be reported as bad.
  const std::vector<double> initial = {0.2, 0.25, 0.8, 0.75};
  for (const char* module : {"Similarity", "Rigid"}) {
    SCOPED_TRACE(module);
    const ProbeRun run = Probe(kParams + "General: InitCtrlPnts [0.2 0.25 0.8 0.75]", path, module);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_THAT(run.err, Not(HasSubstr("[WARNING]")));
    ASSERT_EQ(run.frames.size(), 2u);
    // Each reference puts the two initial points first and holds them in place. Only the
    // animation's point moves: to (0.6, 0.5), then to (0.55, 0.4).
    const std::vector<double> rest = {0.2, 0.25, 0.8, 0.75, 0.5, 0.5};
    const std::vector<std::vector<double>> targets = {{0.2, 0.25, 0.8, 0.75, 0.6, 0.5},
                                                      {0.2, 0.25, 0.8, 0.75, 0.55, 0.4}};
    for (size_t f = 0; f < run.frames.size(); f++) {
      ASSERT_EQ(run.frames[f].size(), 99u);
      double worst = 0;
      for (int i = 0; i <= 10; i++) {
        for (int j = 0; j <= 8; j++) {
          const Vec2 e = SchaeferMLS(rest, targets[f], Vec2{i / 10.0, j / 8.0},
                                     std::string(module) == "Rigid");
          const Vec2 got = run.frames[f][i * 9 + j];
          worst = std::fmax(worst, std::hypot(got.x - e.x, got.y - e.y));
        }
      }
      EXPECT_LT(worst, 1e-9) << "frame " << f;
    }
  }
}

TEST(DeformProbeHostile, SeededMixturesOfHostileValuesNeverCrash) {
  // Every value slot filled at random from ordinary and hostile texts.
  const char* values[] = {"0.5", "0.25", "0.75", "1", "0", "-0.5", "1e308", "-1e308", "nan",
                          "inf", "-inf", "abc", "1e-320", "2147483647", "-2147483648", "0x10",
                          "1e6", "-1e6", "4", "[", "]"};
  // A fixed seed makes every run pick the same values, so a failure seen once can be repeated.
  // mt19937 gives the same sequence on every standard library.
  std::mt19937 rng(20261212);
  auto pick = [&]() { return std::string(values[rng() % (sizeof values / sizeof *values)]); };
  const char* modules[] = {"Similarity", "Rigid", "MeanValue", "QCAffine", "QCMeanValue",
                           "QCMoebius",  "QCMLS", "ARAP",      "ARAPRescale"};
  const int moduleCount = sizeof modules / sizeof *modules;
  int stops = 0, ends = 0, frames = 0;
  // 54 rounds run through all 9 modules six times each, since the module is round % 9. History is
  // added on every third round.
  for (int round = 0; round < 54; round++) {
    std::string tokens = "Mesh: MeshResolution [" + pick() + " " + pick() + "] DefaultRect [" +
                         pick() + " " + pick() + " " + pick() + " " + pick() + "] General: " +
                         "InitCtrlPnts [" + pick() + " " + pick() + "] DeformCtrlPnts [" +
                         pick() + " " + pick() + "]";
    if (round % 3 == 0) tokens += " History [2 " + pick() + " " + pick() + " " + pick() + " " + pick() + "]";
    // The first line puts two points at rest. On each of the five lines after it, the values are
    // random when round + line is odd and all 0.5 otherwise.
    std::string animation = "0.5 0.5 0.25 0.75\n";
    for (int line = 0; line < 5; line++) {
      for (int k = 0; k < 4; k++) animation += (round + line) % 2 ? pick() + " " : "0.5 ";
      animation += "\n";
    }
    // The trace carries the full tokens and animation, so a failing round shows its inputs.
    SCOPED_TRACE(tokens + "\n" + animation);
    const std::string path = WriteAnimation(animation);
    const ProbeRun run = Probe(kParams + tokens, path, modules[round % moduleCount]);
    // A stop is an assertion with its message; anything else ends normally.
    if (run.status != 0) {
      EXPECT_EQ(run.status, -SIGABRT);
      EXPECT_THAT(run.err, HasSubstr("Assertion"));
    }
    (run.status == 0 ? ends : stops)++;
    frames += static_cast<int>(run.frames.size());
    EXPECT_THAT(run.err, Not(HasSubstr("Sanitizer")));
    EXPECT_TRUE(run.allFinite) << run.out.substr(0, 2000);
    }
  // The mixtures reach both the stops and the meshes.
  EXPECT_GT(stops, 0);
  EXPECT_GT(ends, 0);
  // Frames from stopped runs count too. The total must exceed the number of normal ends.
  EXPECT_GT(frames, ends);
}
