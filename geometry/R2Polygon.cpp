#include "R2Polygon.h"

#include "RNBasics.h"

const R2Point& R2Polygon::Point(int k) const {
  if (k < 0 || k >= NPoints()) RNAbort("Invalid polygon point index %d", k);
  return points[k];
}

int R2InitPolygon() { return 1; }
void R2StopPolygon() {}
