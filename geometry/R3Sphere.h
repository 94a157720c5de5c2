/*
 * Models a ball as a centre and a radius, overriding R3Shape's measures, bounding, transform,
 * identity and relation queries. Besides the shape interface, it offers accessors and four direct
 * mutators, and it publishes null, zero, unit and infinite sphere constants. Its copy members are
 * public, which lets spheres be returned and stored by value.
 */
#ifndef R3_SPHERE_H
#define R3_SPHERE_H

#include "R3Solid.h"

// A ball: centre and radius. The null sphere has radius -1.
class R3Sphere : public R3Solid {
 public:
  // Default construction leaves centre and radius unset.
  R3Sphere() {}
  // Takes both values as given; a negative radius is allowed and is how the null sphere is
  // written.
  constexpr R3Sphere(const R3Point& center, double radius) : center(center), radius(radius) {}
  // Public here although protected in R3Shape, so BSphere can return *this by value and the
  // constants can be copied.
  R3Sphere(const R3Sphere&) = default;
  R3Sphere& operator=(const R3Sphere&) = default;

  const R3Point& Center() const { return center; }
  double Radius() const { return radius; }

  bool IsPoint() const override;
  bool IsLinear() const override;
  bool IsPlanar() const override;
  bool IsConvex() const override;
  bool IsSolid() const override;
  RNInterval NFacets() const override;
  double Area() const override;
  double Volume() const override;
  R3Point Centroid() const override;
  const R3Shape& BShape() const override;
  R3Box BBox() const override;
  R3Sphere BSphere() const override;
  // Maps the centre and scales the radius by the transformation's ScaleFactor, warning when the
  // map is not isotropic.
  void Transform(const R3Transformation& transformation) override;
  void Draw(RNFlags flags) const override;

  static int CLASS_ID();
  static const char* CLASS_NAME();
  static const RNClassType& CLASS_TYPE();
  int ClassID() const override;
  const char* ClassName() const override;
  const RNClassType& ClassType() const override;

  // Answered by the free relation functions of the pair.
  double Distance(const R3Point& point) const override;
  double Distance(const R3Line& line) const override;
  double Distance(const R3Ray& ray) const override;
  double Distance(const R3Span& span) const override;
  double Distance(const R3Plane& plane) const override;
  double Distance(const R3Halfspace& halfspace) const override;
  double Distance(const R3Box& box) const override;
  double Distance(const R3Sphere& sphere) const override;
  double Distance(const R3Shape& shape) const override;
  double SignedDistance(const R3Plane& plane) const override;
  bool Contains(const R3Point& point) const override;
  bool Contains(const R3Line& line) const override;
  bool Contains(const R3Ray& ray) const override;
  bool Contains(const R3Span& span) const override;
  bool Contains(const R3Plane& plane) const override;
  bool Contains(const R3Halfspace& halfspace) const override;
  bool Contains(const R3Box& box) const override;
  bool Contains(const R3Sphere& sphere) const override;
  bool Contains(const R3Shape& shape) const override;
  // Inside(x) asks whether this sphere lies within x.
  bool Inside(const R3Point& point) const override;
  bool Inside(const R3Line& line) const override;
  bool Inside(const R3Ray& ray) const override;
  bool Inside(const R3Span& span) const override;
  bool Inside(const R3Plane& plane) const override;
  bool Inside(const R3Halfspace& halfspace) const override;
  bool Inside(const R3Box& box) const override;
  bool Inside(const R3Sphere& sphere) const override;
  bool Inside(const R3Shape& shape) const override;
  bool Intersects(const R3Point& point) const override;
  bool Intersects(const R3Line& line) const override;
  // The hit point, normal and ray parameter are forwarded unchanged to the free intersection
  // function.
  bool Intersects(const R3Ray& ray, R3Point* hitPoint, R3Vector* hitNormal,
                  double* hitT) const override;
  bool Intersects(const R3Span& span) const override;
  bool Intersects(const R3Plane& plane) const override;
  bool Intersects(const R3Halfspace& halfspace) const override;
  bool Intersects(const R3Box& box) const override;
  bool Intersects(const R3Sphere& sphere) const override;
  bool Intersects(const R3Shape& shape) const override;

  // These edit the fields directly: Empty resets to the null sphere, Translate and Reposition move
  // the centre, and Resize sets the radius.
  virtual void Empty();
  virtual void Translate(const R3Vector& vector);
  virtual void Reposition(const R3Point& center);
  virtual void Resize(double radius);

 private:
  R3Point center;
  // Negative only for the null sphere among the constants; Resize can set any value.
  double radius;
};

// Null has radius -1, zero 0 and unit 1, all centred at the origin; infinite uses radius 1e6.
extern const R3Sphere R3null_sphere;
extern const R3Sphere R3zero_sphere;
extern const R3Sphere R3unit_sphere;
extern const R3Sphere R3infinite_sphere;

// Init returns 1; stop does nothing.
int R3InitSphere();
void R3StopSphere();

#endif
