#ifndef DEFORM_QUASI_CONF_H
#define DEFORM_QUASI_CONF_H

#include "LinAlgComplex.h"
#include "LinAlgMatrixComplex.h"
#include "LinAlgMatrixReal.h"
#include "LinAlgVectorComplex.h"
#include "LinAlgVectorReal.h"
#include "TimeProfiler.h"
#include "VezEvadezator.h"

#include <vector>

class QuasiConfLines;
class VezEvadezWindow;

// The quasi-conformal deformer. A rest point z goes through the Moebius map
// that normalises the rest control points (m_MobiusZ), an intermediate
// operator chosen by the mode, and the inverse of the Moebius map that
// normalises the targets (m_MobiusW):
//   w = m_MobiusW^-1(T(m_MobiusZ(z))).
// Mode 4 normalises the control points again for every mesh vertex, with
// weights towards the points near it, and fits an affine-antilinear map per
// vertex; modes 5 and 6 follow line constraints on the sides of a control
// quadrilateral (QuasiConfLines).
//
// Every mode needs four control points: with fewer the normalisations are not
// determined (their null space has more than two dimensions), so the mesh
// stays at rest. Rest points whose normalisation degenerates (a singular
// Moebius map, a singular fit) also leave the mesh at rest. Targets that no
// map of the mode can follow (a singular normalisation or fit, a vertex
// thrown beyond VEZ_MAX_COORDINATE) keep the last good mesh of the same rest
// points, with one warning for each run of such targets.
//
// The targets' N-gon normalisation (modes 0, 2, 3) keeps, of its two
// candidate solutions, the one nearest to the rest points' own, so that a
// small drag makes a small change. A solution that sees its points clockwise
// normalises them as if counter-clockwise, without the singularity of points
// clicked clockwise near a regular N-gon: mode 3 does so on both sides when
// the rest points are seen clockwise, mode 2 on each side that is.
class DeformQuasiConf : public VezEvadezator {
 public:
  enum IntermediateOperator : int {
    INTER_OP_NONE = 0,
    INTER_OP_AFFINE_QUAD = 1,
    INTER_OP_MEAN_VAL_COORDS = 2,
    INTER_OP_THIN_PLATE_SPLINES = 3,
    INTER_OP_MOVING_LEAST_SQUARES = 4,
    INTER_OP_FIXED_LINES_TPS = 5,
    INTER_OP_FIXED_LINES_TPS_NO_QUASI_CONF = 6
  };

  // The workspace of the published per-vertex operator, sized for N control
  // points: what one point needs, reused for every point. QCONF_FPI_MLS
  // re-creates it whenever the number of control points changes.
  struct MLSWorkspace {
    explicit MLSWorkspace(int N);
    int N;
    LinAlgMatrixComplex Zm;            // 4
    LinAlgMatrixComplex Wm;            // 5
    LinAlgMatrixComplex F;             // 6
    LinAlgVectorComplex c;             // 7
    LinAlgVectorReal weightRow;        // 8
    LinAlgVectorReal weightCopy;       // 9
    LinAlgVectorComplex restCopy;      // 10
    LinAlgVectorComplex targetCopy;    // 11
    LinAlgVectorComplex Zn;            // 12
    LinAlgVectorComplex Wn;            // 13
    LinAlgMatrixComplex DF;            // 15
    LinAlgVectorComplex DWn;           // 16
  };

  DeformQuasiConf(R2Image& image, const ZuString& name, IntermediateOperator op);
  ~DeformQuasiConf() override;

  // The keyword's mode: "AffineQuad" 1, "MeanValCoords" 2, "ThinPlateSplines"
  // 3, "MovingLeastSquares" 4, "FixedLinesTPS" 5, "FixedLinesTPSNoQuasiConf"
  // 6; any other text (exact, case-sensitive) 0.
  static IntermediateOperator StrToIntermediateOp(const char* s);

  // Keys: d is +-0.1 or +-0.01; the line offset moves by 0.001.
  void TweakParameter(double d) override;
  // 1 to 6 choose the mode; 7, 8, 9 and 0 toggle line constraints 0 to 3.
  void ChangeMode(int m) override;
  // Snaps to the nearest mesh vertex (non-transparent first when snapping to
  // non-white is on); without a mesh the point is taken where it is given.
  void AddControlPoint(double x, double y, double* outX, double* outY) override;
  // A bake of targets no map follows bakes the mesh kept from the last
  // targets followed, and records those targets, so that the record replays
  // to the mesh baked.
  void ClearControls(bool save) override;
  void PrepareDeformator() override;
  void Deform() override;
  void MapPoint(double x, double y, double& outX, double& outY) override;
  void MapMeshVertices() override;
  void Draw(VezEvadezWindow* window) override;

  // Whether the last deformation refused its targets and kept the last good
  // mesh (and map).
  bool KeepsLastGoodMesh() const { return m_RefusingTargets; }

  // T(z) = (M(0,0) z + M(0,1)) / (M(1,0) z + M(1,1)); an exact zero
  // denominator gives 0.
  static LinAlgComplex MobiusTransform(LinAlgMatrixComplex& M, LinAlgComplex z);
  // out(k) = T(in(k)) for every entry of in.
  void CORR_apply_mobius_as_matrix(LinAlgMatrixComplex& M, LinAlgVectorComplex& in,
                                   LinAlgVectorComplex& out);
  // The Moebius map taking the first four points of the flat x, y list to a
  // parallelogram with corners 0 and 1 (the first point to 0, the second to
  // 1). With fewer than four points M is left as it is.
  void MapQuadrupletToParallelogram(std::vector<double>& ctrlPnts, LinAlgMatrixComplex& M);
  // The Moebius map taking all points of the flat list nearest to an affine
  // image of the regular N-gon. With no point M is left as it is.
  void NMobiusPointAffineMap(std::vector<double>& ctrlPnts, LinAlgMatrixComplex& M);
  // The same with one weight per point; Zm must be 2 x 2.
  void QCONF_take_polygon_to_affine_ngon_WEIGHTED_LS(LinAlgVectorComplex& Z, LinAlgVectorReal& wei,
                                                     LinAlgMatrixComplex& Zm);

  // a z + b conj(z) with a, b from m_AffineCoeffs.
  LinAlgComplex LinearTransform(LinAlgComplex z);
  // Fits m_AffineCoeffs so that the edges tZ(0)->tZ(1)->tZ(2) go onto those
  // of tW. Fewer than four points, or a singular system (the three points on
  // one line), leave the coefficients as they are; returns whether it fitted.
  bool FillAffineOn4Pnt(LinAlgVectorComplex& tZ, LinAlgVectorComplex& tW);
  // The per-vertex moving least squares operator as published: tP(i) is the
  // image of P(i) for rest points Z and targets W. Needs four points, as
  // every mode does; with fewer tP = P.
  void QCONF_FPI_MLS(LinAlgVectorComplex& Z, LinAlgVectorComplex& W, LinAlgVectorComplex& P,
                     LinAlgVectorComplex& tP);

  void FillNPointInterpMVC(LinAlgVectorComplex& z, LinAlgVectorComplex& w);
  // Mean value coordinates of z in the normalised rest polygon applied to the
  // normalised targets; where they are unusable z stays.
  LinAlgComplex MVCTransform(LinAlgComplex z);
  void FillNPointInterpTPS(LinAlgVectorComplex& z, LinAlgVectorComplex& w);
  LinAlgComplex TPSTransform(LinAlgComplex z);

  LinAlgMatrixComplex m_MobiusZ;
  LinAlgMatrixComplex m_MobiusW;
  LinAlgMatrixReal m_AffineCoeffs;
  std::vector<double> m_MVCOrigPos;
  std::vector<double> m_MVCNewPos;
  IntermediateOperator m_Mode;
  TimeProfiler m_Profiler;
  int m_NumOperations;
  MLSWorkspace* m_MLSWorkspace;
  std::vector<QuasiConfLines*> m_LineConstraints;
  double m_DeltaP1;
  double m_DeltaP2;
  bool m_LineEnabled[4];

 private:
  // What the pipeline of modes 0 to 3 maps with: nothing (identity), or the
  // maps of the last good deformation of the current rest points.
  enum MapState { MAP_IDENTITY, MAP_READY };

  // Rest-side data of one mesh vertex in mode 4.
  struct VertexFrame;

  void ResetToRest();
  void ReportTiming();
  bool RestMatchesPreparation() const;
  // Notes whether a deformation followed its targets: a refusal keeps the
  // last good state and warns once for a run of refusals.
  void NoteFollowed(bool followed);
  bool DeformPipeline();
  // Makes the rest vertices' normalised positions (and mode 2's
  // coordinates) if they are missing, or, with compareRest, out of date;
  // returns whether it made them.
  bool UpdatePipelineVertices(bool compareRest);
  LinAlgComplex PipelineImage(LinAlgComplex rest);
  LinAlgComplex MapThroughPipeline(LinAlgComplex rest, bool& moved);
  // Maps the vertices (those thrown out of bounds stay at rest); false when
  // one was.
  bool MapPipelineMesh();
  void PrepareMovingLeastSquares();
  bool DeformMovingLeastSquares();
  bool MapByMovingLeastSquares(int vertex, LinAlgComplex* span, bool& warm, LinAlgComplex& out);
  // The normalisation x (6 entries) of the N points whose N-gon rows
  // (N x 6, column-major) are given, with one weight per point. span (6 x 3)
  // receives the right singular vectors of the three smallest values of the
  // weighted system, the start of the next call when warm is set.
  bool WeightedNormalisation(const LinAlgComplex* rows, int N, const double* weights,
                             LinAlgComplex* span, bool& warm, LinAlgComplex* x);

  // Modes 5 and 6: line constraints, in DeformQuasiConfLines.cpp.
  void PrepareLineConstraints();
  bool DeformLineConstraints();
  void MapMeshVerticesByLines();
  bool DrawLineConstraints(VezEvadezWindow* window);
  void ReleaseLineConstraints();
  // The corners and the map of the last targets the lines followed (the
  // rest corners and map until one is followed), and whether one was.
  std::vector<LinAlgComplex> m_LinesGoodTargets;
  LinAlgMatrixComplex m_LinesGoodMobius;
  bool m_LinesFollowed;
  // The vertices hold the mesh of the lines' current state.
  bool m_LinesMeshCurrent;

  // The targets of the last deformation.
  std::vector<double> m_DeformedTargets;
  // The rest points and the vertex rest positions the kept data belongs to.
  std::vector<double> m_PreparedRest;
  int m_PreparedMode;
  bool m_PreparedVerticesValid;
  std::vector<double> m_PreparedVertexRest;
  // The targets whose mesh the vertices hold (the rest points when the mesh
  // is at rest).
  std::vector<double> m_FollowedTargets;
  // Modes 0 to 3.
  bool m_RestNormalised;
  MapState m_MapState;
  // Modes 0, 2, 3: the rest points' N-gon solution and whether it sees them
  // clockwise.
  LinAlgComplex m_RestSolution[6];
  bool m_ClockwiseFrame;
  // The vertices hold the mesh of the current map.
  bool m_PipelineMeshCurrent;
  std::vector<double> m_PreviousMVCNewPos;
  std::vector<LinAlgComplex> m_VertexNormalised;  // m_MobiusZ of each rest vertex
  std::vector<double> m_VertexCoords;  // mean value coordinates, V x N column-major
  std::vector<char> m_VertexCoordsUsable;
  std::vector<double> m_ScratchCoords;
  std::vector<double> m_TargetColumns;
  std::vector<double> m_CombinedTargets;
  // Mode 4.
  bool m_MLSReady;
  bool m_MLSDeformed;
  std::vector<VertexFrame> m_Frames;
  std::vector<LinAlgComplex> m_Mapped;
  std::vector<LinAlgComplex> m_RestPoints;
  // Per drag: the targets, their N-gon system (N x 6, column-major) and, for
  // four points, the one normalisation every vertex shares.
  std::vector<LinAlgComplex> m_TargetPoints;
  std::vector<LinAlgComplex> m_TargetRows;
  LinAlgComplex m_SharedTarget[6];
  bool m_SharedTargetValid;
  // Scratch of one vertex.
  std::vector<double> m_Weights;
  std::vector<LinAlgComplex> m_Normalised;
  std::vector<LinAlgComplex> m_System;
  std::vector<LinAlgComplex> m_Triangle;
  std::vector<LinAlgComplex> m_RightVectors;
};

#endif
