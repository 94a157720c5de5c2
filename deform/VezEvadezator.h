#ifndef VEZ_EVADEZATOR_H
#define VEZ_EVADEZATOR_H

#include <cmath>
#include <vector>

#include "R2Image.h"
#include "RNRgb.h"
#include "ZuString.h"

class VezEvadezWindow;

// Largest magnitude of a position, in deformer squares, that input may give:
// control points, animation lines, history records and the mesh rectangle.
// A million squares away is far past anything drawn, and keeps squares and
// products of positions far from overflow.
const double VEZ_MAX_COORDINATE = 1e6;

// A number within VEZ_MAX_COORDINATE; false for NaN.
inline bool VezIsSaneCoordinate(double v) { return std::fabs(v) <= VEZ_MAX_COORDINATE; }

// Reads position values: each must be a number within VEZ_MAX_COORDINATE.
// On the first that is not, returns false with values empty and problem
// saying which value and why ("value 3 (abc) is not a number").
bool VezReadCoordinates(const ZuStringList& tokens, std::vector<double>& values,
                        ZuString& problem);

// How a deformer draws the image: one textured quad over its unit square, or
// through a regular triangle mesh whose vertices it moves.
enum DeformationType {
  DEFORM_PIXEL = 0,
  DEFORM_REGULAR_MESH = 1
};

// The deformer base class and the one interface between the viewer window and
// the deformation methods. A plain VezEvadezator is the null deformer: it maps
// every point to itself.
//
// All positions are cell-local: the deformer's square is [0,1] x [0,1], x to
// the right and y upwards. Control points are two flat lists of x, y pairs,
// rest positions and target positions, of equal length.
class VezEvadezator {
 public:
  struct ImgVertex {
    double m_fX;      // current (deformed) position, drawn
    double m_fY;
    double m_fU;      // texture coordinates in [0,1]
    double m_fV;
    double m_fRestX;  // rest position, the input of the mapping
    double m_fRestY;
    int id;           // own index in m_Vertices
  };

  // One triangle, counter-clockwise in the rest mesh.
  struct ImgFace {
    int m_iV1;
    int m_iV2;
    int m_iV3;
  };

  VezEvadezator(R2Image& image, const ZuString& name);
  virtual ~VezEvadezator();

  VezEvadezator(const VezEvadezator&) = delete;
  VezEvadezator& operator=(const VezEvadezator&) = delete;

  virtual void TweakParameter(double delta);
  virtual void ChangeMode(int mode);
  // Deforms once more, then (with save) bakes the deformation into the rest
  // mesh and the history, drops every control point and shows the mesh at
  // rest. Without a mesh a save is refused with a warning and only clears.
  virtual void ClearControls(bool save);
  // Adds a control point at (x, y); outX, outY receive where it was placed.
  virtual void AddControlPoint(double x, double y, double* outX, double* outY);

  // The hooks of a deformation method, and when they run:
  // - PrepareDeformator: the rest state changed (a point added, the points
  //   set, a bake, a history record). Precomputed state lives in members of
  //   the method and depends only on rest positions, the mesh and the mode;
  //   drop or rebuild it here (or mark it stale and rebuild it in the next
  //   Deform), and again when ChangeMode or TweakParameter alter it.
  // - Deform: the control points moved (every motion of a drag, an animation
  //   frame) and before a bake. This does the work: fit the targets and, for
  //   a mesh, place every vertex, from the precomputed state, allocating
  //   nothing per vertex.
  // - MapMeshVertices: every redraw of a mesh, and before a bake. Keep it
  //   cheap: a method whose Deform has placed the vertices does nothing here;
  //   the base maps every rest position through MapPoint.
  virtual void PrepareDeformator();
  virtual void Deform();
  virtual void MapPoint(double x, double y, double& outX, double& outY);
  virtual void MapMeshVertices();
  virtual const char* GetDeformatorName();
  virtual void SelectControlPoint(double x, double y);
  virtual void MoveSelectedControlPoint(double x, double y);
  virtual void MoveAllControlPoints(std::vector<double>& ctrlpnts);
  virtual void Draw(VezEvadezWindow* window);
  virtual void DrawControlPoints(VezEvadezWindow* window);
  virtual void InitializeCtrlPntState(std::vector<double>& origVals, std::vector<double>& newVals);
  virtual void PrintCtrlPntState();
  virtual void DeformUsingHistory();
  virtual bool IsTransparent(double r, double g, double b);
  virtual bool IsTransparent(int x, int y);
  virtual void DrawControlPoints(VezEvadezWindow* window, std::vector<double>& points, double r,
                                 double g, double b);
  virtual void DrawAsTexture();
  virtual void LoadIntoTexture();
  // The display name just above the square, from a fifth of its width; a name
  // that would run past the cell starts further left, then in a smaller font,
  // and is cut to what fits in the smallest, so titles never overlap.
  void DrawName(VezEvadezWindow* window);

  // Setting up many control points at once (the initial points, an
  // animation's first lines) prepares and deforms once, after the last of
  // them: between BeginControlPointBatch() and EndControlPointBatch() the
  // base operations skip the PrepareDeformator() and Deform() that each
  // single addition or move would run, and EndControlPointBatch() runs both
  // once. A subclass that prepares or deforms inside AddControlPoint or a
  // move does so only when InControlPointBatch() is false. Batches nest.
  void BeginControlPointBatch();
  void EndControlPointBatch();
  bool InControlPointBatch() const { return m_ControlPointBatch > 0; }

  // Moves the control points from value index firstValue on to targets and
  // deforms; the points before keep their targets. Requires firstValue plus
  // the number of targets to be the number of target values.
  void MoveControlPointsFrom(size_t firstValue, const std::vector<double>& targets);

  // Puts every vertex back at its rest position.
  static void PlaceAtRest(std::vector<ImgVertex>& vertices);

  void SwitchPixelBasedDeformation();
  // Lays a resX x resY regular mesh over [xmin,xmax] x [ymin,ymax] of the
  // unit square; the whole image is stretched over it.
  void SwitchMeshBasedDeformation(int resX, int resY, bool drawMesh, bool whiteToTransparent,
                                  RNRgb transparentColor, double threshold, double xmin,
                                  double xmax, double ymin, double ymax);

  ZuString m_Name;
  DeformationType m_DeformationType;
  bool m_DrawMesh;
  bool m_WhiteToTransparent;
  bool m_SnapToNonWhite;
  std::vector<ImgFace> m_Faces;
  std::vector<ImgVertex> m_Vertices;
  double m_SelectRadius;
  int m_SelectedCtrlPnt;
  std::vector<double> m_ControlPointsOrigPos;
  std::vector<double> m_ControlPointsNewPos;
  R2Image* m_pImage;
  R2Image m_Image;
  int m_TextureID;
  bool m_ReloadTexture;
  bool m_NeedsDeform;
  ZuStringList m_History;
  RNRgb m_TransparentColor;
  double m_TransparencyThreshold;

  static int s_GlobalTextureID;

 protected:
  // The mesh vertex nearest to (x, y), or -1 when there is none (no mesh, or
  // a position that is not a number); minDist receives its squared distance,
  // the largest float when there is none. Distances are from the current
  // positions, or with atRest from the rest positions; the lowest index wins
  // among equals. With nonWhite a transparent vertex is passed over, unless
  // the non-transparent vertex found lies nearer to one than to (x, y): the
  // point then goes on to the transparent vertex nearest to that vertex.
  // With every vertex transparent, the nearest to (x, y) is taken.
  int NearestVertex(double x, double y, double& minDist, bool atRest = false,
                    bool nonWhite = false);
  // Snaps a new control point at (x, y) to the nearest mesh vertex (see
  // NearestVertex, with nonWhite), puts where it lands in outX, outY, prints
  // "actual=[x, y]" and returns the vertex, or -1 without a mesh, where the
  // point stays where it was given.
  int SnapControlPoint(double x, double y, double* outX, double* outY, bool nonWhite = false);
  // Whether the image is transparent under a vertex's texture position;
  // u or v of 1 lies one past the last pixel and takes the edge pixel.
  bool IsTransparentVertex(const ImgVertex& v);
  // Every current position is finite and within VEZ_MAX_COORDINATE.
  bool MeshIsSane() const;
  // Notes whether a deformation followed its targets. The first refusal of
  // a run says that the last good mesh is kept; a followed deformation ends
  // the run.
  void NoteTargetsFollowed(bool followed);

  // A run of refused targets is going on: its warning has been printed.
  bool m_RefusingTargets = false;

 private:
  // Writes the "Deformation History:" record of the whole history.
  void PrintHistory() const;

  int m_ControlPointBatch = 0;
  // A replay bakes quietly and prints the history once at its end.
  bool m_ReplayingHistory = false;
};

#endif
