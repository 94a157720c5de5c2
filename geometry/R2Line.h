#ifndef R2_LINE_H
#define R2_LINE_H

#include "R2Point.h"
#include "R2Vector.h"

class R2Transformation;

// An infinite 2D line: a direction, the normal (direction turned clockwise by
// 90 degrees) and c, so that the line is the set of points p with
// normal . p + c = 0. Lines made from points have a unit direction; a line made
// from coefficients (a, b, c) keeps normal (a, b) as given.
class R2Line {
 public:
  // Default construction leaves the fields unset.
  R2Line() = default;
  constexpr R2Line(double a, double b, double c) : direction(-b, a), normal(a, b), c(c) {}
  explicit R2Line(const double* abc) : R2Line(abc[0], abc[1], abc[2]) {}
  // A non-zero normalized declares the vector already of unit length.
  R2Line(const R2Point& point, const R2Vector& vector, int normalized = 0);
  R2Line(const R2Point& p1, const R2Point& p2);
  R2Line(double x1, double y1, double x2, double y2);

  const R2Vector& Direction() const { return direction; }
  const R2Vector& Normal() const { return normal; }
  double C() const { return c; }
  // The line's point nearest the origin (the origin for a line without a normal).
  R2Point Point() const;

  // Turns the line to the vector; c stays, so the line moves unless it passes
  // through the origin.
  void Align(const R2Vector& vector, int normalized = 0);
  void Reposition(const R2Point& point);
  void Mirror(const R2Line& mirror);
  // Becomes the given line, oriented along this line's old direction.
  void Project(const R2Line& line);
  void Transform(const R2Transformation& transformation);
  void InverseTransform(const R2Transformation& transformation);

  void Draw() const;

 private:
  void SetDirection(const R2Vector& vector, int normalized);

  R2Vector direction;
  R2Vector normal;
  double c;
};

// Normals and offsets compared exactly; the direction is not compared.
inline bool operator==(const R2Line& a, const R2Line& b) {
  return a.Normal() == b.Normal() && a.C() == b.C();
}
inline bool operator!=(const R2Line& a, const R2Line& b) { return !(a == b); }

inline constexpr R2Line R2null_line(0.0, 0.0, 0.0);
inline constexpr R2Line R2posx_line(0.0, -1.0, 0.0);
inline constexpr R2Line R2posy_line(1.0, 0.0, 0.0);
inline constexpr R2Line R2negx_line(0.0, 1.0, 0.0);
inline constexpr R2Line R2negy_line(-1.0, 0.0, 0.0);

int R2InitLine();
void R2StopLine();

#endif
