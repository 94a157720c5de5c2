#ifndef DEFORM_MEAN_VALUE_COORDS_H
#define DEFORM_MEAN_VALUE_COORDS_H

#include "DeformDragUpdates.h"
#include "VezEvadezator.h"

#include <vector>

// Mean value coordinates deformer: the rest control points, in insertion
// order, form a closed polygon; a point is written as its mean value
// coordinates with respect to that polygon and mapped to the same combination
// of the moved control points.
//
// The coordinates of the mesh vertices depend only on rest positions, so they
// are kept between drags: moving every point costs one coordinates-by-targets
// product, and moving one point (a drag) one pass over the vertices, whatever
// the number of points. Where that table would pass 128 MB (a fine mesh with
// many points), every redraw maps each vertex afresh.
class DeformMeanValueCoords : public VezEvadezator {
 public:
  DeformMeanValueCoords(R2Image& image, const ZuString& name);
  ~DeformMeanValueCoords() override;

  // Fills MVC with the N = ctrlPnts.size()/2 mean value coordinates of (x, y)
  // with respect to the closed polygon of the points (an odd trailing value is
  // ignored). A point on a control point gets 1 there and 0 elsewhere (the
  // lowest index among equal points). Returns false when the coordinates are
  // unusable: no point, or weights that are not finite or sum to zero up to
  // rounding (fewer than three points, or on the curve where the weights of
  // a self-intersecting polygon cancel); MVC then holds whatever the formula
  // gave.
  static bool CalcMVC(std::vector<double>& ctrlPnts, double x, double y, std::vector<double>& MVC);

  // (x, y) = sum of MVC[k] times point k of ctrlPnts.
  static void Interpolate(std::vector<double>& ctrlPnts, std::vector<double>& MVC, double& x,
                          double& y);

  // With fewer than three control points, or where the coordinates are
  // unusable, the point stays where it is.
  void MapPoint(double x, double y, double& outX, double& outY) override;
  void MapMeshVertices() override;
  void PrepareDeformator() override;

 private:
  void UpdateVertexCoordinates();
  // Brings m_Mapped up to the current targets.
  void UpdateMappedPositions();

  // Mean value coordinates of every mesh vertex for the rest points in
  // m_CoordsRestPoints: vertex i, point j at j * V + i, so that one point's
  // coordinates are contiguous.
  std::vector<double> m_VertexCoords;
  // Vertices whose coordinates are unusable; they stay at rest.
  std::vector<char> m_VertexStays;
  std::vector<double> m_CoordsRestPoints;
  int m_CoordsVertexCount;
  bool m_CoordsValid;
  // The mapped vertices (V x values, then V y values) for the targets in
  // m_MappedTargets, and the single-point updates they have had since the
  // last full product.
  std::vector<double> m_Mapped;
  std::vector<double> m_MappedTargets;
  bool m_MappedValid;
  DeformDragBudget m_DragBudget;
  // Scratch of one MapPoint, kept to avoid allocating on every call.
  std::vector<double> m_PointCoords;
};

#endif
