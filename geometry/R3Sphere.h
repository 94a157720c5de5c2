#ifndef R3_SPHERE_H
#define R3_SPHERE_H

#include "R3Solid.h"

// A ball: centre and radius. The null sphere has radius -1.
class R3Sphere : public R3Solid {
 public:
  // Default construction leaves centre and radius unset.
  R3Sphere() {}
  constexpr R3Sphere(const R3Point& center, double radius) : center(center), radius(radius) {}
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
  void Transform(const R3Transformation& transformation) override;
  void Draw(RNFlags flags) const override;

  static int CLASS_ID();
  static const char* CLASS_NAME();
  static const RNClassType& CLASS_TYPE();
  int ClassID() const override;
  const char* ClassName() const override;
  const RNClassType& ClassType() const override;

  virtual void Empty();
  virtual void Translate(const R3Vector& vector);
  virtual void Reposition(const R3Point& center);
  virtual void Resize(double radius);

 private:
  R3Point center;
  double radius;
};

extern const R3Sphere R3null_sphere;
extern const R3Sphere R3zero_sphere;
extern const R3Sphere R3unit_sphere;
extern const R3Sphere R3infinite_sphere;

int R3InitSphere();
void R3StopSphere();

#endif
