/*
 * Defines the virtual interface shared by 3D shapes: kind predicates, measures, a bounding chain
 * rooted in BShape, drawing, transforming, a class record reached statically or virtually, and
 * Distance, Contains, Inside and Intersects overloaded for each primitive and for R3Shape itself.
 * Copying is left to subclasses, and a free callback gives containers of shape pointers each
 * shape's box.
 */
#ifndef R3_SHAPE_H
#define R3_SHAPE_H

#include "R3Point.h"
#include "RNClassType.h"
#include "RNFlags.h"
#include "RNInterval.h"

// Declared only: each use below is a reference, a pointer or a return type in a declaration, so
// the full definitions are not needed here.
class R3Box;
class R3Halfspace;
class R3Line;
class R3Plane;
class R3Ray;
class R3Span;
class R3Sphere;
class R3Transformation;
class R3Vector;

// The interface that every 3D shape shares. The base answers the queries that
// make sense for any shape and ends the process for the rest, which each
// concrete shape provides.
class R3Shape {
 public:
  R3Shape() = default;
  // Virtual, so deleting a subclass object through an R3Shape pointer runs the subclass
  // destructor.
  virtual ~R3Shape() = default;

  // Each answers false in the base; subclasses override the ones that apply.
  virtual bool IsPoint() const;
  virtual bool IsCurve() const;
  virtual bool IsLinear() const;
  virtual bool IsSurface() const;
  virtual bool IsPlanar() const;
  virtual bool IsSolid() const;
  virtual bool IsConvex() const;
  virtual RNInterval NFacets() const;
  virtual double Length() const;
  virtual double Area() const;
  virtual double Volume() const;
  virtual R3Point Centroid() const;
  // The shape whose box and sphere stand in for this one's; BBox and BSphere default to asking it.
  virtual const R3Shape& BShape() const;
  virtual R3Box BBox() const;
  virtual R3Sphere BSphere() const;
  virtual void Transform(const R3Transformation& transformation);
  virtual void Draw(RNFlags flags) const;
  // Draws only the edges, and only when the flags ask for them.
  virtual void Outline(RNFlags flags) const;

  // The static forms give the record without an object; the virtual forms give the record of the
  // object's own class.
  static int CLASS_ID();
  static const char* CLASS_NAME();
  static const RNClassType& CLASS_TYPE();
  virtual int ClassID() const;
  virtual const char* ClassName() const;
  virtual const RNClassType& ClassType() const;

  // One overload per primitive, plus R3Shape for the general pair, so the static type of the
  // argument picks the overload.
  virtual double Distance(const R3Point& point) const;
  virtual double Distance(const R3Line& line) const;
  virtual double Distance(const R3Ray& ray) const;
  virtual double Distance(const R3Span& span) const;
  virtual double Distance(const R3Plane& plane) const;
  virtual double Distance(const R3Halfspace& halfspace) const;
  virtual double Distance(const R3Box& box) const;
  virtual double Distance(const R3Sphere& sphere) const;
  virtual double Distance(const R3Shape& shape) const;
  virtual double SignedDistance(const R3Plane& plane) const;
  virtual bool Contains(const R3Point& point) const;
  virtual bool Contains(const R3Line& line) const;
  virtual bool Contains(const R3Ray& ray) const;
  virtual bool Contains(const R3Span& span) const;
  virtual bool Contains(const R3Plane& plane) const;
  virtual bool Contains(const R3Halfspace& halfspace) const;
  virtual bool Contains(const R3Box& box) const;
  virtual bool Contains(const R3Sphere& sphere) const;
  virtual bool Contains(const R3Shape& shape) const;
  virtual bool Inside(const R3Point& point) const;
  virtual bool Inside(const R3Line& line) const;
  virtual bool Inside(const R3Ray& ray) const;
  virtual bool Inside(const R3Span& span) const;
  virtual bool Inside(const R3Plane& plane) const;
  virtual bool Inside(const R3Halfspace& halfspace) const;
  virtual bool Inside(const R3Box& box) const;
  virtual bool Inside(const R3Sphere& sphere) const;
  virtual bool Inside(const R3Shape& shape) const;
  virtual bool Intersects(const R3Point& point) const;
  virtual bool Intersects(const R3Line& line) const;
  // Hit point, hit normal and ray parameter out, each where not null.
  virtual bool Intersects(const R3Ray& ray, R3Point* hitPoint, R3Vector* hitNormal,
                          double* hitT) const;
  virtual bool Intersects(const R3Span& span) const;
  virtual bool Intersects(const R3Plane& plane) const;
  virtual bool Intersects(const R3Halfspace& halfspace) const;
  virtual bool Intersects(const R3Box& box) const;
  virtual bool Intersects(const R3Sphere& sphere) const;
  virtual bool Intersects(const R3Shape& shape) const;

 protected:
  // Protected, so code outside the hierarchy cannot copy an R3Shape or slice a subclass into one;
  // R3Sphere makes its copies public again.
  R3Shape(const R3Shape&) = default;
  R3Shape& operator=(const R3Shape&) = default;
};

// Callback form for containers of shape pointers: entry points to an R3Shape*.
R3Box R3ShapeBBox(const void* entry, void* data);

// Module hooks: init returns 1 and stop does nothing.
int R3InitShape();
void R3StopShape();

#endif
