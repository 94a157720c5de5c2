#ifndef R3_PLANE_H
#define R3_PLANE_H

#include "R3Point.h"
#include "R3Vector.h"
#include "RNArray.h"

class R3Line;
class R3Transformation;

// The oriented plane a*x + b*y + c*z + d = 0; the normal's side is the
// positive one. Constructors from points give a unit normal; those from given
// values store them unchanged.
class R3Plane {
 public:
  // Default construction leaves the plane unset.
  R3Plane() = default;
  constexpr R3Plane(const R3Vector& normal, double d) : normal(normal), d(d) {}
  constexpr R3Plane(double a, double b, double c, double d) : normal(a, b, c), d(d) {}
  explicit R3Plane(const double* array) : normal(array), d(array[3]) {}
  // Counter-clockwise seen from the positive side.
  R3Plane(const R3Point& p1, const R3Point& p2, const R3Point& p3);
  // Through p, spanned by u and w.
  R3Plane(const R3Point& p, const R3Vector& u, const R3Vector& w);
  // Through p with the normal as given (not normalised).
  R3Plane(const R3Point& p, const R3Vector& normal);
  // Through p and the line.
  R3Plane(const R3Point& p, const R3Line& line);
  // Fitted to a point set: Newell's normal of the points as a closed polygon
  // when polygon is non-zero, else the direction of least spread.
  R3Plane(const RNArray<R3Point*>& points, int polygon);

  const R3Vector& Normal() const { return normal; }
  double A() const { return normal.x; }
  double B() const { return normal.y; }
  double C() const { return normal.z; }
  double D() const { return d; }
  double operator[](int i) const { return (i < 3) ? normal[i] : d; }
  // The point of the plane nearest the origin (the origin for a null normal).
  R3Point Point() const;
  // n / |n|^2 (n itself when unit, zero for a null normal): turns a signed
  // distance or a normal component into the displacement along the normal.
  R3Vector NormalOverLength2() const;

  void Reset(const R3Point& p, const R3Vector& normal);
  void Reposition(const R3Point& p);
  void Translate(const R3Vector& v);
  // Reverses the orientation: same points, opposite positive side.
  void Flip();
  void Mirror(const R3Plane& plane);
  void Transform(const R3Transformation& t);
  void InverseTransform(const R3Transformation& t);

  void Draw() const;

 private:
  R3Vector normal;
  double d;
};

inline constexpr R3Plane R3null_plane(0.0, 0.0, 0.0, 0.0);
inline constexpr R3Plane R3posyz_plane(1.0, 0.0, 0.0, 0.0);
inline constexpr R3Plane R3negyz_plane(-1.0, 0.0, 0.0, 0.0);
inline constexpr R3Plane R3posxz_plane(0.0, 1.0, 0.0, 0.0);
inline constexpr R3Plane R3negxz_plane(0.0, -1.0, 0.0, 0.0);
inline constexpr R3Plane R3posxy_plane(0.0, 0.0, 1.0, 0.0);
inline constexpr R3Plane R3negxy_plane(0.0, 0.0, -1.0, 0.0);

int R3InitPlane();
void R3StopPlane();

#endif
