#ifndef R3_ALIGN_H
#define R3_ALIGN_H

#include "R3Point.h"
#include "R3Triad.h"
#include "RNArray.h"

// Statistics of 3D point sets. Weights, when given, hold one value per point;
// null means every weight is 1.

// Sum of w_i p_i over the weight sum; the origin for an empty set, the
// undivided sum when the weights do not sum to more than 0.
R3Point R3Centroid(const RNArray<R3Point*>& points, const double* weights = nullptr);
// The axes of the weighted covariance about center, largest spread first,
// right-handed; variances (three doubles) receive the spreads along them. An
// empty set or a zero weight sum gives the standard triad.
R3Triad R3PrincipleAxes(const R3Point& center, const RNArray<R3Point*>& points,
                        const double* weights = nullptr, double* variances = nullptr);

#endif
