#ifndef R3_DISTANCE_H
#define R3_DISTANCE_H

#include "R3Plane.h"
#include "R3Point.h"

// Distances between 3D primitives: never negative, except the signed distance
// from a plane, which is negative on the side opposite to its normal.
double R3Distance(const R3Point& p, const R3Point& q);
double R3SquaredDistance(const R3Point& p, const R3Point& q);
// a*x + b*y + c*z + d: a true distance when the normal is unit.
double R3SignedDistance(const R3Plane& plane, const R3Point& point);

int R3InitDistance();
void R3StopDistance();

#endif
