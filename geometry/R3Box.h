#ifndef R3_BOX_H
#define R3_BOX_H

#include "R3Solid.h"

// An axis-aligned box [minpt, maxpt] per axis. It is empty when minpt exceeds
// maxpt in any coordinate.
class R3Box : public R3Solid {
 public:
  // Default construction leaves the corners unset.
  R3Box() {}
  constexpr R3Box(double xmin, double ymin, double zmin, double xmax, double ymax, double zmax)
      : minpt(xmin, ymin, zmin), maxpt(xmax, ymax, zmax) {}
  constexpr R3Box(const R3Point& min, const R3Point& max) : minpt(min), maxpt(max) {}
  R3Box(const R3Box&) = default;
  R3Box& operator=(const R3Box&) = default;

  const R3Point& Min() const { return minpt; }
  const R3Point& Max() const { return maxpt; }

  bool IsEmpty() const;
  bool IsFinite() const;
  // -1 when empty, else the number of axes along which max > min.
  int NDimensions() const;
  // 1 when the box extends along dim (max > min), else 0, as NDimensions counts.
  int NDimensionsAlongAxis(int dim) const;
  // Axes other than dim, (dim+1) mod 3 and (dim+2) mod 3, with max > min; dir is unused.
  int NDimensionsAlongSide(int dir, int dim) const;
  int LongestAxis() const;
  int ShortestAxis() const;
  double LongestAxisLength() const;
  double ShortestAxisLength() const;
  double DiagonalLength() const;
  // Octant bit 2 selects max x, bit 1 max y, bit 0 max z.
  R3Point Corner(int octant) const;
  R3Point Corner(int xdir, int ydir, int zdir) const;
  // The eighth of the box between its centroid and one corner.
  R3Box Octant(int xdir, int ydir, int zdir) const;
  // The box flattened onto its min (dir 0) or max (dir 1) face along dim.
  R3Box Side(int dir, int dim) const;
  R3Point ClosestPoint(const R3Point& point) const;

  bool IsPoint() const override;
  bool IsLinear() const override;
  bool IsPlanar() const override;
  bool IsConvex() const override;
  bool IsSolid() const override;
  RNInterval NFacets() const override;
  double Area() const override;
  double Volume() const override;
  R3Point Centroid() const override;
  const R3Shape& BShape() const override;
  R3Box BBox() const override;
  R3Sphere BSphere() const override;
  void Transform(const R3Transformation& transformation) override;
  void Draw(RNFlags flags) const override;

  static int CLASS_ID();
  static const char* CLASS_NAME();
  static const RNClassType& CLASS_TYPE();
  int ClassID() const override;
  const char* ClassName() const override;
  const RNClassType& ClassType() const override;

  // Answered by the free relation functions of the pair.
  double Distance(const R3Point& point) const override;
  double Distance(const R3Line& line) const override;
  double Distance(const R3Ray& ray) const override;
  double Distance(const R3Span& span) const override;
  double Distance(const R3Plane& plane) const override;
  double Distance(const R3Halfspace& halfspace) const override;
  double Distance(const R3Box& box) const override;
  double Distance(const R3Sphere& sphere) const override;
  double Distance(const R3Shape& shape) const override;
  double SignedDistance(const R3Plane& plane) const override;
  bool Contains(const R3Point& point) const override;
  bool Contains(const R3Line& line) const override;
  bool Contains(const R3Ray& ray) const override;
  bool Contains(const R3Span& span) const override;
  bool Contains(const R3Plane& plane) const override;
  bool Contains(const R3Halfspace& halfspace) const override;
  bool Contains(const R3Box& box) const override;
  bool Contains(const R3Sphere& sphere) const override;
  bool Contains(const R3Shape& shape) const override;
  bool Inside(const R3Point& point) const override;
  bool Inside(const R3Line& line) const override;
  bool Inside(const R3Ray& ray) const override;
  bool Inside(const R3Span& span) const override;
  bool Inside(const R3Plane& plane) const override;
  bool Inside(const R3Halfspace& halfspace) const override;
  bool Inside(const R3Box& box) const override;
  bool Inside(const R3Sphere& sphere) const override;
  bool Inside(const R3Shape& shape) const override;
  bool Intersects(const R3Point& point) const override;
  bool Intersects(const R3Line& line) const override;
  bool Intersects(const R3Ray& ray, R3Point* hitPoint, R3Vector* hitNormal,
                  double* hitT) const override;
  bool Intersects(const R3Span& span) const override;
  bool Intersects(const R3Plane& plane) const override;
  bool Intersects(const R3Halfspace& halfspace) const override;
  bool Intersects(const R3Box& box) const override;
  bool Intersects(const R3Sphere& sphere) const override;
  bool Intersects(const R3Shape& shape) const override;

  virtual void Empty();
  // Scales the box about its centre by the factor; an empty box stays as it is.
  virtual void Inflate(double factor);
  virtual void Translate(const R3Vector& vector);
  virtual void Union(const R3Point& point);
  virtual void Union(const R3Box& box);
  virtual void Union(const R3Sphere& sphere);
  virtual void Intersect(const R3Box& box);
  virtual void Reset(const R3Point& min, const R3Point& max);

 private:
  R3Point minpt;
  R3Point maxpt;
};

extern const R3Box R3zero_box;
extern const R3Box R3unit_box;
extern const R3Box R3infinite_box;
// Corners at the largest single-precision float, reversed, so that any Union
// replaces both.
extern const R3Box R3null_box;

int R3InitBox();
void R3StopBox();

#endif
