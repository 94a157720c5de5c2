#include "DeformMeanValueCoords.h"

#include "LinAlgProducts.h"
#include "ZuAssert.h"

#include <algorithm>
#include <cmath>

DeformMeanValueCoords::DeformMeanValueCoords(R2Image& image, const ZuString& name)
    : VezEvadezator(image, name),
      m_CoordsVertexCount(0),
      m_CoordsValid(false),
      m_MappedValid(false) {}

DeformMeanValueCoords::~DeformMeanValueCoords() = default;

bool DeformMeanValueCoords::CalcMVC(std::vector<double>& ctrlPnts, double x, double y,
                                    std::vector<double>& MVC) {
  const int N = static_cast<int>(ctrlPnts.size() / 2);
  MVC.clear();
  if (N < 1) return false;

  // Distances first; a point on a control point takes that point's value
  // (the lowest index wins among equal points).
  MVC.resize(N);
  for (int k = 0; k < N; ++k) {
    const double dx = ctrlPnts[2 * k] - x, dy = ctrlPnts[2 * k + 1] - y;
    MVC[k] = std::sqrt(dx * dx + dy * dy);
    if (MVC[k] == 0) {
      MVC.assign(N, 0.0);
      MVC[k] = 1.0;
      return true;
    }
  }

  auto angle = [&](int k) {
    const double r = MVC[k];
    return std::atan2((ctrlPnts[2 * k + 1] - y) / r, (ctrlPnts[2 * k] - x) / r);
  };
  // t_k = tan(half the signed angle at (x, y) from p_k to p_(k+1)); the angles
  // are not wrapped, the half-angle tangent has period 2 pi. Each w_k needs
  // t_(k-1) and t_k, so the loop carries the previous tangent.
  const double firstAngle = angle(0);
  double previousTangent = std::tan(0.5 * (firstAngle - angle(N - 1)));
  double currentAngle = firstAngle;
  double sum = 0.0, magnitude = 0.0;
  for (int k = 0; k < N; ++k) {
    const double nextAngle = k + 1 < N ? angle(k + 1) : firstAngle;
    const double tangent = std::tan(0.5 * (nextAngle - currentAngle));
    MVC[k] = (previousTangent + tangent) / MVC[k];
    sum += MVC[k];
    magnitude += std::fabs(MVC[k]);
    previousTangent = tangent;
    currentAngle = nextAngle;
  }
  // Where the weights cancel (fewer than three points, or a polygon that
  // crosses itself) the sum is zero but for rounding, and dividing by it
  // would send the point anywhere.
  bool usable = std::isfinite(sum) && std::fabs(sum) > 1e-10 * magnitude;
  for (int k = 0; k < N; ++k) {
    MVC[k] /= sum;
    usable = usable && std::isfinite(MVC[k]);
  }
  return usable;
}

void DeformMeanValueCoords::Interpolate(std::vector<double>& ctrlPnts, std::vector<double>& MVC,
                                        double& x, double& y) {
  ZU_ASSERT(MVC.size()==ctrlPnts.size()/2);
  ZU_ASSERT(ctrlPnts.size()%2==0);
  x = 0.0;
  y = 0.0;
  for (size_t k = 0; k < MVC.size(); ++k) {
    x += MVC[k] * ctrlPnts[2 * k];
    y += MVC[k] * ctrlPnts[2 * k + 1];
  }
}

void DeformMeanValueCoords::MapPoint(double x, double y, double& outX, double& outY) {
  outX = x;
  outY = y;
  if (m_ControlPointsOrigPos.size() < 6) return;
  if (!CalcMVC(m_ControlPointsOrigPos, x, y, m_PointCoords)) return;
  Interpolate(m_ControlPointsNewPos, m_PointCoords, outX, outY);
}

void DeformMeanValueCoords::PrepareDeformator() { m_CoordsValid = false; }

void DeformMeanValueCoords::UpdateVertexCoordinates() {
  const int V = static_cast<int>(m_Vertices.size());
  const int N = static_cast<int>(m_ControlPointsOrigPos.size() / 2);
  m_VertexCoords.assign(static_cast<size_t>(V) * N, 0.0);
  m_VertexStays.assign(V, 1);
  if (N >= 3) {
    for (int i = 0; i < V; ++i) {
      if (!CalcMVC(m_ControlPointsOrigPos, m_Vertices[i].m_fRestX, m_Vertices[i].m_fRestY,
                   m_PointCoords)) {
        continue;
      }
      m_VertexStays[i] = 0;
      for (int j = 0; j < N; ++j) m_VertexCoords[static_cast<size_t>(j) * V + i] = m_PointCoords[j];
    }
  }
  m_CoordsRestPoints = m_ControlPointsOrigPos;
  m_CoordsVertexCount = V;
  m_CoordsValid = true;
  m_MappedValid = false;
}

void DeformMeanValueCoords::UpdateMappedPositions() {
  const int V = m_CoordsVertexCount;
  const int N = static_cast<int>(m_CoordsRestPoints.size() / 2);
  double* mappedX = m_Mapped.data();
  double* mappedY = mappedX + V;

  // The one point that moved since m_Mapped was made, if only one did.
  int moved = -1, movedCount = N;
  if (m_MappedValid) {
    moved = DeformSingleMovedPoint(m_MappedTargets, m_ControlPointsNewPos, N, movedCount);
  }
  const double dx = moved < 0 ? 0.0 : m_ControlPointsNewPos[2 * moved] - m_MappedTargets[2 * moved];
  const double dy =
      moved < 0 ? 0.0 : m_ControlPointsNewPos[2 * moved + 1] - m_MappedTargets[2 * moved + 1];
  const double motion = std::fabs(dx) + std::fabs(dy);
  if (movedCount == 1 && m_DragBudget.Allows(motion)) {
    // A drag: the moved point's coordinates times its motion.
    const double* coords = m_VertexCoords.data() + static_cast<size_t>(moved) * V;
    for (int i = 0; i < V; ++i) {
      mappedX[i] += coords[i] * dx;
      mappedY[i] += coords[i] * dy;
    }
    m_MappedTargets[2 * moved] = m_ControlPointsNewPos[2 * moved];
    m_MappedTargets[2 * moved + 1] = m_ControlPointsNewPos[2 * moved + 1];
    m_DragBudget.Spend(motion);
  } else if (movedCount > 0) {
    // (V x N) coordinates times the interleaved targets, x and y apart.
    for (int axis = 0; axis < 2; ++axis) {
      LinAlgMultiplyVector(V, N, m_VertexCoords.data(), std::max(V, 1),
                           m_ControlPointsNewPos.data() + axis, 2, mappedX + axis * V, 1);
    }
    m_MappedTargets = m_ControlPointsNewPos;
    m_DragBudget.Reset();
  }
  m_MappedValid = true;
}

void DeformMeanValueCoords::MapMeshVertices() {
  if (m_Vertices.size() * (m_ControlPointsOrigPos.size() / 2) > kDeformMostTableEntries) {
    m_CoordsValid = false;
    VezEvadezator::MapMeshVertices();
    return;
  }
  // Rest positions change only through added, cleared or baked control
  // points, which all run PrepareDeformator; the comparison guards writers
  // that bypass it.
  if (!m_CoordsValid || m_CoordsVertexCount != static_cast<int>(m_Vertices.size()) ||
      m_CoordsRestPoints != m_ControlPointsOrigPos) {
    UpdateVertexCoordinates();
  }
  const int V = m_CoordsVertexCount;
  const int N = static_cast<int>(m_CoordsRestPoints.size() / 2);
  ZU_ASSERT(m_ControlPointsNewPos.size()==m_ControlPointsOrigPos.size());

  if (N < 3) {
    PlaceAtRest(m_Vertices);
    return;
  }
  m_Mapped.resize(2 * static_cast<size_t>(V));
  UpdateMappedPositions();
  const double* mappedX = m_Mapped.data();
  const double* mappedY = mappedX + V;
  for (int i = 0; i < V; ++i) {
    ImgVertex& vertex = m_Vertices[i];
    vertex.m_fX = m_VertexStays[i] ? vertex.m_fRestX : mappedX[i];
    vertex.m_fY = m_VertexStays[i] ? vertex.m_fRestY : mappedY[i];
  }
}
