#ifndef DEFORM_DRAG_UPDATES_H
#define DEFORM_DRAG_UPDATES_H

#include <cstddef>
#include <vector>

// What the linear deformers (mean value coordinates, moving least squares)
// share to keep a drag to one pass over the vertices: results kept for the
// last targets, updated by the one point that moved since.

// Most entries of a table of vertices by control points (128 MB): beyond it
// a method works without the whole table, since it would grow with the
// product of both (a 1000 x 1000 mesh with 1000 points would take 8 GB).
const size_t kDeformMostTableEntries = size_t(1) << 24;

// The control point whose target in `now` differs from the one in `kept`
// (both x, y pairs of `points` points), if only one does; count receives
// how many differ, stopping at 2.
inline int DeformSingleMovedPoint(const std::vector<double>& kept, const std::vector<double>& now,
                                  int points, int& count) {
  int moved = -1;
  count = 0;
  for (int j = 0; j < points && count < 2; ++j) {
    if (kept[2 * j] != now[2 * j] || kept[2 * j + 1] != now[2 * j + 1]) {
      moved = j;
      ++count;
    }
  }
  return moved;
}

// How far kept results may be carried by single-point updates before a full
// product starts them afresh.
class DeformDragBudget {
 public:
  // Whether one more update, moving its point by motion (|dx| + |dy|), is
  // within the budget.
  bool Allows(double motion) const {
    return m_Moves < kMoves && m_Motion + motion <= kMotion;
  }
  void Spend(double motion) {
    ++m_Moves;
    m_Motion += motion;
  }
  void Reset() {
    m_Moves = 0;
    m_Motion = 0.0;
  }

 private:
  // Each update adds a rounding error of the results' size, far below the
  // 1e-9 the map is good for, but they must not pile up over a long drag.
  static constexpr int kMoves = 256;
  // Nor may motions far beyond the square (an animation's jump of a million
  // squares and back): each leaves a rounding error of its own size.
  static constexpr double kMotion = 16.0;

  int m_Moves = 0;
  double m_Motion = 0.0;
};

#endif
