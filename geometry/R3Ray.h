#ifndef R3_RAY_H
#define R3_RAY_H

#include "R3Line.h"

// A half-infinite line: the line's point is the start, its vector the
// direction.
class R3Ray {
 public:
  // Default construction leaves the ray unset.
  R3Ray() = default;
  R3Ray(double x1, double y1, double z1, double x2, double y2, double z2)
      : line(x1, y1, z1, x2, y2, z2) {}
  R3Ray(const R3Point& p1, const R3Point& p2) : line(p1, p2) {}
  // The direction is normalised unless normalized is non-zero.
  constexpr R3Ray(const R3Point& p, const R3Vector& v, int normalized = 0)
      : line(p, v, normalized) {}

  const R3Point& Start() const { return line.Point(); }
  const R3Vector& Vector() const { return line.Vector(); }
  const R3Line& Line() const { return line; }
  // start + direction * t.
  R3Point Point(double t) const;
  // The parameter of p's projection, in lengths of the direction; 0 for a
  // zero direction.
  double T(const R3Point& p) const;

  void Transform(const R3Transformation& t) { line.Transform(t); }
  void InverseTransform(const R3Transformation& t) { line.InverseTransform(t); }

  void Draw() const;

 private:
  R3Line line;
};

inline bool operator==(const R3Ray& a, const R3Ray& b) { return a.Line() == b.Line(); }
inline bool operator!=(const R3Ray& a, const R3Ray& b) { return !(a == b); }

inline constexpr R3Ray R3null_ray(R3null_point, R3null_vector, 1);
inline constexpr R3Ray R3posx_ray(R3null_point, R3posx_vector, 1);
inline constexpr R3Ray R3posy_ray(R3null_point, R3posy_vector, 1);
inline constexpr R3Ray R3posz_ray(R3null_point, R3posz_vector, 1);
inline constexpr R3Ray R3negx_ray(R3null_point, R3negx_vector, 1);
inline constexpr R3Ray R3negy_ray(R3null_point, R3negy_vector, 1);
inline constexpr R3Ray R3negz_ray(R3null_point, R3negz_vector, 1);

int R3InitRay();
void R3StopRay();

#endif
