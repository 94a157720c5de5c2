/*
 * Implements R3Sphere from its centre and radius: measures are closed formulas, the sphere bounds
 * itself, and Transform maps the centre and scales the radius. Each relation query passes the
 * sphere and its argument to a free R3Distance, R3Contains or R3Intersects function, which holds
 * the geometry. The class record is made at static start-up as for R3Shape, and four constant
 * spheres are defined, the null one with radius -1.
 */
#include "R3Sphere.h"

#include "R3Box.h"
#include "R3Contains.h"
#include "R3Distance.h"
#include "R3Halfspace.h"
#include "R3Isect.h"
#include "R3Line.h"
#include "R3Ray.h"
#include "R3Span.h"
#include "R3Transformation.h"
#include "RNBasics.h"

namespace {

// Built on first call, so a use during another file's start-up still finds it made.
const RNClassType& SphereClassType() {
  static const RNClassType type("R3Sphere");
  return type;
}
// Numbered at start-up like every class record.
const RNClassType& sphere_class_type_at_startup = SphereClassType();

}  // namespace

// Radius -1 marks the empty sphere; Empty() copies this value.
const R3Sphere R3null_sphere(R3null_point, -1.0);
const R3Sphere R3zero_sphere(R3null_point, 0.0);
const R3Sphere R3unit_sphere(R3null_point, 1.0);
// Infinity as the library starts with it, whatever it is later set to.
const R3Sphere R3infinite_sphere(R3null_point, 1e6);

// Tested with RNIsZero rather than ==, so a sphere counts as a point exactly when that function
// takes its radius as zero.
bool R3Sphere::IsPoint() const { return RNIsZero(radius); }
bool R3Sphere::IsLinear() const { return IsPoint(); }
bool R3Sphere::IsPlanar() const { return IsPoint(); }
bool R3Sphere::IsConvex() const { return true; }
bool R3Sphere::IsSolid() const { return true; }
// A fixed interval of exactly 128 for any radius.
RNInterval R3Sphere::NFacets() const { return RNInterval(128.0, 128.0); }
// Radius 2 gives 16*pi, about 50.27.
double R3Sphere::Area() const { return 4.0 * RN_PI * radius * radius; }

// The volume factor is the library's long-standing 1.3333333333333, not a
// full-precision 4/3, so that volumes agree with what it always gave.
double R3Sphere::Volume() const { return 1.3333333333333 * RN_PI * radius * radius * radius; }

R3Point R3Sphere::Centroid() const { return center; }
// The sphere is its own bounding shape, which is why BBox and BSphere below are overridden rather
// than left to the base chain.
const R3Shape& R3Sphere::BShape() const { return *this; }

// Centre (1,2,3) with radius 2 gives corners (-1,0,1) and (3,4,5); the null sphere's radius -1
// puts the first corner at (1,1,1) and the second at (-1,-1,-1).
R3Box R3Sphere::BBox() const {
  return R3Box(center.x - radius, center.y - radius, center.z - radius, center.x + radius,
               center.y + radius, center.z + radius);
}

R3Sphere R3Sphere::BSphere() const { return *this; }

// The centre is mapped before the radius is scaled. A transformation that keeps the base
// IsIsotropic and ScaleFactor warns here and leaves the radius alone; a factor of 2 turns radius 3
// into 6.
void R3Sphere::Transform(const R3Transformation& transformation) {
  transformation.Apply(center);
  // The radius follows the map's mean scale; an anisotropic map would need
  // an ellipsoid, so it is worth a warning.
  if (!transformation.IsIsotropic()) RNWarning("Sphere transformed by anisotropic transformation");
  radius *= transformation.ScaleFactor();
}

// Same record pattern as R3Shape, so ClassID through an R3Shape reference gives the sphere's id.
int R3Sphere::CLASS_ID() { return CLASS_TYPE().Id(); }
const char* R3Sphere::CLASS_NAME() { return CLASS_TYPE().Name(); }
const RNClassType& R3Sphere::CLASS_TYPE() { return SphereClassType(); }
int R3Sphere::ClassID() const { return CLASS_ID(); }
const char* R3Sphere::ClassName() const { return CLASS_NAME(); }
const RNClassType& R3Sphere::ClassType() const { return CLASS_TYPE(); }

// The centre goes to the origin and the radius to -1.
void R3Sphere::Empty() { *this = R3null_sphere; }
void R3Sphere::Translate(const R3Vector& vector) { center += vector; }
void R3Sphere::Reposition(const R3Point& center) { this->center = center; }
// Stores any radius as given, negative values included.
void R3Sphere::Resize(double radius) { this->radius = radius; }

// Relations: each member hands the pair to its free function.
double R3Sphere::Distance(const R3Point& point) const { return R3Distance(point, *this); }
double R3Sphere::Distance(const R3Line& line) const { return R3Distance(line, *this); }
double R3Sphere::Distance(const R3Ray& ray) const { return R3Distance(ray, *this); }
double R3Sphere::Distance(const R3Span& span) const { return R3Distance(span, *this); }
double R3Sphere::Distance(const R3Plane& plane) const { return R3Distance(plane, *this); }
double R3Sphere::Distance(const R3Halfspace& halfspace) const {
  return R3Distance(halfspace, *this);
}
double R3Sphere::Distance(const R3Box& box) const { return R3Distance(box, *this); }
double R3Sphere::Distance(const R3Sphere& sphere) const { return R3Distance(sphere, *this); }
double R3Sphere::Distance(const R3Shape& shape) const { return R3Distance(*this, shape); }
double R3Sphere::SignedDistance(const R3Plane& plane) const {
  return R3SignedDistance(plane, *this);
}
bool R3Sphere::Contains(const R3Point& point) const { return R3Contains(*this, point); }
bool R3Sphere::Contains(const R3Line& line) const { return R3Contains(*this, line); }
bool R3Sphere::Contains(const R3Ray& ray) const { return R3Contains(*this, ray); }
bool R3Sphere::Contains(const R3Span& span) const { return R3Contains(*this, span); }
bool R3Sphere::Contains(const R3Plane& plane) const { return R3Contains(*this, plane); }
bool R3Sphere::Contains(const R3Halfspace& halfspace) const { return R3Contains(*this, halfspace); }
bool R3Sphere::Contains(const R3Box& box) const { return R3Contains(*this, box); }
bool R3Sphere::Contains(const R3Sphere& sphere) const { return R3Contains(*this, sphere); }
bool R3Sphere::Contains(const R3Shape& shape) const { return R3Contains(*this, shape); }
// Inside swaps the pair: R3Contains(x, *this) asks whether x holds this sphere, the reverse of
// Contains.
bool R3Sphere::Inside(const R3Point& point) const { return R3Contains(point, *this); }
bool R3Sphere::Inside(const R3Line& line) const { return R3Contains(line, *this); }
bool R3Sphere::Inside(const R3Ray& ray) const { return R3Contains(ray, *this); }
bool R3Sphere::Inside(const R3Span& span) const { return R3Contains(span, *this); }
bool R3Sphere::Inside(const R3Plane& plane) const { return R3Contains(plane, *this); }
bool R3Sphere::Inside(const R3Halfspace& halfspace) const { return R3Contains(halfspace, *this); }
bool R3Sphere::Inside(const R3Box& box) const { return R3Contains(box, *this); }
bool R3Sphere::Inside(const R3Sphere& sphere) const { return R3Contains(sphere, *this); }
bool R3Sphere::Inside(const R3Shape& shape) const { return R3Contains(shape, *this); }
bool R3Sphere::Intersects(const R3Point& point) const { return R3Intersects(point, *this); }
bool R3Sphere::Intersects(const R3Line& line) const { return R3Intersects(line, *this); }
bool R3Sphere::Intersects(const R3Ray& ray, R3Point* hitPoint, R3Vector* hitNormal,
                          double* hitT) const {
  return R3Intersects(ray, *this, hitPoint, hitNormal, hitT);
}
bool R3Sphere::Intersects(const R3Span& span) const {
  // The cast picks the R3Intersects overload for a general R3Shape, and both trailing outputs are
  // null, so no hit data is requested.
  return R3Intersects(span, static_cast<const R3Shape&>(*this), nullptr, nullptr);
}
bool R3Sphere::Intersects(const R3Plane& plane) const { return R3Intersects(plane, *this); }
bool R3Sphere::Intersects(const R3Halfspace& halfspace) const {
  return R3Intersects(halfspace, *this);
}
bool R3Sphere::Intersects(const R3Box& box) const { return R3Intersects(box, *this); }
bool R3Sphere::Intersects(const R3Sphere& sphere) const { return R3Intersects(sphere, *this); }
// Here the sphere goes first and the general shape second, as in Distance for R3Shape.
bool R3Sphere::Intersects(const R3Shape& shape) const { return R3Intersects(*this, shape); }

int R3InitSphere() { return 1; }
void R3StopSphere() {}
