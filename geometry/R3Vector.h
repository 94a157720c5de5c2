#ifndef R3_VECTOR_H
#define R3_VECTOR_H

#include <cmath>

class R3Plane;
class R3Point;
class R3Transformation;

// A direction of three doubles. Vectors are not kept normalised: operations
// that need a unit vector (rotation axis) assume one.
class R3Vector {
 public:
  // Default construction leaves the coordinates unset, as for plain doubles.
  R3Vector() = default;
  constexpr R3Vector(double x, double y, double z) : x(x), y(y), z(z) {}
  explicit R3Vector(const double* array) : x(array[0]), y(array[1]), z(array[2]) {}
  // Spherical: a is the angle in the xy plane from +x, b the elevation.
  R3Vector(double a, double b)
      : x(std::cos(a) * std::cos(b)), y(std::sin(a) * std::cos(b)), z(std::sin(b)) {}

  double operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }
  double& operator[](int i) { return i == 0 ? x : (i == 1 ? y : z); }

  double Length() const { return std::sqrt(x * x + y * y + z * z); }
  double Dot(const R3Vector& v) const { return x * v.x + y * v.y + z * v.z; }
  int MinDimension() const;
  int MaxDimension() const;
  int Octant() const;
  int Sextant() const;
  bool IsFinite() const;
  R3Point Point() const;

  void Cross(const R3Vector& v);
  void Normalize();
  void Flip() {
    x = -x;
    y = -y;
    z = -z;
  }
  void Rotate(const R3Vector& axis, double angle);
  void Project(const R3Vector& u);
  // Removes the component along the plane's normal.
  void Project(const R3Plane& plane);
  // Reflects in the plane's orientation; its offset plays no part.
  void Mirror(const R3Plane& plane);
  void Transform(const R3Transformation& t);
  void InverseTransform(const R3Transformation& t);

  void Draw() const;

  R3Vector& operator+=(const R3Vector& v) {
    x += v.x;
    y += v.y;
    z += v.z;
    return *this;
  }
  R3Vector& operator-=(const R3Vector& v) {
    x -= v.x;
    y -= v.y;
    z -= v.z;
    return *this;
  }
  R3Vector& operator*=(double s) {
    x *= s;
    y *= s;
    z *= s;
    return *this;
  }
  R3Vector& operator/=(double s) {
    x /= s;
    y /= s;
    z /= s;
    return *this;
  }
  R3Vector& operator*=(const R3Vector& v) {
    x *= v.x;
    y *= v.y;
    z *= v.z;
    return *this;
  }
  R3Vector& operator/=(const R3Vector& v) {
    x /= v.x;
    y /= v.y;
    z /= v.z;
    return *this;
  }

  double x, y, z;
};

inline bool operator==(const R3Vector& a, const R3Vector& b) {
  return a.x == b.x && a.y == b.y && a.z == b.z;
}
inline bool operator!=(const R3Vector& a, const R3Vector& b) { return !(a == b); }
inline R3Vector operator+(const R3Vector& v) { return v; }
inline R3Vector operator-(const R3Vector& v) { return R3Vector(-v.x, -v.y, -v.z); }
inline R3Vector operator+(const R3Vector& a, const R3Vector& b) {
  return R3Vector(a.x + b.x, a.y + b.y, a.z + b.z);
}
inline R3Vector operator-(const R3Vector& a, const R3Vector& b) {
  return R3Vector(a.x - b.x, a.y - b.y, a.z - b.z);
}
inline R3Vector operator*(const R3Vector& v, double s) {
  return R3Vector(v.x * s, v.y * s, v.z * s);
}
inline R3Vector operator*(double s, const R3Vector& v) { return v * s; }
inline R3Vector operator/(const R3Vector& v, double s) {
  return R3Vector(v.x / s, v.y / s, v.z / s);
}
inline R3Vector operator*(const R3Vector& a, const R3Vector& b) {
  return R3Vector(a.x * b.x, a.y * b.y, a.z * b.z);
}
inline R3Vector operator/(const R3Vector& a, const R3Vector& b) {
  return R3Vector(a.x / b.x, a.y / b.y, a.z / b.z);
}
// Cross product.
inline R3Vector operator%(const R3Vector& a, const R3Vector& b) {
  return R3Vector(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}

inline constexpr R3Vector R3null_vector(0.0, 0.0, 0.0);
inline constexpr R3Vector R3ones_vector(1.0, 1.0, 1.0);
inline constexpr R3Vector R3posx_vector(1.0, 0.0, 0.0);
inline constexpr R3Vector R3posy_vector(0.0, 1.0, 0.0);
inline constexpr R3Vector R3posz_vector(0.0, 0.0, 1.0);
inline constexpr R3Vector R3negx_vector(-1.0, 0.0, 0.0);
inline constexpr R3Vector R3negy_vector(0.0, -1.0, 0.0);
inline constexpr R3Vector R3negz_vector(0.0, 0.0, -1.0);

int R3InitVector();
void R3StopVector();

#endif
