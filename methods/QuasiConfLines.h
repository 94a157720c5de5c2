#ifndef QUASI_CONF_LINES_H
#define QUASI_CONF_LINES_H

#include "LinAlgComplex.h"
#include "LinAlgMatrixComplex.h"
#include "LinAlgMatrixReal.h"
#include "LinAlgVectorComplex.h"
#include "QuasiConfDiscretizedLine.h"
#include "VezEvadezator.h"

#include <memory>
#include <vector>

class R2Image;
class VezEvadezWindow;

// Up to four line constraints on the sides of a control quadrilateral (side k
// joins corners k and k+1 mod 4). Mesh vertices beyond a line, in the section
// the vertex-to-section map gives that line, follow the line's similarity;
// the others follow a thin plate spline fitted, between Moebius-normalised
// frames, to samples of the lines, of their offset copies and to the corners.
//
// A drag costs one matrix product: the spline's centres depend on the rest
// state alone, so their system is factored once and every spline vertex keeps
// its kernel values against them.
class QuasiConfLines {
 public:
  // corners: the 4 rest corners; normals: the 4 outward unit side normals;
  // enabled: 4 side flags.
  QuasiConfLines(std::vector<LinAlgComplex>& oldLines, std::vector<LinAlgComplex>& oldNorms,
                 int numSamples, double delta, LinAlgMatrixComplex& mobius, bool* enabled);
  ~QuasiConfLines();
  QuasiConfLines(const QuasiConfLines&) = delete;
  QuasiConfLines& operator=(const QuasiConfLines&) = delete;

  // Factors the spline system of the rest state and keeps the kernel values
  // of the mesh vertices given to FillVertexToSectionMap. Returns false when
  // the system is singular (coincident or collinear centres): the constraints
  // cannot be used. Update does it itself when the rest state has changed.
  bool PrepareFit();

  // Moves the lines onto the 4 current corners with mobius as the current
  // map, and refits the spline. Returns false, keeping the previous state and
  // saying so once on the console, when the corners or the map are unusable
  // (not finite, a singular map) or the spline system is singular.
  bool Update(std::vector<LinAlgComplex>& newLines, LinAlgMatrixComplex& mobius);

  // The deformed position of the rest point z of vertex vertexId (-1: none).
  LinAlgComplex Transform(LinAlgComplex z, int vertexId);
  LinAlgComplex TransformBySimilarity(LinAlgComplex z, int lineID);
  LinAlgComplex TransformByFPITPS(LinAlgComplex z);
  // Transform of every vertex's rest position into its current position;
  // returns whether all of them lie within VEZ_MAX_COORDINATE.
  bool TransformVertices(std::vector<VezEvadezator::ImgVertex>& vertices);

  // Offsets at the two ends of line lineID, as distances, in the rest
  // (useNew 0) or the current state.
  void GetDelta(int lineID, int useNew, double& d1, double& d2);
  void SetNewDelta(double d1, double d2) {
    m_DeltaP1 = d1;
    m_DeltaP2 = d2;
  }

  // Sections of the mesh vertices: the lines' crossed faces are walls, and
  // so are wholly transparent faces; floods start beyond each line.
  void FillVertexToSectionMap(R2Image& image, VezEvadezator* deformer,
                              std::vector<VezEvadezator::ImgFace>& faces,
                              std::vector<VezEvadezator::ImgVertex>& vertices);
  // Whether the closed segments p1-p2 and q1-q2 meet; parallel ones count as
  // meeting.
  static bool Intersection(LinAlgComplex p1, LinAlgComplex p2, LinAlgComplex q1, LinAlgComplex q2);
  // Faces counted by the last FillVertexToSectionMap as crossed by two lines.
  int DoubleCrossedFaces() const { return m_DoubleCrossed; }

  void Draw(VezEvadezWindow* window, int selectedCtrlPnt);

  std::vector<QuasiConfDiscretizedLine*> m_aLines;
  LinAlgVectorComplex* m_pTPSCoeffs;
  std::vector<LinAlgComplex> m_TPSCentres;
  std::vector<int> m_VertexToSection;
  std::vector<VezEvadezator::ImgFace> m_SectionFaces;
  std::vector<VezEvadezator::ImgVertex>* m_pVertices;
  bool m_DrawMesh;
  bool m_LineEnabled[4];
  LinAlgVectorComplex m_PntsOld;
  LinAlgVectorComplex m_PntsNew;
  LinAlgMatrixComplex m_MobiusOld;
  LinAlgMatrixComplex m_MobiusNew;
  double m_DeltaP1;
  double m_DeltaP2;
  // Whether Update says on the console when it keeps its last state (the
  // deformer says so itself).
  bool m_ReportRefusals;

 private:
  // Rest offsets of every line, then the rest centres in fit order.
  void CollectRestCentres(std::vector<LinAlgComplex>& centres);
  // Factors anew when the rest centres differ from the factored ones.
  bool EnsureFit();
  void BuildVertexKernels();
  void Refuse(const char* why);

  LinAlgMatrixComplex m_MobiusNewInverse;
  std::vector<LinAlgComplex> m_FitCentres;
  std::vector<LinAlgComplex> m_CentreScratch;
  std::unique_ptr<LinAlgMatrixReal> m_FitFactors;  // LU factors of the spline system
  std::vector<int> m_FitPivots;
  std::unique_ptr<LinAlgMatrixReal> m_FitSolution;  // right-hand sides, then x and y coefficients
  // Per vertex: a line id, or -1 - r for row r of the kernel matrix.
  std::vector<int> m_VertexRule;
  std::unique_ptr<LinAlgMatrixReal> m_VertexKernels;  // spline vertices x (centres + 3)
  std::unique_ptr<LinAlgMatrixReal> m_VertexSplineValues;  // spline vertices x 2
  bool m_KernelsValid;
  bool m_Refused;
  int m_DoubleCrossed;
};

#endif
