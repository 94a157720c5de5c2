#include "DeformMLS.h"

#include "ZuAssert.h"

#include <cblas.h>

#include <algorithm>
#include <cmath>
#include <iostream>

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

}  // namespace

DeformMLS::DeformMLS(R2Image& image, const ZuString& name, MLSErrorType type)
    : VezEvadezator(image, name), m_ErrorType(type), m_FactorsValid(false) {}

DeformMLS::~DeformMLS() = default;

void DeformMLS::RestFactors::Build(const LinAlgComplex* rest, int N, const LinAlgComplex* P, int V,
                                   MLSErrorType type) {
  if (type != MLS_FIT_SIMILARITY && type != MLS_RIGID) ZU_ASSERT(false);
  fit = type;
  vertexCount = V;
  pointCount = N;
  vertices.assign(P, P + V);
  restMean = N > 0 ? Mean(rest, N) : LinAlgComplex(0.0, 0.0);
  restCoincide = N < 2 || AllEqual(rest, N);
  const size_t size = restCoincide ? 0 : static_cast<size_t>(V) * N;
  similarity.resize(type == MLS_FIT_SIMILARITY ? size : 0);
  rigid.resize(type == MLS_RIGID ? 2 * size : 0);
  arm.resize(type == MLS_RIGID && !restCoincide ? V : 0);
  fits.resize(2 * arm.size());
  weights.resize(N);
  if (restCoincide) return;

  for (int i = 0; i < V; ++i) {
    // Weights w_j = 1 / (|P_i - p_j| + 1e-6)^2, normalised; s is their sum
    // after normalising (1 up to rounding), as the centroids divide by it.
    // They are taken relative to the nearest point's, which is 1: far from
    // every point the plain weights would all underflow to 0.
    double nearest = INFINITY;
    for (int j = 0; j < N; ++j) {
      // hypot: squared distances overflow beyond 1e154.
      weights[j] = std::hypot(P[i].re - rest[j].re, P[i].im - rest[j].im) + 1e-6;
      nearest = std::min(nearest, weights[j]);
    }
    double weightSum = 0.0;
    for (int j = 0; j < N; ++j) {
      const double W = nearest / weights[j];
      weights[j] = W * W;
      weightSum += weights[j];
    }
    double s = 0.0;
    for (int j = 0; j < N; ++j) {
      weights[j] /= weightSum;
      s += weights[j];
    }
    LinAlgComplex restCentroid(0.0, 0.0);
    for (int j = 0; j < N; ++j) restCentroid += rest[j] * weights[j];
    restCentroid = restCentroid / s;

    // The weighted least-squares factor taking the centred rest points onto
    // the centred targets is x = sum_j w_j conj(p^_j) (q_j - q*) / mu with
    // mu = sum_j w_j |p^_j|^2; it is linear in the targets, and so is q*.
    double mu = 0.0;
    for (int j = 0; j < N; ++j) {
      const LinAlgComplex centred = rest[j] - restCentroid;
      mu += weights[j] * (centred.re * centred.re + centred.im * centred.im);
    }
    LinAlgComplex* row = type == MLS_RIGID ? rigid.data() + 2 * static_cast<size_t>(i) * N
                                           : similarity.data() + static_cast<size_t>(i) * N;
    LinAlgComplex shift(0.0, 0.0);  // sum_j of the x factors: 0 up to rounding
    for (int j = 0; j < N; ++j) {
      const LinAlgComplex centred = rest[j] - restCentroid;
      row[j] = LinAlgComplex(centred.re, -centred.im) * (weights[j] / mu);
      shift += row[j];
    }
    const LinAlgComplex vertexArm = P[i] - restCentroid;
    for (int j = 0; j < N; ++j) {
      const double centroidFactor = weights[j] / s;
      row[j] = row[j] - shift * centroidFactor;  // x = sum_j row_j q_j
      if (type == MLS_RIGID) {
        row[N + j] = LinAlgComplex(centroidFactor, 0.0);
      } else {
        row[j] = vertexArm * row[j] + LinAlgComplex(centroidFactor, 0.0);
      }
    }
    if (type == MLS_RIGID) arm[i] = vertexArm;
  }
}

void DeformMLS::RestFactors::Apply(const LinAlgComplex* targets, LinAlgComplex* mapped) {
  const int N = pointCount, V = vertexCount;
  if (N == 0) {
    std::copy(vertices.begin(), vertices.end(), mapped);
    return;
  }
  if (restCoincide || AllEqual(targets, N)) {
    // No rotation or scale is defined: keep the shape and move it.
    const LinAlgComplex shift = Mean(targets, N) - restMean;
    for (int i = 0; i < V; ++i) mapped[i] = vertices[i] + shift;
    return;
  }
  const LinAlgComplex one(1.0, 0.0), zero(0.0, 0.0);
  if (fit == MLS_FIT_SIMILARITY) {
    cblas_zgemv(CblasRowMajor, CblasNoTrans, V, N, &one, similarity.data(), N, targets, 1, &zero,
                mapped, 1);
    KeepFinite(targets, mapped);
    return;
  }
  // One product gives every vertex its direction and its target centroid.
  cblas_zgemv(CblasRowMajor, CblasNoTrans, 2 * V, N, &one, rigid.data(), N, targets, 1, &zero,
              fits.data(), 1);
  const LinAlgComplex* fit = fits.data();
  const LinAlgComplex* arms = arm.data();
  for (int i = 0; i < V; ++i) {
    const LinAlgComplex direction = fit[2 * i], centroid = fit[2 * i + 1];
    const double length = std::sqrt(direction.re * direction.re + direction.im * direction.im);
    // A vertex whose targets give no direction keeps its orientation.
    LinAlgComplex rotation(1.0, 0.0);
    if (length > 0 && std::isfinite(length)) rotation = direction * (1.0 / length);
    mapped[i] = arms[i] * rotation + centroid;
  }
  KeepFinite(targets, mapped);
}

void DeformMLS::RestFactors::KeepFinite(const LinAlgComplex* targets, LinAlgComplex* mapped) {
  // Rest points closer than rounding can tell apart leave no fit: such a
  // vertex moves with the mean points, as where no fit exists at all.
  bool shifted = false;
  LinAlgComplex shift(0.0, 0.0);
  for (int i = 0; i < vertexCount; ++i) {
    if (std::isfinite(mapped[i].re) && std::isfinite(mapped[i].im)) continue;
    if (!shifted) shift = Mean(targets, pointCount) - restMean;
    shifted = true;
    mapped[i] = vertices[i] + shift;
  }
}

void DeformMLS::AddControlPoint(double x, double y, double* outX, double* outY) {
  double minDist = 3.40282347e+38F;
  int ctrlToVertex = -1;
  *outX = x;
  *outY = y;
  for (size_t i = 0; i < m_Vertices.size(); ++i) {
    const double dx = m_Vertices[i].m_fX - x, dy = m_Vertices[i].m_fY - y;
    const double d = dx * dx + dy * dy;
    if (d < minDist) {
      *outX = m_Vertices[i].m_fX;
      *outY = m_Vertices[i].m_fY;
      ctrlToVertex = static_cast<int>(i);
      minDist = d;
    }
  }
  std::cout << "actual=[" << *outX << ", " << *outY << "]" << std::endl;
  // Without a mesh (per-pixel mode) the point is kept where it was given.
  const bool snapped = !m_Vertices.empty();
  if (snapped) ZU_ASSERT(minDist<3.40282347e+38F);
  m_ControlPointsOrigPos.push_back(*outX);
  m_ControlPointsOrigPos.push_back(*outY);
  m_ControlPointsNewPos.push_back(*outX);
  m_ControlPointsNewPos.push_back(*outY);
  if (snapped) ZU_ASSERT(ctrlToVertex!=-1);
  m_FactorsValid = false;
  if (m_ControlPointsOrigPos.size() >= 8) PrepareDeformator();
}

void DeformMLS::PrepareDeformator() { m_FactorsValid = false; }

bool DeformMLS::FactorsMatchRest() const {
  // The factors hold one fit only: a changed fit type rebuilds them.
  return m_FactorsValid && m_Factors.fit == m_ErrorType && m_Factors.vertexCount == static_cast<int>(m_Vertices.size()) &&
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
  if (!m_NeedsDeform && FactorsMatchRest() && m_DeformedTargets == m_ControlPointsNewPos) return;
  m_NeedsDeform = false;
  DeformMesh();
}

void DeformMLS::DeformMesh() {
  const int N = static_cast<int>(m_ControlPointsNewPos.size() / 2);
  const int V = static_cast<int>(m_Vertices.size());
  ZU_ASSERT(m_ControlPointsOrigPos.size()==m_ControlPointsNewPos.size());

  if (!FactorsMatchRest()) {
    std::vector<LinAlgComplex> rest(N), vertices(V);
    for (int j = 0; j < N; ++j) {
      rest[j] = LinAlgComplex(m_ControlPointsOrigPos[2 * j], m_ControlPointsOrigPos[2 * j + 1]);
    }
    for (int i = 0; i < V; ++i) vertices[i] = LinAlgComplex(m_Vertices[i].m_fRestX, m_Vertices[i].m_fRestY);
    m_Factors.Build(rest.data(), N, vertices.data(), V, m_ErrorType);
    m_FactorsRestPoints = m_ControlPointsOrigPos;
    m_FactorsValid = true;
  }

  m_Targets.resize(N);
  for (int j = 0; j < N; ++j) {
    m_Targets[j] = LinAlgComplex(m_ControlPointsNewPos[2 * j], m_ControlPointsNewPos[2 * j + 1]);
  }
  m_Mapped.resize(V);
  m_Factors.Apply(m_Targets.data(), m_Mapped.data());
  for (int i = 0; i < V; ++i) {
    m_Vertices[i].m_fX = m_Mapped[i].re;
    m_Vertices[i].m_fY = m_Mapped[i].im;
  }
  m_DeformedTargets = m_ControlPointsNewPos;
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
  RestFactors factors;
  factors.Build(p.data, p.Rows(), P.data, P.Rows(), m_ErrorType);
  factors.Apply(q.data, tP.data);
}
