// The vertex-to-section map of the line constraints: which vertices follow a
// line's similarity and which the spline.
#include "QuasiConfLines.h"

#include "R2Image.h"
#include "ZuAssert.h"

#include <algorithm>
#include <cmath>
#include <iostream>
#include <map>

namespace {

double Dot(const LinAlgComplex& a, const LinAlgComplex& b) { return a.re * b.re + a.im * b.im; }

// Every pixel around the face's texture footprint is transparent; a range
// that holds no pixel counts as transparent too.
bool IsWhollyTransparent(R2Image& image, VezEvadezator* deformer,
                         const VezEvadezator::ImgVertex* corners[3]) {
  // Texture coordinates in 0..1 map to pixel indices: with a width of 100 and u = 0.5, the index
  // is (int)(99 * 0.5) = 49.
  const int W = image.Width() - 1, H = image.Height() - 1;
  int px[3], py[3];
  for (int k = 0; k < 3; ++k) {
    px[k] = (int)(W * corners[k]->m_fU);
    py[k] = (int)(H * corners[k]->m_fV);
  }
  // The box is widened by one pixel on every side and clamped to the image. A box lying wholly off
  // the image becomes an empty range and counts as transparent.
  const int x0 = std::max(0, *std::min_element(px, px + 3) - 1);
  const int x1 = std::min(W, *std::max_element(px, px + 3) + 1);
  const int y0 = std::max(0, *std::min_element(py, py + 3) - 1);
  const int y1 = std::min(H, *std::max_element(py, py + 3) + 1);
  for (int x = x0; x <= x1; ++x)
    for (int y = y0; y <= y1; ++y)
      if (!deformer->IsTransparent(x, y)) return false;
  return true;
}

}  // namespace

bool QuasiConfLines::Intersection(LinAlgComplex p1, LinAlgComplex p2, LinAlgComplex q1,
                                  LinAlgComplex q2) {
  // Shared end points are compared exactly and count as meeting before any division.
  if (p1 == q1 || p1 == q2 || p2 == q1 || p2 == q2) return true;
  const double dp = (p2 - p1).Power(), dq = (q2 - q1).Power();
  ZU_ASSERT(dp>0 && dq>0);
  // u and v are unit directions, so t and s below are distances along each segment and are
  // compared with the lengths dp and dq.
  const LinAlgComplex u = (p2 - p1) / dp, v = (q2 - q1) / dq;
  const double det = v.re * u.im - u.re * v.im;
  if (det == 0) return true;
  const LinAlgComplex d = q1 - p1;
  // Cramer's rule solves p1 + t u = q1 + s v, and det is the determinant of the columns u and -v.
  const double t = (v.re * d.im - v.im * d.re) / det;
  const double s = (u.re * d.im - u.im * d.re) / det;
  return 0 <= t && t <= dp && 0 <= s && s <= dq;
}

void QuasiConfLines::FillVertexToSectionMap(R2Image& image, VezEvadezator* deformer,
                                            std::vector<VezEvadezator::ImgFace>& faces,
                                            std::vector<VezEvadezator::ImgVertex>& vertices) {
  m_pVertices = &vertices;
  // A new map invalidates the per-vertex kernels, so the next EnsureFit rebuilds them against this
  // mesh.
  m_KernelsValid = false;
  m_SectionFaces.clear();
  m_VertexToSection.assign(vertices.size(), -1);
  std::vector<std::vector<int>> facesOfVertex(vertices.size());
  std::map<int, std::vector<int>> seeds;
  m_DoubleCrossed = 0;

  for (const VezEvadezator::ImgFace& face : faces) {
    const int ids[3] = {face.m_iV1, face.m_iV2, face.m_iV3};
    bool valid = true;
    for (int id : ids) valid = valid && id >= 0 && id < (int)vertices.size();
    if (!valid) continue;
    const VezEvadezator::ImgVertex* corners[3] = {&vertices[ids[0]], &vertices[ids[1]], &vertices[ids[2]]};
    // The crossing tests use the vertices' m_fX and m_fY against each line's rest ends.
    const LinAlgComplex a(corners[0]->m_fX, corners[0]->m_fY);
    const LinAlgComplex b(corners[1]->m_fX, corners[1]->m_fY);
    const LinAlgComplex c(corners[2]->m_fX, corners[2]->m_fY);
    // A collapsed face, or one at no number, has no edges to test: it joins
    // nothing, as a wall would. An edge too short for its length to be
    // told from 0 counts as collapsed.
    bool usable = a.IsFinite() && b.IsFinite() && c.IsFinite() && (a - b).Power() > 0 &&
                  (a - c).Power() > 0 && (b - c).Power() > 0;
    for (const VezEvadezator::ImgVertex* v : corners)
      usable = usable && std::isfinite(v->m_fU) && std::isfinite(v->m_fV);
    if (!usable) continue;
    const bool transparent = IsWhollyTransparent(image, deformer, corners);

    bool crossed = false;
    for (size_t l = 0; l < m_aLines.size(); ++l) {
      const QuasiConfDiscretizedLine& line = *m_aLines[l];
      const bool hit = Intersection(a, b, line.m_RestP1, line.m_RestP2) ||
                       Intersection(a, c, line.m_RestP1, line.m_RestP2) ||
                       Intersection(b, c, line.m_RestP1, line.m_RestP2);
      if (!hit) continue;
      // Only the first line that hits a face seeds from it. Each further hit is counted and
      // otherwise ignored.
      if (crossed) {
        ++m_DoubleCrossed;
        continue;
      }
      const LinAlgComplex positions[3] = {a, b, c};
      for (int k = 0; k < 3; ++k)
        if (Dot(positions[k] - line.m_RestP1, line.m_Normal) >= 0) seeds[(int)l].push_back(ids[k]);
      crossed = true;
    }

    // A crossed or wholly transparent face joins no vertices, so floods cannot pass through it.
    if (!transparent && !crossed) {
      const int index = (int)m_SectionFaces.size();
      for (int id : ids) facesOfVertex[id].push_back(index);
      m_SectionFaces.push_back(face);
    }
  }
  std::cout << "[WARNING] Number of double-crossed faces " << m_DoubleCrossed << std::endl;

  std::vector<int> queue;
  // std::map visits the lines in id order, and a vertex keeps the first line that reaches it.
  // Vertices that no flood reaches stay -1 and follow the spline.
  for (const auto& lineSeeds : seeds) {
    for (int seed : lineSeeds.second) {
      if (m_VertexToSection[seed] != -1) continue;
      queue.assign(1, seed);
      for (size_t head = 0; head < queue.size(); ++head) {
        const int v = queue[head];
        // The queue may hold a vertex more than once; it is labelled at its first pop and skipped
        // afterwards.
        if (m_VertexToSection[v] != -1) continue;
        m_VertexToSection[v] = lineSeeds.first;
        for (int f : facesOfVertex[v]) {
          const VezEvadezator::ImgFace& face = m_SectionFaces[f];
          queue.push_back(face.m_iV1);
          queue.push_back(face.m_iV2);
          queue.push_back(face.m_iV3);
        }
      }
    }
  }
}
