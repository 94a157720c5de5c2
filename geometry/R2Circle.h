#ifndef R2_CIRCLE_H
#define R2_CIRCLE_H

#include "R2Point.h"
#include "R2Solid.h"

class R2Box;
class R2Transformation;

// A disc: centre and radius. A negative radius marks the null circle.
class R2Circle : public R2Solid {
 public:
  // Default construction leaves centre and radius unset.
  R2Circle() {}
  R2Circle(const R2Point& center, double radius) : center(center), radius(radius) {}
  R2Circle(const R2Circle&) = default;
  R2Circle& operator=(const R2Circle&) = default;

  const R2Point& Center() const { return center; }
  double Radius() const { return radius; }

  void Draw(RNFlags flags) const override;
  // A radius within RN_EPSILON of zero.
  virtual bool IsPoint() const;
  virtual bool IsLinear() const;
  virtual bool IsConvex() const;
  virtual double Area() const;
  virtual R2Point Centroid() const;
  virtual const R2Shape& BShape() const;
  virtual R2Box BBox() const;
  virtual R2Circle BCircle() const;
  virtual void Empty();
  virtual void Translate(const R2Vector& vector);
  virtual void Reposition(const R2Point& center);
  virtual void Resize(double radius);
  // Scales the radius by the map's stretch along the diagonal; warns when the
  // map would turn the circle into an ellipse.
  virtual void Transform(const R2Transformation& transformation);

 private:
  R2Point center;
  double radius;
};

extern const R2Circle R2null_circle;
extern const R2Circle R2zero_circle;
extern const R2Circle R2unit_circle;
extern const R2Circle R2infinite_circle;

// The unit circle at 32 evenly spaced angles, from angle 0 counter-clockwise.
// Filled before main; R2InitCircle fills them again and returns 1.
inline constexpr int R2circle_npoints = 32;
extern double R2circle_angles[R2circle_npoints];
extern R2Point R2circle_points[R2circle_npoints];
// The table for code that may run before main: fills it on first call.
const R2Point* R2CirclePoints();

int R2InitCircle();
void R2StopCircle();

#endif
