/*
 * Holds a 2D position as two public doubles, with the arithmetic it takes part in. A point minus a
 * point gives an R2Vector, and a point plus a vector gives a point. Points can also be added to
 * each other and scaled, so combinations such as midpoints can be formed. Mirroring, transforming
 * and drawing are declared here with their bodies out of line, and the R3Matrix product applies a
 * 3x3 matrix to the point in homogeneous form.
 */
#ifndef R2_POINT_H
#define R2_POINT_H

#include "R2Vector.h"
#include "R3Matrix.h"

class R2Line;
class R2Transformation;

// A 2D position of two doubles.
class R2Point {
 public:
  // Default construction leaves the coordinates unset, as for plain doubles.
  R2Point() = default;
  constexpr R2Point(double x, double y) : x(x), y(y) {}
  explicit R2Point(const double* array) : x(array[0]), y(array[1]) {}

  // Any index other than 0 selects y, so 1, 2 and -1 all give y.
  double operator[](int i) const { return i == 0 ? x : y; }
  double& operator[](int i) { return i == 0 ? x : y; }

  bool IsFinite() const;
  // The reflection in the line.
  void Mirror(const R2Line& line);
  void Transform(const R2Transformation& transformation);
  void InverseTransform(const R2Transformation& transformation);
  // Not available in this library: each ends the process.
  void Rotate(const R2Point& center, double angle);
  void Project(const R2Line& line);
  bool Collinear(const R2Point& p1, const R2Point& p2) const;

  // A dot on the screen, as a strip of the point twice.
  void Draw() const;

  R2Point& operator+=(const R2Vector& v) {
    x += v.x;
    y += v.y;
    return *this;
  }
  R2Point& operator-=(const R2Vector& v) {
    x -= v.x;
    y -= v.y;
    return *this;
  }
  R2Point& operator+=(const R2Point& p) {
    x += p.x;
    y += p.y;
    return *this;
  }
  R2Point& operator*=(double s) {
    x *= s;
    y *= s;
    return *this;
  }
  R2Point& operator/=(double s) {
    x /= s;
    y /= s;
    return *this;
  }
  // m[6] and m[7] act as the translation, and m[2], m[5] and m[8] are never read, so there is no
  // division by a homogeneous w. Example: the identity with m[6] = 2 and m[7] = 3 moves (1, 1) to
  // (3, 4).
  R2Point& operator*=(const R3Matrix& a) {
    const double nx = x * a.m[0] + y * a.m[3] + a.m[6];
    const double ny = x * a.m[1] + y * a.m[4] + a.m[7];
    x = nx;
    y = ny;
    return *this;
  }

  double x, y;
};

inline bool operator==(const R2Point& a, const R2Point& b) { return a.x == b.x && a.y == b.y; }
inline bool operator!=(const R2Point& a, const R2Point& b) { return !(a == b); }
inline R2Point operator+(const R2Point& p) { return p; }
inline R2Point operator-(const R2Point& p) { return R2Point(-p.x, -p.y); }
// Adding two points is allowed so that weighted sums such as (a + b) * 0.5 give a midpoint.
inline R2Point operator+(const R2Point& a, const R2Point& b) { return R2Point(a.x + b.x, a.y + b.y); }
inline R2Point operator+(const R2Point& p, const R2Vector& v) { return R2Point(p.x + v.x, p.y + v.y); }
inline R2Point operator-(const R2Point& p, const R2Vector& v) { return R2Point(p.x - v.x, p.y - v.y); }
// The difference of two points is a vector, which is how spans and rays get their directions.
inline R2Vector operator-(const R2Point& a, const R2Point& b) { return R2Vector(a.x - b.x, a.y - b.y); }
inline R2Point operator*(const R2Point& p, double s) { return R2Point(p.x * s, p.y * s); }
inline R2Point operator/(const R2Point& p, double s) { return R2Point(p.x / s, p.y / s); }
inline R2Point operator*(const R2Point& p, const R3Matrix& a) {
  R2Point result = p;
  return result *= a;
}

inline constexpr R2Point R2null_point(0.0, 0.0);
inline constexpr R2Point R2ones_point(1.0, 1.0);
inline constexpr R2Point R2posx_point(1.0, 0.0);
inline constexpr R2Point R2posy_point(0.0, 1.0);
inline constexpr R2Point R2negx_point(-1.0, 0.0);
inline constexpr R2Point R2negy_point(0.0, -1.0);
// Infinity as the library starts with it, whatever it is later set to.
inline constexpr R2Point R2infinite_point(1e6, 1e6);

int R2InitPoint();
void R2StopPoint();

#endif
