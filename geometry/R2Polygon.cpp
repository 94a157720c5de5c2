/*
 * Copies a point array into the polygon's vector and guards index access, ending the process
 * through RNAbort on an invalid count, array or index.
 */
#include "R2Polygon.h"

#include "RNBasics.h"

R2Polygon::R2Polygon(const R2Point* array, int npoints) {
  if (npoints < 0 || (npoints > 0 && !array))
    RNAbort("Invalid polygon of %d points at %p", npoints, static_cast<const void*>(array));
  points.assign(array, array + npoints);
}

const R2Point& R2Polygon::Point(int k) const {
  if (k < 0 || k >= NPoints()) RNAbort("Invalid polygon point index %d", k);
  return points[k];
}

int R2InitPolygon() { return 1; }
void R2StopPolygon() {}
