// Modes 5 and 6 of the quasi-conformal deformer: line constraints on the
// sides of the control quadrilateral (QuasiConfLines).
#include "DeformQuasiConf.h"

#include "QuasiConfLines.h"

#include <algorithm>
#include <cmath>
#include <iostream>

namespace {

const int kLineSamples = 10;

void SetIdentity(LinAlgMatrixComplex& M) {
  M(0, 0) = M(1, 1) = LinAlgComplex(1, 0);
  M(0, 1) = M(1, 0) = LinAlgComplex(0, 0);
}

}  // namespace

void DeformQuasiConf::PrepareLineConstraints() {
  ReleaseLineConstraints();
  m_LinesFollowed = false;
  m_LinesMeshCurrent = false;
  const size_t values = m_ControlPointsOrigPos.size();
  if (values < 8) return;
  if (values > 8) {
    std::cout << "[ERROR] Did not implement more than 8-point system... " << std::endl;
    return;
  }

  std::vector<LinAlgComplex> corners, normals;
  LinAlgComplex centre(0, 0);
  for (int k = 0; k < 4; ++k) {
    corners.emplace_back(m_ControlPointsOrigPos[2 * k], m_ControlPointsOrigPos[2 * k + 1]);
    centre += corners[k] / 4.0;
  }
  // Two corners on one spot leave a side without a direction, and the
  // spline two equal centres: the lines cannot be set up. Corners apart by
  // less than the square root of the smallest double are one spot too: their
  // distance comes out 0.
  bool distinct = true;
  for (int i = 0; i < 4; ++i) {
    distinct = distinct && corners[i].IsFinite();
    for (int j = i + 1; j < 4; ++j) distinct = distinct && (corners[i] - corners[j]).Power() > 0;
  }
  if (!distinct) {
    std::cout << "[WARNING] Line constraints need four distinct control points; the mesh stays at rest"
              << std::endl;
    return;
  }
  for (int k = 0; k < 4; ++k) {
    const LinAlgComplex d = corners[(k + 1) % 4] - corners[k];
    LinAlgComplex n = LinAlgComplex(-d.im, d.re) / d.Power();
    const LinAlgComplex out = corners[k] - centre;
    if (out.re * n.re + out.im * n.im < 0) n = -n;
    normals.push_back(n);
  }

  if (m_Mode == INTER_OP_FIXED_LINES_TPS_NO_QUASI_CONF)
    SetIdentity(m_MobiusZ);
  else
    MapQuadrupletToParallelogram(m_ControlPointsOrigPos, m_MobiusZ);

  QuasiConfLines* lines = new QuasiConfLines(corners, normals, kLineSamples, std::max(m_DeltaP1, m_DeltaP2),
                                             m_MobiusZ, m_LineEnabled);
  m_LineConstraints.push_back(lines);
  lines->FillVertexToSectionMap(*m_pImage, this, m_Faces, m_Vertices);
  lines->SetNewDelta(m_DeltaP1, m_DeltaP2);
  lines->m_DrawMesh = m_DrawMesh;
  // The deformer says once for all modes when targets are refused.
  lines->m_ReportRefusals = false;
  m_LinesGoodTargets = corners;
  m_LinesGoodMobius = m_MobiusZ;
  if (!lines->PrepareFit()) {
    std::cout << "[WARNING] Line constraints: the control points give a singular spline; the mesh stays "
                 "at rest"
              << std::endl;
    ReleaseLineConstraints();
  }
}

bool DeformQuasiConf::DeformLineConstraints() {
  // Without lines (more than four points, or corners refused when they were
  // prepared, which said so) the mesh rests and there is nothing to follow.
  if (m_LineConstraints.empty()) return true;
  QuasiConfLines& lines = *m_LineConstraints[0];
  if (m_Mode == INTER_OP_FIXED_LINES_TPS_NO_QUASI_CONF)
    SetIdentity(m_MobiusW);
  else
    MapQuadrupletToParallelogram(m_ControlPointsNewPos, m_MobiusW);
  std::vector<LinAlgComplex> targets;
  for (int k = 0; k < 4; ++k)
    targets.emplace_back(m_ControlPointsNewPos[2 * k], m_ControlPointsNewPos[2 * k + 1]);
  bool followed = lines.Update(targets, m_MobiusW);
  // A normalisation near its singularity still passes: the mesh tells.
  if (followed) followed = lines.TransformVertices(m_Vertices);
  if (followed) {
    m_LinesGoodTargets = targets;
    m_LinesGoodMobius = m_MobiusW;
    m_LinesFollowed = true;
    m_LinesMeshCurrent = true;
    return true;
  }
  // Back to the last good state (the rest state before any).
  m_MobiusW = m_LinesGoodMobius;
  lines.Update(m_LinesGoodTargets, m_LinesGoodMobius);
  m_LinesMeshCurrent = false;
  MapMeshVerticesByLines();
  return false;
}

void DeformQuasiConf::MapMeshVerticesByLines() {
  // The last deformation left its mesh in the vertices.
  if (m_LinesMeshCurrent) return;
  if (!m_LineConstraints.empty() && m_LinesFollowed) {
    m_LineConstraints[0]->TransformVertices(m_Vertices);
    m_LinesMeshCurrent = true;
    return;
  }
  PlaceAtRest(m_Vertices);
}

bool DeformQuasiConf::DrawLineConstraints(VezEvadezWindow* window) {
  const bool lineMode = m_Mode == INTER_OP_FIXED_LINES_TPS || m_Mode == INTER_OP_FIXED_LINES_TPS_NO_QUASI_CONF;
  if (!lineMode || m_LineConstraints.empty()) return false;
  m_LineConstraints[0]->m_DrawMesh = m_DrawMesh;
  m_LineConstraints[0]->Draw(window, m_SelectedCtrlPnt);
  return true;
}

void DeformQuasiConf::ReleaseLineConstraints() {
  for (QuasiConfLines* lines : m_LineConstraints) delete lines;
  m_LineConstraints.clear();
}
