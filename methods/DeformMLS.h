#ifndef DEFORM_MLS_H
#define DEFORM_MLS_H

#include "DeformDragUpdates.h"
#include "LinAlgComplex.h"
#include "LinAlgVectorComplex.h"
#include "VezEvadezator.h"

#include <vector>

// Moving least squares deformer of the regular mesh: every vertex is mapped by
// the similarity (rotation and uniform scale) or the rotation that best takes
// the rest control points, centred on their weighted centroid, onto the
// targets, centred likewise; point j weighs 1 / (|vertex - p_j| + 1e-6)^2.
//
// Everything that depends only on rest positions (weights, centroids, arms)
// is kept between drags. Before the rigid fit's normalisation the map of a
// vertex is linear in the targets, through two weighted sums per vertex: so
// moving every point costs one product of the weights with the targets, and
// moving one point (a drag) one pass over the vertices, whatever the number
// of points. Where the table of weights would pass 128 MB (a fine mesh with
// many points), every deformation fits the vertices afresh, block by block.
//
// Defined where the fit is not: with no control point the mesh is at rest;
// with one point, with all rest points on one spot or all targets on one spot
// it is translated by the mean target minus the mean rest point. In the
// per-pixel mode there is no mesh: points are taken where they are given and
// the image stays as it is.
class DeformMLS : public VezEvadezator {
 public:
  enum MLSErrorType : int { MLS_FIT_SIMILARITY = 0, MLS_RIGID = 1 };

  DeformMLS(R2Image& image, const ZuString& name, MLSErrorType type);
  ~DeformMLS() override;

  // Snaps the point to the nearest mesh vertex (the lowest index among equals)
  // and reports "actual=[x, y]".
  void AddControlPoint(double x, double y, double* outX, double* outY) override;
  void PrepareDeformator() override;
  // Moves the mesh vertices; runs when m_NeedsDeform is set or when the
  // control points changed since the last run, so no drag step is lost.
  void Deform() override;
  // The map of one point, as if it were a rest vertex.
  void MapPoint(double x, double y, double& outX, double& outY) override;
  // Nothing: Deform has already written the vertices.
  void MapMeshVertices() override;

  // tP(i) = the fitted map of P(i) for rest points p and targets q.
  void QCONF_schaefer_MLS(LinAlgVectorComplex& p, LinAlgVectorComplex& q, LinAlgVectorComplex& P,
                          LinAlgVectorComplex& tP);

  MLSErrorType m_ErrorType;

 private:
  // A mesh vertex in doubles: the pass writes m_fX and m_fY in place.
  static const int kVertexStride = 7;

  // The fit for fixed rest points and vertices. With g the mean rest point,
  // c_ij the normalised weights, p*_i and q*_i the weighted centroids, the
  // fit's factor of vertex i is x_i = d_i / mu_i, with
  //   d_i = u_i - conj(p*_i - g) (q*_i - g),  u_i = sum_j c_ij conj(p_j - g) (q_j - g),
  //   mu_i = sum_j c_ij |p_j - p*_i|^2,
  // so the tables hold, per vertex, the two sums q*_i - g and u_i (linear in
  // the targets) and, per rest state, everything else.
  struct FitTables {
    MLSErrorType fit = MLS_FIT_SIMILARITY;
    int vertexCount = 0;
    int pointCount = 0;
    // No fit exists: the map is the translation of the mean points.
    bool restCoincide = true;
    LinAlgComplex restMean;
    std::vector<LinAlgComplex> vertices;
    // c_ij at weights[j * V + i]: one point's weights are contiguous.
    std::vector<double> weights;
    // conj(p_j - g), per point.
    std::vector<LinAlgComplex> restFactors;
    // Per vertex, V entries each: p*_i - g, and the arm P_i - p*_i (divided
    // by mu_i for the similarity).
    std::vector<double> centroidX, centroidY, armX, armY;
    // The sums of the current targets: 4 x V, columns Re and Im of q*_i - g,
    // Re and Im of u_i.
    std::vector<double> sums;
    // The targets' columns of the product: 4 x N, as the sums.
    std::vector<double> targetColumns;
    // Vertices where rounding leaves no fit (rest points closer together
    // than it can tell apart): they move with the mean points.
    std::vector<int> withoutFit;
    // Every vertex the last Write wrote was finite; single-point updates
    // build on that.
    bool allFinite = true;

    void Build(const LinAlgComplex* rest, int N, const LinAlgComplex* P, int V, MLSErrorType type);
    // The sums for all targets (one product).
    void SetTargets(const LinAlgComplex* targets);
    // The sums after point j moved by delta to the new targets; with `out`
    // set, mapped vertex i is written to out[i * stride] (x) and
    // out[i * stride + 1] (y) in the same pass.
    void MovePoint(int j, LinAlgComplex delta, const LinAlgComplex* targets, double* out, int stride);
    // Every vertex's map from the sums, written as MovePoint writes it.
    void Write(const LinAlgComplex* targets, double* out, int stride);
    // The pass behind both: adds w times the motion to the sums when w is
    // set, then writes every vertex's map.
    void Map(const double* w, LinAlgComplex delta, LinAlgComplex factor,
             const LinAlgComplex* targets, double* out, int stride);
    // Build, SetTargets and Write for vertices P in blocks whose tables
    // stay within a fixed size; the tables then hold the last block.
    void MapInBlocks(const LinAlgComplex* rest, int N, const LinAlgComplex* P, int V,
                     const LinAlgComplex* targets, MLSErrorType type, double* out, int stride);
    // Vertex i moved as the mean points moved.
    void Translate(int i, const LinAlgComplex* targets, double* out, int stride) const;
  };

  bool FactorsMatchRest() const;
  // The rest control points and rest vertices, as complexes, into vectors of
  // their sizes.
  void RestPositions(std::vector<LinAlgComplex>& rest, std::vector<LinAlgComplex>& vertices) const;
  // How far point j's target is from the one the sums hold (|dx| + |dy|).
  double Motion(int j) const;
  void DeformMesh();

  FitTables m_Factors;
  bool m_FactorsValid;
  std::vector<double> m_FactorsRestPoints;
  // The targets the sums of m_Factors hold, and the single-point updates
  // they have had since the last full product.
  std::vector<double> m_DeformedTargets;
  bool m_SumsValid;
  DeformDragBudget m_DragBudget;
  std::vector<LinAlgComplex> m_Targets;
};

#endif
