#ifndef QUASI_CONF_REFERENCE_H
#define QUASI_CONF_REFERENCE_H

#include "LinAlgMatrixComplex.h"
#include "LinAlgVectorComplex.h"

#include <cmath>
#include <complex>
#include <vector>

// The quasi-conformal map written out from its formulas with std::complex,
// independently of the deformer's code, for the tests to compare mapped
// positions against. Only the singular value decomposition is borrowed from
// the linear algebra library.
namespace qcreference {

using C = std::complex<double>;

struct Moebius {
  C a, b, c, d;
  C operator()(C z) const {
    const C den = c * z + d;
    return den == C(0.0) ? C(0.0) : (a * z + b) / den;
  }
  Moebius Inverse() const { return {d, -b, -c, a}; }
};

inline std::vector<C> Points(const std::vector<double>& flat) {
  std::vector<C> points;
  for (size_t k = 0; k + 1 < flat.size(); k += 2) points.emplace_back(flat[k], flat[k + 1]);
  return points;
}

// Right singular vectors of the two smallest singular values of the m x n
// matrix given by rows (row-major): u the second smallest, v the smallest.
inline void SmallestPair(const std::vector<C>& rows, int m, int n, std::vector<C>& u,
                         std::vector<C>& v) {
  LinAlgMatrixComplex A(m, n), U(m, m), Vt(n, n);
  LinAlgVectorComplex S(m < n ? m : n);
  for (int i = 0; i < m; ++i)
    for (int j = 0; j < n; ++j) A(i, j) = LinAlgComplex(rows[i * n + j].real(), rows[i * n + j].imag());
  A.SVDDecomposeDestructive(U, S, Vt);
  u.resize(n);
  v.resize(n);
  for (int j = 0; j < n; ++j) {
    u[j] = std::conj(C(Vt(n - 2, j).re, Vt(n - 2, j).im));
    v[j] = std::conj(C(Vt(n - 1, j).re, Vt(n - 1, j).im));
  }
}

// Roots of alpha l^2 + beta l + gamma (both 0 when alpha is 0, as the
// program's complex division gives).
inline void Roots(C alpha, C beta, C gamma, C& plus, C& minus) {
  if (alpha == C(0.0)) {
    plus = minus = 0.0;
    return;
  }
  const C s = std::sqrt(beta * beta - 4.0 * alpha * gamma);
  plus = (-beta + s) / (2.0 * alpha);
  minus = (-beta - s) / (2.0 * alpha);
}

// The map of four points onto the parallelogram 0, 1, 1 + tau, tau.
inline Moebius QuadMap(const std::vector<C>& z) {
  const std::vector<C> rows = {z[3] - z[0], 0.0,         z[0] - z[1], z[1] - z[3],
                               z[2] - z[1], z[1] - z[2], z[0] - z[1], z[1] - z[2]};
  std::vector<C> u, v;
  SmallestPair(rows, 2, 4, u, v);
  C plus, minus;
  Roots(v[2] * v[1] - v[3] * v[0], v[2] * u[1] + u[2] * v[1] - v[3] * u[0] - u[3] * v[0],
        u[2] * u[1] - u[3] * u[0], plus, minus);
  std::vector<C> y(4);
  for (int i = 0; i < 4; ++i) y[i] = u[i] + minus * v[i];
  if ((y[2] / y[0]).imag() < 0)
    for (int i = 0; i < 4; ++i) y[i] = u[i] + plus * v[i];
  // T(z) = y0 (z - z0) / (y1 (z - z1) + y0 (z1 - z0)).
  return {y[0], -y[0] * z[0], y[1], y[0] * (z[1] - z[0]) - y[1] * z[1]};
}

// The two solutions xp, xm of the N-gon system of N points (with weights,
// or all 1): (x0 z + x1) / (x2 z + x3) is nearest to an affine regular
// N-gon omega + kappa conj(omega), (x4, x5) = kappa (x2, x3). `weighted`
// forms the angles as the weighted routine does.
inline void NGonCandidates(const std::vector<C>& z, const std::vector<double>& weights,
                           bool weighted, std::vector<C>& xp, std::vector<C>& xm) {
  const int N = static_cast<int>(z.size());
  std::vector<C> rows;
  for (int k = 0; k < N; ++k) {
    const double angle = weighted ? k * (6.2831853 / N) : (k * 6.2831853) / N;
    const C omega = std::polar(1.0, angle);
    const C row[6] = {z[k], 1.0, -z[k] * omega, -omega, -z[k] * std::conj(omega), -std::conj(omega)};
    for (const C& entry : row) rows.push_back(weights[k] * entry);
  }
  std::vector<C> u, v;
  SmallestPair(rows, N, 6, u, v);
  C plus, minus;
  Roots(v[5] * v[2] - v[3] * v[4], v[5] * u[2] + u[5] * v[2] - u[4] * v[3] - v[4] * u[3],
        u[5] * u[2] - u[4] * u[3], plus, minus);
  xp.resize(6);
  xm.resize(6);
  for (int i = 0; i < 6; ++i) {
    xp[i] = u[i] + plus * v[i];
    xm[i] = u[i] + minus * v[i];
  }
}

// The solution of the two that the points alone pick: `weighted` as the
// weighted routine does (smaller |kappa|), otherwise the larger |x0 / x2|.
inline std::vector<C> NGonSolution(const std::vector<C>& z, const std::vector<double>& weights,
                                   bool weighted) {
  std::vector<C> xp, xm;
  NGonCandidates(z, weights, weighted, xp, xm);
  bool takePlus;
  if (weighted) {
    takePlus = std::abs(xm[5] / xm[3]) > std::abs(xp[5] / xp[3]);
  } else {
    takePlus = std::abs(xp[0] / xp[2]) > std::abs(xm[0] / xm[2]);
  }
  return takePlus ? xp : xm;
}

inline Moebius NGonMap(const std::vector<C>& z, const std::vector<double>& weights, bool weighted) {
  const std::vector<C> x = NGonSolution(z, weights, weighted);
  return {x[0], x[1], x[2], x[3]};
}

inline Moebius NGonMap(const std::vector<C>& z) {
  return NGonMap(z, std::vector<double>(z.size(), 1.0), false);
}

// The real-linear map taking d1 to e1 and d2 to e2, as a 2 x 2 real matrix.
inline C RealLinear(C d1, C d2, C e1, C e2, C z) {
  const double det = d1.real() * d2.imag() - d2.real() * d1.imag();
  // Coordinates of z in the basis (d1, d2).
  const double s = (z.real() * d2.imag() - d2.real() * z.imag()) / det;
  const double t = (d1.real() * z.imag() - z.real() * d1.imag()) / det;
  return s * e1 + t * e2;
}

// Floater's mean value coordinates of x in the closed polygon p.
inline std::vector<double> MeanValue(const std::vector<C>& p, C x) {
  const int n = static_cast<int>(p.size());
  std::vector<double> alpha(n), w(n);
  for (int i = 0; i < n; ++i) alpha[i] = std::arg((p[(i + 1) % n] - x) / (p[i] - x));
  double sum = 0;
  for (int i = 0; i < n; ++i) {
    w[i] = (std::tan(alpha[(i + n - 1) % n] / 2) + std::tan(alpha[i] / 2)) / std::abs(p[i] - x);
    sum += w[i];
  }
  for (double& value : w) value /= sum;
  return w;
}

// The weighted fit c of [1, z, conj z] c = W (weights r) through the
// library's least-squares solve, applied at z.
inline C WeightedFit(const std::vector<C>& Zn, const std::vector<C>& Wn, const std::vector<double>& r,
                     C z) {
  const int N = static_cast<int>(Zn.size());
  LinAlgMatrixComplex A(N, 3);
  LinAlgVectorComplex b(N), c(3);
  for (int j = 0; j < N; ++j) {
    A(j, 0) = LinAlgComplex(r[j], 0);
    A(j, 1) = LinAlgComplex(r[j] * Zn[j].real(), r[j] * Zn[j].imag());
    A(j, 2) = LinAlgComplex(r[j] * Zn[j].real(), -r[j] * Zn[j].imag());
    b(j) = LinAlgComplex(r[j] * Wn[j].real(), r[j] * Wn[j].imag());
  }
  A.Solve(b, c);
  const C c0(c(0).re, c(0).im), c1(c(1).re, c(1).im), c2(c(2).re, c(2).im);
  return c0 + c1 * z + c2 * std::conj(z);
}

// The deformed position of p in mode 1 to 4 for rest points Z and targets W;
// in modes 2 and 3 the targets' solution may be given (one of their two
// candidates) instead of the one they pick alone.
inline C Map(int mode, const std::vector<C>& Z, const std::vector<C>& W, C p,
             const std::vector<C>* targetSolution = nullptr) {
  if (mode == 4) {
    const int N = static_cast<int>(Z.size());
    std::vector<double> r(N);
    double sum = 0;
    for (int j = 0; j < N; ++j) sum += r[j] = 1.0 / (std::sqrt(std::abs(p - Z[j])) + 1e-6);
    for (double& value : r) value /= sum;
    const Moebius zm = NGonMap(Z, r, true), wm = NGonMap(W, r, true);
    std::vector<C> Zn, Wn;
    for (int j = 0; j < N; ++j) {
      Zn.push_back(zm(Z[j]));
      Wn.push_back(wm(W[j]));
    }
    return wm.Inverse()(WeightedFit(Zn, Wn, r, zm(p)));
  }
  Moebius zm, wm;
  if (mode == 1) {
    zm = QuadMap(Z);
    wm = QuadMap(W);
  } else {
    const std::vector<double> ones(Z.size(), 1.0);
    const std::vector<C> xz = NGonSolution(Z, ones, false);
    const std::vector<C> xw = targetSolution ? *targetSolution : NGonSolution(W, ones, false);
    zm = {xz[0], xz[1], xz[2], xz[3]};
    wm = {xw[0], xw[1], xw[2], xw[3]};
    // Points the rest solution sees clockwise (|kappa| > 1) are normalised
    // in mode 3 on both sides by the same map divided by kappa:
    // (x0 z + x1) / (x4 z + x5).
    if (mode == 3 && std::abs(xz[5]) > std::abs(xz[3])) {
      zm = {xz[0], xz[1], xz[4], xz[5]};
      wm = {xw[0], xw[1], xw[4], xw[5]};
    }
  }
  const C z = zm(p);
  C w = z;
  if (mode == 1) {
    const C z0 = zm(Z[0]), z1 = zm(Z[1]), z2 = zm(Z[2]);
    const C w0 = wm(W[0]), w1 = wm(W[1]), w2 = wm(W[2]);
    // The operator has no constant term: it maps 0 to 0.
    w = RealLinear(z1 - z0, z2 - z1, w1 - w0, w2 - w1, z);
  } else if (mode == 2) {
    std::vector<C> Zn, Wn;
    for (size_t j = 0; j < Z.size(); ++j) {
      Zn.push_back(zm(Z[j]));
      Wn.push_back(wm(W[j]));
    }
    const std::vector<double> c = MeanValue(Zn, z);
    w = 0.0;
    for (size_t j = 0; j < c.size(); ++j) w += c[j] * Wn[j];
  }
  return wm.Inverse()(w);
}

}  // namespace qcreference

#endif
