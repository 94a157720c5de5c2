#ifndef R3_POINT_H
#define R3_POINT_H

#include "R3Vector.h"

class R3Box;
class R3Line;
class R3Plane;
class R3Sphere;
class R3Transformation;

// A position of three doubles.
class R3Point {
 public:
  // Default construction leaves the coordinates unset, as for plain doubles.
  R3Point() = default;
  constexpr R3Point(double x, double y, double z) : x(x), y(y), z(z) {}
  explicit R3Point(const double* array) : x(array[0]), y(array[1]), z(array[2]) {}

  double operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }
  double& operator[](int i) { return i == 0 ? x : (i == 1 ? y : z); }

  bool IsFinite() const;
  // True when any two of the three points coincide exactly, or when they lie
  // on one line within the library tolerance.
  bool Collinear(const R3Point& p1, const R3Point& p2) const;
  R3Sphere BSphere() const;
  R3Box BBox() const;

  // Rotation about an axis through the origin (the axis is taken as unit).
  void Rotate(const R3Vector& axis, double angle);
  // Rotation about the line, right-handed about its direction.
  void Rotate(const R3Line& line, double angle);
  // Orthogonal projections; onto a line without direction, its point.
  void Project(const R3Line& line);
  void Project(const R3Plane& plane);
  void Mirror(const R3Plane& plane);
  void Transform(const R3Transformation& t);
  void InverseTransform(const R3Transformation& t);

  void Draw() const;

  R3Point& operator+=(const R3Vector& v) {
    x += v.x;
    y += v.y;
    z += v.z;
    return *this;
  }
  R3Point& operator-=(const R3Vector& v) {
    x -= v.x;
    y -= v.y;
    z -= v.z;
    return *this;
  }
  R3Point& operator+=(const R3Point& p) {
    x += p.x;
    y += p.y;
    z += p.z;
    return *this;
  }
  R3Point& operator*=(double s) {
    x *= s;
    y *= s;
    z *= s;
    return *this;
  }
  R3Point& operator/=(double s) {
    x /= s;
    y /= s;
    z /= s;
    return *this;
  }

  double x, y, z;
};

inline bool operator==(const R3Point& a, const R3Point& b) {
  return a.x == b.x && a.y == b.y && a.z == b.z;
}
inline bool operator!=(const R3Point& a, const R3Point& b) { return !(a == b); }
inline R3Point operator-(const R3Point& p) { return R3Point(-p.x, -p.y, -p.z); }
inline R3Point operator+(const R3Point& p, const R3Vector& v) {
  return R3Point(p.x + v.x, p.y + v.y, p.z + v.z);
}
inline R3Point operator+(const R3Point& a, const R3Point& b) {
  return R3Point(a.x + b.x, a.y + b.y, a.z + b.z);
}
inline R3Point operator-(const R3Point& p, const R3Vector& v) {
  return R3Point(p.x - v.x, p.y - v.y, p.z - v.z);
}
inline R3Vector operator-(const R3Point& a, const R3Point& b) {
  return R3Vector(a.x - b.x, a.y - b.y, a.z - b.z);
}
inline R3Point operator*(const R3Point& p, double s) { return R3Point(p.x * s, p.y * s, p.z * s); }
inline R3Point operator/(const R3Point& p, double s) { return R3Point(p.x / s, p.y / s, p.z / s); }

inline constexpr R3Point R3null_point(0.0, 0.0, 0.0);
inline constexpr R3Point R3ones_point(1.0, 1.0, 1.0);
inline constexpr R3Point R3posx_point(1.0, 0.0, 0.0);
inline constexpr R3Point R3posy_point(0.0, 1.0, 0.0);
inline constexpr R3Point R3posz_point(0.0, 0.0, 1.0);
inline constexpr R3Point R3negx_point(-1.0, 0.0, 0.0);
inline constexpr R3Point R3negy_point(0.0, -1.0, 0.0);
inline constexpr R3Point R3negz_point(0.0, 0.0, -1.0);

int R3InitPoint();
void R3StopPoint();

#endif
