#ifndef R3_ELLIPSOID_H
#define R3_ELLIPSOID_H

#include "R3CoordSystem.h"
#include "R3Solid.h"

// A solid ellipsoid: the frame's origin is the centre and its three axes carry
// the three radii.
class R3Ellipsoid : public R3Solid {
 public:
  // Default construction leaves the members unset.
  R3Ellipsoid() {}
  R3Ellipsoid(const R3CoordSystem& cs, const R3Vector& radii);

  const R3CoordSystem& CoordSystem() const { return cs; }
  const R3Point& Center() const { return cs.Origin(); }
  const R3Vector& Radii() const { return radii; }

  bool IsConvex() const override;
  double Volume() const override;
  R3Point Centroid() const override;
  R3Box BBox() const override;
  R3Sphere BSphere() const override;
  void Draw(RNFlags flags) const override;

  using R3Shape::Intersects;
  // Stops with "Not implemented": the cut is not computed.
  bool Intersects(const R3Plane& plane) const override;

 private:
  R3CoordSystem cs;
  R3Vector radii;
};

int R3InitEllipsoid();
void R3StopEllipsoid();

#endif
