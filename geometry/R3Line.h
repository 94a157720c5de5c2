#ifndef R3_LINE_H
#define R3_LINE_H

#include "R3Point.h"
#include "R3Vector.h"

class R3Transformation;

// An infinite line: a point on it and a direction, unit length when made from
// two distinct points.
class R3Line {
 public:
  // Default construction leaves the line unset.
  R3Line() = default;
  // Through p1 towards p2; coincident points give a zero direction.
  R3Line(double x1, double y1, double z1, double x2, double y2, double z2);
  R3Line(const R3Point& p1, const R3Point& p2);
  // The direction is normalised unless normalized is non-zero.
  constexpr R3Line(const R3Point& p, const R3Vector& v, int normalized = 0) : point(p), vector(v) {
    if (!normalized) vector.Normalize();
  }

  const R3Point& Point() const { return point; }
  const R3Vector& Vector() const { return vector; }

  void Transform(const R3Transformation& t);
  void InverseTransform(const R3Transformation& t);

  void Draw() const;

 private:
  R3Point point;
  R3Vector vector;
};

// Same direction exactly, and the other line's point on this one (no tolerance).
bool operator==(const R3Line& a, const R3Line& b);
inline bool operator!=(const R3Line& a, const R3Line& b) { return !(a == b); }

inline constexpr R3Line R3null_line(R3null_point, R3null_vector, 1);
inline constexpr R3Line R3posx_line(R3null_point, R3posx_vector, 1);
inline constexpr R3Line R3posy_line(R3null_point, R3posy_vector, 1);
inline constexpr R3Line R3posz_line(R3null_point, R3posz_vector, 1);
inline constexpr R3Line R3negx_line(R3null_point, R3negx_vector, 1);
inline constexpr R3Line R3negy_line(R3null_point, R3negy_vector, 1);
inline constexpr R3Line R3negz_line(R3null_point, R3negz_vector, 1);

int R3InitLine();
void R3StopLine();

#endif
