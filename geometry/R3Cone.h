#ifndef R3_CONE_H
#define R3_CONE_H

#include "R3Circle.h"
#include "R3Solid.h"
#include "R3Span.h"

// A right circular cone: the axis runs from the centre of the base to the
// apex; the base circle's normal faces away from the apex.
class R3Cone : public R3Solid {
 public:
  // Default construction leaves the members unset.
  R3Cone() {}
  R3Cone(const R3Point& baseCenter, const R3Point& apex, double baseRadius);

  const R3Span& Axis() const { return axis; }
  const R3Circle& Base() const { return base; }
  const R3Point& Apex() const { return axis.End(); }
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
  using R3Shape::Distance;
  using R3Shape::Inside;
  using R3Shape::Intersects;
  double Distance(const R3Point& point) const override;
  double Distance(const R3Sphere& sphere) const override;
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
};

int R3InitCone();
void R3StopCone();

#endif
