#ifndef DEFORM_REFERENCE_H
#define DEFORM_REFERENCE_H

#include <cmath>
#include <vector>

// Deformations written out as published, independently of the program's code,
// for the tests to compare against.
namespace deformreference {

struct Vec2 {
  double x, y;
};

// Floater's mean value coordinates: w_i = (tan(alpha_(i-1) / 2) + tan(alpha_i / 2))
// / |v_i - x|, with alpha_i the signed angle at x of the triangle (x, v_i,
// v_(i+1)), then normalised.
inline std::vector<double> FloaterCoordinates(const std::vector<double>& polygon, double x, double y) {
  const int n = static_cast<int>(polygon.size() / 2);
  std::vector<double> alpha(n), weights(n);
  for (int i = 0; i < n; ++i) {
    const int j = (i + 1) % n;
    const double ax = polygon[2 * i] - x, ay = polygon[2 * i + 1] - y;
    const double bx = polygon[2 * j] - x, by = polygon[2 * j + 1] - y;
    alpha[i] = std::atan2(ax * by - ay * bx, ax * bx + ay * by);
  }
  double sum = 0;
  for (int i = 0; i < n; ++i) {
    const double r = std::hypot(polygon[2 * i] - x, polygon[2 * i + 1] - y);
    weights[i] = (std::tan(alpha[(i + n - 1) % n] / 2) + std::tan(alpha[i] / 2)) / r;
    sum += weights[i];
  }
  for (double& w : weights) w /= sum;
  return weights;
}

// The point (x, y) carried by its mean value coordinates onto the targets.
inline Vec2 FloaterMap(const std::vector<double>& polygon, const std::vector<double>& targets,
                       Vec2 v) {
  const std::vector<double> w = FloaterCoordinates(polygon, v.x, v.y);
  Vec2 mapped = {0, 0};
  for (size_t k = 0; k < w.size(); ++k) {
    mapped.x += w[k] * targets[2 * k];
    mapped.y += w[k] * targets[2 * k + 1];
  }
  return mapped;
}

// Moving least squares as Schaefer, McPhail and Warren (2006) write it, in
// 2 x 2 real matrices, with weights 1 / (|v - p_j| + 1e-6)^2:
//   A_j = w_j [p^_j; -p^_j_perp] [v - p*; -(v - p*)_perp]^T, (x, y)_perp = (-y, x),
//   similarity: f(v) = sum_j q^_j A_j / mu_s + q*, mu_s = sum_j w_j |p^_j|^2,
//   rigid:      f(v) = |v - p*| fr / |fr| + q*,  fr = sum_j q^_j A_j.
inline Vec2 SchaeferMLS(const std::vector<double>& p, const std::vector<double>& q, Vec2 v,
                        bool rigid) {
  const int n = static_cast<int>(p.size() / 2);
  std::vector<double> w(n);
  double wSum = 0;
  Vec2 pStar = {0, 0}, qStar = {0, 0};
  for (int j = 0; j < n; ++j) {
    const double d = std::hypot(v.x - p[2 * j], v.y - p[2 * j + 1]) + 1e-6;
    w[j] = 1 / (d * d);
    wSum += w[j];
    pStar.x += w[j] * p[2 * j];
    pStar.y += w[j] * p[2 * j + 1];
    qStar.x += w[j] * q[2 * j];
    qStar.y += w[j] * q[2 * j + 1];
  }
  pStar = {pStar.x / wSum, pStar.y / wSum};
  qStar = {qStar.x / wSum, qStar.y / wSum};
  const Vec2 arm = {v.x - pStar.x, v.y - pStar.y};
  double muS = 0;
  Vec2 f = {0, 0};
  for (int j = 0; j < n; ++j) {
    const Vec2 ph = {p[2 * j] - pStar.x, p[2 * j + 1] - pStar.y};
    const Vec2 qh = {q[2 * j] - qStar.x, q[2 * j + 1] - qStar.y};
    muS += w[j] * (ph.x * ph.x + ph.y * ph.y);
    // Rows of the left factor: p^ and -p^_perp = (p^.y, -p^.x);
    // columns of the right factor: arm and -arm_perp = (arm.y, -arm.x).
    const double L[2][2] = {{ph.x, ph.y}, {ph.y, -ph.x}};
    const double R[2][2] = {{arm.x, arm.y}, {arm.y, -arm.x}};
    double A[2][2];
    for (int r = 0; r < 2; ++r) {
      for (int c = 0; c < 2; ++c) A[r][c] = w[j] * (L[r][0] * R[0][c] + L[r][1] * R[1][c]);
    }
    f.x += qh.x * A[0][0] + qh.y * A[1][0];
    f.y += qh.x * A[0][1] + qh.y * A[1][1];
  }
  if (rigid) {
    const double scale = std::hypot(arm.x, arm.y) / std::hypot(f.x, f.y);
    return {f.x * scale + qStar.x, f.y * scale + qStar.y};
  }
  return {f.x / muS + qStar.x, f.y / muS + qStar.y};
}

}  // namespace deformreference

#endif
