#include "R3Align.h"

#include <algorithm>
#include <cmath>

#include "LinAlgMatrixReal.h"
#include "LinAlgVectorReal.h"
#include "R3Distance.h"
#include "RNBasics.h"

namespace {

double Weight(const double* weights, int i) { return weights ? weights[i] : 1.0; }

RNArray<R3Point*> PointerArray(int n, R3Point* points) {
  RNArray<R3Point*> array;
  for (int i = 0; i < n; i++) array.Insert(&points[i]);
  return array;
}

// A 4x4 holding a 3x3 linear map.
R4Matrix LinearMatrix(const double m[3][3]) {
  return R4Matrix(m[0][0], m[0][1], m[0][2], 0.0, m[1][0], m[1][1], m[1][2], 0.0, m[2][0], m[2][1],
                  m[2][2], 0.0, 0.0, 0.0, 0.0, 1.0);
}

// The rotation of the unit quaternion q, transposed: it turns the second set's
// offsets onto the first's when q is the top eigenvector of Horn's matrix
// built from sum a_i b_i^T.
R4Matrix QuaternionRotation(const double q[4]) {
  const double q0 = q[0], q1 = q[1], q2 = q[2], q3 = q[3];
  const double m[3][3] = {
      {q0 * q0 + q1 * q1 - q2 * q2 - q3 * q3, 2 * (q1 * q2 + q0 * q3), 2 * (q1 * q3 - q0 * q2)},
      {2 * (q1 * q2 - q0 * q3), q0 * q0 - q1 * q1 + q2 * q2 - q3 * q3, 2 * (q2 * q3 + q0 * q1)},
      {2 * (q1 * q3 + q0 * q2), 2 * (q2 * q3 - q0 * q1), q0 * q0 - q1 * q1 - q2 * q2 + q3 * q3}};
  return LinearMatrix(m);
}

// The rotation that best turns the offsets b_i = (p2_i - c2)/s2 onto
// a_i = (p1_i - c1)/s1. The quaternion is the eigenvector of the largest
// (signed) eigenvalue of Horn's symmetric 4x4 matrix; a singular value
// decomposition cannot tell that eigenvalue from its negative, which flat and
// straight sets produce in pairs.
R4Matrix BestRotation(const RNArray<R3Point*>& points1, const RNArray<R3Point*>& points2, int n,
                      const double* weights, const R3Point& c1, const R3Point& c2, double s1,
                      double s2) {
  double m[3][3] = {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}};
  double weightSum = 0.0;
  for (int k = 0; k < n; k++) {
    const double w = Weight(weights, k);
    const R3Vector a = (*points1[k] - c1) / s1;
    const R3Vector b = (*points2[k] - c2) / s2;
    for (int i = 0; i < 3; i++)
      for (int j = 0; j < 3; j++) m[i][j] += w * a[i] * b[j];
    weightSum += w;
  }
  if (weightSum == 0.0) return R4identity_matrix;
  double size = 0.0;
  for (auto& row : m)
    for (double& v : row) {
      v /= weightSum;
      size += v * v;
    }
  // Offsets that do not vary (a set gathered on one spot) say nothing about
  // a rotation.
  if (size == 0.0) return R4identity_matrix;

  const double trace = m[0][0] + m[1][1] + m[2][2];
  LinAlgMatrixReal horn(4, 4, 0.0);
  horn(0, 0) = trace;
  horn(0, 1) = horn(1, 0) = m[1][2] - m[2][1];
  horn(0, 2) = horn(2, 0) = m[2][0] - m[0][2];
  horn(0, 3) = horn(3, 0) = m[0][1] - m[1][0];
  for (int i = 0; i < 3; i++)
    for (int j = 0; j < 3; j++) horn(i + 1, j + 1) = m[i][j] + m[j][i] - (i == j ? trace : 0.0);

  LinAlgVectorReal values(4, 0.0);
  LinAlgMatrixReal vectors(4, 4, 0.0);
  horn.EigendecompositionSymmetric(values, vectors);
  int best = 0;
  for (int k = 1; k < 4; k++)
    if (values(k) > values(best)) best = k;
  double q[4];
  double length2 = 0.0;
  for (int i = 0; i < 4; i++) {
    q[i] = vectors(i, best);
    length2 += q[i] * q[i];
  }
  if (length2 < 1e-6) return R4identity_matrix;
  const double sign = (q[0] < 0.0) ? -1.0 : 1.0;
  for (double& v : q) v *= sign / std::sqrt(length2);
  return QuaternionRotation(q);
}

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

R3Point R3Centroid(int n, R3Point* points, const double* weights) {
  return R3Centroid(PointerArray(n, points), weights);
}

double R3AverageDistance(const R3Point& center, const RNArray<R3Point*>& points,
                         const double* weights) {
  const int n = points.NEntries();
  double sum = 0.0, weightSum = 0.0;
  for (int i = 0; i < n; i++) {
    const double w = Weight(weights, i);
    sum += w * R3Distance(*points[i], center);
    weightSum += w;
  }
  return (weightSum > 0.0) ? sum / weightSum : sum;
}

double R3AverageDistance(const R3Point& center, int n, R3Point* points, const double* weights) {
  return R3AverageDistance(center, PointerArray(n, points), weights);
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

R3Triad R3PrincipleAxes(const R3Point& center, int n, R3Point* points, const double* weights,
                        double* variances) {
  return R3PrincipleAxes(center, PointerArray(n, points), weights, variances);
}

double R3AlignError(const RNArray<R3Point*>& points1, const RNArray<R3Point*>& points2,
                    const R4Matrix& matrix, const double* weights) {
  const int n = std::min(points1.NEntries(), points2.NEntries());
  if (n < 1) return -1.0;
  double sum = 0.0, weightSum = 0.0;
  for (int i = 0; i < n; i++) {
    const double w = Weight(weights, i);
    sum += w * R3SquaredDistance(*points1[i], matrix * *points2[i]);
    weightSum += w;
  }
  if (weightSum == 0.0) return -1.0;
  return std::sqrt(sum / weightSum);
}

double R3AlignError(int n, R3Point* points1, R3Point* points2, const R4Matrix& matrix,
                    const double* weights) {
  return R3AlignError(PointerArray(n, points1), PointerArray(n, points2), matrix, weights);
}

double R3AlignError(const RNArray<R3Point*>& points1, const RNArray<R3Point*>& points2,
                    const R4Matrix& rotation, const R3Point& center1, const R3Point& center2,
                    double scale1, double scale2, const double* weights) {
  const int n = std::min(points1.NEntries(), points2.NEntries());
  if (n < 1) return -1.0;
  double sum = 0.0, weightSum = 0.0;
  for (int i = 0; i < n; i++) {
    const double w = Weight(weights, i);
    const R3Vector a = (*points1[i] - center1) / scale1;
    const R3Vector b = rotation * ((*points2[i] - center2) / scale2);
    const R3Vector residual = a - b;
    sum += w * residual.Dot(residual);
    weightSum += w;
  }
  if (weightSum == 0.0) return -1.0;
  return std::sqrt(sum / weightSum);
}

R4Matrix R3AlignPoints(const RNArray<R3Point*>& points1, const RNArray<R3Point*>& points2,
                       const double* weights, int align_center, int align_rotation,
                       int align_scale) {
  const int n = std::min(points1.NEntries(), points2.NEntries());
  if (n < 1) align_center = align_rotation = align_scale = 0;
  if (n < 2) align_rotation = align_scale = 0;
  if (n < 3) align_rotation = 0;

  R3Point c1 = R3null_point, c2 = R3null_point;
  if (align_center) {
    c1 = R3Centroid(points1, weights);
    c2 = R3Centroid(points2, weights);
  }
  double s1 = 1.0, s2 = 1.0;
  if (align_scale) {
    s1 = R3AverageDistance(c1, points1, weights);
    s2 = R3AverageDistance(c2, points2, weights);
    // A set gathered on one spot has no size to match: dividing by it would
    // blow up, and matching to it would collapse the other set to a point.
    if (s1 <= RN_EPSILON || s2 <= RN_EPSILON) {
      s1 = s2 = 1.0;
      align_scale = 0;
    }
  }
  R4Matrix rotation = R4identity_matrix;
  if (align_rotation) rotation = BestRotation(points1, points2, n, weights, c1, c2, s1, s2);

  R4Matrix result = R4identity_matrix;
  if (align_center) result.Translate(c1 - R3null_point);
  if (align_scale) result.Scale(s1 / s2);
  if (align_rotation) result = result * rotation;
  if (align_center) result.Translate(R3null_point - c2);
  return result;
}

R4Matrix R3AlignPoints(int n, R3Point* points1, R3Point* points2, const double* weights,
                       int align_center, int align_rotation, int align_scale) {
  return R3AlignPoints(PointerArray(n, points1), PointerArray(n, points2), weights, align_center,
                       align_rotation, align_scale);
}

R3Affine R3NormalizationTransformation(const RNArray<R3Point*>& points, int translate, int rotate,
                                       int scale) {
  const R3Point c = R3Centroid(points);
  R4Matrix matrix = R4identity_matrix;
  // Every step below acts on points before the ones already in the matrix.
  if (!translate) matrix.Translate(c - R3null_point);
  if (scale != 0 && scale != 2) {
    const double average = R3AverageDistance(c, points);
    if (average > RN_EPSILON) matrix.Scale(1.0 / average);
  }
  if (!rotate && scale != 2) {
    matrix.Translate(R3null_point - c);
    return R3Affine(matrix);
  }
  double variances[3];
  const R3Triad axes = R3PrincipleAxes(c, points, nullptr, variances);
  if (!rotate) matrix = matrix * axes.Matrix();
  if (scale == 2) {
    // Unit spread along each principal axis: the spread is the square root
    // of the variance. An axis without spread (a flat or straight set) keeps
    // its thickness 0 instead of being blown up.
    R3Vector factors(1.0, 1.0, 1.0);
    for (int a = 0; a < 3; a++) {
      const double spread = std::sqrt(variances[a]);
      if (spread > RN_EPSILON) factors[a] = 1.0 / spread;
    }
    matrix.Scale(factors);
  }
  matrix = matrix * axes.InverseMatrix();
  matrix.Translate(R3null_point - c);
  return R3Affine(matrix);
}

R3Affine R3NormalizationTransformation(int n, R3Point* points, int translate, int rotate,
                                       int scale) {
  return R3NormalizationTransformation(PointerArray(n, points), translate, rotate, scale);
}
