#ifndef LINE_CONSTRAINT_REFERENCE_H
#define LINE_CONSTRAINT_REFERENCE_H

#include <cmath>
#include <complex>
#include <cstddef>
#include <utility>
#include <vector>

// The line-constrained thin plate spline deformation written out from its
// published formulas with std::complex and a plain Gaussian elimination,
// independently of the program's classes, for the tests to compare against.
//
// Lines sit on the enabled sides k (corners k, k+1 mod 4) and move by the
// similarity A z + B that takes the rest side onto the moved side. Each line
// has an offset copy shifted against its outward normal by distances taken
// from the neighbouring sides (relative offsets e1, e2), turned and stretched
// with the line. A thin plate spline, between the frames of the Moebius maps
// Z (rest) and W (moved), takes the interior samples of every line, all
// samples of every offset line and the four corners onto their moved places.
namespace linereference {

using Cx = std::complex<double>;

// (a z + b) / (c z + d) for m = {a, b, c, d}.
inline Cx Moebius(const Cx m[4], Cx z) { return (m[0] * z + m[1]) / (m[2] * z + m[3]); }

inline void InvertMoebius(const Cx m[4], Cx out[4]) {
  const Cx det = m[0] * m[3] - m[1] * m[2];
  out[0] = m[3] / det;
  out[1] = -m[1] / det;
  out[2] = -m[2] / det;
  out[3] = m[0] / det;
}

inline double ThinPlateKernel(Cx a, Cx b) {
  const double r2 = std::norm(a - b);
  return r2 > 0 ? r2 * std::log(r2) : 0.0;
}

// Solves the dense system a x = b (row-major n x n) by Gaussian elimination
// with partial pivoting; b becomes x.
inline void GaussSolve(std::vector<double> a, std::vector<double>& b, int n) {
  for (int col = 0; col < n; ++col) {
    int pivot = col;
    for (int r = col + 1; r < n; ++r)
      if (std::fabs(a[r * n + col]) > std::fabs(a[pivot * n + col])) pivot = r;
    for (int c = 0; c < n; ++c) std::swap(a[col * n + c], a[pivot * n + c]);
    std::swap(b[col], b[pivot]);
    for (int r = col + 1; r < n; ++r) {
      const double f = a[r * n + col] / a[col * n + col];
      for (int c = col; c < n; ++c) a[r * n + c] -= f * a[col * n + c];
      b[r] -= f * b[col];
    }
  }
  for (int r = n - 1; r >= 0; --r) {
    double s = b[r];
    for (int c = r + 1; c < n; ++c) s -= a[r * n + c] * b[c];
    b[r] = s / a[r * n + r];
  }
}

struct Problem {
  Cx rest[4];
  Cx moved[4];
  Cx normals[4];  // outward unit normals of the rest sides
  bool enabled[4];
  double e1, e2;  // relative offsets at a line's first and second end
  int samples;
  Cx mobiusRest[4];
  Cx mobiusMoved[4];
};

struct Line {
  int side;
  Cx r1, r2, q1, q2, normal;
  Cx a, b;  // similarity
};

class Reference {
 public:
  explicit Reference(const Problem& p) : m_P(p) {
    for (int k = 0; k < 4; ++k) {
      if (!p.enabled[k]) continue;
      Line l;
      l.side = k;
      l.r1 = p.rest[k];
      l.r2 = p.rest[(k + 1) % 4];
      l.q1 = p.moved[k];
      l.q2 = p.moved[(k + 1) % 4];
      l.normal = p.normals[k];
      l.a = (l.q1 - l.q2) / (l.r1 - l.r2);
      l.b = l.q1 - l.a * l.r1;
      m_Lines.push_back(l);
    }
    Fit();
  }

  Cx Similarity(int line, Cx z) const { return m_Lines[line].a * z + m_Lines[line].b; }

  Cx Spline(Cx z) const {
    const Cx p = Moebius(m_P.mobiusRest, z);
    const int m = static_cast<int>(m_Centres.size());
    double x = m_X[m] * p.real() + m_X[m + 1] * p.imag() + m_X[m + 2];
    double y = m_Y[m] * p.real() + m_Y[m + 1] * p.imag() + m_Y[m + 2];
    for (int k = 0; k < m; ++k) {
      const double u = ThinPlateKernel(p, m_Centres[k]);
      x += u * m_X[k];
      y += u * m_Y[k];
    }
    Cx inverse[4];
    InvertMoebius(m_P.mobiusMoved, inverse);
    return Moebius(inverse, Cx(x, y));
  }

  // Offsets at the ends of line i; moved: in the moved state, scaled by the
  // line's stretch.
  std::pair<double, double> Offsets(int i, bool moved) const {
    const bool* on = m_P.enabled;
    const int count = on[0] + on[1] + on[2] + on[3];
    int cornerA = -1, cornerB = -1;
    bool swap = false;
    const int side = m_Lines[i].side;
    if (count == 1) {
      cornerA = (side + 3) % 4;
      cornerB = (side + 2) % 4;
    } else if (count == 2 && ((on[0] && on[2]) || (on[1] && on[3]))) {
      // The sides that meet the line, A at its first end; the second line
      // runs the other way round, so its offsets swap.
      cornerA = (side + 3) % 4;
      cornerB = (side + 2) % 4;
      swap = i == 1;
    }
    if (cornerA < 0) {
      Cx centre = 0;
      for (int k = 0; k < 4; ++k) centre += m_P.rest[k] / 4.0;
      double mean = 0;
      for (int k = 0; k < 4; ++k) mean += std::abs(centre - m_P.rest[k]) / 4.0;
      return {m_P.e1 * mean, m_P.e1 * mean};
    }
    const Line& l = m_Lines[i];
    const Cx* corners = moved ? m_P.moved : m_P.rest;
    const Cx q1 = moved ? l.q1 : l.r1, q2 = moved ? l.q2 : l.r2;
    const double stretch = moved ? std::abs(l.a) : 1.0;
    const double f1 = swap ? m_P.e2 : m_P.e1, f2 = swap ? m_P.e1 : m_P.e2;
    return {std::abs(corners[cornerA] - q1) * stretch * f1,
            std::abs(corners[cornerB] - q2) * stretch * f2};
  }

  size_t Lines() const { return m_Lines.size(); }
  const Line& LineAt(size_t i) const { return m_Lines[i]; }

 private:
  void Samples(Cx a, Cx b, const Cx mobius[4], int first, int last, std::vector<Cx>& out) const {
    const int n = m_P.samples;
    for (int j = first; j <= last; ++j) out.push_back(Moebius(mobius, a + (b - a) * (double(j) / (n - 1))));
  }

  void Fit() {
    std::vector<Cx> targets;
    const int n = m_P.samples;
    for (const Line& l : m_Lines) {
      Samples(l.r1, l.r2, m_P.mobiusRest, 1, n - 2, m_Centres);
      Samples(l.q1, l.q2, m_P.mobiusMoved, 1, n - 2, targets);
    }
    for (size_t i = 0; i < m_Lines.size(); ++i) {
      const Line& l = m_Lines[i];
      const std::pair<double, double> rest = Offsets((int)i, false), moved = Offsets((int)i, true);
      // The normal turns with the line's rotation.
      const Cx turned = l.a / std::abs(l.a) * l.normal;
      Samples(l.r1 - rest.first * l.normal, l.r2 - rest.second * l.normal, m_P.mobiusRest, 0, n - 1,
              m_Centres);
      Samples(l.q1 - moved.first * turned, l.q2 - moved.second * turned, m_P.mobiusMoved, 0, n - 1,
              targets);
    }
    for (int k = 0; k < 4; ++k) {
      m_Centres.push_back(Moebius(m_P.mobiusRest, m_P.rest[k]));
      targets.push_back(Moebius(m_P.mobiusMoved, m_P.moved[k]));
    }
    const int m = static_cast<int>(m_Centres.size()), size = m + 3;
    std::vector<double> a(size * size, 0.0);
    m_X.assign(size, 0.0);
    m_Y.assign(size, 0.0);
    for (int i = 0; i < m; ++i) {
      for (int j = 0; j < m; ++j) a[i * size + j] = ThinPlateKernel(m_Centres[i], m_Centres[j]);
      a[i * size + m] = a[m * size + i] = m_Centres[i].real();
      a[i * size + m + 1] = a[(m + 1) * size + i] = m_Centres[i].imag();
      a[i * size + m + 2] = a[(m + 2) * size + i] = 1.0;
      m_X[i] = targets[i].real();
      m_Y[i] = targets[i].imag();
    }
    GaussSolve(a, m_X, size);
    GaussSolve(a, m_Y, size);
  }

  Problem m_P;
  std::vector<Line> m_Lines;
  std::vector<Cx> m_Centres;
  std::vector<double> m_X, m_Y;
};

}  // namespace linereference

#endif
