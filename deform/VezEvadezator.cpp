#include "VezEvadezator.h"

#include <iostream>

#include "RNScalar.h"
#include "ZuAssert.h"

int VezEvadezator::s_GlobalTextureID = 0;

VezEvadezator::VezEvadezator(R2Image& image, const ZuString& name)
    : m_Name(name),
      m_DeformationType(DEFORM_PIXEL),
      m_DrawMesh(false),
      m_WhiteToTransparent(false),
      m_SnapToNonWhite(false),
      m_SelectRadius(0.01),
      m_SelectedCtrlPnt(-1),
      m_pImage(&image),
      m_TextureID(s_GlobalTextureID++),
      m_ReloadTexture(true),
      m_NeedsDeform(true),
      m_TransparentColor(0.0, 0.0, 0.0),
      m_TransparencyThreshold(-1.0) {
  // A header copy that shares the source image's pixel storage.
  m_Image = image;
}

VezEvadezator::~VezEvadezator() {}

void VezEvadezator::TweakParameter(double) {}

void VezEvadezator::ChangeMode(int) {}

void VezEvadezator::PrepareDeformator() {}

void VezEvadezator::Deform() {}

void VezEvadezator::MapPoint(double x, double y, double& outX, double& outY) {
  outX = x;
  outY = y;
}

void VezEvadezator::MapMeshVertices() {
  // A subclass's MapPoint may touch the mesh, so the count is read afresh.
  for (size_t i = 0; i < m_Vertices.size(); i++) {
    ImgVertex& v = m_Vertices[i];
    MapPoint(v.m_fRestX, v.m_fRestY, v.m_fX, v.m_fY);
  }
}

const char* VezEvadezator::GetDeformatorName() { return m_Name.c_str(); }

void VezEvadezator::SwitchPixelBasedDeformation() { m_DeformationType = DEFORM_PIXEL; }

void VezEvadezator::SwitchMeshBasedDeformation(int resX, int resY, bool drawMesh,
                                               bool whiteToTransparent, RNRgb transparentColor,
                                               double threshold, double xmin, double xmax,
                                               double ymin, double ymax) {
  // The texture coordinates divide by the resolution.
  ZU_ASSERT(resX >= 1 && resY >= 1);
  m_TransparentColor = transparentColor;
  m_TransparencyThreshold = threshold;
  m_WhiteToTransparent = whiteToTransparent;
  std::cout << "Mesh Based Deformation" << std::endl;
  m_DeformationType = DEFORM_REGULAR_MESH;

  const double w = xmax - xmin;
  const double h = ymax - ymin;
  for (int i = 0; i <= resX; i++) {
    for (int j = 0; j <= resY; j++) {
      ImgVertex v;
      v.m_fU = (double)i / (double)resX;
      v.m_fV = (double)j / (double)resY;
      v.m_fX = v.m_fRestX = xmin + v.m_fU * w;
      v.m_fY = v.m_fRestY = ymin + v.m_fV * h;
      v.id = (int)m_Vertices.size();
      m_Vertices.push_back(v);
    }
  }

  // Two counter-clockwise triangles per grid cell, sharing the diagonal from
  // its lower left to its upper right corner.
  const int stride = resY + 1;
  for (int j = 0; j < resY; j++) {
    for (int i = 0; i < resX; i++) {
      const int p = i * stride + j;
      m_Faces.push_back(ImgFace{p, p + stride, p + stride + 1});
      m_Faces.push_back(ImgFace{p, p + stride + 1, p + 1});
    }
  }
  m_DrawMesh = drawMesh;
}

void VezEvadezator::AddControlPoint(double x, double y, double* outX, double* outY) {
  *outX = x;
  *outY = y;
  m_ControlPointsOrigPos.push_back(x);
  m_ControlPointsOrigPos.push_back(y);
  m_ControlPointsNewPos.push_back(x);
  m_ControlPointsNewPos.push_back(y);
  PrepareDeformator();
}

void VezEvadezator::SelectControlPoint(double x, double y) {
  if (x < 0 && y < 0) {
    m_SelectedCtrlPnt = -1;
    return;
  }
  // Subclasses write the lists directly; a stray value would be read as half
  // a point past the end.
  ZU_ASSERT(m_ControlPointsNewPos.size() % 2 == 0);
  m_SelectedCtrlPnt = -1;
  double best = RN_INFINITY;
  const int count = (int)m_ControlPointsNewPos.size() / 2;
  for (int k = 0; k < count; k++) {
    const double dx = m_ControlPointsNewPos[2 * k] - x;
    const double dy = m_ControlPointsNewPos[2 * k + 1] - y;
    const double d = dx * dx + dy * dy;
    if (d < best) {
      best = d;
      m_SelectedCtrlPnt = k;
    }
  }
  if (best > m_SelectRadius * m_SelectRadius) m_SelectedCtrlPnt = -1;
}

void VezEvadezator::MoveSelectedControlPoint(double x, double y) {
  if (m_SelectedCtrlPnt < 0) return;
  if (!(x > 0 && x < 1 && y > 0 && y < 1)) return;
  ZU_ASSERT(2 * m_SelectedCtrlPnt + 1 < (int)m_ControlPointsNewPos.size());
  m_ControlPointsNewPos[2 * m_SelectedCtrlPnt] = x;
  m_ControlPointsNewPos[2 * m_SelectedCtrlPnt + 1] = y;
  Deform();
}

void VezEvadezator::MoveAllControlPoints(std::vector<double>& ctrlpnts) {
  ZU_ASSERT(ctrlpnts.size()==m_ControlPointsNewPos.size());
  m_ControlPointsNewPos = ctrlpnts;
  Deform();
}

void VezEvadezator::InitializeCtrlPntState(std::vector<double>& origVals,
                                           std::vector<double>& newVals) {
  ZU_ASSERT(origVals.size() % 2 == 0 && newVals.size() % 2 == 0);
  for (size_t k = 0; k + 1 < origVals.size(); k += 2) {
    double placedX, placedY;
    AddControlPoint(origVals[k], origVals[k + 1], &placedX, &placedY);
  }
  ZU_ASSERT(newVals.size() <= origVals.size());
  for (size_t k = 0; k + 1 < newVals.size(); k += 2) {
    m_SelectedCtrlPnt = (int)(k / 2);
    MoveSelectedControlPoint(newVals[k], newVals[k + 1]);
  }
  m_SelectedCtrlPnt = -1;
  m_NeedsDeform = true;
  PrepareDeformator();
  Deform();
}

void VezEvadezator::ClearControls(bool save) {
  m_NeedsDeform = true;
  m_SelectedCtrlPnt = -1;
  Deform();
  if (save) {
    MapMeshVertices();
    ZU_ASSERT(m_DeformationType==DEFORM_REGULAR_MESH);
    for (ImgVertex& v : m_Vertices) {
      v.m_fRestX = v.m_fX;
      v.m_fRestY = v.m_fY;
    }
    m_History.push_back(ZuString((int)m_ControlPointsOrigPos.size()));
    for (double value : m_ControlPointsOrigPos) m_History.push_back(ZuString::number(value));
    for (double value : m_ControlPointsNewPos) m_History.push_back(ZuString::number(value));
    std::cout << "Deformation History:\n\tHistory [" << m_History.join(" ").c_str() << "]"
              << std::endl;
  }
  m_ControlPointsOrigPos.clear();
  m_ControlPointsNewPos.clear();
  PrepareDeformator();
}

void VezEvadezator::DeformUsingHistory() {
  ZuStringList historyCopy = m_History;
  m_History.clear();
  int i = 0;
  while (i < historyCopy.count()) {
    bool ok = false;
    const int numPnts = historyCopy[i].toInt(&ok);
    ZU_ASSERT(ok);
    // A negative, odd or oversized count would walk backwards, leave half a
    // point or overflow the bound below.
    ZU_ASSERT(numPnts >= 0 && numPnts % 2 == 0 && numPnts <= historyCopy.count());
    ZU_ASSERT(i + 2*numPnts < historyCopy.count());
    m_ControlPointsOrigPos.assign(numPnts, 0.0);
    m_ControlPointsNewPos.assign(numPnts, 0.0);
    for (int k = 0; k < numPnts; k++) {
      m_ControlPointsOrigPos[k] = historyCopy[i + 1 + k].toDouble(&ok);
      ZU_ASSERT(ok);
      m_ControlPointsNewPos[k] = historyCopy[i + 1 + numPnts + k].toDouble(&ok);
      ZU_ASSERT(ok);
    }
    m_NeedsDeform = true;
    PrepareDeformator();
    ClearControls(true);
    i += 2 * numPnts + 1;
  }
}

void VezEvadezator::PrintCtrlPntState() {
  std::cout << "\tInitCtrlPnts\t[";
  for (double value : m_ControlPointsOrigPos) std::cout << ZuString::number(value).c_str() << " ";
  std::cout << "]" << std::endl;
  std::cout << "\tDeformCtrlPnts\t[";
  for (double value : m_ControlPointsNewPos) std::cout << ZuString::number(value).c_str() << " ";
  std::cout << "]" << std::endl;
}
