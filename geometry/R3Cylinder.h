#ifndef R3_CYLINDER_H
#define R3_CYLINDER_H

#include "R3Circle.h"
#include "R3Solid.h"
#include "R3Span.h"

// A right circular cylinder: the axis runs from the centre of the base to the
// centre of the top; both end circles face outward, so their planes bound it.
class R3Cylinder : public R3Solid {
 public:
  // Default construction leaves the members unset.
  R3Cylinder() {}
  R3Cylinder(const R3Point& baseCenter, const R3Point& topCenter, double radius);

  const R3Span& Axis() const { return axis; }
  const R3Circle& Base() const { return base; }
  const R3Circle& Top() const { return top; }
  double Radius() const { return base.Radius(); }
  double Height() const { return axis.Length(); }

  bool IsConvex() const override;
  double Area() const override;
  double Volume() const override;
  R3Point Centroid() const override;
  R3Box BBox() const override;
  R3Sphere BSphere() const override;
  void Draw(RNFlags flags) const override;

  using R3Shape::Contains;
  using R3Shape::Inside;
  using R3Shape::Intersects;
  bool Contains(const R3Point& point) const override;
  bool Inside(const R3Halfspace& halfspace) const override;
  bool Intersects(const R3Point& point) const override;
  bool Intersects(const R3Ray& ray, R3Point* hitPoint, R3Vector* hitNormal,
                  double* hitT) const override;
  bool Intersects(const R3Span& span) const override;
  bool Intersects(const R3Halfspace& halfspace) const override;

 private:
  R3Span axis;
  R3Circle base;
  R3Circle top;
};

int R3InitCylinder();
void R3StopCylinder();

#endif
