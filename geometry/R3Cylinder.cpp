/*
 * Implements a cylinder solid whose axis and end circles are fixed at construction; measures come
 * from the radius and the axis length, and bounds come from the end discs. Containment and
 * intersection queries forward to the free R3Contains and R3Intersects overloads with the cylinder
 * as one operand.
 */
#include "R3Cylinder.h"

#include "R3Box.h"
#include "R3Contains.h"
#include "R3Isect.h"
#include "R3Sphere.h"
#include "RNBasics.h"

// base and top read axis, which is declared first in the class and so is initialised first; the
// base faces along -axis and the top along +axis.
R3Cylinder::R3Cylinder(const R3Point& baseCenter, const R3Point& topCenter, double radius)
    : axis(baseCenter, topCenter),
      base(baseCenter, radius, -axis.Vector()),
      top(topCenter, radius, axis.Vector()) {}

bool R3Cylinder::IsConvex() const { return true; }

// Two end discs and the side.
double R3Cylinder::Area() const { return RN_TWO_PI * Radius() * (Radius() + Height()); }

double R3Cylinder::Volume() const { return RN_PI * Radius() * Radius() * Height(); }

R3Point R3Cylinder::Centroid() const { return axis.Midpoint(); }

// A cylinder is the convex hull of its two end discs, so the union of their boxes bounds it.
R3Box R3Cylinder::BBox() const {
  R3Box box = base.TightBBox();
  box.Union(top.TightBBox());
  return box;
}

R3Sphere R3Cylinder::BSphere() const { return BBox().BSphere(); }

int R3InitCylinder() { return 1; }
void R3StopCylinder() {}

// Relations answered by the free relation functions.
bool R3Cylinder::Contains(const R3Point& point) const { return R3Contains(*this, point); }
bool R3Cylinder::Inside(const R3Halfspace& halfspace) const { return R3Contains(halfspace, *this); }
bool R3Cylinder::Intersects(const R3Point& point) const { return R3Intersects(point, *this); }
bool R3Cylinder::Intersects(const R3Ray& ray, R3Point* hitPoint, R3Vector* hitNormal,
                            double* hitT) const {
  return R3Intersects(ray, *this, hitPoint, hitNormal, hitT);
}
bool R3Cylinder::Intersects(const R3Span& span) const {
  return R3Intersects(span, static_cast<const R3Shape&>(*this), nullptr, nullptr);
}
bool R3Cylinder::Intersects(const R3Halfspace& halfspace) const {
  return R3Intersects(halfspace, *this);
}
