#include "VezEvadezator.h"

#include <iostream>

#include "RNScalar.h"
#include "ZuAssert.h"

int VezEvadezator::s_GlobalTextureID = 0;

bool VezReadCoordinates(const ZuStringList& tokens, std::vector<double>& values,
                        ZuString& problem) {
  values.assign(tokens.count(), 0.0);
  for (int k = 0; k < tokens.count(); k++) {
    bool ok = false;
    values[k] = tokens[k].toDouble(&ok);
    const char* why = nullptr;
    if (!ok) {
      why = ") is not a number";
    } else if (!VezIsSaneCoordinate(values[k])) {
      why = ") is outside [-1e6, 1e6]";
    }
    if (why != nullptr) {
      problem = ZuString("value ") + (k + 1) + " (" + tokens[k] + why;
      values.clear();
      return false;
    }
  }
  return true;
}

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
  if (!InControlPointBatch()) PrepareDeformator();
}

int VezEvadezator::SnapControlPoint(double x, double y, double* outX, double* outY,
                                    bool nonWhite) {
  double minDist = 0;
  const int ctrlToVertex = NearestVertex(x, y, minDist, false, nonWhite);
  *outX = ctrlToVertex == -1 ? x : m_Vertices[ctrlToVertex].m_fX;
  *outY = ctrlToVertex == -1 ? y : m_Vertices[ctrlToVertex].m_fY;
  std::cout << "actual=[" << *outX << ", " << *outY << "]" << std::endl;
  if (!m_Vertices.empty()) {
    ZU_ASSERT(minDist<3.40282347e+38F);
    ZU_ASSERT(ctrlToVertex!=-1);
  }
  return ctrlToVertex;
}

int VezEvadezator::NearestVertex(double x, double y, double& minDist, bool atRest,
                                 bool nonWhite) {
  // The largest float: a vertex must beat it to count.
  minDist = 3.40282347e+38F;
  int nearest = -1;
  // One pass over the vertices whose transparency is `wanted` (all of them
  // when not filtering), measured from (fromX, fromY) and beating minDist.
  auto pass = [&](double fromX, double fromY, bool filter, bool wanted) {
    for (size_t i = 0; i < m_Vertices.size(); ++i) {
      const ImgVertex& v = m_Vertices[i];
      if (filter && IsTransparentVertex(v) != wanted) continue;
      const double dx = (atRest ? v.m_fRestX : v.m_fX) - fromX;
      const double dy = (atRest ? v.m_fRestY : v.m_fY) - fromY;
      const double d = dx * dx + dy * dy;
      if (d < minDist) {
        minDist = d;
        nearest = static_cast<int>(i);
      }
    }
  };
  pass(x, y, nonWhite, false);
  if (!nonWhite) return nearest;
  // The second pass keeps the first pass's distance to beat; with nothing
  // found it measures from the given point.
  double fromX = x, fromY = y;
  if (nearest != -1) {
    const ImgVertex& v = m_Vertices[nearest];
    fromX = atRest ? v.m_fRestX : v.m_fX;
    fromY = atRest ? v.m_fRestY : v.m_fY;
  }
  pass(fromX, fromY, true, true);
  return nearest;
}

bool VezEvadezator::IsTransparentVertex(const ImgVertex& v) {
  const int width = m_pImage->Width(), height = m_pImage->Height();
  if (width <= 0 || height <= 0) return false;
  int px = static_cast<int>(v.m_fU * width), py = static_cast<int>(v.m_fV * height);
  px = px < 0 ? 0 : (px >= width ? width - 1 : px);
  py = py < 0 ? 0 : (py >= height ? height - 1 : py);
  return IsTransparent(px, py);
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
  if (!InControlPointBatch()) Deform();
}

void VezEvadezator::MoveAllControlPoints(std::vector<double>& ctrlpnts) {
  ZU_ASSERT(ctrlpnts.size()==m_ControlPointsNewPos.size());
  m_ControlPointsNewPos = ctrlpnts;
  if (!InControlPointBatch()) Deform();
}

void VezEvadezator::MoveControlPointsFrom(size_t firstValue, const std::vector<double>& targets) {
  ZU_ASSERT(firstValue + targets.size() == m_ControlPointsNewPos.size());
  std::vector<double> all = m_ControlPointsNewPos;
  std::copy(targets.begin(), targets.end(), all.begin() + firstValue);
  MoveAllControlPoints(all);
}

void VezEvadezator::BeginControlPointBatch() { m_ControlPointBatch++; }

void VezEvadezator::EndControlPointBatch() {
  ZU_ASSERT(m_ControlPointBatch > 0);
  if (--m_ControlPointBatch > 0) return;
  m_NeedsDeform = true;
  PrepareDeformator();
  Deform();
}

void VezEvadezator::InitializeCtrlPntState(std::vector<double>& origVals,
                                           std::vector<double>& newVals) {
  ZU_ASSERT(origVals.size() % 2 == 0 && newVals.size() % 2 == 0);
  // The k-th target belongs to the k-th point added here, not to a point the
  // deformer had before.
  const int firstAdded = (int)m_ControlPointsNewPos.size() / 2;
  BeginControlPointBatch();
  for (size_t k = 0; k + 1 < origVals.size(); k += 2) {
    double placedX, placedY;
    AddControlPoint(origVals[k], origVals[k + 1], &placedX, &placedY);
  }
  ZU_ASSERT(newVals.size() <= origVals.size());
  for (size_t k = 0; k + 1 < newVals.size(); k += 2) {
    m_SelectedCtrlPnt = firstAdded + (int)(k / 2);
    MoveSelectedControlPoint(newVals[k], newVals[k + 1]);
  }
  m_SelectedCtrlPnt = -1;
  EndControlPointBatch();
}

void VezEvadezator::ClearControls(bool save) {
  m_NeedsDeform = true;
  m_SelectedCtrlPnt = -1;
  Deform();
  if (save && m_DeformationType != DEFORM_REGULAR_MESH) {
    // Nothing shows a deformation without a mesh, so nothing is lost; the
    // points still go, as in every other cell, which all get the same ones.
    if (!m_ReplayingHistory) {
      std::cout << "[WARNING] " << m_Name.c_str()
                << " has no mesh to save the deformation into; its control points are cleared"
                << std::endl;
    }
    save = false;
  }
  if (save) {
    MapMeshVertices();
    if (MeshIsSane()) {
      for (ImgVertex& v : m_Vertices) {
        v.m_fRestX = v.m_fX;
        v.m_fRestY = v.m_fY;
      }
      m_History.push_back(ZuString((int)m_ControlPointsOrigPos.size()));
      for (double value : m_ControlPointsOrigPos) m_History.push_back(ZuString::number(value));
      for (double value : m_ControlPointsNewPos) m_History.push_back(ZuString::number(value));
      if (!m_ReplayingHistory) PrintHistory();
    } else {
      // Baked, such a mesh would carry its overflow into every later bake.
      std::cout << "[WARNING] The deformation moves the mesh beyond [-1e6, 1e6] or to no "
                   "number; it is not baked"
                << std::endl;
    }
  }
  m_ControlPointsOrigPos.clear();
  m_ControlPointsNewPos.clear();
  // No points, no deformation. Methods that place the vertices in Deform
  // would otherwise keep showing the last drag, and snap new points to it.
  PlaceAtRest(m_Vertices);
  PrepareDeformator();
}

void VezEvadezator::PlaceAtRest(std::vector<ImgVertex>& vertices) {
  for (ImgVertex& v : vertices) {
    v.m_fX = v.m_fRestX;
    v.m_fY = v.m_fRestY;
  }
}

bool VezEvadezator::MeshIsSane() const {
  for (const ImgVertex& v : m_Vertices) {
    if (!VezIsSaneCoordinate(v.m_fX) || !VezIsSaneCoordinate(v.m_fY)) return false;
  }
  return true;
}

void VezEvadezator::NoteTargetsFollowed(bool followed) {
  if (!followed && !m_RefusingTargets) {
    std::cout << "[WARNING] " << GetDeformatorName()
              << ": no map follows these targets; the last good mesh is kept" << std::endl;
  }
  m_RefusingTargets = !followed;
}

void VezEvadezator::PrintHistory() const {
  std::cout << "Deformation History:\n\tHistory [" << m_History.join(" ").c_str() << "]"
            << std::endl;
}

void VezEvadezator::DeformUsingHistory() {
  ZuStringList historyCopy = m_History;
  m_History.clear();
  // Printing the whole history after every record would grow with the
  // square of its length.
  m_ReplayingHistory = true;
  int record = 0;
  int i = 0;
  while (i < historyCopy.count()) {
    record++;
    bool ok = false;
    const int numPnts = historyCopy[i].toInt(&ok);
    ZU_ASSERT(ok);
    // A negative, odd or oversized count would walk backwards, leave half a
    // point or overflow the bound below.
    ZU_ASSERT(numPnts >= 0 && numPnts % 2 == 0 && numPnts <= historyCopy.count());
    ZU_ASSERT(i + 2*numPnts < historyCopy.count());
    ZuStringList recordTokens;
    for (int k = 0; k < 2 * numPnts; k++) {
      historyCopy[i + 1 + k].toDouble(&ok);
      ZU_ASSERT(ok);
      recordTokens.push_back(historyCopy[i + 1 + k]);
    }
    i += 2 * numPnts + 1;
    // A malformed record stops; an absurd position skips the record.
    std::vector<double> values;
    ZuString problem;
    if (!VezReadCoordinates(recordTokens, values, problem)) {
      std::cout << "[WARNING] History record " << record << ": " << problem.c_str()
                << "; record skipped" << std::endl;
      continue;
    }
    m_ControlPointsOrigPos.assign(values.begin(), values.begin() + numPnts);
    m_ControlPointsNewPos.assign(values.begin() + numPnts, values.end());
    m_NeedsDeform = true;
    PrepareDeformator();
    ClearControls(true);
  }
  m_ReplayingHistory = false;
  if (m_DeformationType != DEFORM_REGULAR_MESH && record > 0) {
    std::cout << "[WARNING] " << m_Name.c_str() << " has no mesh; its History is not replayed"
              << std::endl;
  }
  if (m_History.count() > 0) PrintHistory();
}

void VezEvadezator::PrintCtrlPntState() {
  std::cout << "\tInitCtrlPnts\t[";
  for (double value : m_ControlPointsOrigPos) std::cout << ZuString::number(value).c_str() << " ";
  std::cout << "]" << std::endl;
  std::cout << "\tDeformCtrlPnts\t[";
  for (double value : m_ControlPointsNewPos) std::cout << ZuString::number(value).c_str() << " ";
  std::cout << "]" << std::endl;
}
