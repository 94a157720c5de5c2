#include "DeformMLS.h"

#include "LinAlgProducts.h"
#include "ZuAssert.h"

#include <algorithm>
#include <cfloat>
#include <cstddef>
#include <cmath>
#include <iostream>
#include <type_traits>

namespace {

bool AllEqual(const LinAlgComplex* points, int count) {
  for (int j = 1; j < count; ++j) {
    if (points[j] != points[0]) return false;
  }
  return true;
}

LinAlgComplex Mean(const LinAlgComplex* points, int count) {
  LinAlgComplex sum(0.0, 0.0);
  for (int j = 0; j < count; ++j) sum += points[j];
  return sum / static_cast<double>(count);
}

// The per-vertex pass: with `w` set, first adds w_i delta to q*_i - g and
// w_i factor to u_i (point j moved by delta); then, with `out` set, writes
// the map of vertex i to out[i * kStride] (x) and out[i * kStride + 1] (y).
// Written for the vectoriser: restricted pointers, no branches; the AVX2 clone
// halves the cost of the rigid fit's square roots and divisions where the
// processor has it.
template <bool kRigid, bool kMove, int kStride>
__attribute__((target_clones("avx2", "default"))) void MapVertices(int V, const double* __restrict w, LinAlgComplex delta, LinAlgComplex factor,
                 double* __restrict qx, double* __restrict qy, double* __restrict ux,
                 double* __restrict uy, const double* __restrict centroidX,
                 const double* __restrict centroidY, const double* __restrict armX,
                 const double* __restrict armY, LinAlgComplex g, double* __restrict out) {
  for (int i = 0; i < V; ++i) {
    const double weight = kMove ? w[i] : 0.0;
    const double sx = qx[i] + weight * delta.re, sy = qy[i] + weight * delta.im;
    const double tx = ux[i] + weight * factor.re, ty = uy[i] + weight * factor.im;
    qx[i] = sx;
    qy[i] = sy;
    ux[i] = tx;
    uy[i] = ty;
    const double dx = tx - (centroidX[i] * sx + centroidY[i] * sy);
    const double dy = ty - (centroidX[i] * sy - centroidY[i] * sx);
    const double ax = armX[i], ay = armY[i];
    double rx = ax * dx - ay * dy, ry = ax * dy + ay * dx;
    if (kRigid) {
      // Only the direction of d counts. Where the targets give none the
      // vertex keeps its orientation.
      const double length = std::sqrt(dx * dx + dy * dy);
      const bool turns = length > 0 && length <= DBL_MAX;
      const double scale = 1.0 / (turns ? length : 1.0);
      const double turnedX = rx * scale, turnedY = ry * scale;
      rx = turns ? turnedX : ax;
      ry = turns ? turnedY : ay;
    }
    out[static_cast<size_t>(i) * kStride] = rx + sx + g.re;
    out[static_cast<size_t>(i) * kStride + 1] = ry + sy + g.im;
  }
}

}  // namespace

DeformMLS::DeformMLS(R2Image& image, const ZuString& name, MLSErrorType type)
    : VezEvadezator(image, name),
      m_ErrorType(type),
      m_FactorsValid(false),
      m_SumsValid(false) {}

DeformMLS::~DeformMLS() = default;

void DeformMLS::FitTables::Build(const LinAlgComplex* rest, int N, const LinAlgComplex* P, int V,
                                 MLSErrorType type) {
  if (type != MLS_FIT_SIMILARITY && type != MLS_RIGID) ZU_ASSERT(false);
  fit = type;
  vertexCount = V;
  pointCount = N;
  vertices.assign(P, P + V);
  restMean = N > 0 ? Mean(rest, N) : LinAlgComplex(0.0, 0.0);
  restCoincide = N < 2 || AllEqual(rest, N);
  const size_t tableSize = restCoincide ? 0 : static_cast<size_t>(V) * N;
  const size_t vertexSize = restCoincide ? 0 : static_cast<size_t>(V);
  weights.resize(tableSize);
  restFactors.resize(restCoincide ? 0 : N);
  centroidX.resize(vertexSize);
  centroidY.resize(vertexSize);
  armX.resize(vertexSize);
  armY.resize(vertexSize);
  sums.resize(4 * vertexSize);
  targetColumns.resize(restCoincide ? 0 : 4 * static_cast<size_t>(N));
  if (restCoincide) return;

  const LinAlgComplex g = restMean;
  for (int j = 0; j < N; ++j) {
    const LinAlgComplex centred = rest[j] - g;
    restFactors[j] = LinAlgComplex(centred.re, -centred.im);
  }
  withoutFit.clear();
  std::vector<double> w(N);
  for (int i = 0; i < V; ++i) {
    // Weights 1 / (|P_i - p_j| + 1e-6)^2, normalised; s is their sum after
    // normalising (1 up to rounding), as the centroids divide by it. They are
    // taken relative to the nearest point's, which is 1: far from every point
    // the plain weights would all underflow to 0 (and hypot: squared
    // distances overflow beyond 1e154).
    double nearest = INFINITY;
    for (int j = 0; j < N; ++j) {
      w[j] = std::hypot(P[i].re - rest[j].re, P[i].im - rest[j].im) + 1e-6;
      nearest = std::min(nearest, w[j]);
    }
    double weightSum = 0.0;
    for (int j = 0; j < N; ++j) {
      const double W = nearest / w[j];
      w[j] = W * W;
      weightSum += w[j];
    }
    double s = 0.0;
    for (int j = 0; j < N; ++j) {
      w[j] /= weightSum;
      s += w[j];
    }
    LinAlgComplex restCentroid(0.0, 0.0);
    for (int j = 0; j < N; ++j) {
      w[j] /= s;
      restCentroid += (rest[j] - g) * w[j];
    }
    double mu = 0.0;
    for (int j = 0; j < N; ++j) {
      const LinAlgComplex centred = rest[j] - g - restCentroid;
      mu += w[j] * (centred.re * centred.re + centred.im * centred.im);
      weights[static_cast<size_t>(j) * V + i] = w[j];
    }
    LinAlgComplex arm = P[i] - g - restCentroid;
    // The similarity scales by 1 / mu; the rigid fit keeps only directions.
    if (type == MLS_FIT_SIMILARITY) arm = arm * (1.0 / mu);
    if (!(mu > 0) || !std::isfinite(arm.re) || !std::isfinite(arm.im)) {
      // No rotation or scale can be told from these rest points here.
      withoutFit.push_back(i);
      arm = restCentroid = LinAlgComplex(0.0, 0.0);
    }
    centroidX[i] = restCentroid.re;
    centroidY[i] = restCentroid.im;
    armX[i] = arm.re;
    armY[i] = arm.im;
  }
}

void DeformMLS::FitTables::SetTargets(const LinAlgComplex* targets) {
  const int N = pointCount, V = vertexCount;
  ZU_ASSERT(!restCoincide);
  double* columns = targetColumns.data();
  for (int j = 0; j < N; ++j) {
    const LinAlgComplex centred = targets[j] - restMean;
    const LinAlgComplex factor = restFactors[j] * centred;
    columns[j] = centred.re;
    columns[N + j] = centred.im;
    columns[2 * N + j] = factor.re;
    columns[3 * N + j] = factor.im;
  }
  // (V x N weights) times (N x 4 target columns): every vertex's two sums.
  LinAlgMultiplyMatrix(V, 4, N, weights.data(), V, columns, N, sums.data(), V);
}

void DeformMLS::FitTables::MovePoint(int j, LinAlgComplex delta, const LinAlgComplex* targets,
                                     double* out, int stride) {
  const int V = vertexCount;
  ZU_ASSERT(!restCoincide && j>=0 && j<pointCount);
  const LinAlgComplex factor = restFactors[j] * delta;
  const double* w = weights.data() + static_cast<size_t>(j) * V;
  double* qx = sums.data();
  double* qy = qx + V;
  double* ux = qy + V;
  double* uy = ux + V;
  if (!out) {
    for (int i = 0; i < V; ++i) {
      qx[i] += w[i] * delta.re;
      qy[i] += w[i] * delta.im;
      ux[i] += w[i] * factor.re;
      uy[i] += w[i] * factor.im;
    }
    return;
  }
  Map(w, delta, factor, targets, out, stride);
}

void DeformMLS::FitTables::Map(const double* w, LinAlgComplex delta, LinAlgComplex factor,
                               const LinAlgComplex* targets, double* out, int stride) {
  const int V = vertexCount;
  double* qx = sums.data();
  double* qy = qx + V;
  double* ux = qy + V;
  double* uy = ux + V;
  const double* cx = centroidX.data();
  const double* cy = centroidY.data();
  const double* ax = armX.data();
  const double* ay = armY.data();
  const bool rigid = fit == MLS_RIGID;
  // The two layouts written: the mesh's vertices and an array of complexes.
  ZU_ASSERT(stride==kVertexStride || stride==2);
  auto pass = [&](auto kernel) {
    kernel(V, w, delta, factor, qx, qy, ux, uy, cx, cy, ax, ay, restMean, out);
  };
  if (stride == kVertexStride) {
    if (w) {
      pass(rigid ? MapVertices<true, true, kVertexStride> : MapVertices<false, true, kVertexStride>);
    } else {
      pass(rigid ? MapVertices<true, false, kVertexStride> : MapVertices<false, false, kVertexStride>);
    }
  } else {
    pass(rigid ? MapVertices<true, false, 2> : MapVertices<false, false, 2>);
  }
  for (int i : withoutFit) Translate(i, targets, out, stride);
}

void DeformMLS::FitTables::Translate(int i, const LinAlgComplex* targets, double* out,
                                     int stride) const {
  const LinAlgComplex shift = Mean(targets, pointCount) - restMean;
  out[static_cast<size_t>(i) * stride] = vertices[i].re + shift.re;
  out[static_cast<size_t>(i) * stride + 1] = vertices[i].im + shift.im;
}

void DeformMLS::FitTables::Write(const LinAlgComplex* targets, double* out, int stride) {
  const int N = pointCount, V = vertexCount;
  allFinite = true;
  if (N == 0) {
    for (int i = 0; i < V; ++i) {
      out[static_cast<size_t>(i) * stride] = vertices[i].re;
      out[static_cast<size_t>(i) * stride + 1] = vertices[i].im;
    }
    return;
  }
  if (restCoincide || AllEqual(targets, N)) {
    // No rotation or scale is defined: keep the shape and move it.
    for (int i = 0; i < V; ++i) Translate(i, targets, out, stride);
    return;
  }
  Map(nullptr, LinAlgComplex(0.0, 0.0), LinAlgComplex(0.0, 0.0), targets, out, stride);
  // Targets far beyond the square (an animation file's) can overflow a fit:
  // such a vertex moves with the mean points.
  for (int i = 0; i < V; ++i) {
    const double* mapped = out + static_cast<size_t>(i) * stride;
    if (std::isfinite(mapped[0]) && std::isfinite(mapped[1])) continue;
    Translate(i, targets, out, stride);
    allFinite = false;
  }
}

void DeformMLS::AddControlPoint(double x, double y, double* outX, double* outY) {
  SnapControlPoint(x, y, outX, outY);
  m_ControlPointsOrigPos.push_back(*outX);
  m_ControlPointsOrigPos.push_back(*outY);
  m_ControlPointsNewPos.push_back(*outX);
  m_ControlPointsNewPos.push_back(*outY);
  m_FactorsValid = false;
  if (m_ControlPointsOrigPos.size() >= 8) PrepareDeformator();
}

void DeformMLS::PrepareDeformator() { m_FactorsValid = false; }

bool DeformMLS::FactorsMatchRest() const {
  // The tables hold one fit only: a changed fit type rebuilds them. Rest
  // points change through AddControlPoint, ClearControls and the history,
  // which all run PrepareDeformator; the comparison guards writers that
  // bypass it.
  return m_FactorsValid && m_Factors.fit == m_ErrorType &&
         m_Factors.vertexCount == static_cast<int>(m_Vertices.size()) &&
         m_FactorsRestPoints == m_ControlPointsOrigPos;
}

void DeformMLS::Deform() {
  // Only the mesh can be deformed; the per-pixel mode shows the image as it is.
  if (m_DeformationType != DEFORM_REGULAR_MESH) {
    m_NeedsDeform = false;
    return;
  }
  // The flag alone would drop a drag step that arrives before the previous one
  // was drawn: changed control points always deform.
  if (!m_NeedsDeform && m_SumsValid && FactorsMatchRest() &&
      m_DeformedTargets == m_ControlPointsNewPos) {
    return;
  }
  m_NeedsDeform = false;
  DeformMesh();
}

void DeformMLS::FitTables::MapInBlocks(const LinAlgComplex* rest, int N, const LinAlgComplex* P,
                                       int V, const LinAlgComplex* targets, MLSErrorType type,
                                       double* out, int stride) {
  const int block = static_cast<int>(std::min<size_t>(
      std::max(V, 1), std::max<size_t>(kDeformMostTableEntries / std::max(N, 1), 1)));
  for (int start = 0; start < V; start += block) {
    const int count = std::min(block, V - start);
    Build(rest, N, P + start, count, type);
    if (!restCoincide) SetTargets(targets);
    Write(targets, out + static_cast<size_t>(start) * stride, stride);
  }
}

void DeformMLS::DeformMesh() {
  const int N = static_cast<int>(m_ControlPointsNewPos.size() / 2);
  const int V = static_cast<int>(m_Vertices.size());
  ZU_ASSERT(m_ControlPointsOrigPos.size()==m_ControlPointsNewPos.size());
  double* out = V > 0 ? &m_Vertices[0].m_fX : nullptr;
  static_assert(sizeof(ImgVertex) == kVertexStride * sizeof(double) &&
                    offsetof(ImgVertex, m_fY) == sizeof(double),
                "vertices are written as strided x, y pairs of doubles");
  const int stride = kVertexStride;
  m_Targets.resize(N);
  for (int j = 0; j < N; ++j) {
    m_Targets[j] = LinAlgComplex(m_ControlPointsNewPos[2 * j], m_ControlPointsNewPos[2 * j + 1]);
  }

  if (static_cast<size_t>(V) * N > kDeformMostTableEntries) {
    // Too large to keep: every deformation fits all vertices afresh, block
    // by block, each with its own table.
    std::vector<LinAlgComplex> rest(N), vertices(V);
    RestPositions(rest, vertices);
    m_Factors.MapInBlocks(rest.data(), N, vertices.data(), V, m_Targets.data(), m_ErrorType, out,
                          stride);
    m_FactorsValid = false;
    m_SumsValid = false;
    return;
  }

  if (!FactorsMatchRest()) {
    std::vector<LinAlgComplex> rest(N), vertices(V);
    RestPositions(rest, vertices);
    m_Factors.Build(rest.data(), N, vertices.data(), V, m_ErrorType);
    m_FactorsRestPoints = m_ControlPointsOrigPos;
    m_FactorsValid = true;
    m_SumsValid = false;
  }

  // The one point that moved since the sums were made, if only one did.
  int moved = -1, movedCount = 0;
  if (m_SumsValid && m_DeformedTargets.size() == m_ControlPointsNewPos.size()) {
    moved = DeformSingleMovedPoint(m_DeformedTargets, m_ControlPointsNewPos, N, movedCount);
  } else {
    movedCount = N;
  }

  const bool sumsUsed = !m_Factors.restCoincide && N > 0 && !AllEqual(m_Targets.data(), N);
  if (m_Factors.restCoincide) {
    // No sums to keep: the map is a translation.
  } else if (movedCount == 1 && m_Factors.allFinite && m_DragBudget.Allows(Motion(moved))) {
    // A drag: one pass over the vertices, whatever the number of points.
    const LinAlgComplex delta =
        m_Targets[moved] - LinAlgComplex(m_DeformedTargets[2 * moved], m_DeformedTargets[2 * moved + 1]);
    m_Factors.MovePoint(moved, delta, m_Targets.data(), sumsUsed ? out : nullptr, stride);
    m_DragBudget.Spend(Motion(moved));
    m_DeformedTargets[2 * moved] = m_ControlPointsNewPos[2 * moved];
    m_DeformedTargets[2 * moved + 1] = m_ControlPointsNewPos[2 * moved + 1];
    if (sumsUsed) return;
  } else if (movedCount > 0) {
    m_Factors.SetTargets(m_Targets.data());
    m_DragBudget.Reset();
  }
  m_Factors.Write(m_Targets.data(), out, stride);
  m_DeformedTargets = m_ControlPointsNewPos;
  m_SumsValid = true;
}

void DeformMLS::RestPositions(std::vector<LinAlgComplex>& rest,
                              std::vector<LinAlgComplex>& vertices) const {
  for (size_t j = 0; j < rest.size(); ++j) {
    rest[j] = LinAlgComplex(m_ControlPointsOrigPos[2 * j], m_ControlPointsOrigPos[2 * j + 1]);
  }
  for (size_t i = 0; i < vertices.size(); ++i) {
    vertices[i] = LinAlgComplex(m_Vertices[i].m_fRestX, m_Vertices[i].m_fRestY);
  }
}

double DeformMLS::Motion(int j) const {
  return std::fabs(m_ControlPointsNewPos[2 * j] - m_DeformedTargets[2 * j]) +
         std::fabs(m_ControlPointsNewPos[2 * j + 1] - m_DeformedTargets[2 * j + 1]);
}

void DeformMLS::MapPoint(double x, double y, double& outX, double& outY) {
  const int N = static_cast<int>(m_ControlPointsNewPos.size() / 2);
  outX = x;
  outY = y;
  if (N == 0) return;
  LinAlgVectorComplex p(N), q(N), P(1), tP(1);
  for (int j = 0; j < N; ++j) {
    p(j) = LinAlgComplex(m_ControlPointsOrigPos[2 * j], m_ControlPointsOrigPos[2 * j + 1]);
    q(j) = LinAlgComplex(m_ControlPointsNewPos[2 * j], m_ControlPointsNewPos[2 * j + 1]);
  }
  P(0) = LinAlgComplex(x, y);
  QCONF_schaefer_MLS(p, q, P, tP);
  outX = tP(0).re;
  outY = tP(0).im;
}

void DeformMLS::MapMeshVertices() {}

void DeformMLS::QCONF_schaefer_MLS(LinAlgVectorComplex& p, LinAlgVectorComplex& q,
                                   LinAlgVectorComplex& P, LinAlgVectorComplex& tP) {
  ZU_ASSERT(tP.Rows()==P.Rows());
  ZU_ASSERT(q.Rows()==p.Rows());
  FitTables tables;
  static_assert(sizeof(LinAlgComplex) == 2 * sizeof(double), "a complex is two doubles");
  tables.MapInBlocks(p.data, p.Rows(), P.data, P.Rows(), q.data, m_ErrorType, &tP.data[0].re, 2);
}
