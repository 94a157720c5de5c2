#ifndef R2_RAY_H
#define R2_RAY_H

#include "R2Line.h"

// A half-line from start along the line's direction.
class R2Ray {
 public:
  // Default construction leaves the fields unset.
  R2Ray() = default;
  R2Ray(double x1, double y1, double x2, double y2);
  R2Ray(const R2Point& p1, const R2Point& p2);
  // A non-zero normalized declares the vector already of unit length.
  R2Ray(const R2Point& point, const R2Vector& vector, int normalized = 0);

  const R2Line& Line() const { return line; }
  const R2Point& Start() const { return start; }
  const R2Vector& Direction() const { return line.Direction(); }
  const R2Vector& Normal() const { return line.Normal(); }

  // The parameter of the point's projection on the ray; 0 without a direction.
  double T(const R2Point& point) const;
  R2Point Point(double t) const { return start + line.Direction() * t; }

  void Transform(const R2Transformation& transformation);
  void InverseTransform(const R2Transformation& transformation);
  void Mirror(const R2Line& mirror);
  // Not available in this library: ends the process.
  void Project(const R2Line& line);

  void Draw() const;

 private:
  R2Line line;
  R2Point start;
};

extern const R2Ray R2null_ray;
extern const R2Ray R2posx_ray;
extern const R2Ray R2posy_ray;
extern const R2Ray R2negx_ray;
extern const R2Ray R2negy_ray;

int R2InitRay();
void R2StopRay();

#endif
