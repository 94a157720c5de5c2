/*
 * Computes the measures and bounds of a right circular cone held as an axis span and a base
 * circle. Each spatial relation goes to the free R3Distance, R3Contains and R3Intersects
 * functions, passing the cone itself so that its own overloads are picked.
 */
#include "R3Cone.h"

#include <cmath>

#include "R3Box.h"
#include "R3Contains.h"
#include "R3Distance.h"
#include "R3Halfspace.h"
#include "R3Isect.h"
#include "R3Sphere.h"
#include "RNBasics.h"

// The base is built from axis.Vector(), so axis must stay declared before base, or the circle's
// normal is read from an unset span.
R3Cone::R3Cone(const R3Point& baseCenter, const R3Point& apex, double baseRadius)
    : axis(baseCenter, apex), base(baseCenter, baseRadius, -axis.Vector()) {}

bool R3Cone::IsConvex() const { return true; }

// Base disc and slanted side.
double R3Cone::Area() const {
  const double r = Radius();
  // The slant height is hypot(r, h); r = 3 and h = 4 give 5, and an area of 3π(3 + 5) = 24π.
  return RN_PI * r * (r + std::hypot(r, Height()));
}

double R3Cone::Volume() const { return RN_PI * Radius() * Radius() * Height() / 3.0; }

// A quarter of the way from the base to the apex.
R3Point R3Cone::Centroid() const { return axis.Point(0.25 * Height()); }

R3Box R3Cone::BBox() const {
  // The disc's tight box has no extent along its normal; the apex then supplies that extent.
  R3Box box = base.TightBBox();
  box.Union(Apex());
  return box;
}

R3Sphere R3Cone::BSphere() const { return BBox().BSphere(); }

int R3InitCone() { return 1; }
void R3StopCone() {}

// Relations answered by the free relation functions.
double R3Cone::Distance(const R3Point& point) const { return R3Distance(point, *this); }
double R3Cone::Distance(const R3Sphere& sphere) const {
  return R3Distance(sphere, static_cast<const R3Shape&>(*this));
}
bool R3Cone::Contains(const R3Point& point) const { return R3Contains(*this, point); }
bool R3Cone::Inside(const R3Halfspace& halfspace) const { return R3Contains(halfspace, *this); }
bool R3Cone::Intersects(const R3Point& point) const { return R3Intersects(point, *this); }
bool R3Cone::Intersects(const R3Ray& ray, R3Point* hitPoint, R3Vector* hitNormal,
                        double* hitT) const {
  return R3Intersects(ray, *this, hitPoint, hitNormal, hitT);
}
bool R3Cone::Intersects(const R3Span& span) const {
  return R3Intersects(span, static_cast<const R3Shape&>(*this), nullptr, nullptr);
}
bool R3Cone::Intersects(const R3Halfspace& halfspace) const {
  return R3Intersects(halfspace, *this);
}
