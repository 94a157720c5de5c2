#ifndef DEFORM_TEST_MESH_H
#define DEFORM_TEST_MESH_H

#include "ConsoleCapture.h"
#include "R2Image.h"
#include "RNRgb.h"
#include "VezEvadezator.h"

#include <cmath>
#include <random>
#include <vector>

// Shared pieces of the deformer tests: a small image, a regular mesh, and
// control points on mesh vertices.
namespace deformtest {

inline R2Image& TestImage() {
  static R2Image image(8, 8, 3);
  return image;
}

// A resX x resY mesh over the unit square, outlines drawn, no transparency;
// the line the switch prints is dropped.
inline void MakeMesh(VezEvadezator& deformer, int resX = 2, int resY = 2) {
  ConsoleCapture dropped;
  deformer.SwitchMeshBasedDeformation(resX, resY, true, false, RNRgb(0, 0, 0), -1.0, 0.0, 1.0, 0.0,
                                      1.0);
}

// Distinct random points of the (resX x resY) grid over the unit square,
// strictly inside it so that they can be moved.
inline std::vector<double> RandomGridPoints(std::mt19937& rng, int count, int resX, int resY) {
  std::uniform_int_distribution<int> column(1, resX - 1), row(1, resY - 1);
  std::vector<double> points;
  while (static_cast<int>(points.size()) < 2 * count) {
    const double x = double(column(rng)) / resX, y = double(row(rng)) / resY;
    bool taken = false;
    for (size_t k = 0; k < points.size(); k += 2) taken = taken || (points[k] == x && points[k + 1] == y);
    if (!taken) {
      points.push_back(x);
      points.push_back(y);
    }
  }
  return points;
}

// Every point moved by up to `reach` in each direction, kept inside (0, 1).
inline std::vector<double> Jitter(std::mt19937& rng, const std::vector<double>& points, double reach) {
  std::uniform_real_distribution<double> offset(-reach, reach);
  std::vector<double> moved;
  for (double v : points) moved.push_back(std::fmin(0.99, std::fmax(0.01, v + offset(rng))));
  return moved;
}

// A random drag with the mouse: `strokes` strokes of `steps` motions each;
// every stroke selects one point and moves it by normal steps of `spread`,
// kept inside (0.02, 0.98), through MoveSelectedControlPoint. targets
// follows the moves; after(k) runs after each one. Returns the number of
// moves.
template <class AfterMove>
int RandomDrag(VezEvadezator& deformer, std::mt19937& rng, std::vector<double>& targets,
               int strokes, int steps, double spread, AfterMove after) {
  std::uniform_int_distribution<int> pick(0, static_cast<int>(targets.size() / 2) - 1);
  std::normal_distribution<double> step(0.0, spread);
  int moves = 0;
  for (int stroke = 0; stroke < strokes; ++stroke) {
    const int k = pick(rng);
    deformer.m_SelectedCtrlPnt = k;
    for (int s = 0; s < steps; ++s) {
      targets[2 * k] = std::fmin(0.98, std::fmax(0.02, targets[2 * k] + step(rng)));
      targets[2 * k + 1] = std::fmin(0.98, std::fmax(0.02, targets[2 * k + 1] + step(rng)));
      deformer.MoveSelectedControlPoint(targets[2 * k], targets[2 * k + 1]);
      after(k);
      ++moves;
    }
  }
  return moves;
}

inline bool AllFinite(const VezEvadezator& deformer) {
  for (const VezEvadezator::ImgVertex& v : deformer.m_Vertices) {
    if (!std::isfinite(v.m_fX) || !std::isfinite(v.m_fY)) return false;
  }
  return true;
}

}  // namespace deformtest

#endif
