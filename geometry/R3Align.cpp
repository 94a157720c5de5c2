#include "R3Align.h"

#include "LinAlgMatrixReal.h"
#include "LinAlgVectorReal.h"
#include "RNBasics.h"

namespace {

double Weight(const double* weights, int i) { return weights ? weights[i] : 1.0; }

}  // namespace

R3Point R3Centroid(const RNArray<R3Point*>& points, const double* weights) {
  const int n = points.NEntries();
  if (n == 0) return R3null_point;
  R3Vector sum = R3null_vector;
  double weightSum = 0.0;
  for (int i = 0; i < n; i++) {
    const double w = Weight(weights, i);
    sum += (*points[i] - R3null_point) * w;
    weightSum += w;
  }
  if (weightSum > 0.0) sum /= weightSum;
  return sum.Point();
}

R3Triad R3PrincipleAxes(const R3Point& center, const RNArray<R3Point*>& points,
                        const double* weights, double* variances) {
  const int n = points.NEntries();
  LinAlgMatrixReal covariance(3, 3, 0.0);
  double weightSum = 0.0;
  for (int k = 0; k < n; k++) {
    const double w = Weight(weights, k);
    const R3Vector d = *points[k] - center;
    for (int i = 0; i < 3; i++)
      for (int j = 0; j < 3; j++) covariance(i, j) += w * d[i] * d[j];
    weightSum += w;
  }
  if (n == 0 || weightSum == 0.0) return R3xyz_triad;
  covariance.MultiplyBy(1.0 / weightSum);

  // The covariance is symmetric and positive semi-definite, so its
  // eigenvectors by decreasing eigenvalue are its singular vectors.
  LinAlgVectorReal spreads(3, 0.0);
  LinAlgMatrixReal vectors(3, 3, 0.0);
  covariance.EigendecompositionSymmetric(spreads, vectors);
  R3Vector axes[2];
  for (int a = 0; a < 2; a++) {
    axes[a] = R3Vector(vectors(0, a), vectors(1, a), vectors(2, a));
    const double length = axes[a].Length();
    if (length > RN_EPSILON) axes[a] /= length;
    // Each axis points to where most of the points lie, seen from the centre,
    // so the result does not depend on where the origin is.
    int positive = 0, negative = 0;
    for (int k = 0; k < n; k++) {
      if (axes[a].Dot(*points[k] - center) > 0.0)
        positive++;
      else
        negative++;
    }
    if (positive < negative) axes[a].Flip();
  }
  if (variances)
    for (int a = 0; a < 3; a++) variances[a] = std::fabs(spreads(a));
  return R3Triad(axes[0], axes[1], axes[0] % axes[1]);
}
