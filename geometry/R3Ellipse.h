#ifndef R3_ELLIPSE_H
#define R3_ELLIPSE_H

#include "R2Vector.h"
#include "R3Box.h"
#include "R3CoordSystem.h"
#include "R3Surface.h"

// A filled ellipse: the frame's origin is the centre, its x and y axes carry
// the two radii and its z axis is the normal. The bounding box is cached.
class R3Ellipse : public R3Surface {
 public:
  // Default construction leaves the members unset.
  R3Ellipse() {}
  R3Ellipse(const R3CoordSystem& cs, const R2Vector& radii);
  R3Ellipse(const R3Ellipse&) = default;
  R3Ellipse& operator=(const R3Ellipse&) = default;

  const R3CoordSystem& CoordSystem() const { return cs; }
  const R3Point& Center() const { return cs.Origin(); }
  const R2Vector& Radii() const { return radii; }
  double Radius(int axis) const { return radii[axis]; }
  const R3Vector& Normal() const { return cs.Axes()[2]; }
  // 1 when the ellipse extends along its frame axis (0 x, 1 y), else 0; the
  // normal (2) never counts.
  int NDimensionsAlongAxis(int axis) const;
  // The number of radii above zero: 0 a point, 1 a segment, 2 an area.
  int NDimensions() const;

  bool IsPoint() const override;
  bool IsLinear() const override;
  bool IsPlanar() const override;
  bool IsConvex() const override;
  RNInterval NFacets() const override;
  double Area() const override;
  R3Point Centroid() const override;
  const R3Shape& BShape() const override;
  R3Box BBox() const override;
  R3Sphere BSphere() const override;
  // A similarity (turn, mirror, uniform scale, move) moves the frame and scales
  // both radii by its scale factor; any other map gives the image ellipse with
  // its own axes and radii.
  void Transform(const R3Transformation& transformation) override;
  void Draw(RNFlags flags) const override;

  static int CLASS_ID();
  static const char* CLASS_NAME();
  static const RNClassType& CLASS_TYPE();
  int ClassID() const override;
  const char* ClassName() const override;
  const RNClassType& ClassType() const override;

  // Relations with a rule for ellipses; every other pair stops as the base does.
  using R3Shape::Distance;
  // From the nearest point of the filled ellipse.
  double Distance(const R3Point& point) const override;
  double Distance(const R3Sphere& sphere) const override;

  virtual void Flip();
  virtual void Empty();
  virtual void Translate(const R3Vector& vector);
  virtual void Reposition(const R3Point& center);
  virtual void Resize(const R2Vector& radii);
  // Recomputes the cached bounding box.
  void UpdateBBox();

 private:
  bool StretchTransform(const R3Transformation& transformation);

  R3CoordSystem cs;
  R2Vector radii;
  R3Box bbox;
};

int R3InitEllipse();
void R3StopEllipse();

#endif
