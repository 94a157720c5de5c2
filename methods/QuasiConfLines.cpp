/*
 * Builds the deformation for up to four line constraints and applies it to mesh vertices. Each
 * vertex follows either the similarity of one line or a thin plate spline, chosen by the section
 * map or by which outward side it lies on. The spline is fitted between Moebius-normalised frames:
 * its centres come from the rest state and its targets from the current state. EnsureFit factors
 * the spline system and refactors only when the rest centres change. Update validates the input,
 * moves the lines, recomputes the offsets, fills the targets and solves with the kept factors.
 * TransformVertices then reads the cached per-vertex products.
 */
#include "QuasiConfLines.h"

#include "DeformQuasiConf.h"
#include "DeformThinPlateSpline.h"
#include "R2Image.h"
#include "ZuAssert.h"

#include <cmath>
#include <iostream>

namespace {

// Below this estimated reciprocal condition number the spline's system holds
// no reliable digit: centres that coincide or nearly do.
const double kMinFitRcond = 1e-14;

// U(r) = r^2 log r^2 from the squared distance, 0 at r = 0.
double Kernel(const LinAlgComplex& a, const LinAlgComplex& b) {
  // Both points must be finite for the kernel to be finite; a zero distance takes the 0 branch
  // instead of log 0.
  const double r = (a - b).Power();
  const double r2 = r * r;
  return r2 > 0 ? r2 * std::log(r2) : 0.0;
}

// A Moebius map that can be inverted: finite, and not squashing the plane
// to a point (a determinant that vanishes next to its entries).
bool IsUsableMobius(const LinAlgMatrixComplex& mobius) {
  // The determinant is judged against the largest entry squared rather than against an absolute
  // bound, so a map with small but balanced entries still passes.
  double scale = 0;
  for (int k = 0; k < 4; ++k) {
    if (!mobius.data[k].IsFinite()) return false;
    scale = std::fmax(scale, mobius.data[k].Power());
  }
  const LinAlgComplex* e = mobius.data;  // column-major: a, c, b, d
  const double det = (e[0] * e[3] - e[2] * e[1]).Power();
  return scale > 0 && det > 1e-14 * scale * scale;
}

}  // namespace

QuasiConfLines::QuasiConfLines(std::vector<LinAlgComplex>& oldLines,
                               std::vector<LinAlgComplex>& oldNorms, int numSamples, double delta,
                               LinAlgMatrixComplex& mobius, bool* enabled)
    : m_pTPSCoeffs(nullptr),
      m_pVertices(nullptr),
      m_DrawMesh(true),
      m_PntsOld(4),
      m_PntsNew(4),
      m_MobiusOld(mobius),
      m_MobiusNew(mobius),
      m_DeltaP1(delta),
      m_DeltaP2(delta),
      m_ReportRefusals(true),
      m_MobiusNewInverse(2, 2),
      m_KernelsValid(false),
      m_Refused(false),
      m_DoubleCrossed(0) {
  for (int k = 0; k < 4; ++k) m_LineEnabled[k] = enabled[k];
  ZU_ASSERT((int)oldLines.size()==m_PntsOld.Rows());
  ZU_ASSERT((int)oldLines.size()==m_PntsNew.Rows());
  for (int k = 0; k < 4; ++k) m_PntsOld(k) = m_PntsNew(k) = oldLines[k];
  ZU_ASSERT(oldLines.size()==4);
  ZU_ASSERT(oldNorms.size()==4);
  // Starts as the identity so that Transform has a usable inverse even when the given map is
  // unusable and is not inverted below.
  m_MobiusNewInverse(0, 0) = m_MobiusNewInverse(1, 1) = LinAlgComplex(1, 0);
  if (IsUsableMobius(m_MobiusNew)) {
    m_MobiusNewInverse = m_MobiusNew;
    m_MobiusNewInverse.Inverse();
  }

  for (int k = 0; k < 4; ++k) {
    if (!m_LineEnabled[k]) continue;
    double d1 = 0, d2 = 0;
    GetDelta(0, 0, d1, d2);
    m_aLines.push_back(new QuasiConfDiscretizedLine(oldLines[k], oldLines[(k + 1) % 4], oldNorms[k],
                                                    numSamples, (d1 + d2) / 2, m_MobiusOld));
  }
  std::cout << "delta=" << delta << std::endl;

  // Per line: the N-2 interior samples, plus all N offset samples when delta is nonzero. Four
  // corners and three affine rows follow. For example, N = 10 with two lines and delta != 0 gives
  // 18 * 2 + 7 = 43 coefficients, which must equal the centre count plus 3 that EnsureFit checks.
  const int perLine = delta != 0 ? 2 * numSamples - 2 : numSamples - 2;
  const int sizeCoeffs = perLine * (int)m_aLines.size() + 4 + 3;
  ZU_ASSERT(sizeCoeffs>0);
  m_pTPSCoeffs = new LinAlgVectorComplex(sizeCoeffs);
  std::cout << "Created Line pair: " << sizeCoeffs << std::endl;
}

QuasiConfLines::~QuasiConfLines() {
  for (QuasiConfDiscretizedLine* line : m_aLines) delete line;
  delete m_pTPSCoeffs;
}

void QuasiConfLines::GetDelta(int lineID, int useNew, double& d1, double& d2) {
  const bool* on = m_LineEnabled;
  // The corner path is used only for one line or for two opposite lines; three or four lines, two
  // adjacent ones or none fall through to the centroid rule.
  const int count = on[0] + on[1] + on[2] + on[3];
  int cornerA = -1, cornerB = -1;
  bool swap = false;
  if (!m_aLines.empty()) {
    if (count == 1) {
      // The neighbours of the one line: the sides that meet its ends.
      const int pairs[4][2] = {{3, 2}, {0, 3}, {1, 0}, {2, 1}};
      const int side = on[0] ? 0 : on[1] ? 1 : on[2] ? 2 : 3;
      ZU_ASSERT(lineID==0);
      cornerA = pairs[side][0];
      cornerB = pairs[side][1];
    } else if (count == 2 && on[0] && on[2]) {
      if (lineID == 0) {
        cornerA = 3;
        cornerB = 2;
      } else if (lineID == 1) {
        cornerA = 1;
        cornerB = 0;
        // The second line of an opposite pair runs against the first, so its ends take the deltas
        // in the other order.
        swap = true;
      } else {
        ZU_ASSERT(false);
      }
    } else if (count == 2 && on[1] && on[3]) {
      if (lineID == 0) {
        cornerA = 0;
        cornerB = 3;
      } else if (lineID == 1) {
        cornerA = 2;
        cornerB = 1;
        swap = true;
      } else {
        ZU_ASSERT(false);
      }
    }
  }

  if (cornerA < 0) {
    LinAlgComplex centre(0, 0);
    for (int k = 0; k < 4; ++k) centre += m_PntsOld(k);
    centre /= 4.0;
    double meanDistance = 0;
    for (int k = 0; k < 4; ++k) meanDistance += (centre - m_PntsOld(k)).Power();
    // The offset becomes m_DeltaP1 times the mean distance of the rest corners from their
    // centroid, the same at both ends and for every line.
    d1 = d2 = m_DeltaP1 * (meanDistance / 4);
    return;
  }

  const QuasiConfDiscretizedLine* line = m_aLines[lineID];
  LinAlgComplex a, b, q1, q2;
  double stretch = 1;
  if (useNew != 0) {
    a = m_PntsNew(cornerA);
    b = m_PntsNew(cornerB);
    q1 = line->m_CurP1;
    q2 = line->m_CurP2;
    // The current offsets grow with the line's length ratio, so a line stretched to twice its rest
    // length gets twice its rest offsets.
    stretch = (line->m_CurP1 - line->m_CurP2).Power() / (line->m_RestP1 - line->m_RestP2).Power();
  } else {
    a = m_PntsOld(cornerA);
    b = m_PntsOld(cornerB);
    q1 = line->m_RestP1;
    q2 = line->m_RestP2;
  }
  const double e1 = swap ? m_DeltaP2 : m_DeltaP1;
  const double e2 = swap ? m_DeltaP1 : m_DeltaP2;
  // The 1e-99 keeps d1 and d2 nonzero on this path, so CollectRestCentres and UpdateDelta always
  // rebuild the offset polylines here.
  d1 = (a - q1).Power() * stretch * e1 + 1e-99;
  d2 = (b - q2).Power() * stretch * e2 + 1e-99;
}

void QuasiConfLines::CollectRestCentres(std::vector<LinAlgComplex>& centres) {
  // The rest offsets as every Update rebuilds them (UpdateDelta leaves them
  // alone only when the offsets are 0).
  for (size_t i = 0; i < m_aLines.size(); ++i) {
    double d1 = 0, d2 = 0;
    GetDelta((int)i, 0, d1, d2);
    if (d1 != 0 || d2 != 0) m_aLines[i]->UpdateRestOffset(d1, d2);
  }
  centres.clear();
  for (QuasiConfDiscretizedLine* line : m_aLines) {
    const LinAlgVectorComplex& samples = *line->m_DiscretizedLinesAfterMobius[0];
    // Only the interior samples are used, j = 1..N-2; the four corners enter once, at the end.
    for (int j = 1; j < line->m_NumSamples - 1; ++j) centres.push_back(samples.data[j]);
  }
  for (QuasiConfDiscretizedLine* line : m_aLines) {
    // Offset samples are taken only from lines with a nonzero m_Delta, matching the perLine count
    // in the constructor.
    if (line->m_Delta == 0) continue;
    const LinAlgVectorComplex& samples = *line->m_DiscretizedLinesAfterMobius[1];
    for (int j = 0; j < line->m_NumSamples; ++j) centres.push_back(samples.data[j]);
  }
  for (int k = 0; k < 4; ++k)
    centres.push_back(DeformQuasiConf::MobiusTransform(m_MobiusOld, m_PntsOld(k)));
}

bool QuasiConfLines::EnsureFit() {
  CollectRestCentres(m_CentreScratch);
  // With unchanged centres the factors are reused. The vertex kernels are rebuilt only if
  // FillVertexToSectionMap invalidated them.
  if (m_FitFactors && m_CentreScratch == m_FitCentres) {
    if (!m_KernelsValid) BuildVertexKernels();
    return true;
  }
  // The old fit is dropped before any failure can return, so after a false result the next call
  // refactors instead of reusing stale factors.
  m_FitFactors.reset();
  m_FitCentres.clear();
  m_KernelsValid = false;

  const int m = (int)m_CentreScratch.size();
  ZU_ASSERT(m_pTPSCoeffs->Rows()==m+3);
  for (const LinAlgComplex& c : m_CentreScratch)
    if (!c.IsFinite()) return false;
  auto system = std::make_unique<LinAlgMatrixReal>(m + 3, m + 3, 0.0);
  LinAlgMatrixReal& L = *system;
  // The system has the kernel block over the centres, bordered by the rows and columns x, y and 1
  // for the affine part, with a zero 3x3 corner.
  for (int i = 0; i < m; ++i)
    for (int j = 0; j < m; ++j) L(i, j) = Kernel(m_CentreScratch[i], m_CentreScratch[j]);
  for (int j = 0; j < m; ++j) {
    L(m, j) = L(j, m) = m_CentreScratch[j].re;
    L(m + 1, j) = L(j, m + 1) = m_CentreScratch[j].im;
    L(m + 2, j) = L(j, m + 2) = 1.0;
  }
  // The factoring fails when the estimated reciprocal condition falls below kMinFitRcond, for
  // instance when two centres coincide.
  if (!L.FactorLUDestructive(m_FitPivots, kMinFitRcond)) return false;

  m_FitFactors = std::move(system);
  m_FitCentres = m_CentreScratch;
  m_FitSolution = std::make_unique<LinAlgMatrixReal>(m + 3, 2, 0.0);
  BuildVertexKernels();
  return true;
}

bool QuasiConfLines::PrepareFit() { return EnsureFit(); }

void QuasiConfLines::BuildVertexKernels() {
  m_KernelsValid = false;
  // This does nothing until both the mesh and the factors exist; Update then skips the products
  // and TransformVertices takes its slow path.
  if (m_pVertices == nullptr || !m_FitFactors) return;
  const std::vector<VezEvadezator::ImgVertex>& vertices = *m_pVertices;
  const int m = (int)m_FitCentres.size();

  m_VertexRule.assign(vertices.size(), 0);
  int splineRows = 0;
  for (size_t i = 0; i < vertices.size(); ++i) {
    const LinAlgComplex z(vertices[i].m_fRestX, vertices[i].m_fRestY);
    int rule = -1;
    if (!m_VertexToSection.empty()) {
      rule = m_VertexToSection[i];
      ZU_ASSERT(rule>=-1 && rule < (int)m_aLines.size());
    } else {
      for (size_t l = 0; l < m_aLines.size() && rule < 0; ++l)
        if (m_aLines[l]->InNormalDir(z)) rule = (int)l;
    }
    // Spline vertices are numbered in order as -1 - r: the first gets -1 (row 0), the second -2
    // (row 1).
    m_VertexRule[i] = rule >= 0 ? rule : -1 - splineRows++;
  }

  m_VertexKernels = std::make_unique<LinAlgMatrixReal>(splineRows, m + 3, 0.0);
  m_VertexSplineValues = std::make_unique<LinAlgMatrixReal>(splineRows, 2, 0.0);
  LinAlgMatrixReal& K = *m_VertexKernels;
  for (size_t i = 0; i < vertices.size(); ++i) {
    if (m_VertexRule[i] >= 0) continue;
    const int row = -1 - m_VertexRule[i];
    // Each row holds the spline basis at the vertex's rest point under the rest map, so one
    // product with the coefficients gives every spline vertex's value.
    const LinAlgComplex p = DeformQuasiConf::MobiusTransform(
        m_MobiusOld, LinAlgComplex(vertices[i].m_fRestX, vertices[i].m_fRestY));
    for (int k = 0; k < m; ++k) K(row, k) = Kernel(p, m_FitCentres[k]);
    K(row, m) = p.re;
    K(row, m + 1) = p.im;
    K(row, m + 2) = 1.0;
  }
  m_KernelsValid = true;
}

void QuasiConfLines::Refuse(const char* why) {
  // The warning appears only on the first of a run of refusals; m_Refused is cleared by the next
  // successful Update.
  if (!m_Refused && m_ReportRefusals)
    std::cout << "[WARNING] Line constraints keep their last state: " << why << std::endl;
  m_Refused = true;
}

bool QuasiConfLines::Update(std::vector<LinAlgComplex>& newLines, LinAlgMatrixComplex& mobius) {
  ZU_ASSERT(newLines.size()==4);
  for (const LinAlgComplex& corner : newLines) {
    if (!corner.IsFinite()) {
      Refuse("a corner is no number");
      return false;
    }
  }
  // Every check comes before the corners, the lines and the maps are overwritten, so a refusal
  // leaves them in their previous state.
  if (!IsUsableMobius(mobius)) {
    Refuse("the corners' Moebius map is singular");
    return false;
  }
  // EnsureFit must precede the target filling: it fixes the centre order and m, and it allocates
  // m_FitSolution, which receives the targets.
  if (!EnsureFit()) {
    Refuse("the spline's system is singular");
    return false;
  }

  m_MobiusNew = mobius;
  m_MobiusNewInverse = mobius;
  m_MobiusNewInverse.Inverse();
  // Every corner first: the offsets of a line depend on its neighbours.
  for (int k = 0; k < 4; ++k) m_PntsNew(k) = newLines[k];
  int id = 0;
  for (int k = 0; k < 4; ++k)
    if (m_LineEnabled[k]) m_aLines[id++]->UpdateLine(newLines[k], newLines[(k + 1) % 4], m_MobiusNew);
  // Offsets are computed only after every line has moved, because the current offsets read the
  // lines' current ends and corners.
  for (size_t i = 0; i < m_aLines.size(); ++i) {
    double new1 = 0, new2 = 0, old1 = 0, old2 = 0;
    GetDelta((int)i, 1, new1, new2);
    GetDelta((int)i, 0, old1, old2);
    m_aLines[i]->UpdateDelta(new1, new2, old1, old2);
  }

  // Targets in the order of the centres, then the spline's side conditions.
  const int m = (int)m_FitCentres.size();
  LinAlgMatrixReal& rhs = *m_FitSolution;
  int row = 0;
  auto addTarget = [&](const LinAlgComplex& t) {
    rhs(row, 0) = t.re;
    rhs(row, 1) = t.im;
    ++row;
  };
  for (QuasiConfDiscretizedLine* line : m_aLines)
    for (int j = 1; j < line->m_NumSamples - 1; ++j) addTarget(line->m_DiscretizedLinesAfterMobius[2]->data[j]);
  for (QuasiConfDiscretizedLine* line : m_aLines)
    if (line->m_Delta != 0)
      for (int j = 0; j < line->m_NumSamples; ++j) addTarget(line->m_DiscretizedLinesAfterMobius[3]->data[j]);
  for (int k = 0; k < 4; ++k) addTarget(DeformQuasiConf::MobiusTransform(m_MobiusNew, m_PntsNew(k)));
  ZU_ASSERT(row==m);
  // The last three rows are zero because of the spline's side conditions on its coefficients.
  for (int r = m; r < m + 3; ++r) rhs(r, 0) = rhs(r, 1) = 0.0;
  for (int r = 0; r < m; ++r) {
    if (!std::isfinite(rhs(r, 0)) || !std::isfinite(rhs(r, 1))) {
      Refuse("a target is no number");
      return false;
    }
  }

  // Both columns are solved in place; rhs then holds the x and y coefficients that are copied
  // below as complex values.
  m_FitFactors->SolveFactoredLU(m_FitPivots, rhs);
  for (int k = 0; k < m + 3; ++k) (*m_pTPSCoeffs)(k) = LinAlgComplex(rhs(k, 0), rhs(k, 1));
  // m_TPSCentres is set only here, so until the first successful Update both Transform and
  // TransformVertices leave points at rest.
  m_TPSCentres = m_FitCentres;
  if (m_KernelsValid) m_VertexKernels->Multiply(rhs, *m_VertexSplineValues);
  m_Refused = false;
  return true;
}

LinAlgComplex QuasiConfLines::Transform(LinAlgComplex z, int vertexId) {
  if (m_TPSCentres.empty()) return z;
  // With a section map and a vertex id, the map alone decides; -1 means the spline.
  if (!m_VertexToSection.empty() && vertexId != -1) {
    ZU_ASSERT(vertexId>=0 && vertexId < (int)m_VertexToSection.size());
    const int useMap = m_VertexToSection[vertexId];
    if (useMap == -1) return TransformByFPITPS(z);
    ZU_ASSERT(useMap>=0 && useMap < (int)m_aLines.size());
    return TransformBySimilarity(z, useMap);
  }
  // Without a map, the first line whose outward side holds z wins, so lower ids take any overlap.
  for (size_t i = 0; i < m_aLines.size(); ++i)
    if (m_aLines[i]->InNormalDir(z)) return TransformBySimilarity(z, (int)i);
  return TransformByFPITPS(z);
}

LinAlgComplex QuasiConfLines::TransformBySimilarity(LinAlgComplex z, int lineID) {
  ZU_ASSERT(lineID>=0 && lineID < (int)m_aLines.size());
  return m_aLines[lineID]->TransformBySimilarity(z);
}

LinAlgComplex QuasiConfLines::TransformByFPITPS(LinAlgComplex z) {
  // The spline works in normalised frames: the rest map goes in, and the inverse of the current
  // map brings the result back.
  const LinAlgComplex normalised = DeformQuasiConf::MobiusTransform(m_MobiusOld, z);
  const LinAlgComplex mapped = DeformThinPlateSpline::MapUsignTPS(normalised, m_TPSCentres, *m_pTPSCoeffs);
  return DeformQuasiConf::MobiusTransform(m_MobiusNewInverse, mapped);
}

bool QuasiConfLines::TransformVertices(std::vector<VezEvadezator::ImgVertex>& vertices) {
  if (m_TPSCentres.empty()) {
    VezEvadezator::PlaceAtRest(vertices);
    return true;
  }
  bool sane = true;
  auto place = [&sane](VezEvadezator::ImgVertex& v, const LinAlgComplex& w) {
    v.m_fX = w.re;
    v.m_fY = w.im;
    sane = sane && VezIsSaneCoordinate(w.re) && VezIsSaneCoordinate(w.im);
  };
  // The cached path needs kernels built for this very vector with a matching size; otherwise every
  // vertex is transformed one at a time.
  if (!m_KernelsValid || &vertices != m_pVertices || m_VertexRule.size() != vertices.size()) {
    for (size_t i = 0; i < vertices.size(); ++i)
      place(vertices[i], Transform(LinAlgComplex(vertices[i].m_fRestX, vertices[i].m_fRestY), (int)i));
    return sane;
  }
  const LinAlgMatrixReal& values = *m_VertexSplineValues;
  for (size_t i = 0; i < vertices.size(); ++i) {
    const int rule = m_VertexRule[i];
    LinAlgComplex w;
    if (rule >= 0) {
      w = m_aLines[rule]->TransformBySimilarity(LinAlgComplex(vertices[i].m_fRestX, vertices[i].m_fRestY));
    } else {
      const int row = -1 - rule;
      // The cached values are in the current normalised frame, so they go back through the current
      // inverse as TransformByFPITPS does.
      w = DeformQuasiConf::MobiusTransform(m_MobiusNewInverse,
                                                LinAlgComplex(values(row, 0), values(row, 1)));
    }
    place(vertices[i], w);
  }
  return sane;
}
