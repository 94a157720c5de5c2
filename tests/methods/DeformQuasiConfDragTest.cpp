// The quasi-conformal deformer dragged as the mouse drags it, and fed targets
// that no map of its mode can follow.
#include "DeformQuasiConf.h"

#include "ConsoleCapture.h"
#include "DeformTestMesh.h"
#include "QuasiConfReference.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <random>
#include <string>
#include <vector>

namespace {

typedef std::complex<double> C;
typedef DeformQuasiConf::IntermediateOperator Mode;

const std::string kRefused = ": no map follows these targets; the last good mesh is kept\n";

std::vector<C> Mesh(const VezEvadezator& d) {
  std::vector<C> mesh;
  for (const VezEvadezator::ImgVertex& v : d.m_Vertices) mesh.emplace_back(v.m_fX, v.m_fY);
  return mesh;
}

std::vector<double> Flat(const std::vector<C>& points) {
  std::vector<double> flat;
  for (const C& p : points) {
    flat.push_back(p.real());
    flat.push_back(p.imag());
  }
  return flat;
}

int Count(const std::string& text, const std::string& what) {
  int count = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++count;
  return count;
}

// A deformer on a 20 x 20 mesh over the unit square (vertex spacing 0.05).
struct Fixture {
  explicit Fixture(int mode) : deformer(deformtest::TestImage(), "QC", static_cast<Mode>(mode)) {
    deformtest::MakeMesh(deformer, 20, 20);
  }
  // Points placed on their vertices; returns the console.
  std::string Set(const std::vector<double>& rest, const std::vector<double>& targets) {
    ConsoleCapture console;
    std::vector<double> r = rest, t = targets;
    deformer.InitializeCtrlPntState(r, t);
    deformer.m_NeedsDeform = true;
    deformer.MapMeshVertices();
    return console.Text();
  }
  // One drag step, then what a redraw does; returns the console.
  std::string MoveTo(const std::vector<double>& targets) {
    ConsoleCapture console;
    std::vector<double> t = targets;
    deformer.MoveAllControlPoints(t);
    deformer.m_NeedsDeform = true;
    deformer.MapMeshVertices();
    return console.Text();
  }
  DeformQuasiConf deformer;
};

// Moves one point along a straight line in equal steps. Returns the largest
// ratio of a step's largest vertex move to the step's length, over the
// vertices `watched` picks; steps next to a refusal are not counted, since
// leaving a run of refusals may jump back to the targets' map.
struct DragResult {
  double worstRatio = 0;
  int refusals = 0;
  std::string console;
};
template <class Watched>
DragResult Drag(int mode, const std::vector<C>& rest, int point, C drag, int steps, Watched watched) {
  Fixture f(mode);
  DragResult result;
  result.console = f.Set(Flat(rest), Flat(rest));
  std::vector<C> previous = Mesh(f.deformer), targets = rest;
  bool previousRefused = false;
  for (int s = 1; s <= steps; ++s) {
    targets[point] = rest[point] + drag * (double(s) / steps);
    result.console += f.MoveTo(Flat(targets));
    const std::vector<C> mesh = Mesh(f.deformer);
    const bool refused = f.deformer.KeepsLastGoodMesh();
    double move = 0;
    for (size_t i = 0; i < mesh.size(); ++i) {
      if (watched(previous[i])) move = std::max(move, std::abs(mesh[i] - previous[i]));
    }
    if (!refused && !previousRefused) {
      result.worstRatio = std::max(result.worstRatio, move * steps / std::abs(drag));
    }
    result.refusals += refused;
    previous = mesh;
    previousRefused = refused;
  }
  return result;
}

// Four points on mesh vertices in counter-clockwise order: the one that made
// modes 2 and 3 jump by several mesh sizes in one 1e-4 step, and a square.
const std::vector<C> kTieQuad = {C(0.9, 0.25), C(0.9, 0.6), C(0.85, 0.8), C(0.45, 0.65)};
const std::vector<C> kSquare = {C(0.3, 0.3), C(0.7, 0.3), C(0.7, 0.7), C(0.3, 0.7)};

// The same points clicked the other way round, the first one first.
std::vector<C> Clockwise(const std::vector<C>& points) {
  std::vector<C> reversed = {points[0]};
  reversed.insert(reversed.end(), points.rbegin(), points.rend() - 1);
  return reversed;
}

TEST(DeformQuasiConfDrag, SmallStepsMoveTheWholeMeshBySmallSteps) {
  struct Case {
    const char* name;
    std::vector<C> rest;
    int point;
    C drag;
    int steps;
  } cases[] = {
      {"tie, counter-clockwise", kTieQuad, 1, C(0.0991, 0.0136), 1000},
      {"tie, clockwise", Clockwise(kTieQuad), 3, C(0.0991, 0.0136), 1000},
      {"square, counter-clockwise", kSquare, 2, C(0.03, -0.02), 300},
      {"square, clockwise", Clockwise(kSquare), 2, C(0.03, -0.02), 300},
  };
  for (int mode = 1; mode <= 4; ++mode) {
    for (const Case& c : cases) {
      SCOPED_TRACE("mode " + std::to_string(mode) + ", " + c.name);
      const DragResult r = Drag(mode, c.rest, c.point, c.drag, c.steps, [](C) { return true; });
      EXPECT_LT(r.worstRatio, 10.0);
      EXPECT_EQ(r.refusals, 0);
      EXPECT_EQ(Count(r.console, "[WARNING]"), 0);
    }
  }
}

// A convex polygon with corners of at least 20 degrees and sides of at
// least 0.1, counter-clockwise.
bool Sound(const std::vector<C>& p) {
  const size_t n = p.size();
  for (size_t k = 0; k < n; ++k) {
    const C a = p[(k + 1) % n] - p[k], b = p[(k + 2) % n] - p[(k + 1) % n];
    if (std::abs(a) < 0.1) return false;
    if (std::imag(std::conj(a) * b) < std::sin(0.35) * std::abs(a) * std::abs(b)) return false;
  }
  return true;
}

TEST(DeformQuasiConfDrag, RandomDragsOfSoundQuadrilateralsNeverJump) {
  // Random quadrilaterals on mesh vertices, clicked either way round, one
  // point dragged by 0.15 in 150 steps; only drags whose targets stay sound
  // count. Watched: the image inside the rest quadrilateral, where the user
  // pulls (far outside it the map has a pole, which a drag may move
  // across the mesh: steep, but no jump).
  std::mt19937 rng(2024);
  std::uniform_int_distribution<int> grid(3, 17);
  std::uniform_real_distribution<double> angle(0, 2 * M_PI);
  int counted = 0;
  for (int trial = 0; counted < 40; ++trial) {
    ASSERT_LT(trial, 400);
    std::vector<C> quad;
    for (int k = 0; k < 4; ++k) quad.emplace_back(grid(rng) / 20.0, grid(rng) / 20.0);
    C centre = (quad[0] + quad[1] + quad[2] + quad[3]) / 4.0;
    std::sort(quad.begin(), quad.end(),
              [&](C a, C b) { return std::arg(a - centre) < std::arg(b - centre); });
    const int point = trial % 4;
    const C drag = std::polar(0.15, angle(rng));
    bool sound = Sound(quad);
    std::vector<C> moved = quad;
    for (int s = 0; sound && s <= 10; ++s) {
      moved[point] = quad[point] + drag * (s / 10.0);
      sound = Sound(moved);
    }
    if (!sound) continue;
    ++counted;
    auto inside = [&quad](C z) {
      double winding = 0;
      for (int k = 0; k < 4; ++k) winding += std::arg((quad[(k + 1) % 4] - z) / (quad[k] - z));
      return std::fabs(winding) > M_PI;
    };
    for (bool clockwise : {false, true}) {
      const std::vector<C> rest = clockwise ? Clockwise(quad) : quad;
      const int dragged = clockwise ? (4 - point) % 4 : point;
      for (int mode = 1; mode <= 4; ++mode) {
        SCOPED_TRACE("trial " + std::to_string(trial) + ", mode " + std::to_string(mode) +
                     (clockwise ? ", clockwise" : ""));
        const DragResult r = Drag(mode, rest, dragged, drag, 150, inside);
        EXPECT_LT(r.worstRatio, 20.0);
        // Steps next to a refusal are not measured: sound targets must have none.
        EXPECT_EQ(r.refusals, 0);
      }
    }
  }
}

// |<a, b>|^2 / (|a|^2 |b|^2): how near two solutions are up to scale.
double Alignment(const std::vector<C>& a, const std::vector<C>& b) {
  C dot = 0;
  double na = 0, nb = 0;
  for (int i = 0; i < 6; ++i) {
    dot += std::conj(a[i]) * b[i];
    na += std::norm(a[i]);
    nb += std::norm(b[i]);
  }
  return std::norm(dot) / (na * nb);
}

TEST(DeformQuasiConfDrag, TargetsKeepTheSolutionADragFromTheRestPointsLeadsTo) {
  // Sound convex polygons clicked either way round, every point moved so
  // that the polygon stays sound on the way. The targets' two N-gon
  // solutions are followed from the rest points' along the straight path;
  // modes 2 and 3 must give the map of the solution reached (mode 2 in the
  // frame [[x0, x1], [x2, x3]] of each side, whichever way the points are
  // seen). Where the path crosses no tie of the choice by the larger
  // |x0 / x2| that is the solution this choice makes; paths that cross one
  // must occur too.
  std::mt19937 rng(77);
  std::uniform_real_distribution<double> offset(-0.12, 0.12);
  int counted = 0, crossings = 0;
  for (int trial = 0; counted < 32; ++trial) {
    ASSERT_LT(trial, 4000);
    const int n = std::vector<int>{4, 4, 5, 6}[trial % 4];
    std::vector<C> points;
    const std::vector<double> flat = deformtest::RandomGridPoints(rng, n, 20, 20);
    for (size_t k = 0; k < flat.size(); k += 2) points.emplace_back(flat[k], flat[k + 1]);
    C centre = 0;
    for (const C& p : points) centre += p / double(n);
    std::sort(points.begin(), points.end(),
              [&](C a, C b) { return std::arg(a - centre) < std::arg(b - centre); });
    std::vector<C> moved = points;
    bool sound = true;
    for (C& p : moved) {
      p += C(offset(rng), offset(rng));
      // Targets outside the square are not taken.
      sound = sound && p.real() > 0 && p.real() < 1 && p.imag() > 0 && p.imag() < 1;
    }
    for (int s = 0; sound && s <= 10; ++s) {
      std::vector<C> between;
      for (int k = 0; k < n; ++k) between.push_back(points[k] + (moved[k] - points[k]) * (s / 10.0));
      sound = Sound(between);
    }
    if (!sound) continue;
    ++counted;
    for (bool clockwise : {false, true}) {
      const std::vector<C> rest = clockwise ? Clockwise(points) : points;
      const std::vector<C> targets = clockwise ? Clockwise(moved) : moved;
      const std::vector<double> w(n, 1.0);
      std::vector<C> followed = qcreference::NGonSolution(rest, w, false), plus, minus;
      bool tied = false;
      for (int s = 1; s <= 200; ++s) {
        std::vector<C> between;
        for (int k = 0; k < n; ++k) between.push_back(rest[k] + (targets[k] - rest[k]) * (s / 200.0));
        qcreference::NGonCandidates(between, w, false, plus, minus);
        followed = Alignment(followed, plus) > Alignment(followed, minus) ? plus : minus;
        tied = tied || qcreference::NGonSolution(between, w, false) != followed;
      }
      crossings += tied;
      for (int mode : {2, 3}) {
        SCOPED_TRACE("trial " + std::to_string(trial) + ", mode " + std::to_string(mode) +
                     (clockwise ? ", clockwise" : ""));
        Fixture f(mode);
        EXPECT_EQ(Count(f.Set(Flat(rest), Flat(targets)), "[WARNING]"), 0);
        double worst = 0;
        for (const VezEvadezator::ImgVertex& v : f.deformer.m_Vertices) {
          const C e = qcreference::Map(mode, rest, targets, C(v.m_fRestX, v.m_fRestY), &followed);
          worst = std::max(worst, std::abs(C(v.m_fX, v.m_fY) - e));
        }
        EXPECT_LT(worst, 1e-9);
      }
    }
  }
  EXPECT_GT(crossings, 0);
}

TEST(DeformQuasiConfDrag, BothClickOrdersGiveOneMapInModesTwoAndThree) {
  // Mean value coordinates and the single Moebius map do not depend on the
  // order the points were clicked in; a square clicked clockwise used to
  // leave the mesh at rest. The control points land on their targets in
  // mode 2.
  struct Case {
    const char* name;
    std::vector<C> rest, targets;
  } cases[] = {
      {"square", kSquare, {C(0.3, 0.3), C(0.71, 0.29), C(0.7, 0.72), C(0.3, 0.7)}},
      {"square moved far", kSquare, {C(0.2, 0.35), C(0.75, 0.25), C(0.8, 0.8), C(0.3, 0.65)}},
      {"tie", kTieQuad, {C(0.9, 0.25), C(0.96, 0.62), C(0.85, 0.8), C(0.45, 0.65)}},
  };
  for (int mode : {2, 3}) {
    for (const Case& c : cases) {
      SCOPED_TRACE("mode " + std::to_string(mode) + ", " + c.name);
      Fixture counter(mode), clockwise(mode);
      const std::string console = counter.Set(Flat(c.rest), Flat(c.targets)) +
                                  clockwise.Set(Flat(Clockwise(c.rest)), Flat(Clockwise(c.targets)));
      EXPECT_EQ(Count(console, "[WARNING]"), 0);
      const std::vector<C> a = Mesh(counter.deformer), b = Mesh(clockwise.deformer);
      double difference = 0, moved = 0;
      for (size_t i = 0; i < a.size(); ++i) {
        difference = std::max(difference, std::abs(a[i] - b[i]));
        const VezEvadezator::ImgVertex& v = clockwise.deformer.m_Vertices[i];
        moved = std::max(moved, std::abs(b[i] - C(v.m_fRestX, v.m_fRestY)));
      }
      EXPECT_LT(difference, 1e-8);
      EXPECT_GT(moved, 0.01);
      if (mode == 2) {
        for (const VezEvadezator::ImgVertex& v : clockwise.deformer.m_Vertices) {
          for (size_t k = 0; k < c.rest.size(); ++k) {
            if (C(v.m_fRestX, v.m_fRestY) == c.rest[k]) {
              EXPECT_LT(std::abs(C(v.m_fX, v.m_fY) - c.targets[k]), 1e-9);
            }
          }
        }
      }
    }
  }
}

TEST(DeformQuasiConfDrag, TargetsNoMapFollowsKeepTheLastGoodMesh) {
  // From a square moved a little, to targets a mode's maps cannot follow and
  // back. A refusing mode keeps the last good mesh and says so once for the
  // run; the others follow (mean value coordinates and the splines of mode 6
  // put the corners on their targets, mirrored or flat; the Moebius map of
  // mode 3 takes the square's circle onto the line, and the lines of mode 5
  // follow their corners there too). Every mesh is finite and in bounds.
  const std::vector<double> rest = {0.3, 0.3, 0.7, 0.3, 0.7, 0.7, 0.3, 0.7};
  const std::vector<double> good = {0.32, 0.3, 0.7, 0.28, 0.72, 0.7, 0.3, 0.69};
  // Each case moves twice to such targets (the second time shifted): one run.
  struct Case {
    const char* name;
    std::vector<double> targets, shifted;
    std::vector<int> refusingModes;
  } cases[] = {
      {"turned over (the square mirrored)",
       {0.65, 0.3, 0.3, 0.35, 0.35, 0.7, 0.7, 0.65},
       {0.66, 0.31, 0.31, 0.36, 0.36, 0.71, 0.71, 0.66},
       {1, 3, 4, 5}},
      {"on one line",
       {0.2, 0.2, 0.4, 0.4, 0.6, 0.6, 0.8, 0.8},
       {0.21, 0.21, 0.41, 0.41, 0.61, 0.61, 0.81, 0.81},
       {1, 2, 4}},
      {"on one spot",
       {0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5},
       {0.4, 0.4, 0.4, 0.4, 0.4, 0.4, 0.4, 0.4},
       {1, 2, 3, 4, 5}},
  };
  for (const Case& c : cases) {
    for (int mode = 1; mode <= 6; ++mode) {
      SCOPED_TRACE(std::string(c.name) + ", mode " + std::to_string(mode));
      const bool refusing = std::count(c.refusingModes.begin(), c.refusingModes.end(), mode) > 0;
      Fixture f(mode);
      f.Set(rest, good);
      const std::vector<C> goodMesh = Mesh(f.deformer);
      std::string console = f.MoveTo(c.targets);
      console += f.MoveTo(c.shifted);
      for (const C& p : Mesh(f.deformer)) {
        EXPECT_TRUE(VezIsSaneCoordinate(p.real()) && VezIsSaneCoordinate(p.imag())) << p;
      }
      EXPECT_EQ(f.deformer.KeepsLastGoodMesh(), refusing);
      EXPECT_EQ(Count(console, "[WARNING] QC" + kRefused), refusing ? 1 : 0) << console;
      if (refusing) {
        EXPECT_EQ(Mesh(f.deformer), goodMesh);
      } else if (mode == 2 || mode == 6) {
        for (const VezEvadezator::ImgVertex& v : f.deformer.m_Vertices) {
          for (size_t k = 0; k < rest.size(); k += 2) {
            if (v.m_fRestX == rest[k] && v.m_fRestY == rest[k + 1]) {
              EXPECT_LT(std::abs(C(v.m_fX, v.m_fY) - C(c.shifted[k], c.shifted[k + 1])), 1e-9);
            }
          }
        }
      }
      // Back to sound targets, back to their mesh; away again, warned again.
      console = f.MoveTo(good);
      EXPECT_FALSE(f.deformer.KeepsLastGoodMesh());
      const std::vector<C> back = Mesh(f.deformer);
      for (size_t i = 0; i < back.size(); ++i) EXPECT_LT(std::abs(back[i] - goodMesh[i]), 1e-12);
      console += f.MoveTo(c.targets);
      EXPECT_EQ(Count(console, "[WARNING] QC" + kRefused), refusing ? 1 : 0) << console;
    }
  }
}

TEST(DeformQuasiConfDrag, AfterARefusalRedrawsKeysAndClearsLeaveASaneMesh) {
  // Targets on one spot after sound ones, in every mode that refuses them.
  // Redraws keep the last good mesh silently; a key prepares again, and with
  // no good map of these targets the mesh rests, with one warning; a clear
  // rests silently, and new points deform again.
  const std::vector<double> rest = {0.3, 0.3, 0.7, 0.3, 0.7, 0.7, 0.3, 0.7};
  const std::vector<double> good = {0.32, 0.3, 0.7, 0.28, 0.72, 0.7, 0.3, 0.69};
  const std::vector<double> spot = {0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5};
  auto atRest = [](const VezEvadezator& d) {
    for (const VezEvadezator::ImgVertex& v : d.m_Vertices)
      if (v.m_fX != v.m_fRestX || v.m_fY != v.m_fRestY) return false;
    return true;
  };
  const std::string refused = "[WARNING] QC" + kRefused;
  for (int mode = 1; mode <= 5; ++mode) {
    SCOPED_TRACE("mode " + std::to_string(mode));
    Fixture f(mode);
    f.Set(rest, good);
    const std::vector<C> goodMesh = Mesh(f.deformer);
    ASSERT_FALSE(atRest(f.deformer));
    EXPECT_EQ(Count(f.MoveTo(spot), refused), 1);
    std::string console;
    {
      ConsoleCapture capture;
      for (int redraw = 0; redraw < 3; ++redraw) {
        f.deformer.m_NeedsDeform = true;
        f.deformer.Deform();
        f.deformer.MapMeshVertices();
        EXPECT_EQ(Mesh(f.deformer), goodMesh);
      }
      console = capture.Text();
    }
    EXPECT_EQ(Count(console, "[WARNING]"), 0) << console;
    for (int key = 0; key < 2; ++key) {
      ConsoleCapture capture;
      if (key == 0) {
        f.deformer.TweakParameter(0.01);
      } else {
        f.deformer.ChangeMode(mode % 5 + 1);
      }
      f.deformer.m_NeedsDeform = true;
      f.deformer.MapMeshVertices();
      console = capture.Text();
      EXPECT_EQ(Count(console, refused), 1) << console;
      EXPECT_TRUE(atRest(f.deformer));
      ConsoleCapture quiet;
      if (key == 0) {
        f.deformer.TweakParameter(-0.01);
      } else {
        f.deformer.ChangeMode(mode);
      }
    }
    {
      ConsoleCapture capture;
      f.deformer.ClearControls(false);
      f.deformer.MapMeshVertices();
      console = capture.Text();
    }
    EXPECT_EQ(Count(console, "[WARNING]"), 0) << console;
    EXPECT_TRUE(f.deformer.m_ControlPointsNewPos.empty());
    EXPECT_TRUE(atRest(f.deformer));
    f.Set(rest, good);
    EXPECT_FALSE(f.deformer.KeepsLastGoodMesh());
    const std::vector<C> again = Mesh(f.deformer);
    for (size_t i = 0; i < again.size(); ++i) EXPECT_LT(std::abs(again[i] - goodMesh[i]), 1e-12);
  }
}

TEST(DeformQuasiConfDrag, ABakeOfRefusedTargetsReplaysToTheMeshItBaked) {
  // Targets on one spot after sound ones: the refusing modes bake the mesh
  // they kept, and their History record, replayed on a fresh deformer, must
  // give that mesh again (not the rest mesh the refused targets give there).
  const std::vector<double> rest = {0.3, 0.3, 0.7, 0.3, 0.7, 0.7, 0.3, 0.7};
  const std::vector<double> good = {0.32, 0.3, 0.7, 0.28, 0.72, 0.7, 0.3, 0.69};
  const std::vector<double> spot = {0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5};
  for (int mode = 1; mode <= 6; ++mode) {
    SCOPED_TRACE("mode " + std::to_string(mode));
    Fixture baked(mode), replayed(mode);
    baked.Set(rest, good);
    const std::vector<C> goodMesh = Mesh(baked.deformer);
    baked.MoveTo(spot);
    const bool refused = baked.deformer.KeepsLastGoodMesh();
    EXPECT_EQ(refused, mode != 6);
    std::string console;
    {
      ConsoleCapture capture;
      baked.deformer.ClearControls(true);
      console = capture.Text();
    }
    EXPECT_EQ(Count(console, "[WARNING] QC: the bake keeps the last good mesh"), refused ? 1 : 0)
        << console;
    replayed.deformer.m_History = baked.deformer.m_History;
    {
      ConsoleCapture quiet;
      replayed.deformer.DeformUsingHistory();
    }
    double bakedMove = 0, difference = 0;
    for (size_t i = 0; i < goodMesh.size(); ++i) {
      const VezEvadezator::ImgVertex &a = baked.deformer.m_Vertices[i], &b = replayed.deformer.m_Vertices[i];
      if (refused) bakedMove = std::max(bakedMove, std::abs(C(a.m_fRestX, a.m_fRestY) - goodMesh[i]));
      difference = std::max(difference, std::abs(C(a.m_fRestX, a.m_fRestY) - C(b.m_fRestX, b.m_fRestY)));
    }
    EXPECT_EQ(bakedMove, 0.0);
    EXPECT_LT(difference, 1e-12);
  }
}

}  // namespace
