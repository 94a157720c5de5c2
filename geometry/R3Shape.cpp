/*
 * Supplies R3Shape's defaults: kind predicates answer false, measures answer zero, and the
 * relation queries, Draw, Transform and BShape stop in RNAbort until a subclass overrides them.
 * Bounding runs as a chain: Centroid reads BBox, while BBox and BSphere ask BShape for a bounding
 * shape and return that shape's box or sphere. The class record is made once at static start-up
 * and is read by both the static and the virtual identity members.
 */
#include "R3Shape.h"

#include "R3Box.h"
#include "R3Draw.h"
#include "R3Sphere.h"
#include "RNBasics.h"

namespace {

// Numbered at start-up, so ids follow the order in which the records are made;
// built on first use, so no other start-up code can see it unmade.
const RNClassType& ShapeClassType() {
  static const RNClassType type("R3Shape");
  return type;
}
const RNClassType& shape_class_type_at_startup = ShapeClassType();

}  // namespace

// A shape claims none of these kinds until a subclass overrides the matching predicate; R3Solid
// turns on IsSolid and R3Surface turns on IsSurface.
bool R3Shape::IsPoint() const { return false; }
bool R3Shape::IsCurve() const { return false; }
bool R3Shape::IsLinear() const { return false; }
bool R3Shape::IsSurface() const { return false; }
bool R3Shape::IsPlanar() const { return false; }
bool R3Shape::IsSolid() const { return false; }
bool R3Shape::IsConvex() const { return false; }
// Measures default to nothing: a zero facet interval and zero length, area and volume, which a
// subclass replaces where they apply.
RNInterval R3Shape::NFacets() const { return RNzero_interval; }
double R3Shape::Length() const { return 0.0; }
double R3Shape::Area() const { return 0.0; }
double R3Shape::Volume() const { return 0.0; }
// The box centre, not a mass centroid: for corners (0,0,0), (3,0,0) and (0,3,0) it gives
// (1.5,1.5,0), where R3Triangle's override gives (1,1,0).
R3Point R3Shape::Centroid() const { return BBox().Centroid(); }

// The root of the bounding chain: BBox and BSphere both ask for this shape, so a subclass must
// override BShape or both of them.
const R3Shape& R3Shape::BShape() const { RNAbort("Not Implemented"); }

// A subclass whose BShape returns itself, as R3Sphere does, must also override BBox and BSphere,
// or each would call itself without end.
R3Box R3Shape::BBox() const { return BShape().BBox(); }
R3Sphere R3Shape::BSphere() const { return BShape().BSphere(); }

void R3Shape::Transform(const R3Transformation&) { RNAbort("Not Implemented"); }

void R3Shape::Draw(RNFlags) const { RNAbort("Not Implemented"); }

// Calls the virtual Draw with R3_DRAW_EDGES alone, dropping any other flags, so it works only
// where a subclass overrides Draw.
void R3Shape::Outline(RNFlags flags) const {
  if (flags.Intersects(R3_DRAW_EDGES)) Draw(R3_DRAW_EDGES);
}

// The static members read this class's record and the virtual ones return it, so an override such
// as R3Sphere's reports its own record through an R3Shape reference.
int R3Shape::CLASS_ID() { return CLASS_TYPE().Id(); }
const char* R3Shape::CLASS_NAME() { return CLASS_TYPE().Name(); }
const RNClassType& R3Shape::CLASS_TYPE() { return ShapeClassType(); }
int R3Shape::ClassID() const { return CLASS_ID(); }
const char* R3Shape::ClassName() const { return CLASS_NAME(); }
const RNClassType& R3Shape::ClassType() const { return CLASS_TYPE(); }

double R3Shape::Distance(const R3Point&) const { RNAbort("Not implemented"); }
double R3Shape::Distance(const R3Line&) const { RNAbort("Not implemented"); }
double R3Shape::Distance(const R3Ray&) const { RNAbort("Not implemented"); }
double R3Shape::Distance(const R3Span&) const { RNAbort("Not implemented"); }
double R3Shape::Distance(const R3Plane&) const { RNAbort("Not implemented"); }
double R3Shape::Distance(const R3Halfspace&) const { RNAbort("Not implemented"); }
double R3Shape::Distance(const R3Box&) const { RNAbort("Not implemented"); }
double R3Shape::Distance(const R3Sphere&) const { RNAbort("Not implemented"); }
double R3Shape::Distance(const R3Shape&) const { RNAbort("Not implemented"); }
double R3Shape::SignedDistance(const R3Plane&) const { RNAbort("Not implemented"); }
bool R3Shape::Contains(const R3Point&) const { RNAbort("Not implemented"); }
bool R3Shape::Contains(const R3Line&) const { RNAbort("Not implemented"); }
bool R3Shape::Contains(const R3Ray&) const { RNAbort("Not implemented"); }
bool R3Shape::Contains(const R3Span&) const { RNAbort("Not implemented"); }
bool R3Shape::Contains(const R3Plane&) const { RNAbort("Not implemented"); }
bool R3Shape::Contains(const R3Halfspace&) const { RNAbort("Not implemented"); }
bool R3Shape::Contains(const R3Box&) const { RNAbort("Not implemented"); }
bool R3Shape::Contains(const R3Sphere&) const { RNAbort("Not implemented"); }
bool R3Shape::Contains(const R3Shape&) const { RNAbort("Not implemented"); }
bool R3Shape::Inside(const R3Point&) const { RNAbort("Not implemented"); }
bool R3Shape::Inside(const R3Line&) const { RNAbort("Not implemented"); }
bool R3Shape::Inside(const R3Ray&) const { RNAbort("Not implemented"); }
bool R3Shape::Inside(const R3Span&) const { RNAbort("Not implemented"); }
bool R3Shape::Inside(const R3Plane&) const { RNAbort("Not implemented"); }
bool R3Shape::Inside(const R3Halfspace&) const { RNAbort("Not implemented"); }
bool R3Shape::Inside(const R3Box&) const { RNAbort("Not implemented"); }
bool R3Shape::Inside(const R3Sphere&) const { RNAbort("Not implemented"); }
bool R3Shape::Inside(const R3Shape&) const { RNAbort("Not implemented"); }
bool R3Shape::Intersects(const R3Point&) const { RNAbort("Not implemented"); }
bool R3Shape::Intersects(const R3Line&) const { RNAbort("Not implemented"); }
bool R3Shape::Intersects(const R3Ray&, R3Point*, R3Vector*, double*) const {
  RNAbort("Not implemented");
}
bool R3Shape::Intersects(const R3Span&) const { RNAbort("Not implemented"); }
bool R3Shape::Intersects(const R3Plane&) const { RNAbort("Not implemented"); }
bool R3Shape::Intersects(const R3Halfspace&) const { RNAbort("Not implemented"); }
bool R3Shape::Intersects(const R3Box&) const { RNAbort("Not implemented"); }
bool R3Shape::Intersects(const R3Sphere&) const { RNAbort("Not implemented"); }
bool R3Shape::Intersects(const R3Shape&) const { RNAbort("Not implemented"); }

// The second argument is ignored; entry is read as the address of a stored R3Shape* and that
// pointer is then followed, so neither may be null.
R3Box R3ShapeBBox(const void* entry, void*) {
  return (*static_cast<const R3Shape* const*>(entry))->BBox();
}

// Init returns 1 and stop does nothing.
int R3InitShape() { return 1; }
void R3StopShape() {}
