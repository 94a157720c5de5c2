// Modes 5 and 6 of the quasi-conformal deformer: line constraints on the
// sides of the control quadrilateral. The constraint objects (QuasiConfLines)
// are built in their own files; until they are linked in, these modes keep
// the mesh at rest and draw the control points only.
#include "DeformQuasiConf.h"

#include <iostream>

void DeformQuasiConf::PrepareLineConstraints() {
  ReleaseLineConstraints();
  const size_t values = m_ControlPointsOrigPos.size();
  if (values < 8) return;
  if (values > 8) {
    std::cout << "[ERROR] Did not implement more than 8-point system... " << std::endl;
    return;
  }
}

void DeformQuasiConf::DeformLineConstraints() {}

void DeformQuasiConf::MapMeshVerticesByLines() {
  for (ImgVertex& v : m_Vertices) {
    v.m_fX = v.m_fRestX;
    v.m_fY = v.m_fRestY;
  }
}

bool DeformQuasiConf::DrawLineConstraints(VezEvadezWindow*) { return false; }

void DeformQuasiConf::ReleaseLineConstraints() { m_LineConstraints.clear(); }
