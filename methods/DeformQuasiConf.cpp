#include "DeformQuasiConf.h"

#include "DeformMeanValueCoords.h"
#include "LinAlgProducts.h"
#include "LinAlgSmallSolvers.h"
#include "ZuAssert.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iostream>
#include <memory>

namespace {

// Relative size below which a determinant counts as zero: the map or fit it
// belongs to is degenerate (coincident points, or points a Moebius map sends
// onto one line where a fit needs a triangle).
const double kSingular = 1e-12;
// Smallest |ad - bc| / (|a|^2 + |b|^2 + |c|^2 + |d|^2) of a usable Moebius
// map, roughly the reciprocal of its condition number.
const double kIllConditioned = 1e-6;

LinAlgComplex Conj(const LinAlgComplex& c) { return LinAlgComplex(c.re, -c.im); }

// Entries of a 2 x 2 Moebius matrix, read once.
struct Moebius {
  LinAlgComplex a, b, c, d;

  explicit Moebius(LinAlgMatrixComplex& M)
      : a(M.GetValue(0, 0)), b(M.GetValue(0, 1)), c(M.GetValue(1, 0)), d(M.GetValue(1, 1)) {}
  Moebius(LinAlgComplex a, LinAlgComplex b, LinAlgComplex c, LinAlgComplex d)
      : a(a), b(b), c(c), d(d) {}

  LinAlgComplex operator()(const LinAlgComplex& z) const { return (a * z + b) / (c * z + d); }
  LinAlgComplex Inverse(const LinAlgComplex& w) const { return (d * w - b) / (a - c * w); }

  // A map of points, not a constant: finite entries and ad - bc clearly
  // away from zero, against the products and against the entries (a map
  // that shrinks or stretches the unit square a millionfold is no
  // normalisation). Both measures ignore the matrix's scale, which the
  // solutions the maps come from leave arbitrary.
  bool Regular() const {
    if (!a.IsFinite() || !b.IsFinite() || !c.IsFinite() || !d.IsFinite()) return false;
    const double det = (a * d - b * c).Power();
    const double scale = a.Power() * d.Power() + b.Power() * c.Power();
    const double entries = a.Power() * a.Power() + b.Power() * b.Power() + c.Power() * c.Power() +
                           d.Power() * d.Power();
    return scale > 0 && det > kSingular * scale && det > kIllConditioned * entries;
  }
};

void SetIdentity(LinAlgMatrixComplex& M) {
  M(0, 0) = LinAlgComplex(1, 0);
  M(0, 1) = LinAlgComplex(0, 0);
  M(1, 0) = LinAlgComplex(0, 0);
  M(1, 1) = LinAlgComplex(1, 0);
}

// The inverse of a regular 2 x 2 matrix in closed form.
void InvertInPlace(LinAlgMatrixComplex& M) {
  const Moebius m(M);
  const LinAlgComplex det = m.a * m.d - m.b * m.c;
  M(0, 0) = m.d / det;
  M(0, 1) = -m.b / det;
  M(1, 0) = -m.c / det;
  M(1, 1) = m.a / det;
}

// The roots of alpha l^2 + beta l + gamma = 0 in complex arithmetic (both 0
// when alpha is exactly 0).
void QuadraticRoots(const LinAlgComplex& alpha, const LinAlgComplex& beta,
                    const LinAlgComplex& gamma, LinAlgComplex& plus, LinAlgComplex& minus) {
  const LinAlgComplex s = (beta * beta - alpha * gamma * 4.0).Sqrt();
  plus = (-beta + s) / (alpha * 2.0);
  minus = (-beta - s) / (alpha * 2.0);
}

// The null-space pair (u, v) of the N-gon system and the two points of their
// span on the quadric x2 x5 = x3 x4.
void NGonCandidates(const LinAlgComplex* u, const LinAlgComplex* v, LinAlgComplex* xPlus,
                    LinAlgComplex* xMinus) {
  const LinAlgComplex alpha = v[5] * v[2] - v[3] * v[4];
  const LinAlgComplex beta = (v[5] * u[2] + u[5] * v[2]) - u[4] * v[3] - v[4] * u[3];
  const LinAlgComplex gamma = u[5] * u[2] - u[4] * u[3];
  LinAlgComplex plus, minus;
  QuadraticRoots(alpha, beta, gamma, plus, minus);
  for (int i = 0; i < 6; ++i) {
    xPlus[i] = plus * v[i] + u[i];
    xMinus[i] = minus * v[i] + u[i];
  }
}

// The two candidates of the m x 6 N-gon system `rows` (column-major), from
// the right singular vectors of its two smallest singular values; false when
// the decomposition fails. The left vectors are not made: m x m of them
// would cost more than all the rest at many points.
bool NullSpaceCandidates(int m, const LinAlgComplex* rows, LinAlgComplex* xPlus,
                         LinAlgComplex* xMinus) {
  double values[6];
  LinAlgComplex vt[36];
  if (!LinAlgRightSingularVectors(m, 6, rows, values, vt)) return false;
  LinAlgComplex u[6], v[6];
  for (int i = 0; i < 6; ++i) {
    u[i] = Conj(vt[i * 6 + 4]);
    v[i] = Conj(vt[i * 6 + 5]);
  }
  NGonCandidates(u, v, xPlus, xMinus);
  return true;
}

// Of the two candidates, the one whose affine N-gon is nearer to the regular
// one (smaller |x5 / x3|), ties to the minus root.
const LinAlgComplex* ChooseWeighted(const LinAlgComplex* xPlus, const LinAlgComplex* xMinus) {
  const double kappaPlus = (xPlus[5] / xPlus[3]).Power();
  const double kappaMinus = (xMinus[5] / xMinus[3]).Power();
  return kappaMinus <= kappaPlus ? xMinus : xPlus;
}

// The weighted normalisation x of four points. Their weighted system has
// the same two-dimensional null space at every vertex, and the choice
// between its two maps does not depend on the weights either.
bool SharedNormalisation(const LinAlgComplex* rows, LinAlgComplex* x) {
  LinAlgComplex xPlus[6], xMinus[6];
  if (!NullSpaceCandidates(4, rows, xPlus, xMinus)) return false;
  const LinAlgComplex* chosen = ChooseWeighted(xPlus, xMinus);
  std::copy(chosen, chosen + 6, x);
  return true;
}

// Row of the N-gon system for point z and root of unity omega.
void NGonRow(const LinAlgComplex& z, LinAlgComplex omega, LinAlgComplex* row) {
  const LinAlgComplex omegaBar = Conj(omega);
  row[0] = z;
  row[1] = LinAlgComplex(1, 0);
  row[2] = -(z * omega);
  row[3] = -omega;
  row[4] = -(z * omegaBar);
  row[5] = -omegaBar;
}

// The two candidate solutions of the unweighted N-gon system of the points
// in the flat x, y list (at least one point).
void UnweightedNGonCandidates(const std::vector<double>& ctrlPnts, LinAlgComplex* xPlus,
                              LinAlgComplex* xMinus) {
  const int N = static_cast<int>(ctrlPnts.size() / 2);
  std::vector<LinAlgComplex> rows(6 * static_cast<size_t>(N));
  for (int k = 0; k < N; ++k) {
    const LinAlgComplex z(ctrlPnts[2 * k], ctrlPnts[2 * k + 1]);
    const LinAlgComplex omega = LinAlgComplex(0, (k * 6.2831853) / N).Exp();
    LinAlgComplex row[6];
    NGonRow(z, omega, row);
    for (int i = 0; i < 6; ++i) rows[i * N + k] = row[i];
  }
  const bool decomposed = NullSpaceCandidates(N, rows.data(), xPlus, xMinus);
  ZU_ASSERT(decomposed);
}

// The unweighted choice for a set of points on its own: the larger
// |x0 / x2|, ties to the minus root.
const LinAlgComplex* ChooseUnweighted(const LinAlgComplex* xPlus, const LinAlgComplex* xMinus) {
  return (xPlus[0] / xPlus[2]).Power() > (xMinus[0] / xMinus[2]).Power() ? xPlus : xMinus;
}

// Of the two candidates, the one nearest, up to scale, to the solution kept
// for the rest points (the larger squared cosine of the angle between them),
// ties to the minus root. The choice above flips where its two ratios tie,
// which a drag crosses anywhere; the two candidates themselves move
// continuously with the points, so the one that started as the rest's stays
// nearest to it until the targets are far from the rest points.
const LinAlgComplex* ChooseNearest(const LinAlgComplex* xPlus, const LinAlgComplex* xMinus,
                                   const LinAlgComplex* rest) {
  auto cosine = [rest](const LinAlgComplex* x) {
    LinAlgComplex dot(0, 0);
    double norm = 0, restNorm = 0;
    for (int i = 0; i < 6; ++i) {
      dot += Conj(rest[i]) * x[i];
      norm += x[i].re * x[i].re + x[i].im * x[i].im;
      restNorm += rest[i].re * rest[i].re + rest[i].im * rest[i].im;
    }
    return (dot.re * dot.re + dot.im * dot.im) / (norm * restNorm);
  };
  return cosine(xPlus) > cosine(xMinus) ? xPlus : xMinus;
}

// Whether a solution sees its points clockwise: its affine N-gon
// omega + kappa conj(omega) has |kappa| = |x5 / x3| > 1.
bool SeesClockwise(const LinAlgComplex* x) { return x[5].Power() > x[3].Power(); }

// The normalisation of a solution: [[x0, x1], [x2, x3]], or, in the
// clockwise frame, [[x0, x1], [x4, x5]], the same map divided by kappa (the
// points taken as counter-clockwise). For points clicked clockwise the first
// form degenerates as they near a regular N-gon (x2, x3 -> 0, kappa -> inf);
// the second does not.
void NGonNormalisation(const LinAlgComplex* x, bool clockwise, LinAlgMatrixComplex& M) {
  M(0, 0) = x[0];
  M(0, 1) = x[1];
  M(1, 0) = clockwise ? x[4] : x[2];
  M(1, 1) = clockwise ? x[5] : x[3];
}

// Whether a fit of [1, z, conj z] to the points zn is determined: its
// columns must be clearly independent, i.e. the points span a triangle.
// Points that coincide in two or three spots, or a normalisation that sends
// them onto one line, leave them dependent up to rounding, and the
// least-squares solve would return that rounding, blown up. The weights of a
// weighted fit are positive and change nothing here, so they are left out
// (near a control point they make the weighted columns nearly dependent
// though the fit is sound). Measured by the determinant of the columns'
// 3 x 3 Gram matrix against its trace.
bool FitIsDetermined(const LinAlgComplex* zn, int N) {
  LinAlgComplex g01(0, 0), g12(0, 0);
  double g11 = 0;
  for (int j = 0; j < N; ++j) {
    g01 += zn[j];
    g11 += zn[j].re * zn[j].re + zn[j].im * zn[j].im;
    g12 += Conj(zn[j]) * Conj(zn[j]);
  }
  // The Gram matrix is [[N, g01, conj g01], [conj g01, g11, g12],
  // [g01, conj g12, g11]].
  const LinAlgComplex g00(N, 0), g11c(g11, 0), g02 = Conj(g01);
  const LinAlgComplex det = g00 * (g11c * g11c - g12 * Conj(g12)) -
                            g01 * (Conj(g01) * g11c - g12 * Conj(g02)) +
                            g02 * (Conj(g01) * Conj(g12) - g11c * Conj(g02));
  const double third = (N + 2 * g11) / 3;
  return std::isfinite(det.re) && det.re > 1e-10 * third * third * third;
}

LinAlgComplex WeightedOmega(int k, int N) {
  return LinAlgComplex(0, k * (6.2831853 / N)).Exp();
}

// The weights r of point p towards the control points Z, normalised to sum
// 1: the nearer a control point, the more it counts.
void NormalisedWeights(const LinAlgComplex& p, const LinAlgComplex* Z, int N, double* r) {
  double sum = 0;
  for (int j = 0; j < N; ++j) {
    r[j] = 1.0 / (std::sqrt((p - Z[j]).Power()) + 1e-6);
    sum += r[j];
  }
  const double scale = 1.0 / sum;
  for (int j = 0; j < N; ++j) r[j] *= scale;
}

}  // namespace

// Rest-side data of one vertex in mode 4: its own normalisation of the rest
// points and its fit are fixed, so only the target side is computed per drag.
struct DeformQuasiConf::VertexFrame {
  LinAlgComplex restMap[4];  // the rest normalisation's entries a, b, c, d
  LinAlgComplex fit[3];      // s of the fit (PrepareMovingLeastSquares)
  bool usable = false;
};

DeformQuasiConf::MLSWorkspace::MLSWorkspace(int N)
    : N(N),
      Zm(2, 2),
      Wm(2, 2),
      F(N, 3),
      c(3),
      weightRow(N, 0.0),
      weightCopy(N, 0.0),
      restCopy(N),
      targetCopy(N),
      Zn(N),
      Wn(N),
      DF(N, 3),
      DWn(N) {}

DeformQuasiConf::DeformQuasiConf(R2Image& image, const ZuString& name, IntermediateOperator op)
    : VezEvadezator(image, name),
      m_MobiusZ(2, 2),
      m_MobiusW(2, 2),
      m_AffineCoeffs(2, 2, 0.0),
      m_Mode(op),
      m_NumOperations(0),
      m_MLSWorkspace(nullptr),
      m_DeltaP1(0.01),
      m_DeltaP2(0.01),
      m_LineEnabled{true, false, true, false},
      m_LinesGoodMobius(2, 2),
      m_LinesFollowed(false),
      m_LinesMeshCurrent(false),
      m_PreparedMode(-1),
      m_PreparedVerticesValid(false),
      m_RestNormalised(false),
      m_MapState(MAP_IDENTITY),
      m_RestSolution{},
      m_ClockwiseFrame(false),
      m_PipelineMeshCurrent(false),
      m_MLSReady(false),
      m_MLSDeformed(false),
      m_SharedTarget{},
      m_SharedTargetValid(false) {
  SetIdentity(m_MobiusZ);
  SetIdentity(m_MobiusW);
  m_AffineCoeffs(0, 0) = 1.0;
}

DeformQuasiConf::~DeformQuasiConf() {
  delete m_MLSWorkspace;
  ReleaseLineConstraints();
}

DeformQuasiConf::IntermediateOperator DeformQuasiConf::StrToIntermediateOp(const char* s) {
  static const char* const keywords[] = {"AffineQuad", "MeanValCoords", "ThinPlateSplines",
                                         "MovingLeastSquares", "FixedLinesTPS",
                                         "FixedLinesTPSNoQuasiConf"};
  if (s == nullptr) return INTER_OP_NONE;
  for (int k = 0; k < 6; ++k) {
    if (std::strcmp(s, keywords[k]) == 0) return static_cast<IntermediateOperator>(k + 1);
  }
  return INTER_OP_NONE;
}

// ---------------------------------------------------------------------------
// Moebius normalisation maps

LinAlgComplex DeformQuasiConf::MobiusTransform(LinAlgMatrixComplex& M, LinAlgComplex z) {
  return (M(0, 0) * z + M(0, 1)) / (M(1, 0) * z + M(1, 1));
}

void DeformQuasiConf::CORR_apply_mobius_as_matrix(LinAlgMatrixComplex& M, LinAlgVectorComplex& in,
                                                  LinAlgVectorComplex& out) {
  ZU_ASSERT(out.Rows()>=in.Rows());
  const Moebius map(M);
  for (int k = 0; k < in.Rows(); ++k) out.data[k] = map(in.data[k]);
}

void DeformQuasiConf::MapQuadrupletToParallelogram(std::vector<double>& ctrlPnts,
                                                   LinAlgMatrixComplex& M) {
  if (ctrlPnts.size() < 8) return;
  const LinAlgComplex z0(ctrlPnts[0], ctrlPnts[1]), z1(ctrlPnts[2], ctrlPnts[3]),
      z2(ctrlPnts[4], ctrlPnts[5]), z3(ctrlPnts[6], ctrlPnts[7]);
  LinAlgMatrixComplex A(2, 4), U(2, 2), Vt(4, 4);
  LinAlgVectorComplex S(2);
  A(0, 0) = z3 - z0;
  A(0, 1) = LinAlgComplex(0, 0);
  A(0, 2) = z0 - z1;
  A(0, 3) = z1 - z3;
  A(1, 0) = z2 - z1;
  A(1, 1) = z1 - z2;
  A(1, 2) = z0 - z1;
  A(1, 3) = z1 - z2;
  A.SVDDecomposeDestructive(U, S, Vt);
  LinAlgComplex u[4], v[4];
  for (int i = 0; i < 4; ++i) {
    u[i] = Conj(Vt(2, i));
    v[i] = Conj(Vt(3, i));
  }
  const LinAlgComplex alpha = v[2] * v[1] - v[3] * v[0];
  const LinAlgComplex beta = (v[2] * u[1] + u[2] * v[1]) - v[3] * u[0] - u[3] * v[0];
  const LinAlgComplex gamma = u[2] * u[1] - u[3] * u[0];
  LinAlgComplex plus, minus;
  QuadraticRoots(alpha, beta, gamma, plus, minus);
  LinAlgComplex y[4];
  for (int i = 0; i < 4; ++i) y[i] = u[i] + minus * v[i];
  const LinAlgComplex tau = y[2] / y[0];
  if (tau.im < 0) {
    for (int i = 0; i < 4; ++i) y[i] = u[i] + plus * v[i];
  }
  M(0, 0) = y[0];
  M(0, 1) = -(y[0] * z0);
  M(1, 0) = y[1];
  M(1, 1) = y[0] * (z1 - z0) - y[1] * z1;
}

void DeformQuasiConf::NMobiusPointAffineMap(std::vector<double>& ctrlPnts, LinAlgMatrixComplex& M) {
  ZU_ASSERT(ctrlPnts.size()%2==0);
  if (ctrlPnts.empty()) return;
  LinAlgComplex xPlus[6], xMinus[6];
  UnweightedNGonCandidates(ctrlPnts, xPlus, xMinus);
  NGonNormalisation(ChooseUnweighted(xPlus, xMinus), false, M);
}

void DeformQuasiConf::QCONF_take_polygon_to_affine_ngon_WEIGHTED_LS(LinAlgVectorComplex& Z,
                                                                    LinAlgVectorReal& wei,
                                                                    LinAlgMatrixComplex& Zm) {
  // The check reads as the rest of the program reports it: N is taken from
  // the weights and must not be 0.
  int N = wei.Rows();
  ZU_ASSERT_EXPANDED(N != 0, "N = wei.Rows()");
  ZU_ASSERT(Z.Rows()>=N);
  // Workspaces kept between calls; another number of points re-creates them.
  static int s_N = 0;
  static std::unique_ptr<LinAlgMatrixComplex> s_M;
  if (s_N != N) {
    s_M.reset(new LinAlgMatrixComplex(N, 6));
    s_N = N;
  }
  LinAlgMatrixComplex& M = *s_M;
  for (int k = 0; k < N; ++k) {
    LinAlgComplex row[6];
    NGonRow(Z.data[k], WeightedOmega(k, N), row);
    // The row scaled by its weight: the product with the diagonal weights.
    const LinAlgComplex weight(wei.data[k], 0);
    for (int i = 0; i < 6; ++i) M(k, i) = weight * row[i];
  }
  LinAlgComplex xPlus[6], xMinus[6];
  const bool decomposed = NullSpaceCandidates(N, M.data, xPlus, xMinus);
  // Entries that are not finite leave no map: a zero matrix.
  const LinAlgComplex none[6] = {};
  const LinAlgComplex* x = decomposed ? ChooseWeighted(xPlus, xMinus) : none;
  ZU_ASSERT(Zm.Rows()==2 && Zm.Cols()==2);
  Zm(0, 0) = x[0];
  Zm(0, 1) = x[1];
  Zm(1, 0) = x[2];
  Zm(1, 1) = x[3];
}

// ---------------------------------------------------------------------------
// Intermediate operators

LinAlgComplex DeformQuasiConf::LinearTransform(LinAlgComplex z) {
  const LinAlgComplex a(m_AffineCoeffs(0, 0), m_AffineCoeffs(0, 1));
  const LinAlgComplex b(m_AffineCoeffs(1, 0), m_AffineCoeffs(1, 1));
  return a * z + b * Conj(z);
}

bool DeformQuasiConf::FillAffineOn4Pnt(LinAlgVectorComplex& tZ, LinAlgVectorComplex& tW) {
  ZU_ASSERT(tZ.Rows()==tW.Rows());
  if (tZ.Rows() < 4) return false;
  const LinAlgComplex dz1 = tZ(1) - tZ(0), dz2 = tZ(2) - tZ(1);
  const LinAlgComplex dw1 = tW(1) - tW(0), dw2 = tW(2) - tW(1);
  // [[dz1, conj dz1], [dz2, conj dz2]] (a, b) = (dw1, dw2) by Cramer's rule;
  // the determinant is 2i |dz1| |dz2| sin(angle between the edges).
  const LinAlgComplex det = dz1 * Conj(dz2) - Conj(dz1) * dz2;
  if (!(det.Power() > kSingular * dz1.Power() * dz2.Power())) return false;
  const LinAlgComplex a = (dw1 * Conj(dz2) - Conj(dz1) * dw2) / det;
  const LinAlgComplex b = (dz1 * dw2 - dz2 * dw1) / det;
  if (!a.IsFinite() || !b.IsFinite()) return false;
  m_AffineCoeffs(0, 0) = a.re;
  m_AffineCoeffs(0, 1) = a.im;
  m_AffineCoeffs(1, 0) = b.re;
  m_AffineCoeffs(1, 1) = b.im;
  return true;
}

void DeformQuasiConf::QCONF_FPI_MLS(LinAlgVectorComplex& Z, LinAlgVectorComplex& W,
                                    LinAlgVectorComplex& P, LinAlgVectorComplex& tP) {
  ZU_ASSERT(Z.Rows()==W.Rows());
  const int Nc = Z.Rows(), Nv = P.Rows();
  ZU_ASSERT(tP.Rows()==P.Rows());
  if (Nc < 4) {
    for (int i = 0; i < Nv; ++i) tP.data[i] = P.data[i];
    return;
  }
  if (m_MLSWorkspace == nullptr || m_MLSWorkspace->N != Nc) {
    delete m_MLSWorkspace;
    m_MLSWorkspace = new MLSWorkspace(Nc);
  }
  MLSWorkspace& ws = *m_MLSWorkspace;
  for (int i = 0; i < Nv; ++i) {
    // The point's weights are made where they are used: a table of all
    // points' weights would take Nv x Nc doubles and be read across.
    for (int j = 0; j < Nc; ++j) {
      ws.weightRow(j) = 1.0 / (std::pow((P.data[i] - Z.data[j]).Power(), 0.5) + 1e-6);
    }
    ws.weightRow.Multiply(1.0 / ws.weightRow.Norm(1.0));
    for (int j = 0; j < Nc; ++j) {
      ws.restCopy(j) = Z(j);
      ws.targetCopy(j) = W(j);
      ws.weightCopy(j) = ws.weightRow(j);
    }
    QCONF_take_polygon_to_affine_ngon_WEIGHTED_LS(ws.restCopy, ws.weightCopy, ws.Zm);
    QCONF_take_polygon_to_affine_ngon_WEIGHTED_LS(ws.targetCopy, ws.weightCopy, ws.Wm);
    // Points that coincide or lie on one line can leave a singular
    // normalisation or a fit with dependent columns: no map for this point,
    // which stays where it is.
    tP(i) = P(i);
    if (!Moebius(ws.Zm).Regular() || !Moebius(ws.Wm).Regular()) continue;
    CORR_apply_mobius_as_matrix(ws.Zm, Z, ws.Zn);
    CORR_apply_mobius_as_matrix(ws.Wm, W, ws.Wn);
    if (!FitIsDetermined(ws.Zn.data, Nc)) continue;
    // D F and D Wn for the diagonal weights D: each row scaled by its weight.
    for (int j = 0; j < Nc; ++j) {
      const LinAlgComplex weight(ws.weightRow(j), 0);
      ws.F(j, 0) = LinAlgComplex(1, 0);
      ws.F(j, 1) = ws.Zn(j);
      ws.F(j, 2) = Conj(ws.Zn(j));
      for (int k = 0; k < 3; ++k) ws.DF(j, k) = weight * ws.F(j, k);
      ws.DWn(j) = weight * ws.Wn(j);
    }
    if (!LinAlgSolveLeastSquares(Nc, 3, ws.DF.data, ws.DWn.data)) continue;
    for (int k = 0; k < 3; ++k) ws.c(k) = ws.DWn(k);
    const LinAlgComplex z = MobiusTransform(ws.Zm, P(i));
    const LinAlgComplex w = ws.c(0) + ws.c(1) * z + ws.c(2) * Conj(z);
    InvertInPlace(ws.Wm);
    const LinAlgComplex mapped = MobiusTransform(ws.Wm, w);
    if (mapped.IsFinite()) tP(i) = mapped;
  }
}

void DeformQuasiConf::FillNPointInterpMVC(LinAlgVectorComplex& z, LinAlgVectorComplex& w) {
  m_MVCOrigPos.clear();
  m_MVCNewPos.clear();
  for (int k = 0; k < z.Rows(); ++k) {
    m_MVCOrigPos.push_back(z(k).re);
    m_MVCOrigPos.push_back(z(k).im);
  }
  for (int k = 0; k < w.Rows(); ++k) {
    m_MVCNewPos.push_back(w(k).re);
    m_MVCNewPos.push_back(w(k).im);
  }
}

LinAlgComplex DeformQuasiConf::MVCTransform(LinAlgComplex z) {
  std::vector<double> c;
  if (!DeformMeanValueCoords::CalcMVC(m_MVCOrigPos, z.re, z.im, c)) return z;
  if (c.size() != m_MVCNewPos.size() / 2) return z;
  double x = 0, y = 0;
  DeformMeanValueCoords::Interpolate(m_MVCNewPos, c, x, y);
  return LinAlgComplex(x, y);
}

void DeformQuasiConf::FillNPointInterpTPS(LinAlgVectorComplex&, LinAlgVectorComplex&) {}

LinAlgComplex DeformQuasiConf::TPSTransform(LinAlgComplex z) { return z; }

// ---------------------------------------------------------------------------
// Keys

void DeformQuasiConf::ChangeMode(int m) {
  if (m >= 1 && m <= 6) {
    m_Mode = static_cast<IntermediateOperator>(m);
    std::cout << "New Mode = " << m << std::endl;
  } else if (m == 7 || m == 8 || m == 9 || m == 0) {
    const int line = m == 0 ? 3 : m - 7;
    m_LineEnabled[line] = !m_LineEnabled[line];
    std::cout << "Line constraints: " << m_LineEnabled[3] << " " << m_LineEnabled[2] << " "
              << m_LineEnabled[1] << " " << m_LineEnabled[0] << std::endl;
  } else {
    ZU_ASSERT(false);
  }
  ResetToRest();
}

void DeformQuasiConf::TweakParameter(double d) {
  std::cout << "delta=" << d << std::endl;
  const double step = std::fabs(d) <= 0.01 ? d / 10 : d / 100;
  m_DeltaP1 += step;
  if (m_DeltaP1 <= 0) {
    m_DeltaP1 = 1e-9;
  } else if (m_DeltaP1 >= 1.0) {
    m_DeltaP1 = 1.0;
  }
  m_DeltaP2 = m_DeltaP1;
  std::cout << "New Delta=[" << m_DeltaP1 << ", " << m_DeltaP1 << "] " << std::endl;
  ResetToRest();
}

void DeformQuasiConf::ResetToRest() {
  if (m_ControlPointsNewPos.empty()) return;
  m_NeedsDeform = true;
  PlaceAtRest(m_Vertices);
  PrepareDeformator();
  Deform();
}

// ---------------------------------------------------------------------------
// Control points

void DeformQuasiConf::AddControlPoint(double x, double y, double* outX, double* outY) {
  SnapControlPoint(x, y, outX, outY, m_SnapToNonWhite);
  m_ControlPointsOrigPos.push_back(*outX);
  m_ControlPointsOrigPos.push_back(*outY);
  m_ControlPointsNewPos.push_back(*outX);
  m_ControlPointsNewPos.push_back(*outY);
  // A batch of points is prepared once, after its last point.
  if (m_ControlPointsOrigPos.size() >= 8 && !InControlPointBatch()) PrepareDeformator();
}

// ---------------------------------------------------------------------------
// Preparation and deformation

void DeformQuasiConf::ClearControls(bool save) {
  if (save && m_DeformationType == DEFORM_REGULAR_MESH) {
    m_NeedsDeform = true;
    Deform();
    if (m_RefusingTargets && m_FollowedTargets.size() == m_ControlPointsNewPos.size()) {
      std::cout << "[WARNING] " << GetDeformatorName()
                << ": the bake keeps the last good mesh; its History record holds the targets that "
                   "made it"
                << std::endl;
      m_ControlPointsNewPos = m_FollowedTargets;
    }
  }
  VezEvadezator::ClearControls(save);
}

void DeformQuasiConf::PrepareDeformator() {
  // The rest points may have changed: nothing kept from earlier points is
  // applied to the new ones until a deformation of these has succeeded.
  m_PreparedRest = m_ControlPointsOrigPos;
  m_PreparedMode = m_Mode;
  m_PreparedVerticesValid = false;
  m_MapState = MAP_IDENTITY;
  m_MLSReady = false;
  m_MLSDeformed = false;
  m_RestNormalised = false;
  m_PipelineMeshCurrent = false;
  m_RefusingTargets = false;
  m_FollowedTargets = m_ControlPointsOrigPos;
  m_NeedsDeform = true;
  const int N = static_cast<int>(m_ControlPointsOrigPos.size() / 2);

  switch (m_Mode) {
    case INTER_OP_AFFINE_QUAD:
      if (N >= 4) MapQuadrupletToParallelogram(m_ControlPointsOrigPos, m_MobiusZ);
      break;
    case INTER_OP_MOVING_LEAST_SQUARES:
      return;
    case INTER_OP_FIXED_LINES_TPS:
    case INTER_OP_FIXED_LINES_TPS_NO_QUASI_CONF:
      PrepareLineConstraints();
      return;
    default:
      if (N == 0) break;
      {
        LinAlgComplex xPlus[6], xMinus[6];
        UnweightedNGonCandidates(m_ControlPointsOrigPos, xPlus, xMinus);
        const LinAlgComplex* x = ChooseUnweighted(xPlus, xMinus);
        std::copy(x, x + 6, m_RestSolution);
        m_ClockwiseFrame = SeesClockwise(x);
        NGonNormalisation(x, m_ClockwiseFrame, m_MobiusZ);
      }
      break;
  }
  if (N < 4 || !Moebius(m_MobiusZ).Regular()) return;

  // The normalised rest points must be finite and, for the fit of mode 1,
  // span a triangle.
  LinAlgVectorComplex z(N);
  const Moebius restMap(m_MobiusZ);
  for (int k = 0; k < N; ++k) {
    z(k) = restMap(LinAlgComplex(m_ControlPointsOrigPos[2 * k], m_ControlPointsOrigPos[2 * k + 1]));
    if (!z(k).IsFinite()) return;
  }
  // Rest points in fewer than three spots have no normal position: the
  // map found would send them anywhere.
  if (!FitIsDetermined(z.data, N)) return;
  if (m_Mode == INTER_OP_AFFINE_QUAD) {
    const LinAlgComplex dz1 = z(1) - z(0), dz2 = z(2) - z(1);
    const double det = 2 * std::fabs(dz1.re * dz2.im - dz1.im * dz2.re);
    if (!(det > kSingular * dz1.Power() * dz2.Power())) return;
  }
  if (m_Mode == INTER_OP_MEAN_VAL_COORDS) FillNPointInterpMVC(z, z);
  m_RestNormalised = true;
}

bool DeformQuasiConf::RestMatchesPreparation() const {
  return m_PreparedMode == m_Mode && m_PreparedRest == m_ControlPointsOrigPos;
}

void DeformQuasiConf::ReportTiming() {
  if (m_NumOperations % 100 != 0) return;
  std::cout << "Timing per " << m_NumOperations << " operations:" << std::endl;
  std::cout << "\t" << m_Profiler.profile().c_str() << std::endl;
}

void DeformQuasiConf::Deform() {
  // The flag alone would drop a drag step that arrives before the previous
  // one was drawn: moved control points always deform.
  if (!m_NeedsDeform && m_DeformedTargets == m_ControlPointsNewPos) return;
  m_NeedsDeform = false;
  m_DeformedTargets = m_ControlPointsNewPos;
  ZU_ASSERT(m_ControlPointsNewPos.size()==m_ControlPointsOrigPos.size());
  // Points changed behind the preparation (a mode set directly, lists
  // written directly): prepare for what is there now.
  if (!RestMatchesPreparation()) PrepareDeformator();
  m_NeedsDeform = false;

  switch (m_Mode) {
    case INTER_OP_MOVING_LEAST_SQUARES:
      ++m_NumOperations;
      m_Profiler.startedProcess("Deform");
      NoteFollowed(DeformMovingLeastSquares());
      m_Profiler.finishedProcess("Deform", false);
      break;
    case INTER_OP_FIXED_LINES_TPS:
    case INTER_OP_FIXED_LINES_TPS_NO_QUASI_CONF:
      ++m_NumOperations;
      if (m_ControlPointsNewPos.size() < 8) return;
      NoteFollowed(DeformLineConstraints());
      break;
    default:
      ++m_NumOperations;
      m_Profiler.startedProcess("DeformQuad");
      if (m_Mode == INTER_OP_AFFINE_QUAD && m_ControlPointsNewPos.size() < 8) return;
      NoteFollowed(DeformPipeline());
      m_Profiler.finishedProcess("DeformQuad", false);
      break;
  }
  ReportTiming();
}

void DeformQuasiConf::NoteFollowed(bool followed) {
  NoteTargetsFollowed(followed);
  if (followed) m_FollowedTargets = m_ControlPointsNewPos;
}

bool DeformQuasiConf::DeformPipeline() {
  const int N = static_cast<int>(m_ControlPointsNewPos.size() / 2);
  LinAlgMatrixComplex targetMap(2, 2);
  SetIdentity(targetMap);
  if (m_Mode == INTER_OP_AFFINE_QUAD) {
    MapQuadrupletToParallelogram(m_ControlPointsNewPos, targetMap);
  } else if (m_RestNormalised && N > 0) {
    LinAlgComplex xPlus[6], xMinus[6];
    UnweightedNGonCandidates(m_ControlPointsNewPos, xPlus, xMinus);
    const LinAlgComplex* y = ChooseNearest(xPlus, xMinus, m_RestSolution);
    // Mean value coordinates do not depend on the frame of either side, so
    // each side takes its own; the single Moebius map of mode 3 does, and
    // takes the rest points' frame on both.
    const bool clockwise = m_Mode == INTER_OP_MEAN_VAL_COORDS ? SeesClockwise(y) : m_ClockwiseFrame;
    NGonNormalisation(y, clockwise, targetMap);
  } else {
    NMobiusPointAffineMap(m_ControlPointsNewPos, targetMap);
  }
  std::cout << "mz=";
  m_MobiusZ.PrintMatlab();
  std::cout << std::endl << "mw=";
  targetMap.PrintMatlab();
  std::cout << std::endl;

  // Nothing to follow: too few points, or no intermediate map at all.
  if (N < 4 || m_Mode == INTER_OP_NONE) return true;
  // Rest points without a normal position follow no moved target.
  if (!m_RestNormalised) return m_ControlPointsNewPos == m_ControlPointsOrigPos;
  const Moebius restMap(m_MobiusZ), map(targetMap);
  if (!map.Regular()) return false;
  LinAlgVectorComplex z(N), w(N);
  for (int k = 0; k < N; ++k) {
    z(k) = restMap(LinAlgComplex(m_ControlPointsOrigPos[2 * k], m_ControlPointsOrigPos[2 * k + 1]));
    w(k) = map(LinAlgComplex(m_ControlPointsNewPos[2 * k], m_ControlPointsNewPos[2 * k + 1]));
    if (!w(k).IsFinite()) return false;
  }

  // Try the new map on the mesh; where it throws a vertex out of bounds the
  // last good map and its mesh come back.
  const LinAlgMatrixComplex previousMap = m_MobiusW;
  const LinAlgMatrixReal previousAffine = m_AffineCoeffs;
  if (m_Mode == INTER_OP_AFFINE_QUAD && !FillAffineOn4Pnt(z, w)) return false;
  if (m_Mode == INTER_OP_MEAN_VAL_COORDS) {
    m_PreviousMVCNewPos.swap(m_MVCNewPos);
    FillNPointInterpMVC(z, w);
  }
  InvertInPlace(targetMap);
  m_MobiusW = targetMap;
  if (!MapPipelineMesh()) {
    m_MobiusW = previousMap;
    m_AffineCoeffs = previousAffine;
    if (m_Mode == INTER_OP_MEAN_VAL_COORDS) m_PreviousMVCNewPos.swap(m_MVCNewPos);
    if (m_MapState == MAP_READY) {
      MapPipelineMesh();
    } else {
      PlaceAtRest(m_Vertices);
      m_PipelineMeshCurrent = false;
      m_FollowedTargets = m_ControlPointsOrigPos;
    }
    return false;
  }
  m_MapState = MAP_READY;
  return true;
}

LinAlgComplex DeformQuasiConf::PipelineImage(LinAlgComplex rest) {
  LinAlgComplex w = MobiusTransform(m_MobiusZ, rest);
  if (m_Mode == INTER_OP_AFFINE_QUAD) {
    w = LinearTransform(w);
  } else if (m_Mode == INTER_OP_MEAN_VAL_COORDS) {
    w = MVCTransform(w);
  }
  return MobiusTransform(m_MobiusW, w);
}

LinAlgComplex DeformQuasiConf::MapThroughPipeline(LinAlgComplex rest, bool& moved) {
  moved = false;
  if (m_MapState != MAP_READY) return rest;
  switch (m_Mode) {
    case INTER_OP_AFFINE_QUAD:
    case INTER_OP_MEAN_VAL_COORDS:
    case INTER_OP_THIN_PLATE_SPLINES:
      break;
    default:
      return rest;
  }
  const LinAlgComplex w = PipelineImage(rest);
  if (!w.IsFinite()) return rest;
  moved = true;
  return w;
}

void DeformQuasiConf::MapPoint(double x, double y, double& outX, double& outY) {
  m_Profiler.startedProcess("DeformQuad");
  LinAlgComplex w(x, y);
  if (m_Mode == INTER_OP_MOVING_LEAST_SQUARES) {
    // The per-vertex operator applied to this one point.
    const int N = static_cast<int>(m_ControlPointsNewPos.size() / 2);
    if (N >= 4 && m_MLSDeformed) {
      LinAlgVectorComplex Z(N), W(N), P(1), tP(1);
      for (int j = 0; j < N; ++j) {
        Z(j) = LinAlgComplex(m_ControlPointsOrigPos[2 * j], m_ControlPointsOrigPos[2 * j + 1]);
        W(j) = LinAlgComplex(m_ControlPointsNewPos[2 * j], m_ControlPointsNewPos[2 * j + 1]);
      }
      P(0) = w;
      QCONF_FPI_MLS(Z, W, P, tP);
      if (tP(0).IsFinite()) w = tP(0);
    }
  } else {
    bool moved = false;
    w = MapThroughPipeline(w, moved);
  }
  outX = w.re;
  outY = w.im;
  m_Profiler.finishedProcess("DeformQuad", false);
}

bool DeformQuasiConf::UpdatePipelineVertices(bool compareRest) {
  const int V = static_cast<int>(m_Vertices.size());
  bool current = m_PreparedVerticesValid && m_PreparedVertexRest.size() == 2 * static_cast<size_t>(V);
  if (current && compareRest) {
    // Runs on every deformation and redraw: one pass without early exit.
    int moved = 0;
    for (int i = 0; i < V; ++i) {
      moved |= (m_PreparedVertexRest[2 * i] != m_Vertices[i].m_fRestX) |
               (m_PreparedVertexRest[2 * i + 1] != m_Vertices[i].m_fRestY);
    }
    current = moved == 0;
  }
  if (current) return false;
  m_PreparedVertexRest.resize(2 * static_cast<size_t>(V));
  m_VertexNormalised.resize(V);
  const Moebius restMap(m_MobiusZ);
  for (int i = 0; i < V; ++i) {
    m_PreparedVertexRest[2 * i] = m_Vertices[i].m_fRestX;
    m_PreparedVertexRest[2 * i + 1] = m_Vertices[i].m_fRestY;
    m_VertexNormalised[i] = restMap(LinAlgComplex(m_Vertices[i].m_fRestX, m_Vertices[i].m_fRestY));
  }
  const int N = static_cast<int>(m_MVCOrigPos.size() / 2);
  if (m_Mode == INTER_OP_MEAN_VAL_COORDS && m_RestNormalised) {
    m_VertexCoords.assign(static_cast<size_t>(V) * N, 0.0);
    m_VertexCoordsUsable.assign(V, 0);
    for (int i = 0; i < V; ++i) {
      const LinAlgComplex& z = m_VertexNormalised[i];
      if (!DeformMeanValueCoords::CalcMVC(m_MVCOrigPos, z.re, z.im, m_ScratchCoords)) continue;
      for (int k = 0; k < N; ++k) m_VertexCoords[i + static_cast<size_t>(k) * V] = m_ScratchCoords[k];
      m_VertexCoordsUsable[i] = 1;
    }
  }
  m_PreparedVerticesValid = true;
  return true;
}

bool DeformQuasiConf::MapPipelineMesh() {
  // Rest positions change only with a preparation (a bake, new points), which
  // the data was made after; a redraw compares them anyway.
  UpdatePipelineVertices(false);
  const Moebius inverseTargetMap(m_MobiusW);
  const LinAlgComplex a(m_AffineCoeffs(0, 0), m_AffineCoeffs(0, 1));
  const LinAlgComplex b(m_AffineCoeffs(1, 0), m_AffineCoeffs(1, 1));
  const int V = static_cast<int>(m_Vertices.size());
  const int N = static_cast<int>(m_MVCNewPos.size() / 2);
  const bool meanValue = m_Mode == INTER_OP_MEAN_VAL_COORDS;
  if (meanValue) {
    // Every vertex's combination of the normalised targets in one product:
    // (V x N coordinates) times (N x 2: the targets' x and y).
    m_TargetColumns.resize(2 * static_cast<size_t>(N));
    for (int k = 0; k < N; ++k) {
      m_TargetColumns[k] = m_MVCNewPos[2 * k];
      m_TargetColumns[N + k] = m_MVCNewPos[2 * k + 1];
    }
    m_CombinedTargets.resize(2 * static_cast<size_t>(V));
    if (V > 0)
      LinAlgMultiplyMatrix(V, 2, N, m_VertexCoords.data(), V, m_TargetColumns.data(), N,
                           m_CombinedTargets.data(), V);
  }
  bool sane = true;
  for (int i = 0; i < V; ++i) {
    LinAlgComplex w = m_VertexNormalised[i];
    if (m_Mode == INTER_OP_AFFINE_QUAD) {
      w = a * w + b * Conj(w);
    } else if (meanValue && m_VertexCoordsUsable[i]) {
      w = LinAlgComplex(m_CombinedTargets[i], m_CombinedTargets[V + i]);
    }
    w = inverseTargetMap(w);
    const bool vertexSane = VezIsSaneCoordinate(w.re) && VezIsSaneCoordinate(w.im);
    ImgVertex& v = m_Vertices[i];
    v.m_fX = vertexSane ? w.re : v.m_fRestX;
    v.m_fY = vertexSane ? w.im : v.m_fRestY;
    sane = sane && vertexSane;
  }
  m_PipelineMeshCurrent = true;
  // The control points too: without a mesh they are all there is to check.
  for (size_t k = 0; sane && k + 1 < m_ControlPointsOrigPos.size(); k += 2) {
    const LinAlgComplex rest(m_ControlPointsOrigPos[k], m_ControlPointsOrigPos[k + 1]);
    const LinAlgComplex w = PipelineImage(rest);
    sane = VezIsSaneCoordinate(w.re) && VezIsSaneCoordinate(w.im);
  }
  return sane;
}

void DeformQuasiConf::MapMeshVertices() {
  if (m_Mode == INTER_OP_MOVING_LEAST_SQUARES) return;
  if (m_Mode == INTER_OP_FIXED_LINES_TPS || m_Mode == INTER_OP_FIXED_LINES_TPS_NO_QUASI_CONF) {
    MapMeshVerticesByLines();
    return;
  }
  const bool identity = m_MapState != MAP_READY || m_Mode == INTER_OP_NONE || !RestMatchesPreparation();
  if (identity) {
    PlaceAtRest(m_Vertices);
    m_PipelineMeshCurrent = false;
    return;
  }
  // The last deformation left its mesh in the vertices; only a rest mesh
  // changed since needs it mapped again.
  m_Profiler.startedProcess("DeformQuad");
  if (UpdatePipelineVertices(true) || !m_PipelineMeshCurrent) MapPipelineMesh();
  m_Profiler.finishedProcess("DeformQuad", false);
}

// ---------------------------------------------------------------------------
// Mode 4: the per-vertex operator. What depends on rest positions alone is
// kept from the preparation in a few numbers per vertex, whatever the number
// of control points: the vertex's rest normalisation and its fit, reduced to
// the three coefficients that the targets are combined with.

void DeformQuasiConf::PrepareMovingLeastSquares() {
  const int N = static_cast<int>(m_ControlPointsOrigPos.size() / 2);
  const int V = static_cast<int>(m_Vertices.size());
  m_Frames.assign(V, VertexFrame());
  m_Mapped.resize(V);
  m_RestPoints.resize(N);
  m_TargetPoints.resize(N);
  m_TargetRows.resize(6 * static_cast<size_t>(N));
  m_Weights.resize(N);
  m_Normalised.resize(N);
  m_System.resize(6 * static_cast<size_t>(N < 6 ? 6 : N));
  m_Triangle.resize(36);
  m_RightVectors.resize(36);
  m_PreparedVertexRest.resize(2 * static_cast<size_t>(V));

  std::vector<LinAlgComplex> restRows(6 * static_cast<size_t>(N)), fit(3 * static_cast<size_t>(N));
  for (int j = 0; j < N; ++j) {
    m_RestPoints[j] = LinAlgComplex(m_ControlPointsOrigPos[2 * j], m_ControlPointsOrigPos[2 * j + 1]);
    LinAlgComplex row[6];
    NGonRow(m_RestPoints[j], WeightedOmega(j, N), row);
    for (int c = 0; c < 6; ++c) restRows[c * N + j] = row[c];
  }
  LinAlgComplex shared[6];
  const bool sharedValid = N == 4 && SharedNormalisation(restRows.data(), shared);
  LinAlgComplex span[18];
  bool warm = false;
  const LinAlgComplex* Z = m_RestPoints.data();
  double* r = m_Weights.data();
  LinAlgComplex* zn = m_Normalised.data();
  for (int i = 0; i < V; ++i) {
    const LinAlgComplex P(m_Vertices[i].m_fRestX, m_Vertices[i].m_fRestY);
    m_PreparedVertexRest[2 * i] = P.re;
    m_PreparedVertexRest[2 * i + 1] = P.im;
    NormalisedWeights(P, Z, N, r);
    LinAlgComplex x[6];
    if (N == 4) {
      if (!sharedValid) continue;
      std::copy(shared, shared + 6, x);
    } else if (!WeightedNormalisation(restRows.data(), N, r, span, warm, x)) {
      continue;
    }
    const Moebius restMap(x[0], x[1], x[2], x[3]);
    if (!restMap.Regular()) continue;
    const LinAlgComplex z = restMap(P);
    bool finite = z.IsFinite();
    for (int j = 0; j < N; ++j) {
      zn[j] = restMap(Z[j]);
      finite = finite && zn[j].IsFinite();
      // The weighted fit's matrix D F, column-major.
      fit[j] = LinAlgComplex(r[j], 0);
      fit[N + j] = zn[j] * r[j];
      fit[2 * N + j] = Conj(zn[j]) * r[j];
    }
    if (!finite || !FitIsDetermined(zn, N)) continue;
    // The fit is linear in the normalised targets Wn:
    //   w = [1, z, conj z] c = sum_j r_j^2 conj(f_j s) Wn_j,
    // f_j = [1, zn_j, conj zn_j] and s = (R^H R)^-1 conj([1, z, conj z]),
    // R the triangle of D F.
    LinAlgComplex R[9];
    if (!LinAlgQRTriangle(N, 3, fit.data(), R)) continue;
    bool regular = true;
    for (int k = 0; k < 3; ++k) regular = regular && R[4 * k].Power() > 0 && R[4 * k].IsFinite();
    if (!regular) continue;
    VertexFrame& frame = m_Frames[i];
    frame.fit[0] = LinAlgComplex(1, 0);
    frame.fit[1] = Conj(z);
    frame.fit[2] = z;
    LinAlgSolveUpperTriangular(3, 1, R, frame.fit, true);
    LinAlgSolveUpperTriangular(3, 1, R, frame.fit, false);
    if (!frame.fit[0].IsFinite() || !frame.fit[1].IsFinite() || !frame.fit[2].IsFinite()) continue;
    std::copy(x, x + 4, frame.restMap);
    frame.usable = true;
  }
  m_MLSReady = true;
}

bool DeformQuasiConf::WeightedNormalisation(const LinAlgComplex* rows, int N, const double* weights,
                                            LinAlgComplex* span, bool& warm, LinAlgComplex* x) {
  // The weighted system's triangular factor has its right singular vectors;
  // fewer than six points get zero rows, which change none of them.
  const int m = N < 6 ? 6 : N;
  LinAlgComplex* system = m_System.data();
  for (int c = 0; c < 6; ++c) {
    for (int j = 0; j < N; ++j) system[c * m + j] = rows[c * N + j] * weights[j];
    for (int j = N; j < m; ++j) system[c * m + j] = LinAlgComplex(0, 0);
  }
  LinAlgComplex* R = m_Triangle.data();
  if (!LinAlgQRTriangle(m, 6, system, R)) {
    warm = false;
    return false;
  }
  // The two smallest right singular vectors span what the normalisation
  // needs. From the span of the vertex before, which lies next to this one,
  // a few steps of subspace iteration find it; otherwise (the first vertex,
  // fewer than six points, where the triangle is singular, or no
  // convergence) a singular value decomposition gives it.
  if (!warm || N < 6 || !LinAlgSmallestSingularSpan(6, 2, R, span)) {
    double values[6];
    if (!LinAlgRightSingularVectors(6, 6, R, values, m_RightVectors.data())) {
      warm = false;
      return false;
    }
    // The three smallest, in ascending order.
    for (int c = 0; c < 3; ++c) {
      for (int i = 0; i < 6; ++i) span[c * 6 + i] = Conj(m_RightVectors[i * 6 + 5 - c]);
    }
  }
  warm = true;
  // u the second smallest, v the smallest.
  LinAlgComplex xPlus[6], xMinus[6];
  NGonCandidates(span + 6, span, xPlus, xMinus);
  const LinAlgComplex* chosen = ChooseWeighted(xPlus, xMinus);
  std::copy(chosen, chosen + 6, x);
  return true;
}

bool DeformQuasiConf::MapByMovingLeastSquares(int vertex, LinAlgComplex* span, bool& warm,
                                              LinAlgComplex& out) {
  const VertexFrame& frame = m_Frames[vertex];
  const LinAlgComplex P(m_Vertices[vertex].m_fRestX, m_Vertices[vertex].m_fRestY);
  if (!frame.usable) {
    out = P;
    return true;
  }
  const int N = static_cast<int>(m_TargetPoints.size());
  double* r = m_Weights.data();
  NormalisedWeights(P, m_RestPoints.data(), N, r);
  LinAlgComplex x[6];
  if (N == 4) {
    if (!m_SharedTargetValid) return false;
    std::copy(m_SharedTarget, m_SharedTarget + 6, x);
  } else if (!WeightedNormalisation(m_TargetRows.data(), N, r, span, warm, x)) {
    return false;
  }
  const Moebius targetMap(x[0], x[1], x[2], x[3]);
  if (!targetMap.Regular()) return false;
  const Moebius restMap(frame.restMap[0], frame.restMap[1], frame.restMap[2], frame.restMap[3]);
  const LinAlgComplex* s = frame.fit;
  LinAlgComplex w(0, 0);
  for (int j = 0; j < N; ++j) {
    const LinAlgComplex zn = restMap(m_RestPoints[j]);
    const LinAlgComplex h = Conj(s[0] + s[1] * zn + s[2] * Conj(zn)) * (r[j] * r[j]);
    w += h * targetMap(m_TargetPoints[j]);
  }
  out = targetMap.Inverse(w);
  return VezIsSaneCoordinate(out.re) && VezIsSaneCoordinate(out.im);
}

bool DeformQuasiConf::DeformMovingLeastSquares() {
  const int N = static_cast<int>(m_ControlPointsNewPos.size() / 2);
  const int V = static_cast<int>(m_Vertices.size());
  if (m_DeformationType != DEFORM_REGULAR_MESH) return true;
  if (N < 4) {
    PlaceAtRest(m_Vertices);
    return true;
  }
  bool current = m_MLSReady && m_Frames.size() == static_cast<size_t>(V) &&
                 m_RestPoints.size() == static_cast<size_t>(N);
  for (int i = 0; current && i < V; ++i) {
    current = m_PreparedVertexRest[2 * i] == m_Vertices[i].m_fRestX &&
              m_PreparedVertexRest[2 * i + 1] == m_Vertices[i].m_fRestY;
  }
  if (!current) {
    PrepareMovingLeastSquares();
    m_MLSDeformed = false;
  }
  // The rows of the targets' N-gon system, shared by every vertex.
  for (int j = 0; j < N; ++j) {
    m_TargetPoints[j] = LinAlgComplex(m_ControlPointsNewPos[2 * j], m_ControlPointsNewPos[2 * j + 1]);
    LinAlgComplex row[6];
    NGonRow(m_TargetPoints[j], WeightedOmega(j, N), row);
    for (int c = 0; c < 6; ++c) m_TargetRows[c * N + j] = row[c];
  }
  m_SharedTargetValid = N == 4 && SharedNormalisation(m_TargetRows.data(), m_SharedTarget);
  LinAlgComplex span[18];
  bool warm = false;
  bool good = true;
  for (int i = 0; good && i < V; ++i) good = MapByMovingLeastSquares(i, span, warm, m_Mapped[i]);
  if (!good) {
    // Degenerate targets: the last good mesh of these rest points stays.
    if (m_MLSDeformed) return false;
    for (int i = 0; i < V; ++i) m_Mapped[i] = LinAlgComplex(m_Vertices[i].m_fRestX, m_Vertices[i].m_fRestY);
    m_FollowedTargets = m_ControlPointsOrigPos;
  } else {
    m_MLSDeformed = true;
  }
  for (int i = 0; i < V; ++i) {
    m_Vertices[i].m_fX = m_Mapped[i].re;
    m_Vertices[i].m_fY = m_Mapped[i].im;
  }
  return good;
}
