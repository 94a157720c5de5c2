#ifndef R2_ARC_H
#define R2_ARC_H

#include "R2Circle.h"
#include "R2Curve.h"

class R2Box;
class R2Transformation;

// A part of a circle, counter-clockwise from start_angle to stop_angle
// (radians), kept with 0 <= start_angle < 2 pi and
// start_angle <= stop_angle < start_angle + 2 pi. A full turn collapses to
// equal angles.
class R2Arc : public R2Curve {
 public:
  // Default construction leaves circle and angles unset.
  R2Arc() {}
  R2Arc(const R2Point& center, double radius, double start_angle, double stop_angle);
  R2Arc(const R2Arc&) = default;
  R2Arc& operator=(const R2Arc&) = default;

  const R2Circle& Circle() const { return circle; }
  const R2Point& Center() const { return circle.Center(); }
  double Radius() const { return circle.Radius(); }
  double StartAngle() const { return start_angle; }
  double StopAngle() const { return stop_angle; }
  // The point of the circle at the angle.
  R2Point Point(double angle) const;

  void Draw(RNFlags flags) const override;
  virtual bool IsPoint() const;
  virtual bool IsLinear() const;
  virtual bool IsConvex() const;
  // The centre of mass of the curve.
  virtual R2Point Centroid() const;
  virtual const R2Shape& BShape() const;
  virtual R2Box BBox() const;
  virtual R2Circle BCircle() const;
  virtual void Empty();
  // An angle that is not finite counts as 0, with a warning.
  virtual void SetStartAngle(double angle);
  virtual void SetStopAngle(double angle);
  virtual void Translate(const R2Vector& vector);
  virtual void Reposition(const R2Point& center);
  virtual void Resize(double radius);
  // Not available in this library: transforms the circle, then ends the process.
  virtual void Transform(const R2Transformation& transformation);

 private:
  R2Circle circle;
  double start_angle;
  double stop_angle;
};

extern const R2Arc R2null_arc;
extern const R2Arc R2zero_arc;

int R2InitArc();
void R2StopArc();

#endif
