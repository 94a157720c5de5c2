/*
 * Builds each ray from an R2Line plus its start point. Every motion (transform, inverse transform,
 * mirror) is passed to both the line and the start, so the two stay together. The axis rays start
 * at the origin and point through the unit axis points.
 */
#include "R2Ray.h"

#include "RNBasics.h"

const R2Ray R2null_ray(R2null_point, R2null_point);
const R2Ray R2posx_ray(R2null_point, R2posx_point);
const R2Ray R2posy_ray(R2null_point, R2posy_point);
const R2Ray R2negx_ray(R2null_point, R2negx_point);
const R2Ray R2negy_ray(R2null_point, R2negy_point);

R2Ray::R2Ray(double x1, double y1, double x2, double y2)
    : R2Ray(R2Point(x1, y1), R2Point(x2, y2)) {}

R2Ray::R2Ray(const R2Point& p1, const R2Point& p2) : line(p1, p2), start(p1) {}

R2Ray::R2Ray(const R2Point& point, const R2Vector& vector, int normalized)
    : line(point, vector, normalized), start(point) {}

// Dividing by the squared direction length means a non-unit direction still gives a t whose
// Point(t) is the projection. Example: start (0, 0), direction (2, 0) and point (3, 5) give dot 6
// and dd 4, so t = 1.5 and Point(1.5) is (3, 0).
double R2Ray::T(const R2Point& point) const {
  const R2Vector& direction = line.Direction();
  const double dd = direction.Dot(direction);
  if (RNIsZero(dd)) return 0.0;
  return direction.Dot(point - start) / dd;
}

void R2Ray::Transform(const R2Transformation& transformation) {
  line.Transform(transformation);
  start.Transform(transformation);
}

void R2Ray::InverseTransform(const R2Transformation& transformation) {
  line.InverseTransform(transformation);
  start.InverseTransform(transformation);
}

void R2Ray::Mirror(const R2Line& mirror) {
  line.Mirror(mirror);
  start.Mirror(mirror);
}

void R2Ray::Project(const R2Line& onto) {
  line.Project(onto);
  RNAbort("Not Implemented");
}

int R2InitRay() { return 1; }
void R2StopRay() {}
