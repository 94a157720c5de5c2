#ifndef R3_CIRCLE_H
#define R3_CIRCLE_H

#include "R2Point.h"
#include "R3Plane.h"
#include "R3Surface.h"

// A filled circle: centre, radius and the supporting plane through the centre,
// whose normal faces the circle's front. The null circle has radius -1.
class R3Circle : public R3Surface {
 public:
  // Default construction leaves the members unset.
  R3Circle() {}
  R3Circle(const R3Point& center, double radius, const R3Vector& normal);
  // Not available: builds the plane through the points, then ends the process.
  R3Circle(const R3Point& p1, const R3Point& p2, const R3Point& p3);
  R3Circle(const R3Circle&) = default;
  R3Circle& operator=(const R3Circle&) = default;

  const R3Point& Center() const { return center; }
  double Radius() const { return radius; }
  const R3Plane& Plane() const { return plane; }
  const R3Vector& Normal() const { return plane.Normal(); }

  bool IsPoint() const override;
  bool IsLinear() const override;
  bool IsPlanar() const override;
  bool IsConvex() const override;
  RNInterval NFacets() const override;
  double Length() const override;
  double Area() const override;
  R3Point Centroid() const override;
  const R3Shape& BShape() const override;
  R3Box BBox() const override;
  R3Sphere BSphere() const override;
  // The smallest axis-aligned box around the disc (BBox is the sphere's box).
  R3Box TightBBox() const;
  void Transform(const R3Transformation& transformation) override;
  void Draw(RNFlags flags) const override;

  static int CLASS_ID();
  static const char* CLASS_NAME();
  static const RNClassType& CLASS_TYPE();
  int ClassID() const override;
  const char* ClassName() const override;
  const RNClassType& ClassType() const override;

  // Relations with a rule for circles; every other pair stops as the base does.
  using R3Shape::Distance;
  using R3Shape::Inside;
  using R3Shape::Intersects;
  // From the nearest point of the filled circle; infinite for the null circle.
  double Distance(const R3Point& point) const override;
  double Distance(const R3Sphere& sphere) const override;
  bool Inside(const R3Halfspace& halfspace) const override;
  bool Intersects(const R3Ray& ray, R3Point* hitPoint, R3Vector* hitNormal,
                  double* hitT) const override;
  bool Intersects(const R3Span& span) const override;
  bool Intersects(const R3Halfspace& halfspace) const override;

  virtual void Flip();
  virtual void Reposition(const R3Point& center);
  virtual void Translate(const R3Vector& vector);
  // Turns the circle about its centre to face along the new normal.
  virtual void Align(const R3Vector& normal);
  virtual void Resize(double radius);
  virtual void Reset(const R3Point& center, double radius, const R3Vector& normal);

 private:
  R3Point center;
  double radius;
  R3Plane plane;
};

extern const R3Circle R3null_circle;
extern const R3Circle R3zero_circle;
extern const R3Circle R3unit_circle;
extern const R3Circle R3infinite_circle;

// The unit circle in the xy plane that circles are drawn from, filled by
// R3InitCircle before main.
inline constexpr int R3circle_npoints = 32;
extern double R3circle_angles[R3circle_npoints];
extern R3Point R3circle_points[R3circle_npoints];
extern R2Point R3circle_texcoords[R3circle_npoints];

int R3InitCircle();
void R3StopCircle();

#endif
