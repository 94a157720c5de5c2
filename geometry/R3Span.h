#ifndef R3_SPAN_H
#define R3_SPAN_H

#include "R3Ray.h"

class R3Box;
class R3Plane;
class R3Sphere;

// A segment: a ray (start and unit direction), the end and the length. When
// the length exceeds the library tolerance, end = start + direction * length;
// a shorter span keeps the raw difference as its direction.
class R3Span {
 public:
  // Default construction leaves the span unset.
  R3Span() = default;
  R3Span(const R3Point& a, const R3Point& b);
  R3Span(double x1, double y1, double z1, double x2, double y2, double z2);
  // From a to a + v.
  R3Span(const R3Point& a, const R3Vector& v);

  const R3Point& Start() const { return ray.Start(); }
  const R3Point& End() const { return end; }
  const R3Vector& Vector() const { return ray.Vector(); }
  const R3Ray& Ray() const { return ray; }
  double Length() const { return length; }
  bool IsPoint() const { return length == 0.0; }
  R3Point Midpoint() const;
  // start + direction * t.
  R3Point Point(double t) const;
  // The distance of p's projection from the start along the direction (not a
  // fraction of the length); 0 for a span of length 0.
  double T(const R3Point& p) const;
  R3Box BBox() const;
  R3Sphere BSphere() const;

  void Reset(const R3Point& a, const R3Point& b);
  void Translate(const R3Vector& v);
  // Swaps start and end.
  void Flip();
  // Turns the span about its start onto v, keeping its length.
  void Align(const R3Vector& v);
  // Moves the end (k non-zero) or the start (k = 0) to p.
  void Reposition(int k, const R3Point& p);
  void Transform(const R3Transformation& t);
  void InverseTransform(const R3Transformation& t);
  // Keeps the part on the plane's positive side. Returns what is left: 0
  // nothing (the span becomes its start), 1 a point, 4 a span.
  int Clip(const R3Plane& plane);

  void Draw() const;

 private:
  R3Ray ray;
  R3Point end;
  double length;
};

// Same start and end exactly (direction and length are not compared).
inline bool operator==(const R3Span& a, const R3Span& b) {
  return a.Start() == b.Start() && a.End() == b.End();
}
inline bool operator!=(const R3Span& a, const R3Span& b) { return !(a == b); }

extern const R3Span R3null_span;

int R3InitSpan();
void R3StopSpan();

#endif
