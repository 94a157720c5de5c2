#include "R2Box.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "R2Circle.h"
#include "R2Transformation.h"
#include "RNBasics.h"

// Infinity as the library starts with it, whatever it is later set to.
const R2Box R2zero_box(0.0, 0.0, 0.0, 0.0);
const R2Box R2unit_box(-1.0, -1.0, 1.0, 1.0);
const R2Box R2infinite_box(-1e6, -1e6, 1e6, 1e6);
const R2Box R2null_box(1e6, 1e6, -1e6, -1e6);

R2Box::R2Box(const R2Point& center, double xradius, double yradius)
    : min(center.x - xradius, center.y - yradius), max(center.x + xradius, center.y + yradius) {}

bool R2Box::IsPoint() const { return min == max; }

bool R2Box::IsLinear() const { return NDimensions() <= 1; }

bool R2Box::IsConvex() const { return true; }

double R2Box::Area() const { return (max.x - min.x) * (max.y - min.y); }

const R2Shape& R2Box::BShape() const { return *this; }

R2Box R2Box::BBox() const { return *this; }

R2Circle R2Box::BCircle() const { return R2Circle(Centroid(), 0.5 * DiagonalLength()); }

void R2Box::Empty() { *this = R2null_box; }

void R2Box::Translate(const R2Vector& vector) {
  min += vector;
  max += vector;
}

void R2Box::Union(const R2Point& point) {
  // An empty box left over from an intersection has corners that are not
  // the far ones of R2null_box; the point alone is what it holds afterwards.
  if (IsEmpty()) {
    // A point without coordinates is passed over, as by the comparisons below.
    if (!std::isnan(point.x) && !std::isnan(point.y)) {
      min = point;
      max = point;
    }
    return;
  }
  min = R2Point(std::min(min.x, point.x), std::min(min.y, point.y));
  max = R2Point(std::max(max.x, point.x), std::max(max.y, point.y));
}

void R2Box::Union(const R2Box& box) {
  // An empty box holds no points: it adds none, and an empty box united with
  // another becomes that box, whatever corners either had.
  if (box.IsEmpty()) return;
  if (IsEmpty()) {
    *this = box;
    return;
  }
  Union(box.min);
  Union(box.max);
}

void R2Box::Union(const R2Circle& circle) { Union(circle.BBox()); }

void R2Box::Intersect(const R2Box& box) {
  min = R2Point(std::max(min.x, box.min.x), std::max(min.y, box.min.y));
  max = R2Point(std::min(max.x, box.max.x), std::min(max.y, box.max.y));
}

void R2Box::Transform(const R2Transformation& transformation) {
  if (IsEmpty()) return;
  R2Box result = R2null_box;
  for (int quadrant = 0; quadrant < 4; quadrant++) {
    R2Point corner = Corner(quadrant);
    corner.Transform(transformation);
    result.Union(corner);
  }
  *this = result;
}

int R2Box::NDimensions() const {
  if (IsEmpty()) return -1;
  return (max.x > min.x) + (max.y > min.y);
}

R2Point R2Box::Centroid() const { return R2Point((min.x + max.x) * 0.5, (min.y + max.y) * 0.5); }

double R2Box::DiagonalLength() const { return (max - min).Length(); }

int R2Box::LongestAxis() const { return (max.x - min.x > max.y - min.y) ? 0 : 1; }

int R2Box::ShortestAxis() const { return (max.y - min.y > max.x - min.x) ? 0 : 1; }

double R2Box::LongestAxisLength() const { return std::max(max.x - min.x, max.y - min.y); }

double R2Box::ShortestAxisLength() const { return std::min(max.x - min.x, max.y - min.y); }

bool R2Box::IsFinite() const { return IsEmpty() || (min.IsFinite() && max.IsFinite()); }

R2Point R2Box::Corner(int quadrant) const {
  switch (quadrant) {
    case 0: return R2Point(min.x, min.y);
    case 1: return R2Point(min.x, max.y);
    case 2: return R2Point(max.x, min.y);
    case 3: return R2Point(max.x, max.y);
    default: RNAbort("Invalid quadrant for box corner");
  }
}

R2Point R2Box::Corner(int xdir, int ydir) const {
  return R2Point(xdir ? max.x : min.x, ydir ? max.y : min.y);
}

R2Box R2Box::Quadrant(int xdir, int ydir) const {
  const R2Point center = Centroid();
  // Per axis, the half from the centre up for a direction of 1, else down.
  const auto half = [](int dir, double lo, double mid, double hi) {
    return (dir == 1) ? std::make_pair(mid, hi) : std::make_pair(lo, mid);
  };
  const auto [xmin, xmax] = half(xdir, min.x, center.x, max.x);
  const auto [ymin, ymax] = half(ydir, min.y, center.y, max.y);
  return R2Box(xmin, ymin, xmax, ymax);
}

R2Point R2Box::ClosestPoint(const R2Point& point) const {
  // Not std::clamp: an empty box has its bounds the wrong way round.
  return R2Point(std::min(std::max(point.x, min.x), max.x),
                 std::min(std::max(point.y, min.y), max.y));
}

int R2InitBox() { return 1; }
void R2StopBox() {}
