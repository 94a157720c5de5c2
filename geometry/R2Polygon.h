#ifndef R2_POLYGON_H
#define R2_POLYGON_H

#include <vector>

#include "R2Point.h"
#include "RNFlags.h"

// A closed polygon through its points in order.
class R2Polygon {
 public:
  R2Polygon() = default;
  // A negative count, or points missing for a positive one, ends the process.
  R2Polygon(const R2Point* points, int npoints);
  explicit R2Polygon(std::vector<R2Point> points) : points(std::move(points)) {}

  int NPoints() const { return static_cast<int>(points.size()); }
  // k outside 0 .. NPoints() - 1 ends the process.
  const R2Point& Point(int k) const;

  void Draw(RNFlags flags) const;

 private:
  std::vector<R2Point> points;
};

int R2InitPolygon();
void R2StopPolygon();

#endif
