#include "DeformAsRigidAsPossible.h"

#include "DeformQuasiConf.h"
#include "ZuAssert.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iostream>

namespace {

// (x01, y01) such that v2 = v0 + x01 e01 + y01 R(e01), e01 = v1 - v0,
// R(x, y) = (y, -x).
void ShapeCoefficients(double x0, double y0, double x1, double y1, double x2, double y2,
                       double& x01, double& y01) {
  const double ex = x1 - x0, ey = y1 - y0;
  const double fx = x2 - x0, fy = y2 - y0;
  const double length2 = ex * ex + ey * ey;
  x01 = (ex * fx + ey * fy) / length2;
  y01 = (ey * fx - ex * fy) / length2;
}

// Most a preparation may hold: everything it allocates counted (a mesh of
// 300 x 300 takes 0.4 to 0.7 GB, 50 x 50 a few MB).
const size_t kMaxPreparationBytes = size_t(1) << 30;

// A step-1 edge this much shorter than the mesh is collapsed up to the
// accuracy of the solve.
const double kCollapsedEdge = 1e-8;

// Heap bytes of an allocation of `bytes`, with the allocator's own share.
size_t Allocated(size_t bytes) { return bytes + 16; }

}  // namespace

// ---------------------------------------------------------------------------
// Fitted triangle

DeformAsRigidAsPossible::FittedTriangle::FittedTriangle(ImgVertex v0, ImgVertex v1, ImgVertex v2,
                                                        int faceIndex)
    : m_iFaceID(faceIndex),
      x0f(0), y0f(0), x1f(0), y1f(0), x2f(0), y2f(0),
      m_pRhs(new LinAlgVectorReal(4, 0.0)),
      m_pSolution(new LinAlgVectorReal(4, 0.0)),
      m_pMatrixF(new LinAlgMatrixReal(4, 4, 0.0)),
      x01(0), y01(0) {
  double x0 = v0.m_fX, y0 = v0.m_fY, x1 = v1.m_fX, y1 = v1.m_fY, x2 = v2.m_fX, y2 = v2.m_fY;
  // A triangle whose edge 01 has collapsed under the deformation has no
  // shape of its own left: it keeps the one it has at rest.
  if (x0 == x1 && y0 == y1) {
    x0 = v0.m_fRestX, y0 = v0.m_fRestY, x1 = v1.m_fRestX, y1 = v1.m_fRestY;
    x2 = v2.m_fRestX, y2 = v2.m_fRestY;
  }
  double a = 0, b = 0;
  ShapeCoefficients(x0, y0, x1, y1, x2, y2, a, b);
  FillMatrixF(a, b);
  GetFittedTriangle(x0, y0, x1, y1, x2, y2);
  const double relative0 = 1e-6;
  ZU_ASSERT(((x0-x0f)<(0)?(-(x0-x0f)):(x0-x0f))<relative0 && ((y0-y0f)<(0)?(-(y0-y0f)):(y0-y0f))<relative0 && ((x1-x1f)<(0)?(-(x1-x1f)):(x1-x1f))<relative0 && ((y1-y1f)<(0)?(-(y1-y1f)):(y1-y1f))<relative0 && ((x2-x2f)<(0)?(-(x2-x2f)):(x2-x2f))<relative0 && ((y2-y2f)<(0)?(-(y2-y2f)):(y2-y2f))<relative0);
}

DeformAsRigidAsPossible::FittedTriangle::~FittedTriangle() {
  delete m_pRhs;
  delete m_pSolution;
  delete m_pMatrixF;
}

void DeformAsRigidAsPossible::FittedTriangle::FillMatrixF(double a, double b) {
  x01 = a;
  y01 = b;
  // The Hessian of the fit energy in (x0, y0, x1, y1).
  const double s = 2 * a * a + 2 * b * b;
  const double t = 2 * a - 2 * a * a - 2 * b * b;
  const double d0 = 4 - 4 * a + s, d1 = 2 + s;
  const double entries[4][4] = {{d0, 0, t, 2 * b},
                                {0, d0, -2 * b, t},
                                {t, -2 * b, d1, 0},
                                {2 * b, t, 0, d1}};
  LinAlgMatrixReal& F = *m_pMatrixF;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) F(i, j) = entries[i][j];
  F.Inverse();
}

void DeformAsRigidAsPossible::FittedTriangle::GetFittedTriangle(double x0, double y0, double x1,
                                                                double y1, double x2, double y2) {
  const double a = x01, b = y01;
  double* rhs = m_pRhs->data;
  rhs[0] = 2 * x0 + 2 * (1 - a) * x2 + 2 * b * y2;
  rhs[1] = 2 * y0 - 2 * b * x2 + 2 * (1 - a) * y2;
  rhs[2] = 2 * x1 + 2 * a * x2 - 2 * b * y2;
  rhs[3] = 2 * y1 + 2 * b * x2 + 2 * a * y2;
  m_pMatrixF->Multiply(*m_pRhs, *m_pSolution);
  const double* solution = m_pSolution->data;
  const double X0 = solution[0], Y0 = solution[1], X1 = solution[2], Y1 = solution[3];
  const double X2 = X0 + a * (X1 - X0) + b * (Y1 - Y0);
  const double Y2 = Y0 + a * (Y1 - Y0) + b * (X0 - X1);

  // A collapsed edge 01 gives no length to match: the fit keeps its size.
  const double given = std::hypot(x0 - x1, y0 - y1);
  double scale = std::hypot(X0 - X1, Y0 - Y1) / given;
  if (!(given > 0) || !std::isfinite(scale)) scale = 1.0;

  const double cx = (X0 + X1 + X2) / 3, cy = (Y0 + Y1 + Y2) / 3;
  x0f = cx + scale * (X0 - cx);
  y0f = cy + scale * (Y0 - cy);
  x1f = cx + scale * (X1 - cx);
  y1f = cy + scale * (Y1 - cy);
  x2f = cx + scale * (X2 - cx);
  y2f = cy + scale * (Y2 - cy);
}

// ---------------------------------------------------------------------------
// Construction and control points

DeformAsRigidAsPossible::DeformAsRigidAsPossible(bool quasiConf, bool rescale, R2Image& image,
                                                 const ZuString& name)
    : VezEvadezator(image, name),
      m_iNumFreeParams(0),
      m_iNumConstrainedParams(0),
      m_Step1Solve(STEP1_CHOOSE),
      m_PreparedBytes(0),
      m_pStep1Matrix(nullptr),
      m_pStep1Factor(nullptr),
      m_pStep1Targets(nullptr),
      m_pStep1Free(nullptr),
      m_pStep2Matrix(nullptr),
      m_pStep2Linear(nullptr),
      m_pStep2Rhs(nullptr),
      m_pConstrainedParams(nullptr),
      m_pFreeParams(nullptr),
      m_bRescale(rescale),
      m_bQuasiConf(quasiConf),
      m_pQuasiConf(nullptr) {
  if (m_bQuasiConf) {
    m_pQuasiConf = new DeformQuasiConf(image, ZuString("QuasiConf_") + name,
                                       DeformQuasiConf::INTER_OP_AFFINE_QUAD);
  }
}

DeformAsRigidAsPossible::~DeformAsRigidAsPossible() {
  delete m_pQuasiConf;
  ReleasePreparation();
}

void DeformAsRigidAsPossible::ForwardToQuasiConf(bool withMesh) {
  DeformQuasiConf& inner = *m_pQuasiConf;
  if (withMesh) {
    // The inner deformer works on this deformer's mesh, with its settings.
    inner.m_DeformationType = m_DeformationType;
    inner.m_Vertices = m_Vertices;
    inner.m_Faces = m_Faces;
    inner.m_DrawMesh = m_DrawMesh;
    inner.m_WhiteToTransparent = m_WhiteToTransparent;
    inner.m_TransparentColor = m_TransparentColor;
    inner.m_TransparencyThreshold = m_TransparencyThreshold;
  }
  // Every change of the points reaches the inner deformer here: additions,
  // drags, moves of all points, clearing, baking and replay all pass through
  // a preparation or a deformation. The lists keep their storage, so a drag
  // allocates nothing here.
  inner.m_ControlPointsOrigPos = m_ControlPointsOrigPos;
  inner.m_ControlPointsNewPos = m_ControlPointsNewPos;
  inner.m_NeedsDeform = true;
}

void DeformAsRigidAsPossible::ReleasePreparation() {
  for (FittedTriangle* t : m_FittedTriangles) delete t;
  m_FittedTriangles.clear();
  delete m_pConstrainedParams;
  delete m_pFreeParams;
  delete m_pStep1Matrix;
  delete m_pStep1Factor;
  delete m_pStep1Targets;
  delete m_pStep1Free;
  delete m_pStep2Matrix;
  delete m_pStep2Linear;
  delete m_pStep2Rhs;
  m_pConstrainedParams = nullptr;
  m_pFreeParams = nullptr;
  m_pStep1Matrix = nullptr;
  m_pStep1Factor = nullptr;
  m_pStep1Targets = nullptr;
  m_pStep1Free = nullptr;
  m_Step1Coupling.clear();
  m_Step1Coupling.shrink_to_fit();
  m_pStep2Matrix = nullptr;
  m_pStep2Linear = nullptr;
  m_pStep2Rhs = nullptr;
  m_Step2Coupling.clear();
  m_Step2Coupling.shrink_to_fit();
}

void DeformAsRigidAsPossible::AddControlPoint(double x, double y, double* actualX,
                                              double* actualY) {
  KeepRecordsInStep();
  // Without a mesh (per-pixel mode) the point constrains nothing.
  const int ctrlToVertex = SnapControlPoint(x, y, actualX, actualY);
  for (std::vector<double>* list : {&m_ControlPointsOrigPos, &m_ControlPointsNewPos,
                                    &m_RecordedRestPos}) {
    list->push_back(*actualX);
    list->push_back(*actualY);
  }
  if (ctrlToVertex != -1) {
    RecordControlPoint(ctrlToVertex, static_cast<int>(m_ControlPointsOrigPos.size() / 2) - 1);
  }
  if (m_ConstrainedParamToVertex.size() > 3 && !InControlPointBatch()) PrepareDeformator();
}

void DeformAsRigidAsPossible::RecordControlPoint(int vertex, int point) {
  if (m_ConstrainedVertices.count(vertex) != 0) {
    // One vertex takes one target: the later point on it drives it. Both
    // points stay in the lists, so that point numbers keep matching those of
    // the other deformers and of animation files.
    const size_t k =
        std::find(m_ConstrainedParamToVertex.begin(), m_ConstrainedParamToVertex.end(), vertex) -
        m_ConstrainedParamToVertex.begin();
    ZU_ASSERT(k < m_ConstrainedParamToPoint.size());
    std::cout << "[WARNING] Control points " << m_ConstrainedParamToPoint[k] + 1 << " and "
              << point + 1 << " are on one mesh vertex: point " << point + 1
              << " moves it, point " << m_ConstrainedParamToPoint[k] + 1 << " is ignored"
              << std::endl;
    m_ConstrainedParamToPoint[k] = point;
    return;
  }
  m_ConstrainedParamToVertex.push_back(vertex);
  m_ConstrainedParamToPoint.push_back(point);
  m_ConstrainedVertices[vertex] = true;
}

void DeformAsRigidAsPossible::KeepRecordsInStep() {
  if (m_RecordedRestPos == m_ControlPointsOrigPos) return;
  // The lists were emptied or replaced behind the records: every point is
  // placed afresh on the vertex nearest to its rest position, as a history
  // record gives it on the mesh as baked before it.
  m_RecordedRestPos = m_ControlPointsOrigPos;
  m_ConstrainedParamToVertex.clear();
  m_ConstrainedParamToPoint.clear();
  m_ConstrainedVertices.clear();
  if (m_Vertices.empty()) return;
  for (size_t k = 0; k + 1 < m_RecordedRestPos.size(); k += 2) {
    double minDist = 0;
    const int nearest = NearestVertex(m_RecordedRestPos[k], m_RecordedRestPos[k + 1], minDist, true);
    ZU_ASSERT(nearest!=-1);
    RecordControlPoint(nearest, static_cast<int>(k / 2));
  }
}

// ---------------------------------------------------------------------------
// Preparation

void DeformAsRigidAsPossible::PrepareDeformator() {
  ReleasePreparation();
  // Only a mesh can be deformed: unprepared, Deform leaves the image as it is.
  if (m_DeformationType != DEFORM_REGULAR_MESH) return;
  KeepRecordsInStep();
  if (m_bQuasiConf) {
    ForwardToQuasiConf(true);
    m_pQuasiConf->PrepareDeformator();
  }
  // Fewer points leave the step-1 energy free to rotate and scale the mesh
  // about them: nothing to prepare, and Deform leaves the mesh alone.
  if (m_ConstrainedParamToVertex.size() < 4) return;

  const int V = static_cast<int>(m_Vertices.size());
  const int K = 2 * static_cast<int>(m_ConstrainedParamToVertex.size());
  const int F = 2 * V - K;
  m_iNumConstrainedParams = K;
  m_iNumFreeParams = F;

  m_FreeParamToVertex.clear();
  for (int v = 0; v < V; ++v) {
    if (m_ConstrainedVertices.count(v) == 0) m_FreeParamToVertex.push_back(v);
  }
  m_ParamToVertex = m_FreeParamToVertex;
  m_ParamToVertex.insert(m_ParamToVertex.end(), m_ConstrainedParamToVertex.begin(),
                         m_ConstrainedParamToVertex.end());
  m_iVertexToParam.assign(V, -1);
  for (size_t p = 0; p < m_ParamToVertex.size(); ++p) m_iVertexToParam[m_ParamToVertex[p]] = static_cast<int>(p);

  // The bands grow with the vertex count times the mesh's column height: a
  // mesh far beyond interactive sizes would exhaust the memory.
  const int gap = FreeVertexBand();
  const bool dense = !m_bQuasiConf && Step1Dense(gap);
  m_PreparedBytes = PreparationBytes(gap, dense);
  if (m_PreparedBytes > kMaxPreparationBytes) {
    std::cout << "[WARNING] Mesh of " << V
              << " vertices too large for as-rigid-as-possible: the mesh stays as it is"
              << std::endl;
    return;
  }

  m_pConstrainedParams = new LinAlgVectorReal(K, 0.0);
  m_pFreeParams = new LinAlgVectorReal(std::max(F, 1), 0.0);
  m_pStep2Linear = new LinAlgVectorReal(std::max(F, 1), 0.0);
  m_pStep2Rhs = new LinAlgVectorReal(std::max(F, 1), 0.0);

  // With quasiConf the inner deformer places the free vertices: no step 1.
  if (!m_bQuasiConf) PrepareStep1(gap, dense);

  for (size_t k = 0; k < m_Faces.size(); ++k) {
    const ImgFace& face = m_Faces[k];
    m_FittedTriangles.push_back(new FittedTriangle(m_Vertices[face.m_iV1], m_Vertices[face.m_iV2],
                                                   m_Vertices[face.m_iV3], static_cast<int>(k)));
  }

  PrepareStep2(gap);

  // Until a deformation is accepted, the mesh as it stands is the good one.
  m_LastGoodMesh.resize(2 * m_Vertices.size());
  for (size_t i = 0; i < m_Vertices.size(); ++i) {
    m_LastGoodMesh[2 * i] = m_Vertices[i].m_fX;
    m_LastGoodMesh[2 * i + 1] = m_Vertices[i].m_fY;
  }
}

bool DeformAsRigidAsPossible::Step1Dense(int gap) const {
  if (m_Step1Solve != STEP1_CHOOSE) return m_Step1Solve == STEP1_DENSE;
  // M has a column per constrained vertex, the factor one per diagonal of
  // the band, and M costs a solve per column to build. Up to a quarter of
  // the band, M stays well within the factor's memory and preparation time,
  // and a drag reads fewer bytes through it than through the factor.
  const int constrained = m_iNumConstrainedParams / 2;
  return constrained <= std::max(4, (gap + 1) / 4);
}

size_t DeformAsRigidAsPossible::PreparationBytes(int gap, bool dense) const {
  const size_t freeVertices = static_cast<size_t>(m_iNumFreeParams / 2);
  const size_t constrained = static_cast<size_t>(m_iNumConstrainedParams / 2);
  const size_t vertices = m_Vertices.size();
  size_t bytes = 0;
  // q, u, f, the step-2 right-hand sides, the last good mesh.
  bytes += Allocated(2 * constrained * sizeof(double));
  bytes += 3 * Allocated(2 * freeVertices * sizeof(double));
  bytes += Allocated(2 * vertices * sizeof(double));
  // The parameter numbering.
  bytes += 3 * Allocated(vertices * sizeof(int));
  // What step 1 holds while it is built, and what it keeps for the drags.
  size_t building = 0, kept = 0;
  if (!m_bQuasiConf) {
    const size_t factor = Allocated(LinAlgMatrixHermBand::Bytes(static_cast<int>(freeVertices), gap));
    const size_t operands = Allocated(freeVertices * sizeof(LinAlgComplex)) +
                            Allocated(constrained * sizeof(LinAlgComplex));
    // The couplings as the faces give them, before they are merged: three
    // terms of six faces, two free vertices each, and a list grown by
    // doubling.
    const size_t couplings = Allocated(2 * 36 * constrained * sizeof(Step1Coupling));
    if (dense) {
      // M, built beside the factor and the blocks of it that the solves
      // read; the factor and the couplings go before step 2 is made.
      const size_t matrix = Allocated(freeVertices * constrained * sizeof(LinAlgComplex));
      const size_t blocks =
          2 * Allocated(static_cast<size_t>(gap + 1) * (gap + 1) * sizeof(LinAlgComplex));
      building = factor + couplings + matrix + blocks + operands;
      kept = matrix + operands;
    } else {
      building = kept = factor + couplings + operands;
    }
  } else {
    // The inner deformer's copy of the mesh and its normalised rest vertices.
    building = kept = Allocated(vertices * (sizeof(ImgVertex) + sizeof(LinAlgComplex))) +
                      Allocated(m_Faces.size() * sizeof(ImgFace));
  }
  // Step 2: its factor, its coupling, and a fitted triangle per face with
  // its matrix and two vectors.
  size_t step2 = Allocated(LinAlgMatrixSymBand::Bytes(static_cast<int>(freeVertices), gap));
  // Two faces on each of six edges per constrained vertex, grown by doubling.
  step2 += Allocated(2 * 12 * constrained * sizeof(Coupling));
  const size_t triangle = Allocated(sizeof(FittedTriangle)) + Allocated(sizeof(LinAlgMatrixReal)) +
                          Allocated(16 * sizeof(double)) +
                          2 * (Allocated(sizeof(LinAlgVectorReal)) + Allocated(4 * sizeof(double)));
  step2 += m_Faces.size() * (triangle + sizeof(FittedTriangle*));
  return bytes + std::max(building, kept + step2);
}

int DeformAsRigidAsPossible::FreeVertexBand() const {
  // Free vertices are numbered in vertex order, so a face's free vertices lie
  // close together: the widest gap within a face is the band.
  const int freeVertices = m_iNumFreeParams / 2;
  int gap = 0;
  for (const ImgFace& face : m_Faces) {
    const int p[3] = {m_iVertexToParam[face.m_iV1], m_iVertexToParam[face.m_iV2],
                      m_iVertexToParam[face.m_iV3]};
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j)
        if (p[i] < freeVertices && p[j] < freeVertices) gap = std::max(gap, std::abs(p[i] - p[j]));
  }
  return gap;
}

void DeformAsRigidAsPossible::PrepareStep1(int gap, bool dense) {
  const int freeVertices = m_iNumFreeParams / 2;
  const int constrained = m_iNumConstrainedParams / 2;
  // With positions as complex numbers, R(e) = -i e, and a face's error
  // e = P2 - (P0 + a (P1 - P0) + b R(P1 - P0)) is w0 P0 + w1 P1 + w2 P2 with
  // c = a - i b: w0 = c - 1, w1 = -c, w2 = 1. Its square |e|^2 adds
  // conj(wk) wl to entry (k, l) of the Hermitian form; the free block is the
  // system, minus the free-by-constrained block the right-hand side of q.
  LinAlgMatrixHermBand* system = new LinAlgMatrixHermBand(freeVertices, gap);
  for (const ImgFace& face : m_Faces) {
    const int terms[3][3] = {{face.m_iV1, face.m_iV2, face.m_iV3},
                             {face.m_iV1, face.m_iV3, face.m_iV2},
                             {face.m_iV2, face.m_iV3, face.m_iV1}};
    for (const auto& term : terms) {
      const ImgVertex& v0 = m_Vertices[term[0]];
      const ImgVertex& v1 = m_Vertices[term[1]];
      const ImgVertex& v2 = m_Vertices[term[2]];
      double x01 = 0, y01 = 0;
      ShapeCoefficients(v0.m_fRestX, v0.m_fRestY, v1.m_fRestX, v1.m_fRestY, v2.m_fRestX,
                        v2.m_fRestY, x01, y01);
      ZU_ASSERT(((-v2.m_fRestX+v0.m_fRestX+x01*(v1.m_fRestX - v0.m_fRestX) + y01*(v1.m_fRestY - v0.m_fRestY))<(0)?(-(-v2.m_fRestX+v0.m_fRestX+x01*(v1.m_fRestX - v0.m_fRestX) + y01*(v1.m_fRestY - v0.m_fRestY))):(-v2.m_fRestX+v0.m_fRestX+x01*(v1.m_fRestX - v0.m_fRestX) + y01*(v1.m_fRestY - v0.m_fRestY)))<0.000001);
      ZU_ASSERT(((-v2.m_fRestY+v0.m_fRestY+x01*(v1.m_fRestY - v0.m_fRestY) + y01*(-v1.m_fRestX + v0.m_fRestX))<(0)?(-(-v2.m_fRestY+v0.m_fRestY+x01*(v1.m_fRestY - v0.m_fRestY) + y01*(-v1.m_fRestX + v0.m_fRestX))):(-v2.m_fRestY+v0.m_fRestY+x01*(v1.m_fRestY - v0.m_fRestY) + y01*(-v1.m_fRestX + v0.m_fRestX)))<0.000001);

      const LinAlgComplex c(x01, -y01);
      const LinAlgComplex w[3] = {c - 1.0, -c, LinAlgComplex(1, 0)};
      const int param[3] = {m_iVertexToParam[v0.id], m_iVertexToParam[v1.id],
                            m_iVertexToParam[v2.id]};
      for (int k = 0; k < 3; ++k) {
        if (param[k] >= freeVertices) continue;
        const LinAlgComplex wk(w[k].re, -w[k].im);
        for (int l = 0; l < 3; ++l) {
          if (param[l] < freeVertices) {
            // The lower triangle; the band mirrors it.
            if (param[k] == param[l]) {
              system->AddHermitian(param[k], param[k],
                                   LinAlgComplex(w[k].re * w[k].re + w[k].im * w[k].im, 0));
            } else if (param[k] > param[l]) {
              system->AddHermitian(param[k], param[l], wk * w[l]);
            }
          } else {
            m_Step1Coupling.push_back(
                Step1Coupling{param[k], param[l] - freeVertices, -(wk * w[l])});
          }
        }
      }
    }
  }
  // One entry per free and constrained pair: a drag adds each once.
  std::sort(m_Step1Coupling.begin(), m_Step1Coupling.end(),
            [](const Step1Coupling& a, const Step1Coupling& b) {
              return a.freeVertex != b.freeVertex ? a.freeVertex < b.freeVertex
                                                  : a.constrainedVertex < b.constrainedVertex;
            });
  size_t kept = 0;
  for (size_t k = 0; k < m_Step1Coupling.size(); ++k) {
    if (kept > 0 && m_Step1Coupling[kept - 1].freeVertex == m_Step1Coupling[k].freeVertex &&
        m_Step1Coupling[kept - 1].constrainedVertex == m_Step1Coupling[k].constrainedVertex) {
      m_Step1Coupling[kept - 1].value += m_Step1Coupling[k].value;
    } else {
      m_Step1Coupling[kept++] = m_Step1Coupling[k];
    }
  }
  m_Step1Coupling.resize(kept);

  const int info = system->FactorCholesky();
  ZU_ASSERT(info==0);
  m_pStep1Targets = new LinAlgVectorComplex(std::max(constrained, 1));
  m_pStep1Free = new LinAlgVectorComplex(std::max(freeVertices, 1));
  if (!dense) {
    m_pStep1Factor = system;
    return;
  }
  // M = A^-1 C, column by column from C's entries.
  m_pStep1Matrix = new LinAlgMatrixComplex(freeVertices, constrained);
  LinAlgMatrixComplex& M = *m_pStep1Matrix;
  std::fill(M.data, M.data + static_cast<size_t>(freeVertices) * constrained, LinAlgComplex(0, 0));
  for (const Step1Coupling& c : m_Step1Coupling) M(c.freeVertex, c.constrainedVertex) = c.value;
  system->SolveFactored(M.data, constrained);
  delete system;
  m_Step1Coupling.clear();
  m_Step1Coupling.shrink_to_fit();
}

void DeformAsRigidAsPossible::PrepareStep2(int gap) {
  const int freeVertices = m_iNumFreeParams / 2;
  // H' = 2 H00 and D = 2 H01 with H the sum over faces of their three squared
  // edges; x and y take the same coefficients.
  m_pStep2Matrix = new LinAlgMatrixSymBand(freeVertices, gap);
  for (const ImgFace& face : m_Faces) {
    const int p[3] = {m_iVertexToParam[face.m_iV1], m_iVertexToParam[face.m_iV2],
                      m_iVertexToParam[face.m_iV3]};
    for (int k = 0; k < 3; ++k) {
      if (p[k] < freeVertices) m_pStep2Matrix->AddSymmetric(p[k], p[k], 4.0);
    }
    const int edges[3][2] = {{0, 1}, {1, 2}, {0, 2}};
    for (const auto& edge : edges) {
      const int i = p[edge[0]], j = p[edge[1]];
      if (i < freeVertices && j < freeVertices) {
        m_pStep2Matrix->AddSymmetric(i, j, -2.0);
      } else if (i < freeVertices) {
        m_Step2Coupling.push_back(Coupling{i, j - freeVertices, -2.0});
      } else if (j < freeVertices) {
        m_Step2Coupling.push_back(Coupling{j, i - freeVertices, -2.0});
      }
    }
  }
  const int info = m_pStep2Matrix->FactorCholesky();
  ZU_ASSERT(info==0);
}

// ---------------------------------------------------------------------------
// Deformation

void DeformAsRigidAsPossible::Deform() {
  m_NeedsDeform = false;
  if (m_pConstrainedParams == nullptr) return;
  // The targets must be those the preparation counted; two points on one
  // vertex give one constrained pair.
  ZU_ASSERT(m_ControlPointsNewPos.size()==m_RecordedRestPos.size());
  LinAlgVectorReal& q = *m_pConstrainedParams;
  for (int paramID = 0; 2 * paramID + 1 < q.Rows(); ++paramID) {
    ZU_ASSERT(paramID < (int)m_ConstrainedParamToPoint.size());
    const size_t point = static_cast<size_t>(m_ConstrainedParamToPoint[paramID]);
    ZU_ASSERT(2 * point + 1 < m_ControlPointsNewPos.size());
    q.data[2 * paramID] = m_ControlPointsNewPos[2 * point];
    q.data[2 * paramID + 1] = m_ControlPointsNewPos[2 * point + 1];
  }

  for (int i = 0; i + 1 < q.Rows(); i += 2) {
    const int paramID = i / 2;
    ZU_ASSERT(paramID < (int)m_ConstrainedParamToVertex.size());
    ImgVertex& v = m_Vertices[m_ConstrainedParamToVertex[paramID]];
    v.m_fX = q.data[i];
    v.m_fY = q.data[i + 1];
  }

  // Every vertex constrained: nothing is free to solve for.
  if (m_iNumFreeParams == 0) {
    AcceptOrRefuse(true);
    return;
  }

  bool sound = true;
  if (m_bQuasiConf) {
    // The free vertices are the quasi-conformal images of their rest positions.
    ForwardToQuasiConf(false);
    m_pQuasiConf->Deform();
    for (int paramID = 0; paramID < m_iNumFreeParams / 2; ++paramID) {
      ZU_ASSERT(paramID < (int)m_FreeParamToVertex.size());
      ImgVertex& v = m_Vertices[m_FreeParamToVertex[paramID]];
      m_pQuasiConf->MapPoint(v.m_fRestX, v.m_fRestY, v.m_fX, v.m_fY);
    }
    sound = QuasiConfFollowsTargets();
  } else {
    Step1();
  }

  if (sound && m_bRescale) sound = Step2();
  AcceptOrRefuse(sound);
}

void DeformAsRigidAsPossible::Step1() {
  const int freeVertices = m_iNumFreeParams / 2;
  const double* q = m_pConstrainedParams->data;
  LinAlgComplex* targets = m_pStep1Targets->data;
  LinAlgComplex* free = m_pStep1Free->data;
  for (int k = 0; k < m_iNumConstrainedParams / 2; ++k)
    targets[k] = LinAlgComplex(q[2 * k], q[2 * k + 1]);
  if (m_pStep1Matrix != nullptr) {
    m_pStep1Matrix->Multiply(*m_pStep1Targets, *m_pStep1Free);
  } else {
    std::fill(free, free + freeVertices, LinAlgComplex(0, 0));
    for (const Step1Coupling& c : m_Step1Coupling)
      free[c.freeVertex] += c.value * targets[c.constrainedVertex];
    m_pStep1Factor->SolveFactored(free, 1);
  }
  double* u = m_pFreeParams->data;
  for (int paramID = 0; paramID < freeVertices; ++paramID) {
    ZU_ASSERT(paramID < (int)m_FreeParamToVertex.size());
    ImgVertex& v = m_Vertices[m_FreeParamToVertex[paramID]];
    v.m_fX = u[2 * paramID] = free[paramID].re;
    v.m_fY = u[2 * paramID + 1] = free[paramID].im;
  }
}

bool DeformAsRigidAsPossible::QuasiConfFollowsTargets() {
  // The inner map is built on the first four points and takes them to their
  // targets; one that does not has kept an older map or lost its accuracy.
  const std::vector<double>& rest = m_ControlPointsOrigPos;
  const std::vector<double>& targets = m_ControlPointsNewPos;
  if (rest.size() < 8 || targets.size() < 8) return false;
  double size = 1.0;
  for (size_t k = 0; k < 8; ++k) size = std::max(size, std::fabs(targets[k]));
  const double tolerance = 1e-6 * size;
  for (size_t k = 0; k < 8; k += 2) {
    double x = 0, y = 0;
    m_pQuasiConf->MapPoint(rest[k], rest[k + 1], x, y);
    if (!(std::hypot(x - targets[k], y - targets[k + 1]) <= tolerance)) return false;
  }
  return true;
}

void DeformAsRigidAsPossible::AcceptOrRefuse(bool sound) {
  sound = sound && MeshIsSane();
  NoteTargetsFollowed(sound);
  for (size_t i = 0; i < m_Vertices.size(); ++i) {
    if (sound) {
      m_LastGoodMesh[2 * i] = m_Vertices[i].m_fX;
      m_LastGoodMesh[2 * i + 1] = m_Vertices[i].m_fY;
    } else {
      m_Vertices[i].m_fX = m_LastGoodMesh[2 * i];
      m_Vertices[i].m_fY = m_LastGoodMesh[2 * i + 1];
    }
  }
}

double DeformAsRigidAsPossible::MeshExtent() const {
  double xmin = m_Vertices[0].m_fX, xmax = xmin, ymin = m_Vertices[0].m_fY, ymax = ymin;
  for (const ImgVertex& v : m_Vertices) {
    xmin = std::min(xmin, v.m_fX), xmax = std::max(xmax, v.m_fX);
    ymin = std::min(ymin, v.m_fY), ymax = std::max(ymax, v.m_fY);
  }
  return std::hypot(xmax - xmin, ymax - ymin);
}

bool DeformAsRigidAsPossible::Step2() {
  const int F = m_iNumFreeParams;
  const int freeVertices = F / 2;
  // The size of the step-1 mesh, to which its positions are accurate.
  const double extent = MeshExtent();
  if (!std::isfinite(extent)) return false;
  const double collapsed2 = kCollapsedEdge * kCollapsedEdge * extent * extent;
  double* f = m_pStep2Linear->data;
  std::fill(f, f + F, 0.0);
  for (FittedTriangle* t : m_FittedTriangles) {
    const ImgFace& face = m_Faces[t->m_iFaceID];
    const ImgVertex& v1 = m_Vertices[face.m_iV1];
    const ImgVertex& v2 = m_Vertices[face.m_iV2];
    const ImgVertex& v3 = m_Vertices[face.m_iV3];
    // The fit scales by the fitted edge 01 over the step-1 one; a step-1
    // edge that has collapsed only up to rounding gives that scale no
    // meaning, and edges fitted to it throw the mesh away.
    const double dx = v1.m_fX - v2.m_fX, dy = v1.m_fY - v2.m_fY;
    const double edge2 = dx * dx + dy * dy;
    if (edge2 > 0 && edge2 <= collapsed2) return false;
    t->GetFittedTriangle(v1.m_fX, v1.m_fY, v2.m_fX, v2.m_fY, v3.m_fX, v3.m_fY);
    // The gradient's linear part of the face's edge terms, free rows only.
    const int p[3] = {m_iVertexToParam[face.m_iV1], m_iVertexToParam[face.m_iV2],
                      m_iVertexToParam[face.m_iV3]};
    const double fx[3] = {t->x0f, t->x1f, t->x2f};
    const double fy[3] = {t->y0f, t->y1f, t->y2f};
    for (int k = 0; k < 3; ++k) {
      if (p[k] >= freeVertices) continue;
      const int l = (k + 1) % 3, m = (k + 2) % 3;
      f[2 * p[k]] += -4 * fx[k] + 2 * fx[l] + 2 * fx[m];
      f[2 * p[k] + 1] += -4 * fy[k] + 2 * fy[l] + 2 * fy[m];
    }
  }

  // rhs = -(D q + f), the x column then the y column.
  double* rhs = m_pStep2Rhs->data;
  for (int k = 0; k < freeVertices; ++k) {
    rhs[k] = -f[2 * k];
    rhs[freeVertices + k] = -f[2 * k + 1];
  }
  const double* q = m_pConstrainedParams->data;
  for (const Coupling& c : m_Step2Coupling) {
    rhs[c.freeVertex] -= c.value * q[2 * c.controlPoint];
    rhs[freeVertices + c.freeVertex] -= c.value * q[2 * c.controlPoint + 1];
  }
  m_pStep2Matrix->SolveFactored(rhs, 2);

  double* u = m_pFreeParams->data;
  for (int paramID = 0; paramID < freeVertices; ++paramID) {
    ZU_ASSERT(paramID < (int)m_FreeParamToVertex.size());
    ImgVertex& v = m_Vertices[m_FreeParamToVertex[paramID]];
    v.m_fX = u[2 * paramID] = rhs[paramID];
    v.m_fY = u[2 * paramID + 1] = rhs[freeVertices + paramID];
  }
  return true;
}

void DeformAsRigidAsPossible::MapPoint(double, double, double&, double&) { ZU_ASSERT(false); }

void DeformAsRigidAsPossible::MapMeshVertices() {}
