#ifndef R3_ALIGN_H
#define R3_ALIGN_H

#include "R3Affine.h"
#include "R3Point.h"
#include "R3Triad.h"
#include "R4Matrix.h"
#include "RNArray.h"

// Statistics and alignment of 3D point sets. Weights, when given, hold one
// value per point; null means every weight is 1. Each operation also takes a
// count and a plain array of points, with the same results.

// Sum of w_i p_i over the weight sum; the origin for an empty set, the
// undivided sum when the weights do not sum to more than 0.
R3Point R3Centroid(const RNArray<R3Point*>& points, const double* weights = nullptr);
R3Point R3Centroid(int n, R3Point* points, const double* weights = nullptr);

// Weighted mean distance from center; 0 for an empty set, the undivided sum
// when the weights do not sum to more than 0.
double R3AverageDistance(const R3Point& center, const RNArray<R3Point*>& points,
                         const double* weights = nullptr);
double R3AverageDistance(const R3Point& center, int n, R3Point* points,
                         const double* weights = nullptr);

// The axes of the weighted covariance about center, largest spread first,
// right-handed, axes 0 and 1 pointing to where most points lie; variances
// (three doubles) receive the spreads along them. An empty set or a zero
// weight sum gives the standard triad.
R3Triad R3PrincipleAxes(const R3Point& center, const RNArray<R3Point*>& points,
                        const double* weights = nullptr, double* variances = nullptr);
R3Triad R3PrincipleAxes(const R3Point& center, int n, R3Point* points,
                        const double* weights = nullptr, double* variances = nullptr);

// Weighted root-mean-square distance between the points of the first set and
// the matrix's images of the second, over the shorter set; -1 when there is
// no point or no weight.
double R3AlignError(const RNArray<R3Point*>& points1, const RNArray<R3Point*>& points2,
                    const R4Matrix& matrix, const double* weights = nullptr);
double R3AlignError(int n, R3Point* points1, R3Point* points2, const R4Matrix& matrix,
                    const double* weights = nullptr);
// The same between the sets each moved to its centre and divided by its scale,
// the second rotated.
double R3AlignError(const RNArray<R3Point*>& points1, const RNArray<R3Point*>& points2,
                    const R4Matrix& rotation, const R3Point& center1, const R3Point& center2,
                    double scale1, double scale2, const double* weights = nullptr);

// The similarity that maps the second set onto the first in the weighted
// least-squares sense (corresponding points by index): translation of the
// centroids, rotation and uniform scale, each when asked for and determined
// (one point fixes no rotation or scale, two no rotation, a set on one spot
// no scale).
R4Matrix R3AlignPoints(const RNArray<R3Point*>& points1, const RNArray<R3Point*>& points2,
                       const double* weights = nullptr, int align_center = 1,
                       int align_rotation = 1, int align_scale = 0);
R4Matrix R3AlignPoints(int n, R3Point* points1, R3Point* points2, const double* weights = nullptr,
                       int align_center = 1, int align_rotation = 1, int align_scale = 0);

// Moves the centroid to the origin (translate), turns the principal axes onto
// x, y and z (rotate) and scales: scale 2 to unit spread along each principal
// axis, any other non-zero value to unit average distance from the centroid.
R3Affine R3NormalizationTransformation(const RNArray<R3Point*>& points, int translate = 1,
                                       int rotate = 1, int scale = 1);
R3Affine R3NormalizationTransformation(int n, R3Point* points, int translate = 1, int rotate = 1,
                                       int scale = 1);

#endif
