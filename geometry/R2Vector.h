/*
 * A 2D vector value type with public x and y, arithmetic operators, component-wise products and
 * quotients, and a few named constant directions. Everything is inline except the members needing
 * trigonometry or other geometry types; transforming goes through R2Transformation.
 */
#ifndef R2_VECTOR_H
#define R2_VECTOR_H

#include <cmath>

#include "R3Matrix.h"

class R2Line;
class R2Point;
class R2Transformation;

// A 2D direction of two doubles.
class R2Vector {
 public:
  // Default construction leaves the coordinates unset, as for plain doubles.
  R2Vector() = default;
  constexpr R2Vector(double x, double y) : x(x), y(y) {}
  explicit R2Vector(const double* array) : x(array[0]), y(array[1]) {}
  // The unit vector at the given angle from +x.
  explicit R2Vector(double angle) : x(std::cos(angle)), y(std::sin(angle)) {}

  // Any index other than 0 selects y; there is no bounds check.
  double operator[](int i) const { return i == 0 ? x : y; }
  double& operator[](int i) { return i == 0 ? x : y; }

  double Length() const { return std::sqrt(x * x + y * y); }
  double Dot(const R2Vector& v) const { return x * v.x + y * v.y; }
  double Cross(const R2Vector& v) const { return x * v.y - y * v.x; }
  // Ties go to 0: (2,-2) gives 0.
  int MaxDimension() const { return (std::fabs(x) >= std::fabs(y)) ? 0 : 1; }
  // A zero coordinate counts as non-negative: (3,-1) gives 2, (-1,2) gives 1, (0,0) gives 3.
  int Quadrant() const { return 2 * (x >= 0.0) + (y >= 0.0); }
  bool IsFinite() const;
  R2Point Point() const;
  double Angle() const;

  void Flip() {
    x = -x;
    y = -y;
  }
  void Scale(double s) {
    x *= s;
    y *= s;
  }
  void Normalize();
  void Rotate(double angle);
  void Project(const R2Vector& v);
  // The reflection in the line's direction.
  void Mirror(const R2Line& line);
  void Transform(const R2Transformation& transformation);
  void InverseTransform(const R2Transformation& transformation);

  // A strip from the origin to the vector.
  void Draw() const;

  R2Vector& operator+=(const R2Vector& v) {
    x += v.x;
    y += v.y;
    return *this;
  }
  R2Vector& operator-=(const R2Vector& v) {
    x -= v.x;
    y -= v.y;
    return *this;
  }
  R2Vector& operator*=(double s) {
    x *= s;
    y *= s;
    return *this;
  }
  R2Vector& operator/=(double s) {
    x /= s;
    y /= s;
    return *this;
  }
  // Component-wise, not a dot or cross product: (2,3) *= (4,5) gives (8,15).
  R2Vector& operator*=(const R2Vector& v) {
    x *= v.x;
    y *= v.y;
    return *this;
  }
  R2Vector& operator/=(const R2Vector& v) {
    x /= v.x;
    y /= v.y;
    return *this;
  }
  // No translation for a direction.
  R2Vector& operator*=(const R3Matrix& a) {
    // Only entries m[0], m[1], m[3] and m[4] are read, so the other entries have no effect; both
    // results use the old x and y before either is stored.
    const double nx = x * a.m[0] + y * a.m[3];
    const double ny = x * a.m[1] + y * a.m[4];
    x = nx;
    y = ny;
    return *this;
  }

  double x, y;
};

// Exact comparison with no tolerance, so values differing only by rounding compare unequal.
inline bool operator==(const R2Vector& a, const R2Vector& b) { return a.x == b.x && a.y == b.y; }
inline bool operator!=(const R2Vector& a, const R2Vector& b) { return !(a == b); }
inline R2Vector operator+(const R2Vector& v) { return v; }
inline R2Vector operator-(const R2Vector& v) { return R2Vector(-v.x, -v.y); }
inline R2Vector operator+(const R2Vector& a, const R2Vector& b) {
  return R2Vector(a.x + b.x, a.y + b.y);
}
inline R2Vector operator-(const R2Vector& a, const R2Vector& b) {
  return R2Vector(a.x - b.x, a.y - b.y);
}
inline R2Vector operator*(const R2Vector& v, double s) { return R2Vector(v.x * s, v.y * s); }
inline R2Vector operator*(double s, const R2Vector& v) { return v * s; }
inline R2Vector operator/(const R2Vector& v, double s) { return R2Vector(v.x / s, v.y / s); }
inline R2Vector operator*(const R2Vector& a, const R2Vector& b) {
  return R2Vector(a.x * b.x, a.y * b.y);
}
inline R2Vector operator/(const R2Vector& a, const R2Vector& b) {
  return R2Vector(a.x / b.x, a.y / b.y);
}
// The cross product, a scalar in 2D.
inline double operator%(const R2Vector& a, const R2Vector& b) { return a.Cross(b); }
// Copies v and applies the compound operator, so the same matrix entries are used.
inline R2Vector operator*(const R2Vector& v, const R3Matrix& a) {
  R2Vector result = v;
  return result *= a;
}

// Usable at compile time; being inline, each constant is one object shared by every translation
// unit.
inline constexpr R2Vector R2null_vector(0.0, 0.0);
inline constexpr R2Vector R2ones_vector(1.0, 1.0);
inline constexpr R2Vector R2posx_vector(1.0, 0.0);
inline constexpr R2Vector R2posy_vector(0.0, 1.0);
inline constexpr R2Vector R2negx_vector(-1.0, 0.0);
inline constexpr R2Vector R2negy_vector(0.0, -1.0);

int R2InitVector();
void R2StopVector();

#endif
