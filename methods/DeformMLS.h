#ifndef DEFORM_MLS_H
#define DEFORM_MLS_H

#include "LinAlgComplex.h"
#include "LinAlgVectorComplex.h"
#include "VezEvadezator.h"

#include <vector>

// Moving least squares deformer of the regular mesh: every vertex is mapped by
// the similarity (rotation and uniform scale) or the rotation that best takes
// the rest control points, centred on their weighted centroid, onto the
// targets, centred likewise; point j weighs 1 / (|vertex - p_j| + 1e-6)^2.
//
// Everything that depends only on rest positions (weights, centroids, the
// per-vertex factors of the closed-form fit) is kept between drags, so a drag
// costs one or two products of those factors with the targets.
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
  // The factors of the fit for fixed rest points and vertices. Row-major,
  // vertices by control points.
  struct RestFactors {
    MLSErrorType fit = MLS_FIT_SIMILARITY;
    int vertexCount = 0;
    int pointCount = 0;
    // No fit exists: the map is the translation of the mean points.
    bool restCoincide = true;
    LinAlgComplex restMean;
    std::vector<LinAlgComplex> vertices;
    // Similarity: mapped vertex = similarity * targets.
    std::vector<LinAlgComplex> similarity;
    // Rigid: rows 2i and 2i+1 give, times the targets, the rotation direction
    // and the target centroid of vertex i; mapped vertex = arm * direction /
    // |direction| + centroid.
    std::vector<LinAlgComplex> rigid;
    std::vector<LinAlgComplex> arm;
    // Scratch of one evaluation: direction and centroid of every vertex.
    std::vector<LinAlgComplex> fits;
    std::vector<double> weights;

    void Build(const LinAlgComplex* rest, int N, const LinAlgComplex* P, int V, MLSErrorType type);
    void Apply(const LinAlgComplex* targets, LinAlgComplex* mapped);
    // Replaces a non-finite mapped vertex by the translation of the means.
    void KeepFinite(const LinAlgComplex* targets, LinAlgComplex* mapped);
  };

  bool FactorsMatchRest() const;
  void DeformMesh();

  RestFactors m_Factors;
  bool m_FactorsValid;
  std::vector<double> m_FactorsRestPoints;
  std::vector<double> m_DeformedTargets;
  std::vector<LinAlgComplex> m_Targets;
  std::vector<LinAlgComplex> m_Mapped;
};

#endif
