#ifndef DEFORM_AS_RIGID_AS_POSSIBLE_H
#define DEFORM_AS_RIGID_AS_POSSIBLE_H

#include "LinAlgMatrixComplex.h"
#include "LinAlgMatrixHermBand.h"
#include "LinAlgMatrixReal.h"
#include "LinAlgMatrixSymBand.h"
#include "LinAlgVectorComplex.h"
#include "LinAlgVectorReal.h"
#include "VezEvadezator.h"

#include <cstddef>
#include <map>
#include <vector>

class DeformQuasiConf;

// As-rigid-as-possible deformation of the regular mesh in two steps.
//
// Control points snap to mesh vertices, which become the constrained
// vertices. Step 1 places the free vertices so that every triangle keeps its
// rest shape as well as possible (a triangle-frame error, quadratic in the
// positions). Step 2 (rescale) fits to every triangle of the step-1 result a
// triangle of its shape, scaled about its centroid, and places the free
// vertices so that the mesh edges match the fitted edges in the
// least-squares sense. With quasiConf an inner quasi-conformal deformer
// places the free vertices instead of step 1.
//
// Parameters are vertex pairs (x, y): the free vertices in ascending order,
// then the constrained ones in control-point order. Both quadratic forms
// couple a vertex only with its mesh neighbours, so they are kept as band
// matrices (never 2V x 2V) and factored by banded Cholesky once per
// preparation. Step 1's error is complex-linear in the positions taken as
// complex numbers, so its form is a Hermitian band over the free vertices.
// With few points its solution for every target is precomputed as the
// matrix M (free by constrained vertices) and a drag costs u = M q; with
// many, M would outgrow the factor, and a drag solves against the kept
// factor instead. A drag allocates nothing.
//
// Targets that no map follows (the quasi-conformal step does not reach them,
// a fitted triangle blows up, a position leaves the coordinate bound) keep
// the last good mesh, with one warning per run of such targets.
//
// Fewer than four constrained vertices leave the deformer unprepared, and
// Deform then leaves the mesh as it is. Two control points on one vertex
// constrain it once, to the later point's target.
class DeformAsRigidAsPossible : public VezEvadezator {
 public:
  // A triangle of fixed shape fitted to three positions: the triangle of the
  // shape (x01, y01) nearest to them in the sum of squared distances, then
  // scaled about its centroid by the length of its edge 01 over theirs.
  class FittedTriangle {
   public:
    // The shape of the vertices' current positions; a triangle whose current
    // edge 01 has collapsed takes its rest shape instead.
    FittedTriangle(ImgVertex v0, ImgVertex v1, ImgVertex v2, int faceIndex);
    ~FittedTriangle();
    FittedTriangle(const FittedTriangle&) = delete;
    FittedTriangle& operator=(const FittedTriangle&) = delete;

    // Stores the shape and the inverted normal matrix of the fit.
    void FillMatrixF(double x01, double y01);
    // Fits to the given positions; the result goes to x0f .. y2f.
    void GetFittedTriangle(double x0, double y0, double x1, double y1, double x2, double y2);

    int m_iFaceID;
    double x0f, y0f, x1f, y1f, x2f, y2f;
    LinAlgVectorReal* m_pRhs;
    LinAlgVectorReal* m_pSolution;
    LinAlgMatrixReal* m_pMatrixF;
    double x01, y01;
  };

  DeformAsRigidAsPossible(bool quasiConf, bool rescale, R2Image& image, const ZuString& name);
  ~DeformAsRigidAsPossible() override;

  // Snaps the point to the nearest mesh vertex (current positions; the lowest
  // index among equals), reports "actual=[x, y]", and prepares from the
  // fourth point on (outside a batch of points). A point on a vertex that
  // already holds one takes that vertex over, with a warning. Without a mesh
  // the point stays where it is given.
  void AddControlPoint(double x, double y, double* actualX, double* actualY) override;
  // Without a mesh (per-pixel mode) it prepares nothing.
  void PrepareDeformator() override;
  // Control vertices to their targets, step 1, and step 2 with rescale, or
  // the last good mesh for targets no map follows. Runs on every call;
  // unprepared, it changes nothing.
  void Deform() override;
  // There is no map of single points: stops.
  void MapPoint(double x, double y, double& outX, double& outY) override;
  // Nothing: Deform has already written the vertices.
  void MapMeshVertices() override;

  // How step 1 is solved at a drag: chosen by the sizes, or (for tests and
  // measurements) always through M or always through the kept factor.
  enum Step1Solve { STEP1_CHOOSE, STEP1_DENSE, STEP1_FACTOR };

  int m_iNumFreeParams;
  int m_iNumConstrainedParams;
  Step1Solve m_Step1Solve;
  // What the last preparation holds at its peak, as counted against the
  // bound on its size.
  size_t m_PreparedBytes;
  // M, free by constrained vertices, complex: the step-1 free positions are
  // M q. Null when step 1 solves against m_pStep1Factor.
  LinAlgMatrixComplex* m_pStep1Matrix;
  // The Cholesky factor of step 1's Hermitian form over the free vertices,
  // kept when there is no M.
  LinAlgMatrixHermBand* m_pStep1Factor;
  // The right-hand side of step 1 is C q: C's non-zero entries, free vertex
  // by constrained vertex.
  struct Step1Coupling {
    int freeVertex;
    int constrainedVertex;
    LinAlgComplex value;
  };
  std::vector<Step1Coupling> m_Step1Coupling;
  // q and u as complex numbers, the operands of step 1.
  LinAlgVectorComplex* m_pStep1Targets;
  LinAlgVectorComplex* m_pStep1Free;
  std::vector<FittedTriangle*> m_FittedTriangles;
  // Step 2's H' acts on x and y alike and never mixes them: this is its
  // block over the free vertices' x (equal to the one over their y), held
  // as its Cholesky factor.
  LinAlgMatrixSymBand* m_pStep2Matrix;
  // D of step 2, free vertex by control point, alike for x and y; only its
  // non-zero entries.
  struct Coupling {
    int freeVertex;
    int controlPoint;
    double value;
  };
  std::vector<Coupling> m_Step2Coupling;
  // f, F entries in parameter order.
  LinAlgVectorReal* m_pStep2Linear;
  // The step-2 right-hand sides as two columns, the free vertices' x, then
  // their y.
  LinAlgVectorReal* m_pStep2Rhs;
  LinAlgVectorReal* m_pConstrainedParams;
  LinAlgVectorReal* m_pFreeParams;
  std::vector<int> m_ConstrainedParamToVertex;
  // The control point whose target each constrained vertex takes.
  std::vector<int> m_ConstrainedParamToPoint;
  std::vector<int> m_FreeParamToVertex;
  std::vector<int> m_ParamToVertex;
  std::vector<int> m_iVertexToParam;
  std::map<int, bool> m_ConstrainedVertices;
  // Every vertex's x, y after the last accepted deformation.
  std::vector<double> m_LastGoodMesh;
  bool m_bRescale;
  bool m_bQuasiConf;
  DeformQuasiConf* m_pQuasiConf;

 private:
  void ReleasePreparation();
  // Hands the control points (and, when asked, the mesh) to the inner
  // quasi-conformal deformer and marks it to deform.
  void ForwardToQuasiConf(bool withMesh);
  // The base class empties or replaces the control-point lists on its own
  // (clear, bake, history replay): the constrained-vertex records follow.
  void KeepRecordsInStep();
  // Constrains `vertex` to the target of control point `point`; a vertex
  // constrained already follows the later point, with a warning.
  void RecordControlPoint(int vertex, int point);
  // Widest gap between the free-vertex numbers of one face.
  int FreeVertexBand() const;
  // Whether M is kept for step 1, given the band gap.
  bool Step1Dense(int gap) const;
  // What a preparation with this gap holds in memory at its peak.
  size_t PreparationBytes(int gap, bool dense) const;
  // Both take the FreeVertexBand of the current numbering.
  void PrepareStep1(int gap, bool dense);
  void PrepareStep2(int gap);
  void Step1();
  // False when a step-1 edge has collapsed only up to rounding: the fit to
  // it has no meaningful scale.
  bool Step2();
  // Whether the inner deformer's map takes the control points it is built
  // on to their targets.
  bool QuasiConfFollowsTargets();
  // The diagonal of the box around the current positions.
  double MeshExtent() const;
  // Keeps the mesh when true, else puts back the last good one.
  void AcceptOrRefuse(bool sound);

  // The rest positions the records were made for.
  std::vector<double> m_RecordedRestPos;
};

#endif
