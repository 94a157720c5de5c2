#ifndef R3_SHAPE_H
#define R3_SHAPE_H

#include "R3Point.h"
#include "RNClassType.h"
#include "RNFlags.h"
#include "RNInterval.h"

class R3Box;
class R3Sphere;

// The interface that every 3D shape shares. The base answers the queries that
// make sense for any shape and ends the process for the rest, which each
// concrete shape provides.
class R3Shape {
 public:
  R3Shape() = default;
  virtual ~R3Shape() = default;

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
  virtual const R3Shape& BShape() const;
  virtual R3Box BBox() const;
  virtual R3Sphere BSphere() const;
  virtual void Draw(RNFlags flags) const;
  // Draws only the edges, and only when the flags ask for them.
  virtual void Outline(RNFlags flags) const;

  static int CLASS_ID();
  static const char* CLASS_NAME();
  static const RNClassType& CLASS_TYPE();
  virtual int ClassID() const;
  virtual const char* ClassName() const;
  virtual const RNClassType& ClassType() const;

  virtual double Distance(const R3Point& point) const;
  virtual double Distance(const R3Box& box) const;
  virtual double Distance(const R3Sphere& sphere) const;
  virtual double Distance(const R3Shape& shape) const;
  virtual bool Contains(const R3Point& point) const;
  virtual bool Contains(const R3Box& box) const;
  virtual bool Contains(const R3Sphere& sphere) const;
  virtual bool Contains(const R3Shape& shape) const;
  virtual bool Inside(const R3Point& point) const;
  virtual bool Inside(const R3Box& box) const;
  virtual bool Inside(const R3Sphere& sphere) const;
  virtual bool Inside(const R3Shape& shape) const;
  virtual bool Intersects(const R3Point& point) const;
  virtual bool Intersects(const R3Box& box) const;
  virtual bool Intersects(const R3Sphere& sphere) const;
  virtual bool Intersects(const R3Shape& shape) const;

 protected:
  R3Shape(const R3Shape&) = default;
  R3Shape& operator=(const R3Shape&) = default;
};

// Callback form for containers of shape pointers: entry points to an R3Shape*.
R3Box R3ShapeBBox(const void* entry, void* data);

int R3InitShape();
void R3StopShape();

#endif
