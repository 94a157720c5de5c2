#ifndef R2_SPAN_H
#define R2_SPAN_H

#include "R2Ray.h"

class R2Box;
class R2Circle;

// A segment from start to end. Its direction has unit length, except for a
// span no longer than RN_EPSILON, whose direction is end - start as it is.
class R2Span {
 public:
  // Default construction leaves the fields unset.
  R2Span() = default;
  R2Span(const R2Point& p1, const R2Point& p2);
  R2Span(double x1, double y1, double x2, double y2);
  // From the point to the point plus the vector.
  R2Span(const R2Point& point, const R2Vector& vector);

  const R2Ray& Ray() const { return ray; }
  const R2Line& Line() const { return ray.Line(); }
  const R2Point& Start() const { return ray.Start(); }
  const R2Point& End() const { return end; }
  const R2Vector& Direction() const { return ray.Direction(); }
  const R2Vector& Normal() const { return ray.Normal(); }
  double Length() const { return length; }

  bool IsPoint() const { return length == 0.0; }
  R2Point Midpoint() const { return (Start() + end) * 0.5; }
  R2Point Point(double t) const { return ray.Point(t); }
  R2Box BBox() const;
  R2Circle BCircle() const;

  void Translate(const R2Vector& vector);
  // Runs from end to start.
  void Flip();
  // Turns the span about its start, keeping its length.
  void Align(const R2Vector& vector);
  void Reset(const R2Point& p1, const R2Point& p2);
  // k = 0 moves the start, any other k the end.
  void Reposition(int k, const R2Point& point);
  void Transform(const R2Transformation& transformation);
  void InverseTransform(const R2Transformation& transformation);
  void Mirror(const R2Line& mirror);
  // Not available in this library: ends the process.
  void Project(const R2Line& line);
  // Keeps the part on the line's positive side: 0 when none is left (the
  // span collapses to its start), 1 when a single point is left, 4 otherwise.
  int Clip(const R2Line& line);

  void Draw() const;

 private:
  R2Ray ray;
  R2Point end;
  double length;
};

inline bool operator==(const R2Span& a, const R2Span& b) {
  return a.Start() == b.Start() && a.End() == b.End();
}
inline bool operator!=(const R2Span& a, const R2Span& b) { return !(a == b); }

int R2InitSpan();
void R2StopSpan();

#endif
