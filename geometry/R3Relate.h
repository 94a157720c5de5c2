#ifndef R3_RELATE_H
#define R3_RELATE_H

#include "R3Vector.h"

// The angle between two directions in [0, pi]; 0 when either is (nearly) zero.
double R3InteriorAngle(const R3Vector& a, const R3Vector& b);

#endif
